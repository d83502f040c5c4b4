// The driver: one run from command line to exit status, with a single path
// for failures.
#include "core/process/driver.h"

#include <algorithm>
#include <csignal>

#include "core/process/console.h"
#include "core/process/dump_file.h"
#include "core/process/picture_file.h"
#include "core/process/run_error.h"

namespace kolvane {

namespace {

constexpr std::string_view kModeMessage = "mode must be one of [wWtT]";
constexpr std::string_view kNotFoundMessage = "infile not found";
constexpr std::string_view kTooShortMessage = "infile to short";
constexpr std::string_view kIsOutputMessage = "outfile is infile";
constexpr std::string_view kReading = "reading ...";
constexpr std::string_view kConverting = "coverting ...";
constexpr std::string_view kScaling = "scaling ...";
constexpr std::string_view kWriting = "writing ...";
constexpr std::string_view kDone = "done ...";

int user_error(std::string_view message) {
  if (const RunError e = print_line(message)) return report_failure(e);
  return kUserErrorStatus;
}

int usage_error(std::string_view program) {
  constexpr std::string_view kUsage = "usage: ";
  constexpr std::string_view kArguments = " mode infile outfile";
  char line[kMaxMessageLength];
  std::size_t n = 0;
  const std::string_view name(program.data(), std::min<std::size_t>(program.size(), 32));
  for (std::string_view part : {kUsage, name, kArguments}) {
    for (char c : part) line[n++] = c;
  }
  return user_error({line, n});
}

RunError print_reading() { return print_line(kReading); }

// Prints the stage's line; a failure, kept in the RunError that `failure`
// points to, stops the conversion.
bool print_stage(Stage stage, void* failure) {
  RunError& error = *static_cast<RunError*>(failure);
  error = print_line(stage == Stage::kSynthesizing ? kConverting : kScaling);
  return !error;
}

}  // namespace

int run_converter(std::string_view program, DumpWriter write_dump,
                  std::span<char* const> arguments) {
  // A full disk under a size limit, or a closed reader of standard output,
  // must come back as an error number, not end the process by a signal.
  (void)std::signal(SIGXFSZ, SIG_IGN);
  (void)std::signal(SIGPIPE, SIG_IGN);

  if (arguments.size() != 3) return usage_error(program);
  const std::optional<ConversionMode> mode = parse_mode(arguments[0]);
  if (!mode) return user_error(kModeMessage);

  const PictureInput input = read_picture_file(arguments[1], arguments[2], print_reading);
  switch (input.status) {
    case InputCheck::kNotFound: return user_error(kNotFoundMessage);
    case InputCheck::kTooShort: return user_error(kTooShortMessage);
    case InputCheck::kIsOutput: return user_error(kIsOutputMessage);
    case InputCheck::kNotAPicture: return user_error(not_a_picture_message(input.kind));
    case InputCheck::kFailed: return report_failure(input.error);
    case InputCheck::kReady: break;
  }

  Conversion work;
  RunError stage_failure;
  if (!convert_picture(input.picture, *mode, write_dump, work, print_stage, &stage_failure)) {
    return report_failure(stage_failure);
  }
  if (const RunError e = print_line(kWriting)) return report_failure(e);
  if (const RunError e = write_dump_file(arguments[2], work.dump.bytes())) return report_failure(e);
  if (const RunError e = print_line(kDone)) return report_failure(e);
  return 0;
}

}  // namespace kolvane
