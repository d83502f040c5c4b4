#!/usr/bin/env bash
# Pins the bytes that the shaping language and the band-limited resampling
# make, against digests committed in tests/known_answers/shaped_bytes.txt:
# every line of bench/shape_lines.txt applied to both example pictures in
# both modes, each result converted and exported to .wav and .wt, the .wt
# imported back and the .wav imported in frames of 600 samples (a length
# that is no power of two); and the examples' four dumps of each generation
# exported. Their sines and cosines are this project's own arithmetic, so a
# change of one last bit in them shows here as a changed digest.
#
# Usage: shaped_bytes_test.sh SOURCE_DIR BIN_DIR...   (folders holding kolvane, kolvanex, kolview)
#        shaped_bytes_test.sh --write SOURCE_DIR BIN_DIR...   rewrites the known answers
set -euo pipefail
write=false
if [[ $1 == --write ]]; then
  write=true
  shift
fi
source_dir=$1
shift
export PATH="$(IFS=:; echo "$*"):$PATH"
known=$source_dir/tests/known_answers/shaped_bytes.txt

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

digest() { sha256sum "$@" | cut -c1-16 | paste -sd ' '; }

# One line a case: its name, then the digests of what it made. The four
# passes of the shaping lines run side by side, each in a folder of its own.
shape_pass() {
  local picture=$1 mode=$2 n=0 line
  mkdir "$picture-$mode"
  cd "$picture-$mode"
  while IFS= read -r line; do
    [[ -z $line || $line == \#* ]] && continue
    n=$((n + 1))
    kolview shape --mode "$mode" --picture "$source_dir/examples/$picture.pic" -e "$line" out.pic >/dev/null
    kolvane "$mode" out.pic out.syx >/dev/null
    kolview export out.syx out.wav
    kolview export out.syx out.wt
    kolview import --mode "$mode" out.wt back.pic >/dev/null
    kolview import --mode "$mode" --frame-size 600 out.wav back600.pic >/dev/null
    echo "$picture $mode $n: $(digest out.pic out.wav out.wt back.pic back600.pic) # $line"
  done <"$source_dir/bench/shape_lines.txt" >../"$picture-$mode.txt"
}
passes=()
for picture in sine_to_saw shapes; do
  for mode in t w; do
    (shape_pass $picture $mode) &
    passes+=($!)
  done
done
for pass in "${passes[@]}"; do wait "$pass"; done
{
  cat sine_to_saw-t.txt sine_to_saw-w.txt shapes-t.txt shapes-w.txt
  for picture in sine_to_saw shapes; do
    for mode in t w; do
      for program in kolvane kolvanex; do
        "$program" "$mode" "$source_dir/examples/$picture.pic" out.syx >/dev/null
        kolview export out.syx out.wav
        kolview export out.syx out.wt
        echo "$picture $mode $program: $(digest out.wav out.wt)"
      done
    done
  done
} >made.txt

if $write; then
  cp made.txt "$known"
  echo "wrote $known"
  exit 0
fi
if ! diff "$known" made.txt; then
  echo "the bytes above differ from tests/known_answers/shaped_bytes.txt (< known, > made)"
  exit 1
fi
echo "shaped bytes: $(wc -l <made.txt) cases as known"
