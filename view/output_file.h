// An output file that appears complete or not at all: it is written under a
// temporary name in the same folder and renamed over the target only when
// every byte has been written and the file has been closed.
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
  // Removes the temporary file unless commit() succeeded.
  ~OutputFile();

  // Creates the temporary file beside `path`; on failure returns false with
  // the system's reason.
  bool open(const std::string& path, std::string& error);

  int fd() const { return fd_; }
  // A stdio stream on the file, made on first use (nullptr if that fails).
  std::FILE* stream();

  // Flushes, closes and renames the file to its target; on failure returns
  // false with the system's reason and leaves no file behind.
  bool commit(std::string& error);

 private:
  std::string target_;
  std::string temporary_;
  int fd_ = -1;
  std::FILE* stream_ = nullptr;
  bool committed_ = false;
};

// Writes `bytes` as the whole of a new file at `path` through an OutputFile;
// on failure returns false with the system's reason (a write that stops
// short gives ENOSPC's) and leaves no file behind.
bool write_output_file(const std::string& path, std::span<const std::uint8_t> bytes,
                       std::string& error);

}  // namespace kolvane::view
