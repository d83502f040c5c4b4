// The one set of rules every reader of user files shares: signatures first,
// then whole dumps, then names, then the picture's exact length, then the
// System Exclusive start; a head shorter than a signature is not that kind.
#include "core/file_kind.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kolvane {
namespace {

TEST(FileKindTest, EveryKindByItsRuleInOrder) {
  struct Case {
    std::string head;  // the file's first bytes (all of them when shorter than kFileHeadBytes)
    long long length;
    const char* name;
    FileKind kind;
    int last = 0xF7;
  };
  using namespace std::string_literals;
  const std::string png = "\x89PNG\r\n\x1A\n"s;
  const std::string riff_wave = "RIFF\x24\0\0\0WAVE"s;
  const std::string gen1 = "\xF0\x3E\0\0\x53\0\0\0"s;
  const std::string gen2 = "\xF0\x3E\x0E\0\x13\0\x60\0"s;
  const Case cases[] = {
      // Signatures, at any length and under any name; a cut one is not one.
      {png, 300, "", FileKind::kPng},
      {png, 3904, "a.wav", FileKind::kPng},
      {png.substr(0, 7), 7, "", FileKind::kUnknown},
      {"\xFF\xD8\xFF", 3, "", FileKind::kJpeg},
      {"GIF89a", 6, "", FileKind::kGif},
      {"GIF87a", 200, "", FileKind::kGif},
      {riff_wave, 44, "a.wt", FileKind::kWav},
      {riff_wave.substr(0, 11), 11, "", FileKind::kUnknown},
      {"RIFF\x24\0\0\0WEBP"s, 44, "", FileKind::kUnknown},
      {"vawt", 4, "", FileKind::kWt},
      {"vawt\0\x08\0\0"s, 3904, "a.wav", FileKind::kWt},
      {"fLaC", 100, "", FileKind::kFlac},
      {"FORM\0\0\0\x10"
       "AIFF"s,
       100, "", FileKind::kAiff},
      {"FORM\0\0\0\x10"
       "AIFC"s,
       100, "", FileKind::kAiff},
      {"FORM\0\0\0\x10"
       "ILBM"s,
       100, "", FileKind::kUnknown},
      {"OggS", 100, "", FileKind::kOgg},
      // Whole dumps, before names and the picture's length.
      {gen1, 10887, "a.wav", FileKind::kFirstDump},
      {gen2, 8622, "", FileKind::kSecondDump},
      {gen1, kUnknownLength, "", FileKind::kFirstDump, -1},
      {gen2.substr(0, 6), kUnknownLength, "", FileKind::kSysex, -1},
      {gen1, 10887, "", FileKind::kSysex, 0x00},
      {gen1, 10886, "", FileKind::kSysex},
      {"\xF0\x41\x10", 10887, "", FileKind::kSysex},
      // Names, in any case, for what has no signature.
      {"vawx", 100, "table.WT", FileKind::kWt},
      {"junk", 100, "table.Wav", FileKind::kWav},
      {"junk", 3904, "table.wav", FileKind::kWav},
      {"junk", 100, "table.wave", FileKind::kUnknown},
      {"junk", 100, "wt", FileKind::kUnknown},
      // The picture by its exact length alone, whatever it starts with.
      {"junk", 3904, "", FileKind::kPicture},
      {gen1, 3904, "", FileKind::kPicture},
      {"junk", 3905, "", FileKind::kUnknown},
      {"junk", kUnknownLength, "", FileKind::kUnknown, -1},
      {"", 0, "", FileKind::kUnknown},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "case " << (&c - cases) << ", length " << c.length);
    const std::vector<std::uint8_t> head(c.head.begin(), c.head.end());
    EXPECT_EQ(file_kind(head, c.length, c.last, c.name), c.kind);
  }
}

}  // namespace
}  // namespace kolvane
