/*
 * Checks the text helpers by comparing whole output strings: a table of inputs goes through
 * printable once and then twice, and counted is tried around the singular. The table mixes control
 * bytes with valid, cut and malformed UTF-8, so both the kept and the escaped paths run.
 */
#include "core/message_text.h"

#include <gtest/gtest.h>

#include <string>

namespace kolvane {
namespace {

using namespace std::string_literals;

// Each escape worked out from the byte's value; the UTF-8 cases from the
// encoding's table (RFC 3629).
TEST(MessageTextTest, EscapesWhatCouldActOnATerminalOrEndALine) {
  struct Case {
    std::string text, shown;
  };
  // The s suffix keeps the NUL inside "a\0b", and the split before "2J" stops the hex escape from
  // taking in the 2.
  const Case cases[] = {
      {"plain name.txt", "plain name.txt"},
      {"\x1b]0;title\x07", "\\x1b]0;title\\x07"},
      {"a\0b"s, "a\\x00b"},
      {"one\ntwo\r\n", "one\\x0atwo\\x0d\\x0a"},
      {"tab\there\x7f", "tab\\x09here\\x7f"},
      {"caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x8e\xb9", "caf\xc3\xa9 \xe2\x80\x94 \xf0\x9f\x8e\xb9"},
      {"csi \xc2\x9b" "2J", "csi \\xc2\\x9b2J"},
      {"nbsp \xc2\xa0", "nbsp \xc2\xa0"},
      {"lone \x9b", "lone \\x9b"},
      {"overlong \xc0\xaf", "overlong \\xc0\\xaf"},
      {"surrogate \xed\xa0\x80", "surrogate \\xed\\xa0\\x80"},
      {"cut \xe2\x80", "cut \\xe2\\x80"},
      {"back\\x1b slash", "back\\x1b slash"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(printable(c.text), c.shown) << c.shown;
    // A second pass must change nothing: an escape is itself plain ASCII, and backslashes are
    // kept.
    EXPECT_EQ(printable(printable(c.text)), c.shown) << c.shown;
  }
}

TEST(MessageTextTest, CountsTakeTheSingularForOne) {
  EXPECT_EQ(counted(0, "sample"), "0 samples");
  EXPECT_EQ(counted(1, "sample"), "1 sample");
  EXPECT_EQ(counted(2, "wave"), "2 waves");
}

}  // namespace
}  // namespace kolvane
