// Opening, checking and reading the picture input.
#include "core/picture_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "core/fd_io.h"
#include "core/input_guard.h"

namespace kolvane {

namespace {

// Checks the open input `fd`, then reads its first record into `in.picture`.
void check_and_read(int fd, const char* output, Accepted accepted, PictureInput& in) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    in.error = os_failure(FailPlace::kInputSize, errno);
    return;
  }
  if (S_ISDIR(info.st_mode)) {
    in.status = InputCheck::kNotFound;
    return;
  }
  const bool regular = S_ISREG(info.st_mode);
  // Only a regular file is lost when the output is created over it.
  if (regular && is_same_file(info, output)) {
    in.status = InputCheck::kIsOutput;
    return;
  }
  if (regular && info.st_size / kPictureBytes < 1) {
    in.status = InputCheck::kTooShort;
    return;
  }
  // The record is read and looked at before it is accepted, so that a user
  // error about what the input holds is the run's only line.
  auto& bytes = in.picture.bytes;
  const Transfer t = read_up_to(fd, bytes.data(), bytes.size());
  if (t.error != 0) {
    in.error = os_failure(FailPlace::kInputRead, t.error);
    return;
  }
  if (t.bytes < bytes.size()) {
    // A regular file's length promised a record; any other input just ended.
    if (regular) {
      in.error = RunError{kErrorShortRead, FailPlace::kInputRead};
    } else {
      in.status = InputCheck::kTooShort;
    }
    return;
  }
  in.kind = input_kind(bytes, regular ? static_cast<long long>(info.st_size) : kUnknownLength);
  if (in.kind != InputKind::kPicture) {
    in.status = InputCheck::kNotAPicture;
    return;
  }
  if (accepted != nullptr) {
    in.error = accepted();
    if (in.error) return;
  }
  in.status = InputCheck::kReady;
}

}  // namespace

PictureInput read_picture_file(const char* path, const char* output, Accepted accepted) {
  PictureInput in;
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    in.status = InputCheck::kNotFound;
    return in;
  }
  check_and_read(fd, output, accepted, in);
  const bool closed = ::close(fd) == 0;
  if (in.status == InputCheck::kReady && !closed) {
    in.status = InputCheck::kFailed;
    in.error = os_failure(FailPlace::kInputClose, errno);
  }
  return in;
}

}  // namespace kolvane
