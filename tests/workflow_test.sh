#!/usr/bin/env bash
# Runs every command of the README's workflow section, in order, in a fresh
# folder, with the built programs first on the PATH; then remakes the README's
# two pictures and compares them pixel by pixel with the committed ones.
#
# Usage: workflow_test.sh SOURCE_DIR BIN_DIR...   (folders holding kolvane, kolvanex, kolview)
# Exit 77 (skipped) when ImageMagick, amidi or SoX is missing, except under CI.
# The tables it imports are integer PCM WAVs and a .wt, which kolview reads
# with its own code, so a kolview built without libsndfile runs it too.
set -euo pipefail
source_dir=$1
shift
bin_path=$(IFS=:; echo "$*")
export PATH="$bin_path:/usr/bin:/bin:$PATH"

for tool in convert compare amidi sox; do
  if ! command -v "$tool" >/dev/null || [[ $tool == convert && ! -x /usr/bin/convert ]]; then
    echo "workflow_test: $tool is not installed (Debian: imagemagick, alsa-utils, sox)"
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
# The soft synths' tables: a WAV of 64 frames of a square wave (one cycle in
# 2048 samples at 44.1 kHz is 21.533203125 Hz), a .wt of two int16 frames of
# a sine at full range, and a single cycle of 600 samples.
cycle_hz=21.533203125
sox -D -r 44100 -n -b 16 soft-synth.wav synth 131072s square $cycle_hz vol 0.9
sox -D -r 44100 -n -t raw -e signed -b 16 -L sine.raw synth 4096s sine $cycle_hz vol 0.9
{ printf 'vawt\x00\x08\x00\x00\x02\x00\x0c\x00'; cat sine.raw; } >soft-synth.wt
sox -D -r 44100 -n -b 16 single-cycle.wav synth 600s sine 73.5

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
[[ $count -ge 24 ]] || { echo "only $count workflow commands found"; exit 1; }

# What the commands made is what they promise.
[[ $(stat -c %s drawing.pic) == 3904 ]] || { echo "drawing.pic is not a picture"; exit 1; }
[[ $(stat -c %s waves.syx) == 10887 && $(stat -c %s waves-x.syx) == 8622 ]]
cmp -s again.syx waves.syx || { echo "kolview picture did not convert back to the dump"; exit 1; }
convert drawing.png -colorspace Gray -depth 8 gray:from-png.pic
cmp -s from-png.pic "$source_dir/examples/sine_to_saw.pic" || { echo "convert changed the picture"; exit 1; }
[[ -s samples.png && -s waves.png && -s waves.wav ]]
kolview import drawing.png from-png.pic >/dev/null
cmp -s from-png.pic "$source_dir/examples/sine_to_saw.pic" || { echo "kolview import changed the picture"; exit 1; }
kolview import big-drawing.png from-png.pic >/dev/null
cmp -s from-png.pic "$source_dir/examples/sine_to_saw.pic" || { echo "kolview import resized it wrongly"; exit 1; }
cmp -s table-again.pic table.pic || { echo "export and import did not give the picture back"; exit 1; }
[[ $(stat -c %s table-for-synth.wt) == $((12 + 61 * 2048 * 4)) && $(soxi -s table-for-synth.wav) == 124928 ]]
cmp -s tilted-t.syx tilted.syx || { echo "convert t changed the dump"; exit 1; }

# A drawing with transparent and half-transparent parts, in colour, of an odd
# size: kolview import and the README's ImageMagick line make nearly the same
# picture (within a grey level on average), both white where it is clear.
convert drawing.png -fill red -draw 'rectangle 5,5 30,30' -alpha set -channel A \
  -fx 'i < 20 ? 0 : (j < 16 ? 0.5 : 1)' +channel -resize 150x97! clear.png
kolview import clear.png clear-kolview.pic >/dev/null
convert clear.png -background white -alpha remove -alpha off -resize 61x64! -colorspace Gray -depth 8 \
  gray:clear-convert.pic
mean=$(paste <(od -An -v -tu1 -w1 clear-kolview.pic) <(od -An -v -tu1 -w1 clear-convert.pic) |
  awk '{ d = $1 - $2; s += d < 0 ? -d : d } END { printf "%.2f", s / NR }')
echo "kolview import and ImageMagick differ by $mean grey levels on average"
awk -v m="$mean" 'BEGIN { exit !(m < 2) }' || { echo "too far from ImageMagick"; exit 1; }
[[ $(head -c 1 clear-kolview.pic | od -An -tu1) -eq 255 ]] || { echo "a clear corner is not white"; exit 1; }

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
