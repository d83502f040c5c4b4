/*
 * Pins down how a failed run is reported: which number a system error code gets at a given place,
 * the exact text of the printed line, and that no two listed places share a location.
 */
#include "core/process/run_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

namespace kolvane {
namespace {

TEST(RunErrorTest, SystemCodesMapToTheDocumentedNumbers) {
  struct Case {
    int os_errno;
    FailPlace place;
    int number;
  };
  // ENOENT depends on the place: 2 in general, 3 when creating the output. EIO has no table entry,
  // so it shows the fallback: 100 on the input side, 101 elsewhere, messages included.
  const Case cases[] = {
      {ENOENT, FailPlace::kInputClose, 2},    {ENOENT, FailPlace::kOutputCreate, 3},
      {ENOTDIR, FailPlace::kOutputCreate, 3}, {EMFILE, FailPlace::kOutputCreate, 4},
      {EACCES, FailPlace::kOutputCreate, 5},  {EROFS, FailPlace::kOutputCreate, 5},
      {EISDIR, FailPlace::kOutputCreate, 5},  {ENOSPC, FailPlace::kOutputWrite, 101},
      {EFBIG, FailPlace::kOutputWrite, 101},  {EBADF, FailPlace::kMessage, 103},
      {EIO, FailPlace::kInputRead, 100},      {EIO, FailPlace::kInputSize, 100},
      {EIO, FailPlace::kOutputClose, 101},    {EIO, FailPlace::kMessage, 101},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(error_number(c.os_errno, c.place), c.number) << "errno " << c.os_errno;
  }
}

TEST(RunErrorTest, LineHasThreeDigitsAndAnUpperCaseLocation) {
  // Exactly 14 + 3 + 4 + 9 + 1 = 31 characters, with no terminator. The returned view points into
  // this buffer, so each result is compared before the next call overwrites it.
  char line[kRuntimeErrorLength];
  EXPECT_EQ(format_runtime_error({5, FailPlace::kOutputCreate}, line),
            "Runtime error 005 at 0002:0015.");
  EXPECT_EQ(format_runtime_error({101, FailPlace::kOutputClose}, line),
            "Runtime error 101 at 0002:005C.");
  EXPECT_EQ(format_runtime_error({103, FailPlace::kMessage}, line).size(), 31u);
}

TEST(RunErrorTest, EveryPlaceHasItsOwnLocation) {
  // Listed by hand: a new FailPlace is checked only once it is added here.
  const FailPlace places[] = {FailPlace::kInputSize,   FailPlace::kInputRead,
                              FailPlace::kInputClose,  FailPlace::kOutputCreate,
                              FailPlace::kOutputWrite, FailPlace::kOutputClose,
                              FailPlace::kMessage};
  for (FailPlace a : places) {
    for (FailPlace b : places) {
      if (a != b) {
        EXPECT_NE(fail_location(a), fail_location(b));
      }
    }
  }
}

}  // namespace
}  // namespace kolvane
