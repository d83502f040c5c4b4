// Runs a built program as a user would, in a child process, with the faults
// a test asks for made real: a closed or full standard output, a file-size
// or address-space limit, an unprivileged user, or a system call failing through strace.
#pragma once

#include <gtest/gtest.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace kolvane::testing {

struct RunOptions {
  std::string cwd;         // working folder of the child ("" = inherit)
  std::string stdin_data;  // fed through a pipe on standard input
  // Standard output: captured, closed, /dev/full, or a pipe whose reader has
  // gone (its read end closed before the program starts, as when the reader exits).
  enum class Stdout { kCapture, kClosed, kDevFull, kNoReader } stdout_mode = Stdout::kCapture;
  long file_size_limit = -1;        // RLIMIT_FSIZE in bytes, -1 = none
  long memory_limit = -1;           // RLIMIT_AS (ulimit -v) in bytes, -1 = none
  int umask = -1;                   // the child's file mode creation mask, -1 = inherit
  bool as_nobody = false;           // drop root privileges (uid/gid 65534) first; needs cwd
  std::vector<std::string> strace;  // run under "strace -qq" with these arguments (empty = not)
  bool empty_argv = false;          // start the program with argc == 0
};

struct RunResult {
  int status = -1;  // exit status, or 128 + signal
  std::string out;  // standard output
  std::string err;  // standard error
};

// Runs `program` with `arguments` (argv[0] is the program path).
RunResult run_program(const std::string& program, const std::vector<std::string>& arguments,
                      const RunOptions& options = {});

// A fresh temporary folder that every user may write to, removed by the destructor.
class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Whole-file helpers: file_exists, read_file (a missing file reads as empty) and write_file.
bool file_exists(const std::string& path);
std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);

// Compares file contents, naming the first differing offset instead of printing them.
::testing::AssertionResult same_bytes(const std::string& got, const std::string& want);

}  // namespace kolvane::testing
