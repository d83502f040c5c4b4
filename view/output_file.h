// kolview's outputs, which never destroy what is at their path.
//
// A regular file (or a new one) is written under a temporary name in the
// folder of the file it replaces and renamed over it only once every byte
// has been written and the file closed: a failed run leaves the old file
// whole and no new file. A symbolic link at the path is followed, so its
// target is replaced and the link stays. The new file keeps the permission
// bits and the owner of the file it replaces (the owner as far as the system
// lets this user give it); a file that did not exist gets 0666 less the umask.
//
// While a temporary file exists, SIGINT, SIGTERM and SIGHUP remove it and
// end the process with status 128 + the signal (one output at a time).
//
// Anything else at the path (a character device such as /dev/null, a FIFO,
// or a descriptor such as /dev/stdout or /dev/fd/N) is opened and written
// straight into, as the converters write their output, and the node itself
// is never replaced. `-` is standard output.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace kolvane::view {

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Closes the output; removes the temporary file unless commit() succeeded.
  ~OutputFile();

  // Opens the output at `path` as the top of this file describes; on failure
  // returns false with the system's reason.
  bool open(const std::string& path, std::string& error);

  int fd() const { return fd_; }
  // A stdio stream on the output, made on first use (nullptr if that fails).
  std::FILE* stream();

  // Flushes and closes the output and renames a temporary file to its
  // target; on failure returns false with the system's reason, leaving no
  // new file.
  bool commit(std::string& error);

 private:
  std::string target_;     // what the temporary file is renamed to
  std::string temporary_;  // empty when the output is written straight into
  int fd_ = -1;
  std::FILE* stream_ = nullptr;
  bool committed_ = false;
};

// Writes `bytes` as the whole of the output at `path` through an OutputFile;
// on failure returns false with the system's reason (a write that stops
// short gives ENOSPC's).
bool write_output_file(const std::string& path, std::span<const std::uint8_t> bytes,
                       std::string& error);

// Whether `output` names the file at `input` (core/process/input_guard.h's
// is_same_file: the same device and inode, through any path or link), `-`
// naming standard output. An input that cannot be asked about is not.
bool output_names_input(const char* input, const char* output);

// Whether `output` is standard output: `-`, or a name of the file that
// standard output is open on.
bool output_is_standard_output(const char* output);

}  // namespace kolvane::view
