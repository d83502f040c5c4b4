// Telling files apart by their signatures, lengths and names.
#include "core/file_kind.h"

#include <algorithm>

#include "core/gen1_format.h"
#include "core/gen2_format.h"
#include "core/wave_format.h"

namespace kolvane {

namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr std::array<std::uint8_t, 3> kJpegSignature = {0xFF, 0xD8, 0xFF};
constexpr std::array<std::uint8_t, 6> kGif87Signature = {'G', 'I', 'F', '8', '7', 'a'};
constexpr std::array<std::uint8_t, 6> kGif89Signature = {'G', 'I', 'F', '8', '9', 'a'};
constexpr std::array<std::uint8_t, 4> kFlacSignature = {'f', 'L', 'a', 'C'};
constexpr std::array<std::uint8_t, 4> kOggSignature = {'O', 'g', 'g', 'S'};
// Both generations share these two bytes; the length then tells them apart.
constexpr std::array<std::uint8_t, 2> kDumpStart = {kSysexStart, kManufacturerId};

// The length test comes first because std::equal reads N bytes of `head` without checking; a cut
// signature simply does not match.
template <std::size_t N>
bool starts_with(std::span<const std::uint8_t> head, const std::array<std::uint8_t, N>& prefix) {
  return head.size() >= N && std::equal(prefix.begin(), prefix.end(), head.begin());
}

// Whether `head` holds the four letters `id` at `at`.
bool has_id(std::span<const std::uint8_t> head, std::size_t at, std::string_view id) {
  // An id at 8 needs 12 bytes, the whole of kFileHeadBytes. Letters are compared as unsigned bytes
  // because char may be signed.
  return head.size() >= at + id.size() &&
         std::equal(id.begin(), id.end(), head.begin() + static_cast<std::ptrdiff_t>(at),
                    [](char c, std::uint8_t b) { return static_cast<std::uint8_t>(c) == b; });
}

// Only the name is lowered, so `end` must be given in lower case. Just A to Z are changed,
// independently of the locale: "table.WT" ends with ".wt", while "wt" is too short.
bool name_ends_with(std::string_view name, std::string_view end) {
  if (name.size() < end.size()) return false;
  return std::equal(
      end.begin(), end.end(), name.end() - static_cast<std::ptrdiff_t>(end.size()),
      [](char e, char c) { return e == (c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c); });
}

}  // namespace

bool is_dump_length(long long length) {
  return length == static_cast<long long>(kGen1DumpBytes) ||
         length == static_cast<long long>(kGen2DumpBytes);
}

// The first matching rule wins, so the order of the tests is part of the result. Signatures
// precede length and name: a PNG of 3904 bytes called "a.wav" is still a PNG.
FileKind file_kind(std::span<const std::uint8_t> head, long long length, int last,
                   std::string_view name) {
  if (starts_with(head, kPngSignature)) return FileKind::kPng;
  if (starts_with(head, kJpegSignature)) return FileKind::kJpeg;
  if (starts_with(head, kGif87Signature) || starts_with(head, kGif89Signature)) {
    return FileKind::kGif;
  }
  // RIFF also wraps other formats, such as WebP, so the form at offset 8 must match too.
  if (has_id(head, 0, "RIFF") && has_id(head, 8, "WAVE")) return FileKind::kWav;
  if (starts_with(head, kWtSignature)) return FileKind::kWt;
  if (starts_with(head, kFlacSignature)) return FileKind::kFlac;
  if (has_id(head, 0, "FORM") && (has_id(head, 8, "AIFF") || has_id(head, 8, "AIFC"))) {
    return FileKind::kAiff;
  }
  if (starts_with(head, kOggSignature)) return FileKind::kOgg;
  // Without a length neither the size nor the last byte can be relied on, so the whole header must
  // match instead. If it does not, the name and first-byte rules below still apply.
  if (length == kUnknownLength) {
    if (starts_with(head, kGen1Header)) return FileKind::kFirstDump;
    if (starts_with(head, kGen2TableHeader)) return FileKind::kSecondDump;
  } else if (starts_with(head, kDumpStart) && last == kSysexEnd) {
    // With neither length the function goes on, so a cut dump ends as kSysex unless its name or
    // the picture's length claims it first.
    if (length == static_cast<long long>(kGen1DumpBytes)) return FileKind::kFirstDump;
    if (length == static_cast<long long>(kGen2DumpBytes)) return FileKind::kSecondDump;
  }
  if (name_ends_with(name, ".wt")) return FileKind::kWt;
  if (name_ends_with(name, ".wav")) return FileKind::kWav;
  // Stands before the System Exclusive test because a picture may begin with any byte: 3904 bytes
  // starting F0h are a picture.
  if (length == kPictureBytes) return FileKind::kPicture;
  // An empty file has no first byte, so head[0] may be read only after this test.
  if (!head.empty() && head[0] == kSysexStart) return FileKind::kSysex;
  return FileKind::kUnknown;
}

bool is_image(FileKind kind) {
  return kind == FileKind::kPng || kind == FileKind::kJpeg || kind == FileKind::kGif;
}

// The views refer to string literals and stay valid for the whole run. There is no default, so
// kUnknown and values outside the enumeration both reach the final return.
std::string_view file_kind_name(FileKind kind) {
  switch (kind) {
    case FileKind::kPicture: return "a raw picture";
    case FileKind::kFirstDump: return "a first-generation dump";
    case FileKind::kSecondDump: return "a second-generation dump";
    case FileKind::kSysex: return "a System Exclusive file";
    case FileKind::kPng: return "a PNG image";
    case FileKind::kJpeg: return "a JPEG image";
    case FileKind::kGif: return "a GIF image";
    case FileKind::kWav: return "a WAV file";
    case FileKind::kWt: return "a .wt wavetable";
    case FileKind::kFlac: return "a FLAC file";
    case FileKind::kAiff: return "an AIFF file";
    case FileKind::kOgg: return "an Ogg file";
    case FileKind::kUnknown: break;
  }
  return "a file of unknown kind";
}

}  // namespace kolvane
