#!/usr/bin/env bash
# kolview's line of what a change of mode, or a table's way through a file,
# keeps, on tables whose phases the test knows: a sine and a saw drawn in
# mode w (every harmonic a positive sine), turned into mode t and back with
# `convert w`, or sent by kolvane w, exported and imported again in either
# mode, change no phase (the rounding of their 8-bit samples has none of its
# own); the sine's samples negated turn its one harmonic over in each of the
# 61 waves, which mode w cannot play.
#
# Usage: round_trip_report_test.sh BIN_DIR...   (folders holding kolvane and kolview)
set -euo pipefail
export PATH="$(IFS=:; echo "$*"):$PATH"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# expect WHAT LINE FIGURES: LINE says FIGURES of the phases, at its end or before the gain.
expect() {
  [[ $2 == *", $3" || $2 == *", $3, "* ]] || { echo "$1: $2"; exit 1; }
}

for wave in sine saw; do
  expect "$wave, convert t then w" \
    "$(kolview shape --mode w -e "$wave" -e "convert t" -e "convert w" back.pic)" \
    "no harmonic changed phase"
  kolview shape --mode w -e "$wave" "$wave.pic"
  kolvane w "$wave.pic" "$wave.syx" >/dev/null
  for container in wt wav; do
    kolview export "$wave.syx" "$wave.$container"
    for mode in t w; do
      expect "$wave.$container in mode $mode" \
        "$(kolview import --mode "$mode" "$wave.$container" back.pic)" "no harmonic changed phase"
    done
  done
done
expect "negated sine, convert w" \
  "$(kolview shape --mode t -e sine -e invert -e "convert w" back.pic)" \
  "61 harmonics changed phase"
