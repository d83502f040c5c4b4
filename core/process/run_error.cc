// Error numbers and locations of runtime errors, and the text of their line.
#include "core/process/run_error.h"

#include <cerrno>

namespace kolvane {

namespace {

struct ErrnoEntry {
  int os_errno;
  int number;
};

// System error codes and the error numbers the programs report for them.
constexpr ErrnoEntry kErrnoTable[] = {
    {ENOENT, 2},        // file not found
    {ENOTDIR, 3},       // path not found: a part of the path is not a directory
    {ENAMETOOLONG, 3},  //   ... or the path cannot be resolved
    {ELOOP, 3},         //
    {EMFILE, 4},        // too many open files
    {ENFILE, 4},        //
    {EACCES, 5},        // access denied
    {EPERM, 5},         //
    {EROFS, 5},         //   a read-only file system
    {EISDIR, 5},        //   the output names a directory
    {ETXTBSY, 5},       //
    {ENOSPC, 101},      // disk full
    {EDQUOT, 101},      //
    {EFBIG, 101},       //   a file-size limit
    {EBADF, 103},       // file not open
};

bool is_input_side(FailPlace place) {
  return place == FailPlace::kInputSize || place == FailPlace::kInputRead ||
         place == FailPlace::kInputClose;
}

}  // namespace

int error_number(int os_errno, FailPlace place) {
  // Creating a file fails with ENOENT only when a folder on its path is
  // missing: that is "path not found", not "file not found".
  if (os_errno == ENOENT && place == FailPlace::kOutputCreate) return 3;
  for (const ErrnoEntry& entry : kErrnoTable) {
    if (entry.os_errno == os_errno) return entry.number;
  }
  return is_input_side(place) ? kErrorShortRead : kErrorShortWrite;
}

RunError os_failure(FailPlace place, int os_errno) {
  return RunError{error_number(os_errno, place), place};
}

std::uint32_t fail_location(FailPlace place) {
  switch (place) {
    case FailPlace::kInputSize: return 0x0001'0042;
    case FailPlace::kInputRead: return 0x0001'0067;
    case FailPlace::kInputClose: return 0x0001'0089;
    case FailPlace::kOutputCreate: return 0x0002'0015;
    case FailPlace::kOutputWrite: return 0x0002'0038;
    case FailPlace::kOutputClose: return 0x0002'005C;
    case FailPlace::kMessage: return 0x0003'0021;
  }
  return 0;
}

std::string_view format_runtime_error(const RunError& error, char* line) {
  constexpr std::string_view kPrefix = "Runtime error ";
  constexpr char kHex[] = "0123456789ABCDEF";
  std::size_t n = 0;
  for (char c : kPrefix) line[n++] = c;
  const int number = error.number % 256;
  line[n++] = static_cast<char>('0' + number / 100);
  line[n++] = static_cast<char>('0' + number / 10 % 10);
  line[n++] = static_cast<char>('0' + number % 10);
  for (char c : std::string_view(" at ")) line[n++] = c;
  const std::uint32_t location = fail_location(error.place);
  for (int shift = 28; shift >= 0; shift -= 4) {
    line[n++] = kHex[(location >> shift) & 0xF];
    if (shift == 16) line[n++] = ':';
  }
  line[n++] = '.';
  return {line, n};
}

}  // namespace kolvane
