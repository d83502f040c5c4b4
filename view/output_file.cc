// Temporary file, then rename; a whole file of bytes written that way.
#include "view/output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/process/fd_io.h"

namespace kolvane::view {

OutputFile::~OutputFile() {
  if (stream_ != nullptr) {
    (void)std::fclose(stream_);
  } else if (fd_ >= 0) {
    ::close(fd_);
  }
  if (!committed_ && !temporary_.empty()) ::unlink(temporary_.c_str());
}

bool OutputFile::open(const std::string& path, std::string& error) {
  target_ = path;
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  temporary_ = folder + ".kolview-XXXXXX";
  fd_ = ::mkstemp(temporary_.data());
  if (fd_ < 0) {
    error = std::strerror(errno);
    temporary_.clear();
    return false;
  }
  // mkstemp makes the file private; give it the usual mode of a new file.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  (void)::fchmod(fd_, 0666 & ~mask);
  return true;
}

std::FILE* OutputFile::stream() {
  if (stream_ == nullptr && fd_ >= 0) stream_ = ::fdopen(fd_, "wb");
  return stream_;
}

bool OutputFile::commit(std::string& error) {
  int result = 0;
  if (stream_ != nullptr) {
    result = std::fclose(stream_);
    stream_ = nullptr;
  } else {
    result = ::close(fd_);
  }
  fd_ = -1;
  if (result != 0 || ::rename(temporary_.c_str(), target_.c_str()) != 0) {
    error = std::strerror(errno);
    return false;
  }
  committed_ = true;
  return true;
}

bool write_output_file(const std::string& path, std::span<const std::uint8_t> bytes,
                       std::string& error) {
  OutputFile out;
  if (!out.open(path, error)) return false;
  const Transfer t = write_all(out.fd(), bytes.data(), bytes.size());
  if (t.error != 0 || t.bytes != bytes.size()) {
    error = std::strerror(t.error != 0 ? t.error : ENOSPC);
    return false;
  }
  return out.commit(error);
}

}  // namespace kolvane::view
