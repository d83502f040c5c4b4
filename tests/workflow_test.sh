#!/usr/bin/env bash
# Runs every command of the README's workflow section, in order, in a fresh
# folder, with the built programs first on the PATH; then remakes the README's
# two pictures and compares them pixel by pixel with the committed ones.
#
# Usage: workflow_test.sh SOURCE_DIR BIN_DIR...   (folders holding kolvane, kolvanex, kolview)
# Exit 77 (skipped) when ImageMagick or amidi is missing, except under CI.
set -euo pipefail
source_dir=$1
shift
bin_path=$(IFS=:; echo "$*")
export PATH="$bin_path:/usr/bin:/bin:$PATH"

for tool in convert compare amidi; do
  if ! command -v "$tool" >/dev/null || [[ $tool == convert && ! -x /usr/bin/convert ]]; then
    echo "workflow_test: $tool is not installed (Debian: imagemagick, alsa-utils)"
    [[ ${CI:-} == true ]] && exit 1
    exit 77
  fi
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The drawings the commands start from: the example picture as a PNG, and
# the same picture four times as large.
convert -size 61x64 -depth 8 "gray:$source_dir/examples/sine_to_saw.pic" drawing.png
convert drawing.png -scale 400% big-drawing.png

commands=$(sed -n '/<!-- workflow:begin -->/,/<!-- workflow:end -->/p' "$source_dir/README.md" |
  awk '/^```sh/ { inside = 1; next } /^```/ { inside = 0 } inside && !/^#/ && NF')
count=0
while IFS= read -r command; do
  count=$((count + 1))
  echo "+ $command"
  if [[ $command == "amidi -p "* ]]; then
    # No MIDI port on a test machine: amidi must accept the command line and
    # fail only at opening the port.
    if output=$(bash -c "$command" 2>&1); then
      echo "amidi sent to a port that should not exist here"; exit 1
    fi
    grep -q 'cannot open port' <<<"$output" || { echo "$output"; exit 1; }
  else
    bash -c "$command"
  fi
done <<<"$commands"
[[ $count -ge 14 ]] || { echo "only $count workflow commands found"; exit 1; }

# What the commands made is what they promise.
[[ $(stat -c %s drawing.pic) == 3904 ]] || { echo "drawing.pic is not a picture"; exit 1; }
[[ $(stat -c %s waves.syx) == 10887 && $(stat -c %s waves-x.syx) == 8622 ]]
cmp -s again.syx waves.syx || { echo "kolview picture did not convert back to the dump"; exit 1; }
convert drawing.png -colorspace Gray -depth 8 gray:from-png.pic
cmp -s from-png.pic "$source_dir/examples/sine_to_saw.pic" || { echo "convert changed the picture"; exit 1; }
[[ -s samples.png && -s waves.png && -s waves.wav ]]

# The README's pictures, remade.
# The picture four times as large, each amplitude (255 - grey) shown as its
# square root so that the faint upper harmonics show.
convert -size 61x64 -depth 8 "gray:$source_dir/examples/sine_to_saw.pic" \
  -negate -evaluate pow 0.5 -negate -scale 400% readme-picture.png
kolvane w "$source_dir/examples/sine_to_saw.pic" readme.syx >/dev/null
kolview plot readme.syx readme-plot.png
for pair in "readme-picture.png sine_to_saw.png" "readme-plot.png sine_to_saw_plot.png"; do
  set -- $pair
  differing=$(compare -metric AE "$1" "$source_dir/examples/$2" null: 2>&1 || true)
  [[ $differing == 0 ]] || { echo "examples/$2 differs from a fresh one in $differing pixels"; exit 1; }
done
echo "workflow: $count commands ran"
