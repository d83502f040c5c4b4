// Arguments, files and faults of kolview shape.
#include "view/shape_command.h"

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/message_text.h"
#include "core/process/fd_io.h"
#include "shape/recipe.h"
#include "view/exit_status.h"
#include "view/output_file.h"
#include "view/output_name.h"
#include "view/table_commands.h"

namespace kolvane::view {

namespace {

int wrong_call(const std::string& message) { return fail(message, kCommandUsage); }

struct ShapeOptions {
  shape::ShapeMode mode = shape::ShapeMode::kDirect;
  const char* picture = nullptr;
  std::vector<const char*> lines;  // the -e lines
  std::vector<const char*> files;
};

// Parses the arguments; on a wrong call prints why (when there is more to
// say than the usage) and returns false.
bool parse_shape(std::span<char* const> arguments, ShapeOptions& options) {
  for (std::size_t k = 0; k < arguments.size(); ++k) {
    const std::string_view arg = arguments[k];
    if (arg != "--mode" && arg != "--picture" && arg != "-e") {
      if (arg.size() > 1 && arg[0] == '-') {
        wrong_call("unknown option " + std::string(arg));
        return false;
      }
      options.files.push_back(arguments[k]);
      continue;
    }
    if (k + 1 == arguments.size()) {
      wrong_call(std::string(arg) + " needs a value");
      return false;
    }
    const char* value = arguments[++k];
    if (arg == "-e") {
      options.lines.push_back(value);
    } else if (arg == "--picture") {
      options.picture = value;
    } else if (std::string_view(value) == "t" || std::string_view(value) == "T") {
      options.mode = shape::ShapeMode::kDirect;
    } else if (std::string_view(value) == "w" || std::string_view(value) == "W") {
      options.mode = shape::ShapeMode::kSynthesis;
    } else {
      wrong_call("--mode must be t or w");
      return false;
    }
  }
  return options.files.size() == 1 || options.files.size() == 2;
}

// Reads the whole of `path` if it holds at most `limit` bytes; else returns
// false with the system's reason naming the file, or with no reason and
// `bytes` holding limit + 1 bytes when it is too long.
bool read_limited(const char* path, std::size_t limit, std::vector<std::uint8_t>& bytes,
                  std::string& error) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = std::string("cannot read ") + path + ": " + std::strerror(errno);
    return false;
  }
  bytes.resize(limit + 1);  // one byte more shows that a file is too long
  const Transfer t = read_up_to(fd, bytes.data(), bytes.size());
  ::close(fd);
  bytes.resize(t.bytes);
  if (t.error != 0) {
    error = std::string("cannot read ") + path + ": " + std::strerror(t.error);
    return false;
  }
  error.clear();
  return t.bytes <= limit;
}

int line_fault(const std::string& where, const shape::RecipeFault& fault) {
  const std::string text =
      printable(where) + ":" + std::to_string(fault.column) + ": " + printable(fault.reason) + "\n";
  (void)std::fwrite(text.data(), 1, text.size(), stderr);
  return kFailed;
}

// The lines of the recipe `name` replayed on `picture` from `state`, which
// take them on success. A replay that lasts more than half a second shows,
// on a terminal, one line that counts the lines done, cleared at the end.
bool replay_recipe(const char* name, std::string_view text, shape::ShapeState& state,
                   WavePicture& picture, shape::RecipeFault& fault) {
  constexpr double kQuiet = 0.5;    // seconds before the progress line
  constexpr double kRefresh = 0.1;  // seconds between its updates
  constexpr int kLinesAStep = 64;   // lines between looks at the clock
  const auto replay = std::make_unique<shape::Replay>();
  shape::ReplayStatus status = shape::start_replay(*replay, text, state, picture, false);
  const bool terminal = ::isatty(STDERR_FILENO) == 1;
  const auto now = [] {
    timespec t{};
    (void)::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  };
  const double start = now();
  double shown = 0;
  while (status == shape::ReplayStatus::kRunning) {
    status = shape::replay_lines(*replay, kLinesAStep);
    if (!terminal || status != shape::ReplayStatus::kRunning) continue;
    if (const double t = now(); t - start > kQuiet && t - shown > kRefresh) {
      shown = t;
      const std::string line = "\rkolview: " + printable(name) + ": line " +
                               std::to_string(replay->lines_read) + " of " +
                               std::to_string(replay->line_count);
      (void)std::fwrite(line.data(), 1, line.size(), stderr);
    }
  }
  if (shown != 0) (void)std::fputs("\r\x1b[K", stderr);
  if (status == shape::ReplayStatus::kFailed) {
    fault = std::move(replay->fault);
    return false;
  }
  picture = replay->picture;
  state = std::move(replay->state);
  return true;
}

}  // namespace

int shape_command(std::span<char* const> arguments) {
  ShapeOptions options;
  if (!parse_shape(arguments, options)) return kCommandUsage;
  const char* out_path = options.files.back();
  // The recipe is never written over; the picture given may be, since it is
  // read whole before anything is written.
  const OutputRefusal refusal =
      refuse_output("shape", options.files.size() == 2 ? options.files[0] : "", out_path);
  if (refusal.status != kDone) return fail(refusal.line, refusal.status);
  if (options.files.size() == 1 && options.lines.empty()) {
    return fail(std::string("shape has nothing to do: no RECIPE and no -e LINE before ") + out_path,
                kUsage);
  }

  WavePicture picture;
  picture.bytes.fill(255);
  std::vector<std::uint8_t> bytes;
  std::string error;
  if (options.picture != nullptr) {
    const bool read = read_limited(options.picture, kPictureBytes, bytes, error);
    if (!error.empty()) return fail(error);
    if (!read || bytes.size() != kPictureBytes) {
      return fail(std::string(options.picture) + ": a picture is 3904 bytes, not " +
                  (read ? std::to_string(bytes.size()) : "more"));
    }
    std::memcpy(picture.bytes.data(), bytes.data(), kPictureBytes);
  }

  shape::ShapeState state;
  state.mode = options.mode;
  shape::RecipeFault fault;
  if (options.files.size() == 2) {
    const char* recipe = options.files[0];
    if (!read_limited(recipe, shape::kMaxRecipeBytes, bytes, error)) {
      return fail(error.empty() ? std::string(recipe) + ": " + shape::recipe_size_fault() : error);
    }

    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (text.empty() && options.lines.empty()) {
      return fail(std::string(recipe) + ": an empty recipe, nothing to do", kUsage);
    }
    if (!replay_recipe(recipe, text, state, picture, fault)) {
      return line_fault(std::string(recipe) + ":" + std::to_string(fault.line), fault);
    }
  }
  for (std::size_t k = 0; k < options.lines.size(); ++k) {
    const std::string_view line = options.lines[k];
    const std::string where = "-e:" + std::to_string(k + 1);
    if (const std::size_t end = line.find_first_of("\r\n"); end != std::string_view::npos) {
      return line_fault(where, {1, static_cast<int>(end) + 1, "an -e holds one line"});
    }
    if (!shape::run_recipe(line, state, picture, fault)) {
      return line_fault(where, fault);
    }
  }

  if (!state.report.empty()) {
    state.report.pop_back();  // the last line's LF, which write_picture prints
    return write_picture(picture, out_path, state.report);
  }
  if (!write_output_file(out_path, picture.bytes, error)) {
    return fail(std::string("cannot write ") + out_path + ": " + error);
  }
  return kDone;
}

}  // namespace kolvane::view
