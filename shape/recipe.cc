// Lines read and applied one after another, on a copy until the last
// succeeds; a line that repeats a recent one on the same picture taken from
// memory.
#include "shape/recipe.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <utility>

#include "core/message_text.h"

namespace kolvane::shape {

namespace {

// Whether an operation reads nothing but the picture, the mode and the range
// and changes nothing but the picture: its result can be remembered.
bool remembered_by_picture(Operator op) {
  // Recalling a line restores only the picture and what it clipped, so an operation that changes
  // the range, keyframes, mode or report must be listed here: remembered, its other effect would
  // be lost on a repeat. An operator not listed is remembered.
  switch (op) {
    case Operator::kRange:
    case Operator::kKeys:
    case Operator::kBetween:
    case Operator::kSet:
    case Operator::kMode:
    case Operator::kConvert: return false;
    default: return true;
  }
}

bool same_range(const Range& a, const Range& b) { return a.first == b.first && a.last == b.last; }

// The remembered result of `text` on the replay's picture, mode and range, or null.
const Remembered* recall(const Replay& r, std::string_view text) {
  // The text must match byte for byte: "odd # again" leaves "odd " with its trailing space, which
  // does not match "odd" and is worked out afresh to the same picture. The whole-picture
  // comparison comes last, so it runs only when everything cheaper agrees.
  for (const Remembered& m : r.memory) {
    if (m.valid && m.mode == r.state.mode && same_range(m.range, r.state.range) && m.line == text &&
        m.before.bytes == r.picture.bytes)
      return &m;
  }
  return nullptr;
}

// Applies the operation `text` reads as r.op to the replay's picture.
bool apply_line(Replay& r, std::string_view text, ReadFault& fault) {
  if (r.keyframes_only) return apply_to_keyframes(r.op, r.state.keys, fault);
  if (const Remembered* m = recall(r, text); m != nullptr) {
    // A hit leaves next_memory alone, so it displaces neither remembered result.
    r.picture = m->after;
    r.state.clipped = m->clipped;
    return true;
  }
  const bool remember = remembered_by_picture(r.op.op);
  Remembered* m = remember ? &r.memory[static_cast<std::size_t>(r.next_memory)] : nullptr;
  if (m != nullptr) {
    // The slot stays invalid until the operation has succeeded, so a failure cannot leave a
    // half-filled entry to be recalled. The inputs are saved first because apply_operation changes
    // the picture in place.
    m->valid = false;
    m->line.assign(text);
    m->mode = r.state.mode;
    m->range = r.state.range;
    m->before = r.picture;
  }
  if (!apply_operation(r.op, r.state, r.picture, fault)) return false;
  if (m != nullptr) {
    m->after = r.picture;
    m->clipped = r.state.clipped;
    m->valid = true;
    // With two slots this runs 0, 1, 0, so the older result is the one overwritten next.
    r.next_memory = (r.next_memory + 1) % static_cast<int>(r.memory.size());
  }
  return true;
}

}  // namespace

std::string recipe_size_fault() {
  return "a recipe is at most " + std::to_string(kMaxRecipeBytes) + " bytes (" +
         std::to_string(kMaxRecipeBytes >> 20) + " MiB)";
}

std::string comment_line(std::string_view text) { return "# " + printable(text); }

ReplayStatus start_replay(Replay& r, std::string_view text, const ShapeState& state,
                          const WavePicture& picture, bool keep_results) {
  r.text = text;
  r.at = 0;
  r.lines_read = 0;
  r.picture = picture;
  r.state = state;
  r.state.clipped = {};
  r.keep_results = keep_results;
  r.results.clear();
  r.fault = {};
  // Clearing the flags is enough to forget an earlier replay's results; the stale pictures are
  // never compared.
  for (Remembered& m : r.memory) m.valid = false;
  // Checked before the lines are counted; the limit also keeps each byte offset within
  // LineResult's 32-bit fields.
  if (text.size() > kMaxRecipeBytes) {
    r.fault = {1, 1, recipe_size_fault()};
    return ReplayStatus::kFailed;
  }
  const auto ends = std::count(text.begin(), text.end(), '\n');
  // "a\nb" has one LF and counts 2 lines; "a\nb\n" has two and also counts 2. The empty test must
  // precede back().
  r.line_count = static_cast<int>(ends) + (text.empty() || text.back() == '\n' ? 0 : 1);
  if (r.line_count > kMaxRecipeLines) {
    r.fault = {kMaxRecipeLines + 1, 1,
               "a recipe is at most " + std::to_string(kMaxRecipeLines) + " lines"};
    return ReplayStatus::kFailed;
  }
  if (keep_results) r.results.reserve(static_cast<std::size_t>(r.line_count));
  return text.empty() ? ReplayStatus::kDone : ReplayStatus::kRunning;
}

ReplayStatus replay_lines(Replay& r, int most) {
  ReadFault read;
  for (int done = 0; done < most && r.at < r.text.size(); ++done) {
    const std::size_t start = r.at;
    const std::size_t end = r.text.find('\n', start);
    std::string_view line = r.text.substr(start, end == std::string_view::npos ? end : end - start);
    // After a final LF this equals the text's size, so no extra empty line is read, in agreement
    // with line_count.
    r.at = end == std::string_view::npos ? r.text.size() : end + 1;
    ++r.lines_read;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const LineKind kind = read_line(line, r.op, read);
    // Cleared for every line, or a blank line would report the previous operation's clipping
    // again.
    r.state.clipped = {};
    const std::string_view text = line.substr(0, line.find('#'));
    // Blank and comment lines skip apply_line. Columns arrive counted from 0: "pulse" without its
    // width fails at 5, told as 6.
    if (kind == LineKind::kFault || (kind == LineKind::kOperation && !apply_line(r, text, read))) {
      // The reason may quote the line: its control bytes are shown escaped.
      r.fault = {r.lines_read, read.column + 1, printable(read.reason)};
      return ReplayStatus::kFailed;
    }
    const Clipped& clipped = r.state.clipped;
    // Only an operation can clip, so the text holds a non-blank character and both searches
    // succeed.
    if (clipped.waves > 0) {
      const std::size_t first = text.find_first_not_of(" \t");
      const std::size_t last = text.find_last_not_of(" \t");
      r.state.report +=
          printable(text.substr(first, last + 1 - first)) + ": " + clipped_words(clipped) + "\n";
    }
    if (r.keep_results) {
      r.results.push_back(
          {r.lines_read, static_cast<std::int32_t>(start), static_cast<std::int32_t>(line.size()),
           kind == LineKind::kOperation ? 1 : 0, clipped.waves, static_cast<float>(clipped.peak)});
    }
  }
  return r.at < r.text.size() ? ReplayStatus::kRunning : ReplayStatus::kDone;
}

bool run_recipe(std::string_view text, ShapeState& state, WavePicture& picture,
                RecipeFault& fault) {
  // Heap room: a replay holds several pictures and an operation's buffers.
  const auto replay = std::make_unique<Replay>();
  ReplayStatus status = start_replay(*replay, text, state, picture, false);
  // INT_MAX exceeds the line limit, so one call reaches the end or a fault.
  if (status == ReplayStatus::kRunning) status = replay_lines(*replay, INT_MAX);
  if (status == ReplayStatus::kFailed) {
    fault = std::move(replay->fault);
    return false;
  }
  // The caller's picture and state are written only here, after every line has succeeded.
  picture = replay->picture;
  state = std::move(replay->state);
  return true;
}

bool run_recipe(std::string_view text, ShapeMode mode, Range& range, WavePicture& picture,
                RecipeFault& fault) {
  ShapeState state;
  state.mode = mode;
  state.range = range;
  if (!run_recipe(text, state, picture, fault)) return false;
  range = state.range;
  return true;
}

bool recipe_keyframes(std::string_view text, Keyframes& keys, RecipeFault& fault) {
  const auto replay = std::make_unique<Replay>();
  ShapeState state;
  state.keys = keys;
  // No picture is made: the replay's own stands for one.
  ReplayStatus status = start_replay(*replay, text, state, replay->picture, false);
  // Must be set before replay_lines; start_replay does not touch it.
  replay->keyframes_only = true;
  if (status == ReplayStatus::kRunning) status = replay_lines(*replay, INT_MAX);
  if (status == ReplayStatus::kFailed) {
    fault = std::move(replay->fault);
    return false;
  }
  keys = replay->state.keys;
  return true;
}

}  // namespace kolvane::shape
