// One page's session in the module: every buffer the browser's calls read
// and write, set aside once when the module starts. The caller writes a
// picture or a file into the session's buffers, calls one function, and
// copies the result out before the next call. The buffers of a dump and a
// picture are fixed; those of wavetable files, decoded sounds and images
// grow to the size asked for, up to a limit. The functions are plain C, one
// file a feature (dumps.cc, import.cc, recording.cc, export.cc, shaping.cc,
// analysis.cc, voices.cc),
// and web/api/*.js wraps them as the object createKolvane() gives.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/conversion.h"
#include "core/dump_reader.h"
#include "shape/recipe.h"
#include "tables/band_limit.h"
#include "tables/check_report.h"
#include "tables/import.h"
#include "tables/sound.h"
#include "tables/wav_file.h"
#include "tables/wt_file.h"

namespace kolvane::web {

// Room for a file's name in the report, with its terminating NUL.
inline constexpr int kNameCapacity = 1024;

// The largest decoded image a session takes, within the module's memory; a
// file and a sound are taken up to kolview's limits (tables/input_limits.h).
inline constexpr std::size_t kMaxImagePixels = std::size_t{1} << 24;

// The numbers kolvane.js gives the generations (sizes.generations).
inline constexpr int kFirstGeneration = 1;
inline constexpr int kSecondGeneration = 2;

// Everything one page needs, set aside once when the module starts.
struct Session {
  WavePicture picture;                               // in: the picture to convert
  std::optional<Conversion> conversion;              // the last conversion
  std::array<std::uint8_t, kMaxDumpBytes + 1> file;  // in: a file's first bytes
  std::size_t file_size = 0;
  DumpReading reading;  // the file read as a dump
  WavePicture picture_back;
  std::array<float, std::size_t{kWaveCount} * kPeriodSamples> periods;
  std::array<float, kPeriodSamples> period;            // in: a period to analyse
  std::array<float, view::kHighestHarmonic> spectrum;  // its harmonics 1..64
  std::array<char, kNameCapacity> name;  // in: a file's name for the report, NUL-terminated
  std::string text;                      // the last fault or report
  view::CheckSummary check;              // the figures of the last report
  std::string clipping;                  // the last preview's clipping line
  std::vector<std::uint8_t> table;       // in: a wavetable file's bytes
  std::vector<float> samples;            // in or decoded: a WAV's first channel
  view::RgbaImage image;                 // in: a decoded image
  view::WavChunks chunks;                // the last WAV's chunks
  std::string table_recipe;              // the recipe the last table imported carries
  WavePicture imported;                  // the picture of the last table or image
  bool import_warns = false;             // the last table's report is a warning
  view::Frames source;                   // the last table's frames
  std::vector<float> cycle;              // in: a source's frames; out: one wave's source cycle
  std::vector<std::uint8_t> exported;    // the last exported table's file
  std::vector<float> recording;          // in or decoded: a recording's first channel
  int recording_rate = 0;                // its sample rate
  int recording_channels = 1;            // how many channels its file has
  std::array<double, kWaveCount> recording_pitch{};  // each wave's pitch in the last import, Hz
  std::array<double, kWaveCount> recording_times{};  // and its moment, seconds
  std::vector<float> overview;    // the recording's lowest and highest sample of each column
  std::string recipe;             // in: lines of the shaping language
  WavePicture shaped;             // the picture the last recipe made
  shape::ShapeState shape_state;  // the state the last recipe ended with
  // in and out: the keyframes, a wave's byte 0 when it is no key, 1 a key
  // with no interpolation chosen after it, 2 + the Interpolation chosen
  std::array<std::uint8_t, kWaveCount> shape_keys{};
  shape::RecipeFault shape_fault;  // where and why the last recipe failed
  std::string replay_text;         // in: the recipe replayed in steps, which the replay reads
  std::unique_ptr<shape::Replay> replay;  // set aside when the first replay starts
  std::vector<float> copy_in;  // in: a table's frames to make the voice engine's copies of
  std::vector<float> copied;   // the wave cycles the copies were last made of
  std::vector<float> copies;   // the waves' band-limited copies, wave after wave
  std::array<float, std::size_t{kWaveCount} * kPeriodSamples> copy_periods;  // and periods
  double copies_rms = 0;      // the table's level: the copies' RMS over all waves
  WavePicture stroke_before;  // in: the picture before a change drawn by hand
  std::string lines;          // the last set or segment lines
  // in: the waves an edit by hand changed, a wave's byte 1 when it did, else 0
  std::array<std::uint8_t, kWaveCount> edited{};
};

// Reads `file` as a dump into the session: on success its picture and each
// wave's period too, else the fault's text. True if it is a valid dump.
bool take_reading(Session* s, std::span<const std::uint8_t> file);

}  // namespace kolvane::web
