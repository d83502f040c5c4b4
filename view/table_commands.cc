// Arguments, reports and files of kolview import and export.
#include "view/table_commands.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dump_reader.h"
#include "core/file_kind.h"
#include "core/message_text.h"
#include "core/process/fd_io.h"
#include "tables/export.h"
#include "tables/import.h"
#include "tables/input_limits.h"
#include "tables/pitch.h"
#include "tables/recording.h"
#include "tables/table_recipe.h"
#include "tables/wav_file.h"
#include "tables/wt_file.h"
#include "view/exit_status.h"
#include "view/option_argument.h"
#include "view/output_file.h"
#include "view/output_name.h"
#include "view/wavetable_io.h"

namespace kolvane::view {

namespace {

// Says what is wrong with the call; the caller prints the usage text.
int wrong_call(const std::string& message) { return fail(message, kCommandUsage); }

// Only `text` is folded to lower case, and only its ASCII letters, so `end` has to be given in
// lower case: "BANK.WT" ends with ".wt", while an `end` of ".WT" matches no text at all.
bool ends_with(std::string_view text, std::string_view end) {
  if (text.size() < end.size()) return false;
  for (std::size_t k = 0; k < end.size(); ++k) {
    const char c = text[text.size() - end.size() + k];
    if ((c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c) != end[k]) return false;
  }
  return true;
}

// The optionals keep "not given" apart from a given default: import_command refuses `--mode t` on
// a drawing although t is the default mode, so the defaults are filled in only where the values
// are used. frame_size can use 0 for this because parse_import accepts nothing below 2.
struct ImportOptions {
  std::optional<ImportMode> mode;
  std::optional<ImportLevel> level;
  std::optional<ImportPhase> phase;
  int frame_size = 0;            // 0: not given
  bool recording = false;        // --as sound
  const char* recipe = nullptr;  // --recipe OUT.txt
  std::optional<double> from;
  std::optional<double> to;
  std::optional<double> pitch;
  std::vector<const char*> files;
};

// `value` as a number, or nothing when it is not one whole.
std::optional<double> number(std::string_view value) {
  double v = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), v);
  // from_chars stops at the first character it can't use, so the end is compared with the end of
  // the value: "1.5s" stops at the s and gives nothing. It also reads "inf" and "nan", which
  // isfinite turns away, so callers can compare the result with a range without thinking of NaN.
  if (value.empty() || error != std::errc() || end != value.data() + value.size() ||
      !std::isfinite(v)) {
    return std::nullopt;
  }
  return v;
}

// Parses the arguments; on a wrong call prints why and returns false.
bool parse_import(std::span<char* const> arguments, ImportOptions& options) {
  for (std::size_t k = 0; k < arguments.size(); ++k) {
    const std::string_view arg = arguments[k];
    // A lone "-" and an argument with a single dash count as file names here; only two dashes
    // start an option. Files and options may therefore be mixed in any order.
    if (arg.size() < 2 || arg.substr(0, 2) != "--") {
      options.files.push_back(arguments[k]);
      continue;
    }
    const auto [name, value, has_value] = read_option(arguments, k);
    if (!has_value) {
      wrong_call(std::string(name) + " needs a value");
      return false;
    }
    // A repeated option overwrites the earlier value, so the last one counts. Options that exclude
    // each other are compared only after the loop, which makes their order on the command line
    // irrelevant.
    if (name == "--mode" && (value == "t" || value == "T")) {
      options.mode = ImportMode::kDirect;
    } else if (name == "--mode" && (value == "w" || value == "W")) {
      options.mode = ImportMode::kSynthesis;
    } else if (name == "--level" && value == "peak") {
      options.level = ImportLevel::kPeak;
    } else if (name == "--level" && value == "keep") {
      options.level = ImportLevel::kKeep;
    } else if (name == "--phase" && value == "sine") {
      options.phase = ImportPhase::kSine;
    } else if (name == "--phase" && value == "half") {
      options.phase = ImportPhase::kHalf;
    } else if (name == "--frame-size") {
      long size = 0;
      // A character that is no digit sets size to one above the limit, and from there each further
      // character sets it to that again, so "4x8" can't recover to a valid number. The same test
      // stops the multiplication once the limit is passed, which keeps a long row of digits from
      // overflowing.
      for (char c : value)
        size = c >= '0' && c <= '9' && size <= kLargestFrameSize ? size * 10 + (c - '0')
                                                                 : kLargestFrameSize + 1;
      // An empty value skips the loop and leaves size at 0. The upper bound also makes the cast to
      // int below lossless.
      if (value.empty() || size < 2 || size > kLargestFrameSize) {
        wrong_call("--frame-size must be a number of samples from 2 to 16777216");
        return false;
      }
      options.frame_size = static_cast<int>(size);
    } else if (name == "--recipe") {
      options.recipe = value.data();  // the rest of its argument: ends in a NUL
    } else if (name == "--as" && (value == "table" || value == "sound")) {
      options.recording = value == "sound";
    } else if (name == "--from" || name == "--to") {
      // The reference lets both options share one parse and one message. Whether the two times are
      // in order or lie inside the recording is not looked at here.
      std::optional<double>& time = name == "--from" ? options.from : options.to;
      time = number(value);
      if (!time) {
        wrong_call(std::string(name) + " must be a time in seconds");
        return false;
      }
    } else if (name == "--pitch") {
      options.pitch = number(value);
      // The empty optional has to be tested first, since the two comparisons after it read its
      // value.
      if (!options.pitch || *options.pitch < kLowestPitch || *options.pitch > kHighestPitch) {
        wrong_call("--pitch must be a number of Hz from 20 to 5000");
        return false;
      }
    } else if (name == "--mode" || name == "--level" || name == "--phase" || name == "--as") {
      wrong_call(std::string(name) + (name == "--mode"    ? " must be t or w"
                                      : name == "--level" ? " must be peak or keep"
                                      : name == "--as"    ? " must be table or sound"
                                                          : " must be sine or half"));
      return false;
    } else {
      wrong_call("unknown option " + std::string(name));
      return false;
    }
  }
  // No line is printed for a wrong number of files; the usage text that the caller prints is the
  // whole answer.
  if (options.files.size() != 2) return false;
  // An optional without a value compares unequal to kSynthesis, so --level without --mode passes
  // and goes with the default mode t. Even `--level peak` is refused in mode w, although it is the
  // default level.
  if (options.level && options.mode == ImportMode::kSynthesis) {
    wrong_call("--level is for mode t; mode w always scales the largest amplitude to 255");
    return false;
  }
  // Only options that were given and would change the result are refused: `--phase sine` passes
  // because it asks for what a recording gets anyway. When several clash, the message names one,
  // tried in the order --frame-size, --recipe, --phase.
  if (options.recording && (options.frame_size != 0 || options.phase == ImportPhase::kHalf ||
                            options.recipe != nullptr)) {
    wrong_call(std::string(options.frame_size != 0     ? "--frame-size"
                           : options.recipe != nullptr ? "--recipe"
                                                       : "--phase half") +
               " is for --as table: a recording's waves are cut at its pitch, in sine phase");
    return false;
  }
  // The counterpart of the check above: these three are read only by import_recording_file, so a
  // table import would drop them without a word.
  if (!options.recording && (options.from || options.to || options.pitch)) {
    wrong_call(std::string(options.from ? "--from"
                           : options.to ? "--to"
                                        : "--pitch") +
               " is for --as sound");
    return false;
  }
  if (options.phase == ImportPhase::kHalf && options.mode == ImportMode::kSynthesis) {
    wrong_call("--phase half is for mode t; mode w draws a sine series, always in sine phase");
    return false;
  }
  return true;
}

}  // namespace

int write_picture(const WavePicture& picture, const char* out_path, const std::string& report) {
  OutputFile out;
  std::string error;
  if (!out.open(out_path, error))
    return fail(std::string("cannot write ") + out_path + ": " + error);
  const Transfer t = write_all(out.fd(), picture.bytes.data(), picture.bytes.size());
  // A write that ends short without an error leaves no errno to explain it, so a full device is
  // given as the reason.
  if (t.error != 0 || t.bytes != picture.bytes.size()) {
    return fail(std::string("cannot write ") + out_path + ": " +
                std::strerror(t.error != 0 ? t.error : ENOSPC));
  }
  std::FILE* lines = output_is_standard_output(out_path) ? stderr : stdout;
  // The flush forces the buffered line out now, so a stream that can't take it is noticed while
  // the picture is still uncommitted. Without it the failure could first show at exit, after the
  // file is in place.
  if (std::fprintf(lines, "%s\n", report.c_str()) < 0 || std::fflush(lines) != 0) {
    return fail("cannot write the report");
  }
  if (!out.commit(error)) return fail(std::string("cannot write ") + out_path + ": " + error);
  return kDone;
}

namespace {

int import_image(const char* path, std::span<const std::uint8_t> bytes, const char* out_path) {
  RgbaImage image;
  std::string error;
  if (!decode_png(bytes, image, error))
    return fail(std::string(path) + ": not a PNG drawing: " + error);
  // A column of the drawing is a wave and a row is a sample position, so width is held against the
  // wave count and height against the samples. A drawing of 64 x 61 has the right number of pixels
  // but is still resized.
  const bool resized = image.width != kWaveCount || image.height != kSamplesPerWave;
  return write_picture(picture_of_image(image), out_path,
                       printable(path) + ": " + std::to_string(image.width) + " x " +
                           std::to_string(image.height) + " pixels" +
                           (resized ? ", resized to 61 x 64" : ""));
}

// Makes the recording `bytes` read from `path`, of `kind`, into a picture.
int import_recording_file(const char* path, std::span<const std::uint8_t> bytes, FileKind kind,
                          const ImportOptions& options, const char* out_path) {
  const std::string name = std::string(path) + ": ";
  // The kind is checked before any decoding, so that a drawing or a dump is named for what it is
  // instead of failing as a damaged sound.
  if (kind != FileKind::kWav && kind != FileKind::kFlac && kind != FileKind::kAiff &&
      kind != FileKind::kOgg) {
    return fail(name + std::string(file_kind_name(kind)) +
                ", not a recording: --as sound reads WAV, FLAC, AIFF and Ogg sounds");
  }
  const SoundReading recording = read_recording(bytes, kind, kMaxRecordingSamples);
  if (!recording.ok) return fail(name + "not a recording: " + recording.fault);
  RecordingSettings settings;
  // Options left out get their defaults here: mode t, peak level, a start at 0, and -1 and 0 as
  // the end and the pitch. A pitch of 0 can't be confused with a given one, because parse_import
  // takes none below kLowestPitch.
  settings.mode = options.mode.value_or(ImportMode::kDirect);
  settings.level = options.level.value_or(ImportLevel::kPeak);
  settings.from = options.from.value_or(0);
  settings.to = options.to.value_or(-1);
  settings.pitch = options.pitch.value_or(0);
  const RecordingImport result =
      import_recording(recording.samples, recording.sample_rate, settings);
  if (!result.ok) return fail(name + result.fault);
  return write_picture(result.table.picture, out_path,
                       recording_report(path, recording.samples.size(), recording.sample_rate,
                                        recording.channels, settings, result));
}

}  // namespace

int import_command(std::span<char* const> arguments) {
  ImportOptions options;
  if (!parse_import(arguments, options)) return kCommandUsage;
  const char* path = options.files[0];
  const char* out_path = options.files[1];
  // The output's name is judged before the input is read, so a refused name costs no reading and
  // no decoding.
  const OutputRefusal refusal = refuse_output("import", path, out_path);
  if (refusal.status != kDone) return fail(refusal.line, refusal.status);
  const InputFile input = read_input(path, kMaxInputBytes);
  if (!input.ok) return fail(input.fault);
  const std::span<const std::uint8_t> bytes = input.bytes;
  const FileKind kind = kind_of(bytes, path);
  // Recordings leave before the switch, so with --as sound a drawing or a dump gets the message of
  // import_recording_file and not the advice given below.
  if (options.recording) return import_recording_file(path, bytes, kind, options, out_path);
  const std::string name = std::string(path) + ": ";
  // Each case either returns or, for a .wt file and the sound kinds, breaks out to the table
  // import after the switch. There is no default, so a new FileKind has to be given a case here,
  // or it would fall through to read_table.
  switch (kind) {
    case FileKind::kPng:
      // The optionals show that an option was given, whatever its value, so even one that repeats
      // a default is refused for a drawing.
      if (options.mode || options.level || options.phase || options.frame_size != 0) {
        return wrong_call(std::string(path) +
                          " is a drawing: --mode, --level, --phase and --frame-size are for "
                          "wavetables");
      }
      return import_image(path, bytes, out_path);
    case FileKind::kJpeg:
    case FileKind::kGif:
      return fail(name + std::string(file_kind_name(kind)) +
                  ": kolview import reads PNG drawings; make it a PNG first");
    case FileKind::kPicture:
      return fail(name + "a raw picture already: kolvane and kolvanex convert it as it is");
    case FileKind::kFirstDump:
    case FileKind::kSecondDump:
    case FileKind::kSysex: {
      // The dump is read only to pick the message: a valid one is directed to the command that can
      // use it, a broken one has its fault described.
      const DumpReading reading = read_dump(bytes);
      if (!reading.valid) return fail(name + "not a valid dump: " + describe_fault(reading.fault));
      return fail(name + std::string(file_kind_name(kind)) +
                  ", not a wavetable: kolview picture makes its picture");
    }
    case FileKind::kUnknown: return fail(name + unknown_file_fault(bytes.size()));
    case FileKind::kWt:
      // This can't be checked in parse_import, because the kind is known only once the file's
      // bytes have been read.
      if (options.frame_size != 0) {
        return wrong_call(
            std::string(path) +
            " is a .wt file, whose header gives the frame size: --frame-size is for WAV");
      }
      break;
    case FileKind::kWav:
    case FileKind::kFlac:
    case FileKind::kAiff:
    case FileKind::kOgg: break;
  }

  const TableReading table = read_table(bytes, kind, options.frame_size);
  if (!table.ok) return fail(name + table.fault);
  if (options.recipe != nullptr) {
    // The test comes before the recipe's file is written, so a table without a recipe ends the
    // command with nothing written.
    if (table.recipe.empty()) return fail(name + "carries no recipe to write to " + options.recipe);
    const std::span<const std::uint8_t> text(
        reinterpret_cast<const std::uint8_t*>(table.recipe.data()), table.recipe.size());
    std::string error;
    if (!write_output_file(options.recipe, text, error)) {
      return fail(std::string("cannot write ") + options.recipe + ": " + error);
    }
  }
  // The defaults fit either mode: parse_import has already refused a given --level or `--phase
  // half` together with mode w, so only peak and sine can arrive here with it.
  const ImportMode mode = options.mode.value_or(ImportMode::kDirect);
  const TableImport result =
      import_table(table.frames, mode, options.level.value_or(ImportLevel::kPeak),
                   options.phase.value_or(ImportPhase::kSine));
  if (!result.ok) return fail(name + result.fault);
  return write_picture(result.picture, out_path,
                       import_report(path, table.frames, table.origin, result));
}

bool parse_export(std::span<char* const> arguments, ExportCall& call) {
  std::vector<const char*> files;
  for (std::size_t k = 0; k < arguments.size(); ++k) {
    const std::string_view arg = arguments[k];
    if (arg.size() < 2 || arg.substr(0, 2) != "--") {
      files.push_back(arguments[k]);
      continue;
    }
    const auto [name, value, has_value] = read_option(arguments, k);
    // The name is judged before the value, so an unknown option without a value is reported as
    // unknown. parse_import asks for the value first and would report that as missing.
    if (name != "--recipe") {
      wrong_call("unknown option " + std::string(name));
      return false;
    }
    if (!has_value) {
      wrong_call("--recipe needs a value");
      return false;
    }
    call.recipe = value.data();  // the rest of its argument: ends in a NUL
  }
  // `call` is complete only when true is returned: the recipe is stored as soon as it is met, the
  // two paths only after this count.
  if (files.size() != 2) return false;
  call.dump = files[0];
  call.out_path = files[1];
  return true;
}

int export_command(const DumpContents& contents, const ExportCall& call) {
  // Stays empty when no recipe was asked for, and export_file gets the same empty string for a
  // RECIPE file without any bytes, so the two cases give the same output.
  std::string recipe;
  if (call.recipe != nullptr) {
    const InputFile text = read_input(call.recipe, kMaxRecipeChunkBytes);
    if (!text.ok) return fail(text.fault);
    recipe.assign(text.bytes.begin(), text.bytes.end());
  }
  // The name alone decides, in either case of letters: "bank.WT" becomes a .wt file, while "bank"
  // or "bank.bin" becomes a WAV.
  const ExportContainer container =
      ends_with(call.out_path, ".wt") ? ExportContainer::kWt : ExportContainer::kWav;
  std::string error;
  if (!write_output_file(call.out_path, export_file(contents.samples, container, recipe), error)) {
    return fail(std::string("cannot write ") + call.out_path + ": " + error);
  }
  return kDone;
}

}  // namespace kolvane::view
