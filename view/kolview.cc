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

#include "core/fd_io.h"
#include "view/dump_reader.h"
#include "view/output_file.h"
#include "view/plot.h"
#include "view/sound.h"

#ifndef KOLVANE_VERSION
#define KOLVANE_VERSION "unknown"
#endif

namespace kolvane::view {

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kUsage = 2;

constexpr const char* kUsageText =
    "usage: kolview check DUMP            check a dump and report its waves\n"
    "       kolview picture DUMP OUT      write the picture that converts back to the waves\n"
    "       kolview plot DUMP OUT.png     draw the waves\n"
    "       kolview listen DUMP OUT.wav   play the table, first wave to last\n"
    "       kolview --version\n";

int usage() {
  (void)std::fputs(kUsageText, stderr);
  return kUsage;
}

int fail(const std::string& message) {
  (void)std::fprintf(stderr, "kolview: %s\n", message.c_str());
  return kFailed;
}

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
  if (t.error != 0) {
    fail(std::string("cannot read ") + path + ": " + std::strerror(t.error));
    return false;
  }
  DumpFault fault;
  if (!read_dump(std::span(buffer.data(), t.bytes), contents, fault)) {
    fail(std::string(path) + ": not a valid dump: at byte " + std::to_string(fault.offset) +
         " expected " + fault.expected + ", found " + fault.found);
    return false;
  }
  return true;
}

// Entries 0..60 of a table, as "waves 246..306 in order" or the list of them.
std::string describe_entries(const std::array<std::uint16_t, kTableEntries>& table) {
  bool in_order = true;
  for (int e = 1; e < kWaveCount; ++e) in_order = in_order && table[e] == table[0] + e;
  bool uniform = true;
  for (int e = 1; e < kWaveCount; ++e) uniform = uniform && table[e] == table[0];
  std::string text;
  if (uniform) {
    char all[40];
    (void)std::snprintf(all, sizeof all, "entries 0..60 all %04Xh", table[0]);
    text = all;
  } else if (in_order) {
    text = "waves " + std::to_string(table[0]) + ".." + std::to_string(table[kWaveCount - 1]) +
           " in order";
  } else {
    text = "entries";
    for (int e = 0; e < kWaveCount; ++e) {
      text += ' ';
      text += std::to_string(table[e]);
    }
  }
  char rest[64];
  (void)std::snprintf(rest, sizeof rest, "; entries 61..63: %04Xh %04Xh %04Xh", table[61],
                      table[62], table[63]);
  return text + rest;
}

int check(const char* path) {
  DumpContents c;
  if (!load(path, c)) return kFailed;
  const bool first = c.generation == Generation::kFirst;
  std::printf("%s: %s dump, %d message%s, %zu bytes\n", path,
              first ? "first-generation" : "second-generation", c.messages,
              c.messages == 1 ? "" : "s", c.bytes);
  for (int t = 0; t < c.table_count; ++t) {
    std::printf("wavetable %d: %s\n", t, describe_entries(c.tables[t]).c_str());
  }
  if (first) {
    std::printf("checksum: %02Xh, correct\n", c.checksum);
  } else {
    std::printf("checksum: none in this layout; every message ends 7Fh F7h\n");
  }
  std::printf("wave  number  lowest  highest\n");
  for (int j = 0; j < kWaveCount; ++j) {
    const auto& wave = c.samples[j];
    const auto [low, high] = std::minmax_element(wave.begin(), wave.end());
    std::printf("%4d  %6u  %6d  %7d\n", j, c.wave_numbers[j], *low, *high);
  }
  return std::fflush(stdout) == 0 ? kDone : fail("cannot write the report");
}

int picture(const char* dump, const char* out_path) {
  DumpContents c;
  if (!load(dump, c)) return kFailed;
  const std::array<std::uint8_t, kPictureBytes> pixels = picture_of(c);
  OutputFile out;
  std::string error;
  if (!out.open(out_path, error)) return write_failed(out_path, error);
  const Transfer t = write_all(out.fd(), pixels.data(), pixels.size());
  if (t.error != 0 || t.bytes != pixels.size()) {
    return write_failed(out_path, std::strerror(t.error != 0 ? t.error : ENOSPC));
  }
  if (!out.commit(error)) return write_failed(out_path, error);
  return kDone;
}

int plot(const char* dump, const char* out_path) {
  DumpContents c;
  if (!load(dump, c)) return kFailed;
  const Image image = plot_waves(c);
  OutputFile out;
  std::string error;
  if (!out.open(out_path, error)) return write_failed(out_path, error);
  std::FILE* stream = out.stream();
  if (stream == nullptr || !write_png(image, stream, error) || !out.commit(error)) {
    if (error.empty()) error = std::strerror(errno);
    return write_failed(out_path, error);
  }
  return kDone;
}

int listen(const char* dump, const char* out_path) {
  if (!have_sound_support()) {
    return fail("this kolview was built without sound support (libsndfile)");
  }
  DumpContents c;
  if (!load(dump, c)) return kFailed;
  OutputFile out;
  std::string error;
  if (!out.open(out_path, error) || !write_wav(sound_of(c), out.fd(), error) ||
      !out.commit(error)) {
    return write_failed(out_path, error);
  }
  return kDone;
}

}  // namespace

int run_kolview(std::span<char* const> arguments) {
  // A file-size limit must come back as a failed write (and the temporary
  // file be removed), not end the process.
  (void)std::signal(SIGXFSZ, SIG_IGN);
  if (arguments.empty()) return usage();
  const std::string_view command = arguments[0];
  const std::size_t count = arguments.size();
  if (command == "--version" && count == 1) {
    std::printf("kolview %s\n", KOLVANE_VERSION);
    return kDone;
  }
  if (command == "check" && count == 2) return check(arguments[1]);
  if (command == "picture" && count == 3) return picture(arguments[1], arguments[2]);
  if (command == "plot" && count == 3) return plot(arguments[1], arguments[2]);
  if (command == "listen" && count == 3) return listen(arguments[1], arguments[2]);
  return usage();
}

}  // namespace kolvane::view
