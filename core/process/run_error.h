// How a run that fails after its arguments and input were accepted is
// reported: an error number (which becomes the exit status) and the fixed
// location of the operation that failed, printed as
//   "Runtime error NNN at SSSS:OOOO."
// The mapping from the system's error codes to error numbers is the one table
// in error_number(); see the README for the same table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kolvane {

// Every operation of a run that can fail once the input has been found.
enum class FailPlace : std::uint8_t {
  kInputSize,     // asking the input's length
  kInputRead,     // reading the picture record
  kInputClose,    // closing the input
  kOutputCreate,  // creating or truncating the output
  kOutputWrite,   // handing the dump's bytes to the output
  kOutputClose,   // closing the output
  kMessage,       // writing a message line to standard output
};

// The input side's and the output side's disk errors: a record cut short, a
// write that stores less than it was given (the dump's or a message line's),
// and any system error that has no entry of its own in error_number()'s table.
inline constexpr int kErrorShortRead = 100;
inline constexpr int kErrorShortWrite = 101;

// A failed operation; number 0 means no failure.
struct RunError {
  int number = 0;  // 1..255, the exit status of the failed run
  FailPlace place = FailPlace::kMessage;

  explicit operator bool() const { return number != 0; }
};

// The error number for the system error code `os_errno` raised at `place`:
// the table's entry where there is one, else the place's own disk error
// (100 on the input side, 101 on the output side).
int error_number(int os_errno, FailPlace place);

// The failure of the operation at `place` with system error code `os_errno`.
RunError os_failure(FailPlace place, int os_errno);

// The location printed for `place`: segment in the high 16 bits, offset in the low.
std::uint32_t fail_location(FailPlace place);

// Writes "Runtime error NNN at SSSS:OOOO." (no line end) into `line`, which
// must hold at least kRuntimeErrorLength characters, and returns the text.
inline constexpr std::size_t kRuntimeErrorLength = 31;
std::string_view format_runtime_error(const RunError& error, char* line);

}  // namespace kolvane
