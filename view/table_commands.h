// kolview's wavetable commands:
//
//   kolview import [--mode t|w] [--level peak|keep] [--phase sine|half] [--frame-size N]
//                  [--recipe OUT.txt] TABLE OUT.pic
//   kolview import DRAWING.png OUT.pic
//   kolview export [--recipe RECIPE] DUMP OUT.wav | OUT.wt
//
// A table's file may carry the recipe that made it (table_recipe.h): import
// says so in its line and, with --recipe, writes the recipe to OUT.txt
// before the picture (a table that carries none is refused); export puts the
// lines of the file RECIPE in the file it writes.
// import recognises its input by its first bytes: a PNG drawing, a `.wt`
// file (or any file named *.wt), else a sound file for libsndfile (a WAV
// wavetable, or a single cycle; a build without libsndfile refuses it). It prints one line on
// standard output (standard error when the picture goes there): for a table
// import_report's line; for a drawing its size. Outputs never destroy what is
// at their path (output_file.h); an output named for another format or naming
// the input is refused (output_name.h). Exit status as kolview's: 0 done, 1 a
// file that cannot be read or written or is not a wavetable, 2 usage.
#pragma once

#include <span>
#include <string>

#include "core/dump_reader.h"
#include "core/wave_picture.h"
#include "view/exit_status.h"

namespace kolvane::view {

// Runs `kolview import` with the arguments after the command word. Returns
// the exit status; on kCommandUsage the caller prints the usage text (a line
// saying what was wrong may already be on standard error).
int import_command(std::span<char* const> arguments);

// Writes `picture` to `out_path`, then prints `report` and a newline (on
// standard error when the picture goes to standard output), and only then
// puts the file in place: a report that cannot be printed leaves no new
// file. Returns the exit status.
int write_picture(const WavePicture& picture, const char* out_path, const std::string& report);

// What `kolview export [--recipe RECIPE] DUMP OUT` was asked.
struct ExportCall {
  const char* dump = nullptr;
  const char* out_path = nullptr;
  const char* recipe = nullptr;  // a file of shaping lines to carry, or none
};

// Parses the arguments after the command word; on a wrong call (a line
// saying what may already be on standard error) returns false.
bool parse_export(std::span<char* const> arguments, ExportCall& call);

// Writes the table of `contents` to call.out_path as the container its name
// gives: a .wt for a name ending .wt, else a WAV, carrying the text of the
// file call.recipe (at most kMaxRecipeChunkBytes) as its recipe when there is
// one (table_recipe.h). Returns the exit status.
int export_command(const DumpContents& contents, const ExportCall& call);

}  // namespace kolvane::view
