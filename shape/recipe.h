// A recipe: lines of the shaping language (line_reader.h) applied in order
// to a picture (shaping.h). The state set by one line (the range, the
// keyframes, the mode) carries on into the lines after it, and from one
// recipe into the next given the same ShapeState.
//
// A replay runs a recipe in steps of as many lines as the caller likes, so
// that a long one can show its progress (kolview's line on a terminal, the
// page's between frames), and can keep each line's result for a history. A
// line that repeats one of the last two operations on the picture, mode and
// range that one started from gives that one's result without working it
// out again: the operations are functions of those alone.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/wave_picture.h"
#include "shape/shaping.h"

namespace kolvane::shape {

inline constexpr std::size_t kMaxRecipeBytes = std::size_t{1} << 20;
// 262 144: a recipe of one short operation a line fills its bytes.
inline constexpr int kMaxRecipeLines = 1 << 18;

// Where a recipe failed: its line and column, both counted from 1 (the
// column in bytes), and why (any of the line's text it quotes made
// printable, core/message_text.h).
struct RecipeFault {
  int line = 0;
  int column = 0;
  std::string reason;
};

// What one line of a replay did. Plain 32-bit fields, so that the page
// reads an array of them as it is.
struct LineResult {
  std::int32_t line = 0;           // its number, from 1
  std::int32_t start = 0;          // its first byte in the text
  std::int32_t length = 0;         // its bytes, without the line end (LF or CR LF)
  std::int32_t operation = 0;      // 1 for an operation; 0 for a blank or comment-only line
  std::int32_t clipped_waves = 0;  // Clipped (shaping.h): the waves it held at full scale
  float clipped_peak = 0;          // and the largest magnitude held (full scale is 1)
};

enum class ReplayStatus { kRunning, kDone, kFailed };

// A line's result remembered for a line that repeats it.
struct Remembered {
  bool valid = false;
  std::string line;  // the operation's text, comment left out
  ShapeMode mode = ShapeMode::kDirect;
  Range range;
  WavePicture before;
  WavePicture after;
  Clipped clipped;
};

// A recipe being replayed: start_replay sets it up, replay_lines runs it.
struct Replay {
  std::string_view text;  // the whole recipe; it must outlive the replay
  std::size_t at = 0;     // the next line's first byte
  int lines_read = 0;
  int line_count = 0;  // the recipe's lines (a last line without LF counts)
  // The picture and state after the lines read, the caller's once done.
  WavePicture picture;
  ShapeState state;
  bool keep_results = false;
  bool keyframes_only = false;      // each line applied to state.keys alone (recipe_keyframes)
  std::vector<LineResult> results;  // each line's, when keep_results
  RecipeFault fault;                // when kFailed
  std::array<Remembered, 2> memory;
  int next_memory = 0;
  Operation op;  // room for the line being read
};

// Why a recipe of more than kMaxRecipeBytes bytes is refused, in one line:
// "a recipe is at most 1048576 bytes (1 MiB)".
std::string recipe_size_fault();

// A comment line that holds `text` as one line whatever it holds: "# " and
// the text with its line ends and other control bytes escaped
// (core/message_text.h's printable), so that nothing of it runs as a line.
std::string comment_line(std::string_view text);

// Sets `replay` to run `text` on `picture` from `state`, keeping each line's
// result if `keep_results`. A text of more than kMaxRecipeBytes bytes or
// kMaxRecipeLines lines is refused at once: kFailed, replay.fault naming
// the limit (at line kMaxRecipeLines + 1 for the lines). Else kRunning, or
// kDone for an empty text.
ReplayStatus start_replay(Replay& replay, std::string_view text, const ShapeState& state,
                          const WavePicture& picture, bool keep_results);

// Reads and applies up to `most` more lines: kRunning while lines remain,
// kDone after the last, kFailed (with replay.fault) at a line that fails,
// after which replay.picture and replay.state are partly changed and of no use.
ReplayStatus replay_lines(Replay& replay, int most);

// Applies each line of `text` (lines end in LF or CR LF) to `picture`,
// starting from `state` and leaving in it the state the recipe ends with
// (the lines it reports added to state.report, a line that clipped as
// "LINE: clipped 3 waves, by up to 2.1 dB"). On a fault returns false with
// `picture` and `state` as they were.
bool run_recipe(std::string_view text, ShapeState& state, WavePicture& picture, RecipeFault& fault);

// The same in `mode`, from `range` and no keyframes, leaving in `range` the
// range the recipe ends with; the mode it ends in and its reports are not told.
bool run_recipe(std::string_view text, ShapeMode mode, Range& range, WavePicture& picture,
                RecipeFault& fault);

// The keyframes `text` ends with from `keys`: each line read as run_recipe
// reads it, but only what it does to the keyframes applied
// (apply_to_keyframes), so that no picture is made: the keyframes a
// recipe carried in a table's file brings back with it. On a fault (a line
// that is no operation, a between whose ends are not neighbouring keys, a
// limit) returns false with `keys` as they were.
bool recipe_keyframes(std::string_view text, Keyframes& keys, RecipeFault& fault);

}  // namespace kolvane::shape
