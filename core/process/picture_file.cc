// Opening, checking and reading the picture input.
#include "core/process/picture_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <span>

#include "core/process/fd_io.h"
#include "core/process/input_guard.h"

namespace kolvane {

namespace {

// Reads bytes.size() bytes at `offset` of `fd` without moving its position;
// false (with the failure in `in`) when they cannot all be read.
bool read_at(int fd, std::span<std::uint8_t> bytes, off_t offset, PictureInput& in) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n =
        ::pread(fd, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      in.error = os_failure(FailPlace::kInputRead, errno);
      return false;
    }
    if (n == 0) {
      in.error = RunError{kErrorShortRead, FailPlace::kInputRead};
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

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
  // What the input holds is looked at before it is accepted, so that a user
  // error about it is the run's only line, and an image's signature before
  // the length, since many a small drawing is shorter than a picture. A
  // regular file's first bytes (and, for a dump's length, its last) are read
  // in place, leaving the record to be read after the caller has accepted it;
  // any other input has to be read now, since nothing read from it can be
  // read again.
  auto& bytes = in.picture.bytes;
  bool whole = false;  // the input holds a record
  if (regular) {
    std::array<std::uint8_t, kFileHeadBytes> head{};
    const std::size_t head_size =
        static_cast<std::size_t>(std::min<off_t>(info.st_size, static_cast<off_t>(head.size())));
    if (!read_at(fd, std::span(head).first(head_size), 0, in)) return;
    std::array<std::uint8_t, 1> last{};
    const bool dump_length = is_dump_length(info.st_size);
    if (dump_length && !read_at(fd, last, info.st_size - 1, in)) return;
    in.kind =
        file_kind(std::span(head).first(head_size), info.st_size, dump_length ? last[0] : -1, "");
    whole = info.st_size / kPictureBytes >= 1;
  } else {
    const Transfer t = read_up_to(fd, bytes.data(), bytes.size());
    if (t.error != 0) {
      in.error = os_failure(FailPlace::kInputRead, t.error);
      return;
    }
    in.kind = file_kind(std::span(bytes).first(std::min(t.bytes, kFileHeadBytes)), kUnknownLength,
                        -1, "");
    whole = t.bytes == bytes.size();
  }
  if (is_image(in.kind) || (whole && is_not_a_picture(in.kind))) {
    in.status = InputCheck::kNotAPicture;
    return;
  }
  if (!whole) {
    in.status = InputCheck::kTooShort;
    return;
  }
  if (accepted != nullptr) {
    in.error = accepted();
    if (in.error) return;
  }
  if (regular) {
    const Transfer t = read_up_to(fd, bytes.data(), bytes.size());
    if (t.error != 0) {
      in.error = os_failure(FailPlace::kInputRead, t.error);
      return;
    }
    if (t.bytes < bytes.size()) {  // the file's length promised a record
      in.error = RunError{kErrorShortRead, FailPlace::kInputRead};
      return;
    }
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
