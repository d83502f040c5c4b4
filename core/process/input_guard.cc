// Telling the input apart from its output, and a picture from other files.
#include "core/process/input_guard.h"

#include <algorithm>
#include <array>

#include "core/gen1_format.h"
#include "core/gen2_format.h"

namespace kolvane {

namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr std::array<std::uint8_t, 3> kJpegSignature = {0xFF, 0xD8, 0xFF};
constexpr std::array<std::uint8_t, 6> kGif87Signature = {'G', 'I', 'F', '8', '7', 'a'};
constexpr std::array<std::uint8_t, 6> kGif89Signature = {'G', 'I', 'F', '8', '9', 'a'};
constexpr std::array<std::uint8_t, 2> kDumpStart = {kSysexStart, kManufacturerId};

template <std::size_t N>
bool starts_with(std::span<const std::uint8_t> head, const std::array<std::uint8_t, N>& prefix) {
  return head.size() >= N && std::equal(prefix.begin(), prefix.end(), head.begin());
}

}  // namespace

bool is_same_file(const struct stat& input, const char* output) {
  struct stat info {};
  if (::stat(output, &info) != 0) return false;
  return info.st_dev == input.st_dev && info.st_ino == input.st_ino;
}

bool is_dump_length(long long length) {
  return length == static_cast<long long>(kGen1DumpBytes) ||
         length == static_cast<long long>(kGen2DumpBytes);
}

InputKind input_kind(std::span<const std::uint8_t> head, long long length, int last) {
  if (starts_with(head, kPngSignature)) return InputKind::kPng;
  if (starts_with(head, kJpegSignature)) return InputKind::kJpeg;
  if (starts_with(head, kGif87Signature) || starts_with(head, kGif89Signature)) {
    return InputKind::kGif;
  }
  if (length == kUnknownLength) {
    if (starts_with(head, kGen1Header)) return InputKind::kFirstDump;
    if (starts_with(head, kGen2TableHeader)) return InputKind::kSecondDump;
  } else if (starts_with(head, kDumpStart) && last == kSysexEnd) {
    if (length == static_cast<long long>(kGen1DumpBytes)) return InputKind::kFirstDump;
    if (length == static_cast<long long>(kGen2DumpBytes)) return InputKind::kSecondDump;
  }
  return InputKind::kPicture;
}

std::string_view not_a_picture_message(InputKind kind) {
  switch (kind) {
    case InputKind::kPng: return "infile is a PNG image, not a raw picture: convert it first";
    case InputKind::kJpeg: return "infile is a JPEG image, not a raw picture: convert it first";
    case InputKind::kGif: return "infile is a GIF image, not a raw picture: convert it first";
    case InputKind::kFirstDump:
      return "infile is a first-generation dump, not a picture: name the picture first";
    case InputKind::kSecondDump:
      return "infile is a second-generation dump, not a picture: name the picture first";
    case InputKind::kPicture: break;
  }
  return "";
}

}  // namespace kolvane
