// The driver: one run from command line to exit status, with a single path
// for failures.
#include "core/driver.h"

#include <algorithm>
#include <csignal>

#include "core/console.h"
#include "core/picture_file.h"

namespace kolvane {

namespace {

constexpr std::string_view kModeMessage = "mode must be one of [wWtT]";
constexpr std::string_view kNotFoundMessage = "infile not found";
constexpr std::string_view kTooShortMessage = "infile to short";
// bench/reference.c repeats these five progress texts, so a change here must be made there too.
// Direct mode prints three of them, leaving out the converting and scaling lines.
constexpr std::string_view kReading = "reading ...";
constexpr std::string_view kConverting = "coverting ...";
constexpr std::string_view kScaling = "scaling ...";
constexpr std::string_view kWriting = "writing ...";
constexpr std::string_view kDone = "done ...";

// The user-error status is returned only once the message has been printed; if printing itself
// fails, that failure decides the exit status instead.
int user_error(std::string_view message) {
  if (const RunError e = print_line(message)) return report_failure(e);
  return kUserErrorStatus;
}

int usage_error(std::string_view program) {
  constexpr std::string_view kUsage = "usage: ";
  constexpr std::string_view kArguments = " mode infile outfile";
  char line[kMaxMessageLength];
  std::size_t n = 0;
  // The copy below has no bounds check, so this cut keeps it within the buffer: at most 7 + 32 +
  // 20 = 59 characters, which kMaxMessageLength must not fall below.
  const std::string_view name(program.data(), std::min<std::size_t>(program.size(), 32));
  for (std::string_view part : {kUsage, name, kArguments}) {
    for (char c : part) line[n++] = c;
  }
  return user_error({line, n});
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

  WavePicture picture;
  {
    PictureFile input(picture);
    RunError error;
    // Only kFailed carries its cause in `error`; the two user mistakes have fixed messages.
    // Nothing is printed on standard output as progress until the input has passed this check.
    switch (input.open(arguments[1], error)) {
      case InputCheck::kNotFound: return user_error(kNotFoundMessage);
      case InputCheck::kTooShort: return user_error(kTooShortMessage);
      case InputCheck::kFailed: return report_failure(error);
      case InputCheck::kReady: break;
    }
    if (const RunError e = print_line(kReading)) return report_failure(e);
    if (const RunError e = input.read()) return report_failure(e);
    if (const RunError e = input.close()) return report_failure(e);
  }

  WaveSet waves;
  // Direct mode keeps this source; synthesis mode replaces it below.
  SampleSource samples = SampleSource::direct(picture);
  if (*mode == ConversionMode::kSynthesis) {
    if (const RunError e = print_line(kConverting)) return report_failure(e);
    synthesize_waves(picture, waves);
    if (const RunError e = print_line(kScaling)) return report_failure(e);
    // Scaling works in place on `waves`, so it must follow the synthesis and come before the
    // source is made from them.
    scale_waves(waves);
    samples = SampleSource::synthesized(waves);
  }

  if (const RunError e = print_line(kWriting)) return report_failure(e);
  NibbleWriter out;
  // The output is opened only after the input is closed and the samples are prepared, so an
  // earlier failure leaves outfile untouched.
  if (const RunError e = out.open(arguments[2])) return report_failure(e);
  write_dump(out, samples);
  // A DumpWriter returns nothing, so closing is where a failed write can still be reported; "done
  // ..." must wait for it.
  if (const RunError e = out.close()) return report_failure(e);
  if (const RunError e = print_line(kDone)) return report_failure(e);
  return 0;
}

}  // namespace kolvane
