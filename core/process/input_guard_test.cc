// Which inputs the converters take for something other than a picture: image
// files by their signatures, dumps by their first bytes and exact length (or,
// from a pipe, their whole first header); everything else stays a picture.
#include "core/process/input_guard.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>

namespace kolvane {
namespace {

TEST(InputGuardTest, ConvertersRefuseImagesAndDumpsOnly) {
  struct Case {
    std::initializer_list<std::uint8_t> start;  // the first bytes; the rest are 80h
    long long length;
    FileKind kind;    // kPicture: taken for a picture
    int last = 0xF7;  // the last byte, when the length is known
  };
  constexpr long long kPipe = kUnknownLength;
  const Case cases[] = {
      {{}, 3904, FileKind::kPicture},
      {{}, kPipe, FileKind::kPicture},
      {{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A}, 5000, FileKind::kPng},
      {{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A}, kPipe, FileKind::kPng},
      {{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x00}, 5000, FileKind::kPicture},
      {{0xFF, 0xD8, 0xFF, 0xE0}, 3904, FileKind::kJpeg},
      {{0xFF, 0xD8, 0x00}, 3904, FileKind::kPicture},
      {{'G', 'I', 'F', '8', '7', 'a'}, 4000, FileKind::kGif},
      {{'G', 'I', 'F', '8', '9', 'a'}, kPipe, FileKind::kGif},
      {{'G', 'I', 'F', '8', '8', 'a'}, 4000, FileKind::kPicture},
      // Sound files, whatever their length, are pictures to the converters.
      {{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, 3904, FileKind::kPicture},
      {{'v', 'a', 'w', 't'}, 5000, FileKind::kPicture},
      {{'f', 'L', 'a', 'C'}, kPipe, FileKind::kPicture},
      // A dump by its length: F0 3E and exactly 10887 or 8622 bytes.
      {{0xF0, 0x3E, 0x00, 0x00, 0x53}, 10887, FileKind::kFirstDump},
      {{0xF0, 0x3E}, 10887, FileKind::kFirstDump},
      {{0xF0, 0x3E, 0x0E, 0x00, 0x13, 0x00, 0x60}, 8622, FileKind::kSecondDump},
      {{0xF0, 0x3E, 0x00, 0x00, 0x53}, 10888, FileKind::kPicture},
      {{0xF0, 0x3E, 0x0E, 0x00, 0x13, 0x00, 0x60}, 8621, FileKind::kPicture},
      {{0xF0, 0x3E, 0x00, 0x00, 0x53}, 3904, FileKind::kPicture},
      {{0xF0, 0x3F, 0x00, 0x00, 0x53}, 10887, FileKind::kPicture},
      {{0xF1, 0x3E, 0x0E, 0x00, 0x13}, 8622, FileKind::kPicture},
      {{0xF0, 0x3E, 0x00, 0x00, 0x53}, 10887, FileKind::kPicture, 0x7F},  // no F7 at the end
      {{0xF0, 0x3E, 0x0E, 0x00, 0x13, 0x00, 0x60}, 8622, FileKind::kPicture, 0x00},
      // From a pipe, by the whole header of the dump's first message.
      {{0xF0, 0x3E, 0x00, 0x00, 0x53}, kPipe, FileKind::kFirstDump},
      {{0xF0, 0x3E, 0x0E, 0x00, 0x13, 0x00, 0x60}, kPipe, FileKind::kSecondDump},
      {{0xF0, 0x3E, 0x00, 0x00, 0x52}, kPipe, FileKind::kPicture},
      {{0xF0, 0x3E, 0x0E, 0x00, 0x13, 0x00, 0x61}, kPipe, FileKind::kPicture},
      {{0xF0, 0x3E, 0x0E, 0x00, 0x12}, kPipe, FileKind::kPicture},
  };
  for (const Case& c : cases) {
    std::array<std::uint8_t, kFileHeadBytes> head;
    head.fill(0x80);
    std::size_t i = 0;
    for (std::uint8_t b : c.start) head[i++] = b;
    SCOPED_TRACE(::testing::Message() << "case " << (&c - cases) << ", length " << c.length);
    const FileKind kind = file_kind(head, c.length, c.length == kPipe ? -1 : c.last, "");
    EXPECT_EQ(is_not_a_picture(kind) ? kind : FileKind::kPicture, c.kind);
  }
}

}  // namespace
}  // namespace kolvane
