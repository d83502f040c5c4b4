// The wave lines and the total of kolview check's report, from a table of
// fixture waves whose samples at 0 and at 255 are counted by hand.
#include "tables/check_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/conversion.h"
#include "gen1/gen1_dump.h"

namespace kolvane::view {
namespace {

TEST(CheckReportTest, CountsTheSamplesAtEachEndOfTheRangePerWaveAndInAll) {
  struct Case {
    int wave;
    std::array<std::uint8_t, 4> first;  // samples 0..3; the other 60 are 128
    const char* line;
  };
  // 128 is at neither end; 1 and 254 are next to them and count for nothing.
  const Case cases[] = {
      {0, {128, 128, 128, 128}, "   0    1000     128      128     0       0"},
      {1, {0, 0, 0, 128}, "   1    1001       0      128     3       0"},
      {2, {255, 128, 255, 128}, "   2    1002     128      255     0       2"},
      {3, {0, 255, 1, 254}, "   3    1003       0      255     1       1"},
      {60, {255, 255, 255, 0}, "  60    1060       0      255     1       3"},
  };
  DumpContents contents;
  contents.generation = Generation::kSecond;
  contents.messages = 62;
  contents.bytes = 8622;
  contents.table_count = 1;
  for (int j = 0; j < kWaveCount; ++j) {
    contents.wave_numbers[j] = static_cast<std::uint16_t>(1000 + j);
    contents.samples.wave[j].fill(128);
  }
  for (const Case& c : cases) {
    for (std::size_t i = 0; i < c.first.size(); ++i) contents.samples.wave[c.wave][i] = c.first[i];
  }
  const std::string report = check_report("fixture.syx", contents);
  EXPECT_NE(report.find("\nwave  number  lowest  highest  at 0  at 255\n"), std::string::npos)
      << report;
  for (const Case& c : cases) {
    EXPECT_NE(report.find(std::string("\n") + c.line + "\n"), std::string::npos) << c.line << "\n"
                                                                                 << report;
  }
  // 3 + 1 + 1 samples at 0 and 2 + 1 + 3 at 255, of 61 x 64; the total ends the report.
  const std::string total = "samples at 0: 5, at 255: 6, of 3904\n";
  ASSERT_GE(report.size(), total.size());
  EXPECT_EQ(report.substr(report.size() - total.size()), total) << report;

  // The figures the page draws its panel from: the same counts, and wave 1
  // the first with a sample at an end; none when no wave has one.
  const CheckSummary summary = check_summary(contents);
  EXPECT_EQ(summary.at_low, 5);
  EXPECT_EQ(summary.at_high, 6);
  EXPECT_EQ(summary.first_clipped, 1);
  EXPECT_EQ(summary.waves[60].number, 1060);
  EXPECT_EQ(summary.waves[3].at_low + summary.waves[3].at_high, 2);
  for (const Case& c : cases) contents.samples.wave[c.wave].fill(128);
  contents.samples.wave[60][63] = 1;
  EXPECT_EQ(check_summary(contents).first_clipped, -1);
}

// The page's line on a converted picture: "clipped" only where the
// conversion cut a value. A sine at full scale in synthesis mode reaches 0
// and 255 and loses nothing; harmonics 3 and 7 together go further above
// zero than below it, and the part beyond is cut.
TEST(CheckReportTest, SaysClippedOnlyWhereTheConversionCutAValue) {
  struct Case {
    std::vector<int> harmonics;  // at full amplitude in every wave
    const char* starts;
  };
  const Case cases[] = {
      {{1}, "reaches full scale: "},
      {{3, 7}, "clipped: "},
  };
  for (const Case& c : cases) {
    WavePicture picture;
    picture.bytes.fill(255);
    for (const int h : c.harmonics) {
      for (int j = 0; j < kWaveCount; ++j)
        picture.bytes[(kSamplesPerWave - h) * kWaveCount + j] = 0;
    }
    Conversion work;
    ASSERT_TRUE(convert_picture(picture, ConversionMode::kSynthesis, write_gen1_dump, work));
    const DumpReading reading = read_dump(work.dump.bytes());
    ASSERT_TRUE(reading.valid);
    const std::string line = clipping_line(check_summary(reading.contents), work.clipping);
    EXPECT_EQ(line.rfind(c.starts, 0), 0u) << line;
  }
  // The words, singular and plural.
  struct Words {
    std::int32_t at_low, cut, waves;
    const char* line;
  };
  const Words words[] = {
      {0, 0, 0, "within the scale: no sample at 0 or 255"},
      {1, 0, 0, "reaches full scale: 1 sample at 0 or 255, first in wave 4; nothing clipped"},
      {1, 1, 1, "clipped: 1 sample cut in 1 wave, first in wave 30, up to 3.2 steps past 0"},
      {1, 12, 2, "clipped: 12 samples cut in 2 waves, first in wave 30, up to 3.2 steps past 0"},
  };
  for (const Words& w : words) {
    CheckSummary summary;
    summary.at_low = w.at_low;
    summary.first_clipped = w.at_low > 0 ? 4 : -1;
    Clipping clipping;
    clipping.total = w.cut;
    clipping.waves = w.waves;
    clipping.first = w.cut > 0 ? 30 : -1;
    clipping.beyond = w.cut > 0 ? 3.25F : 0;
    EXPECT_EQ(clipping_line(summary, clipping), w.line);
  }
}

}  // namespace
}  // namespace kolvane::view
