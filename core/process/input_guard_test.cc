// Which inputs are taken for something other than a picture: image files by
// their signatures, dumps by their first bytes and exact length (or, from a
// pipe, their whole first header); everything else stays a picture.
#include "core/process/input_guard.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>

namespace kolvane {
namespace {

TEST(InputGuardTest, ImagesAndDumpsAreToldFromPictures) {
  struct Case {
    std::initializer_list<std::uint8_t> start;  // the first bytes; the rest are 80h
    long long length;
    InputKind kind;
    int last = 0xF7;  // the last byte, when the length is known
  };
  constexpr long long kPipe = kUnknownLength;
  const Case cases[] = {
      {{}, 3904, InputKind::kPicture},
      {{}, kPipe, InputKind::kPicture},
      {{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A}, 5000, InputKind::kPng},
      {{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A}, kPipe, InputKind::kPng},
      {{0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x00}, 5000, InputKind::kPicture},
      {{0xFF, 0xD8, 0xFF, 0xE0}, 3904, InputKind::kJpeg},
      {{0xFF, 0xD8, 0x00}, 3904, InputKind::kPicture},
      {{'G', 'I', 'F', '8', '7', 'a'}, 4000, InputKind::kGif},
      {{'G', 'I', 'F', '8', '9', 'a'}, kPipe, InputKind::kGif},
      {{'G', 'I', 'F', '8', '8', 'a'}, 4000, InputKind::kPicture},
      // A dump by its length: F0 3E and exactly 10887 or 8622 bytes.
      {{0xF0, 0x3E, 0x00, 0x00, 0x53}, 10887, InputKind::kFirstDump},
      {{0xF0, 0x3E}, 10887, InputKind::kFirstDump},
      {{0xF0, 0x3E, 0x0E, 0x00, 0x13, 0x00, 0x60}, 8622, InputKind::kSecondDump},
      {{0xF0, 0x3E, 0x00, 0x00, 0x53}, 10888, InputKind::kPicture},
      {{0xF0, 0x3E, 0x0E, 0x00, 0x13, 0x00, 0x60}, 8621, InputKind::kPicture},
      {{0xF0, 0x3E, 0x00, 0x00, 0x53}, 3904, InputKind::kPicture},
      {{0xF0, 0x3F, 0x00, 0x00, 0x53}, 10887, InputKind::kPicture},
      {{0xF1, 0x3E, 0x0E, 0x00, 0x13}, 8622, InputKind::kPicture},
      {{0xF0, 0x3E, 0x00, 0x00, 0x53}, 10887, InputKind::kPicture, 0x7F},  // no F7 at the end
      {{0xF0, 0x3E, 0x0E, 0x00, 0x13, 0x00, 0x60}, 8622, InputKind::kPicture, 0x00},
      // From a pipe, by the whole header of the dump's first message.
      {{0xF0, 0x3E, 0x00, 0x00, 0x53}, kPipe, InputKind::kFirstDump},
      {{0xF0, 0x3E, 0x0E, 0x00, 0x13, 0x00, 0x60}, kPipe, InputKind::kSecondDump},
      {{0xF0, 0x3E, 0x00, 0x00, 0x52}, kPipe, InputKind::kPicture},
      {{0xF0, 0x3E, 0x0E, 0x00, 0x13, 0x00, 0x61}, kPipe, InputKind::kPicture},
      {{0xF0, 0x3E, 0x0E, 0x00, 0x12}, kPipe, InputKind::kPicture},
  };
  for (const Case& c : cases) {
    std::array<std::uint8_t, kSignatureBytes> head;
    head.fill(0x80);
    std::size_t i = 0;
    for (std::uint8_t b : c.start) head[i++] = b;
    SCOPED_TRACE(::testing::Message() << "case " << (&c - cases) << ", length " << c.length);
    EXPECT_EQ(input_kind(head, c.length, c.length == kPipe ? -1 : c.last), c.kind);
  }
}

}  // namespace
}  // namespace kolvane
