// The kolview commands.
#include "view/kolview.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/dump_reader.h"
#include "core/process/fd_io.h"
#include "core/wave_picture.h"
#include "tables/check_report.h"
#include "tables/sound.h"
#include "tables/voice_render.h"
#include "tables/wav_file.h"
#include "view/exit_status.h"
#include "view/option_argument.h"
#include "view/output_file.h"
#include "view/output_name.h"
#include "view/plot.h"
#include "view/shape_command.h"
#include "view/table_commands.h"
#include "view/wavetable_io.h"

#ifndef KOLVANE_VERSION
// This fallback applies when the build defines no KOLVANE_VERSION, so --version still has a word
// to print.
#define KOLVANE_VERSION "unknown"
#endif

namespace kolvane::view {

namespace {

// One text serves both usage() and help(). The pieces are adjacent literals joined by the
// compiler, so a line breaks only where a piece ends in \n; the shape entry runs over two pieces
// for that reason.
constexpr const char* kUsageText =
    "usage: kolview check DUMP            check a dump and report its waves\n"
    "       kolview picture DUMP OUT      write the picture that converts back to the waves\n"
    "       kolview plot DUMP OUT.png     draw the waves\n"
    "       kolview listen [--band-limit on|off] [--note N] DUMP OUT.wav\n"
    "                                     play the table, first wave to last\n"
    "       kolview export [--recipe RECIPE] DUMP OUT.wav|OUT.wt\n"
    "                                     write the table as a soft synth's wavetable\n"
    "       kolview import [--mode t|w] [--level peak|keep] [--phase sine|half]\n"
    "                      [--frame-size N] [--recipe OUT.txt] TABLE OUT.pic\n"
    "                                     make a picture of a WAV or .wt wavetable\n"
    "       kolview import --as sound [--from SECONDS] [--to SECONDS] [--pitch HZ]\n"
    "                      [--mode t|w] [--level peak|keep] RECORDING OUT.pic\n"
    "                                     make a table of a recording, 61 cycles along it\n"
    "       kolview import DRAWING.png OUT.pic\n"
    "                                     make a picture of a PNG drawing of up to 64 Mi pixels\n"
    "       kolview shape [--mode t|w] [--picture IN.pic] [-e LINE]... [RECIPE] OUT.pic\n"
    "                                     make or change a picture by lines of the shaping "
    "language\n"
    "       kolview --version\n"
    "       kolview --help\n";

// For a wrong call: the text goes to standard error, so output piped from standard output stays
// free of it, and the status is kUsage.
int usage() {
  (void)std::fputs(kUsageText, stderr);
  return kUsage;
}

int help() {
  (void)std::fputs(kUsageText, stdout);
  // Buffered text may meet a full disk or a closed pipe only when it is flushed, so success is
  // decided here and not at fputs.
  return std::fflush(stdout) == 0 ? kDone : fail("cannot write the usage");
}

// Takes fail's default status, so a caller can return the result directly as kFailed.
int write_failed(const char* path, const std::string& reason) {
  return fail(std::string("cannot write ") + path + ": " + reason);
}

// Reads DUMP and checks it. On failure prints the reason and returns false.
bool load(const char* path, DumpContents& contents) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    fail(std::string("cannot read ") + path + ": " + std::strerror(errno));
    return false;
  }
  // One byte more than the largest dump is enough to see that a file is too long.
  std::array<std::uint8_t, kMaxDumpBytes + 1> buffer{};
  const Transfer t = read_up_to(fd, buffer.data(), buffer.size());
  ::close(fd);
  // The error number travels in the Transfer, so the close() just before cannot overwrite it as it
  // could errno.
  if (t.error != 0) {
    fail(std::string("cannot read ") + path + ": " + std::strerror(t.error));
    return false;
  }
  // The span covers only the bytes read. The zero-filled rest of the buffer must stay out of it,
  // or a short file would seem to go on with zeros instead of ending.
  const DumpReading reading = read_dump(std::span(buffer.data(), t.bytes));
  if (!reading.valid) {
    fail(std::string(path) + ": not a valid dump: " + describe_fault(reading.fault));
    return false;
  }
  // Assigned only once the dump has proved valid; on every failure path above, the caller's
  // contents stay as they were.
  contents = reading.contents;
  return true;
}

int check(const char* path) {
  DumpContents c;
  if (!load(path, c)) return kFailed;
  const std::string report = check_report(path, c);
  // A report longer than stdio's buffer goes out inside fwrite, so its
  // failure shows in the count (or the error flag), not in the flush.
  const bool written = std::fwrite(report.data(), 1, report.size(), stdout) == report.size();
  if (!written || std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    return fail("cannot write the report");
  }
  return kDone;
}

// Only the samples go into the picture; the dump's wave numbers and tables are not passed on.
int picture(const char* dump, const char* out_path) {
  DumpContents c;
  if (!load(dump, c)) return kFailed;
  std::string error;
  if (!write_output_file(out_path, picture_of(c.samples).bytes, error)) {
    return write_failed(out_path, error);
  }
  return kDone;
}

int plot(const char* dump, const char* out_path) {
  DumpContents c;
  if (!load(dump, c)) return kFailed;
  const Image image = plot_waves(c.samples);
  OutputFile out;
  std::string error;
  if (!out.open(out_path, error)) return write_failed(out_path, error);
  std::FILE* stream = out.stream();
  // The order matters: the || chain stops at the first failure, so commit runs only after the
  // whole PNG was written without error. A step that fails without filling in error is reported
  // through errno, which is why it is read before anything else is called.
  if (stream == nullptr || !write_png(image, stream, error) || !out.commit(error)) {
    if (error.empty()) error = std::strerror(errno);
    return write_failed(out_path, error);
  }
  return kDone;
}

struct ListenOptions {
  Playback playback = Playback::kBandLimited;
  double frequency = static_cast<double>(kSampleRate) / kPeriodSamples;  // the period's own
  // The pointers refer to the caller's argument strings and own nothing; parse_listen leaves
  // exactly two here on success, the dump and then the output.
  std::vector<char*> files;
};

// Parses listen's arguments; on a wrong call prints why and returns false.
bool parse_listen(std::span<char* const> arguments, ListenOptions& options) {
  for (std::size_t k = 0; k < arguments.size(); ++k) {
    const std::string_view arg = arguments[k];
    // Two leading dashes make an option. Anything else, including "-" or "-x", counts as a file
    // name, and files may stand before, between or after options.
    if (arg.size() < 2 || arg.substr(0, 2) != "--") {
      options.files.push_back(arguments[k]);
      continue;
    }
    const auto [name, value, has_value] = read_option(arguments, k);
    if (name == "--band-limit" && (value == "on" || value == "off")) {
      options.playback = value == "on" ? Playback::kBandLimited : Playback::kAsStored;
    } else if (name == "--band-limit") {
      fail("--band-limit must be on or off", kCommandUsage);
      return false;
    } else if (name == "--note") {
      int note = 0;
      // 128 stands for "not a note" and sticks: once note exceeds 127, each further character
      // gives 128 again. "69" goes 0, 6, 69; "6x" goes 6, 128; "9999" goes 9, 99, 999, 128. The
      // value never passes 127 * 10 + 9 = 1279, so no length of digits can overflow the int.
      for (const char c : value)
        note = c >= '0' && c <= '9' && note <= 127 ? note * 10 + (c - '0') : 128;
      // An empty value skips the loop and leaves note at 0, a valid note, so it has to be refused
      // separately.
      if (!has_value || value.empty() || note > 127) {
        fail("--note must be a MIDI note from 0 to 127 (69 is A at 440 Hz)", kCommandUsage);
        return false;
      }
      options.frequency = note_frequency(note);
    } else {
      fail("unknown option " + std::string(name), kCommandUsage);
      return false;
    }
  }
  // Any other number of files is a wrong call too; it gets no line of its own, only the usage text
  // that run_kolview prints.
  return options.files.size() == 2;
}

int listen(std::span<char* const> arguments) {
  ListenOptions options;
  if (!parse_listen(arguments, options)) return kCommandUsage;
  const char* dump = options.files[0];
  const char* out_path = options.files[1];
  // Asked before the dump is loaded or any sound is made, so a refused output costs no work. A
  // status of kDone means there is no refusal; any other becomes the exit status.
  const OutputRefusal refusal = refuse_output("listen", dump, out_path);
  if (refusal.status != kDone) return fail(refusal.line, refusal.status);
  DumpContents c;
  if (!load(dump, c)) return kFailed;
  std::string error;
  const std::vector<float> sound = play_table(c.samples, options.playback, options.frequency);
  if (!write_output_file(out_path, wav_bytes(sound, WavEncoding::kFloat32, kSampleRate, 0),
                         error)) {
    return write_failed(out_path, error);
  }
  return kDone;
}

}  // namespace

// The arguments start at the command word, without the program's name. The result is the process's
// exit status.
int run_kolview(std::span<char* const> arguments) {
  // A file-size limit, or a pipe whose reader has gone, must come back as a
  // failed write (and the temporary file be removed), not end the process.
  (void)std::signal(SIGXFSZ, SIG_IGN);
  (void)std::signal(SIGPIPE, SIG_IGN);
  if (arguments.empty()) return usage();
  const std::string_view command = arguments[0];
  const std::size_t count = arguments.size();
  // --help wins wherever it stands, even in the place of an option's value, and before any file is
  // opened.
  for (const char* argument : arguments) {
    if (std::string_view(argument) == "--help") return help();
  }
  if (command == "--version" && count == 1) {
    std::printf("kolview %s\n", KOLVANE_VERSION);
    return std::fflush(stdout) == 0 ? kDone : fail("cannot write the version");
  }
  if (command == "check" && count == 2) return check(arguments[1]);
  if (command == "listen") {
    const int status = listen(arguments.subspan(1));
    // kCommandUsage must be turned into kUsage here: it is -2, which a POSIX shell would show as
    // 254.
    return status == kCommandUsage ? usage() : status;
  }
  if ((command == "picture" || command == "plot") && count == 3) {
    const OutputRefusal refusal = refuse_output(command, arguments[1], arguments[2]);
    if (refusal.status != kDone) return fail(refusal.line, refusal.status);
    if (command == "picture") return picture(arguments[1], arguments[2]);
    return plot(arguments[1], arguments[2]);
  }
  if (command == "export") {
    ExportCall call;
    if (!parse_export(arguments.subspan(1), call)) return usage();
    const OutputRefusal refusal = refuse_output(command, call.dump, call.out_path);
    if (refusal.status != kDone) return fail(refusal.line, refusal.status);
    DumpContents c;
    // load has already printed its reason, so kFailed is returned without a second message.
    return load(call.dump, c) ? export_command(c, call) : kFailed;
  }
  if (command == "import" || command == "shape") {
    const int status = command == "import" ? import_command(arguments.subspan(1))
                                           : shape_command(arguments.subspan(1));
    return status == kCommandUsage ? usage() : status;
  }
  // Reached by an unknown command and also by check, picture, plot or --version with the wrong
  // number of arguments, since their conditions above include the count.
  return usage();
}

}  // namespace kolvane::view
