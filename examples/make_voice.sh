#!/bin/sh
# Makes voice.wav, a short recording to make a table of: 2.4 seconds of a
# sung "ah" gliding from G3 to D4, a bright sawtooth shaped by the vowel's
# three formants (700, 1200 and 2600 Hz), swelling in and fading out; 16-bit
# mono at 44.1 kHz, the same bytes on every run (no dither).
#
# Usage: sh examples/make_voice.sh [OUT.wav]   (needs SoX, Debian's sox)
set -eu
out=${1:-voice.wav}
sox -D -n -r 44100 -b 16 "$out" synth 2.4 sawtooth 196/294 \
  equalizer 700 2q 12 equalizer 1200 2q 9 equalizer 2600 3q 6 \
  fade q 0.15 2.4 0.3 norm -3
