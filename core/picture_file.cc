// Opening, checking and reading the picture input.
#include "core/picture_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/fd_io.h"

namespace kolvane {

PictureFile::~PictureFile() {
  if (fd_ >= 0) ::close(fd_);
}

InputCheck PictureFile::open(const char* path, RunError& error) {
  fd_ = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return InputCheck::kNotFound;
  struct stat info {};
  if (::fstat(fd_, &info) != 0) {
    error = os_failure(FailPlace::kInputSize, errno);
    return InputCheck::kFailed;
  }
  if (S_ISDIR(info.st_mode)) return InputCheck::kNotFound;
  if (S_ISREG(info.st_mode)) {
    return info.st_size / kPictureBytes < 1 ? InputCheck::kTooShort : InputCheck::kReady;
  }
  // No length to ask for: the record has to arrive before it can be counted.
  const Transfer t = read_up_to(fd_, picture_.bytes.data(), picture_.bytes.size());
  if (t.error != 0) {
    error = os_failure(FailPlace::kInputRead, t.error);
    return InputCheck::kFailed;
  }
  if (t.bytes < picture_.bytes.size()) return InputCheck::kTooShort;
  record_read_ = true;
  return InputCheck::kReady;
}

RunError PictureFile::read() {
  if (record_read_) return {};
  if (fd_ < 0) return RunError{kErrorNotOpen, FailPlace::kInputRead};
  const Transfer t = read_up_to(fd_, picture_.bytes.data(), picture_.bytes.size());
  if (t.error != 0) return os_failure(FailPlace::kInputRead, t.error);
  if (t.bytes < picture_.bytes.size()) return RunError{kErrorShortRead, FailPlace::kInputRead};
  record_read_ = true;
  return {};
}

RunError PictureFile::close() {
  const int fd = fd_;
  fd_ = -1;
  if (fd < 0) return RunError{kErrorNotOpen, FailPlace::kInputClose};
  if (::close(fd) != 0) return os_failure(FailPlace::kInputClose, errno);
  return {};
}

}  // namespace kolvane
