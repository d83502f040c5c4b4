// kolview: check a dump, get an editable picture back from it, plot its waves
// or listen to them, before it goes to the synthesizer.
//
//   kolview check DUMP            validate and report; 0 valid, 1 not a dump
//   kolview picture DUMP OUT      the 3904-byte picture that converts back (mode t) to the waves
//   kolview plot DUMP OUT.png     the 61 waves as a PNG
//   kolview listen [--band-limit on|off] [--note N] DUMP OUT.wav   the table as sound, first
//                                 wave to last, band-limited or as the instrument stores it
//   kolview export DUMP OUT.wav|OUT.wt   the table for soft synths (table_commands.h)
//   kolview import [OPTIONS] TABLE|DRAWING.png OUT.pic   a picture of a wavetable or drawing
//   kolview shape [OPTIONS] [RECIPE] OUT.pic   a picture made by lines of the shaping language
//   kolview --version, kolview --help (the usage, on standard output)
//
// Outputs never destroy what is at their path (output_file.h, output_name.h).
// Exit status: 0 done, 1 a file could not be read or written or is not a
// valid dump, or the output is the input, or a line of a recipe fails; 2
// usage, or an output named for another format.
#pragma once

#include <span>

namespace kolvane::view {

// Runs one command; `arguments` exclude the program's own path. Returns the exit status.
int run_kolview(std::span<char* const> arguments);

}  // namespace kolvane::view
