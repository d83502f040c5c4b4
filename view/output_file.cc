// Where an output goes: the file behind its links, written beside it and
// renamed into place, or a device, a FIFO or a descriptor written straight into.
#include "view/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "core/process/fd_io.h"
#include "core/process/input_guard.h"

namespace kolvane::view {

namespace {

// As many links as the system itself follows before it gives up (ELOOP).
constexpr int kMostLinks = 40;

// The folder part of `path` with its last slash, or "" for a bare name.
std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// Whether `folder` is a process's table of open descriptors (/proc/PID/fd,
// which /dev/fd and /dev/stdout lead to): its entries are links that the
// system follows to the open file itself, which a rename cannot reach.
bool is_descriptor_folder(const std::string& folder) {
  char* real = ::realpath(folder.empty() ? "." : folder.c_str(), nullptr);
  if (real == nullptr) return false;
  std::string_view path = real;
  bool descriptors = false;
  if (path.substr(0, 6) == "/proc/") {
    path.remove_prefix(6);
    const std::size_t slash = path.find('/');
    descriptors = slash != std::string_view::npos && path.substr(slash) == "/fd";
  }
  std::free(real);
  return descriptors;
}

// What the output path leads to once its symbolic links are followed.
struct Destination {
  std::string path;       // the last link's target, or the descriptor's link
  bool direct = false;    // written straight into: not a regular file, or a descriptor
  bool exists = false;    // a file is there already (when !direct)
  struct stat info {};    // that file's, when it exists and !direct
  bool truncate = false;  // a descriptor open on a regular file, emptied first as the converters do
};

// Follows the links from `path`; on failure returns the errno, else 0.
int find_destination(const std::string& path, Destination& d) {
  std::string at = path;
  for (int links = 0;; ++links) {
    struct stat info {};
    if (::lstat(at.c_str(), &info) != 0) {
      if (errno != ENOENT) return errno;
      // No descriptor of that number is open.
      if (is_descriptor_folder(folder_of(at))) return EBADF;
      d.path = at;
      return 0;
    }
    if (S_ISDIR(info.st_mode)) return EISDIR;
    if (!S_ISLNK(info.st_mode)) {
      d.path = at;
      d.direct = !S_ISREG(info.st_mode);
      d.exists = true;
      d.info = info;
      return 0;
    }
    if (links == kMostLinks) return ELOOP;
    if (is_descriptor_folder(folder_of(at))) {
      struct stat open_file {};
      if (::stat(at.c_str(), &open_file) != 0) return errno;
      if (S_ISDIR(open_file.st_mode)) return EISDIR;
      d.path = at;
      d.direct = true;
      d.truncate = S_ISREG(open_file.st_mode);
      return 0;
    }
    std::array<char, 4096> target{};
    const ssize_t n = ::readlink(at.c_str(), target.data(), target.size());
    if (n < 0) return errno;
    if (n == 0) return ENOENT;
    if (static_cast<std::size_t>(n) == target.size()) return ENAMETOOLONG;
    const std::string_view link(target.data(), static_cast<std::size_t>(n));
    at = link.front() == '/' ? std::string(link) : folder_of(at) + std::string(link);
  }
}

// The signals that end a run from outside: Ctrl-C, kill, a closed terminal.
constexpr std::array<int, 3> kEndingSignals = {SIGINT, SIGTERM, SIGHUP};

// The temporary file of the output being written, for the handler of the
// ending signals, which can reach nothing but static storage: the one state
// of kolview outside any call. A run writes one output at a time.
struct Pending {
  std::array<char, PATH_MAX> temporary{};
  volatile sig_atomic_t armed = 0;
  std::array<struct sigaction, kEndingSignals.size()> previous{};
};
Pending pending;

extern "C" void remove_temporary_and_end(int signal_number) {
  if (pending.armed != 0) (void)::unlink(pending.temporary.data());
  ::_exit(128 + signal_number);
}

// Blocks the ending signals until the returned set is given to unblock().
sigset_t block_ending_signals() {
  sigset_t set;
  sigset_t old;
  sigemptyset(&set);
  for (const int s : kEndingSignals) sigaddset(&set, s);
  (void)::sigprocmask(SIG_BLOCK, &set, &old);
  return old;
}
void unblock(const sigset_t& old) { (void)::sigprocmask(SIG_SETMASK, &old, nullptr); }

// From here until disarm(), an ending signal removes `temporary` and ends
// the run with 128 + the signal. A signal the run was started ignoring (as
// a background job or under nohup) stays ignored. Called with the signals
// blocked, so that none comes between the file's making and this.
void arm(const std::string& temporary) {
  if (temporary.size() >= pending.temporary.size()) return;
  std::memcpy(pending.temporary.data(), temporary.c_str(), temporary.size() + 1);
  pending.armed = 1;
  struct sigaction action {};
  action.sa_handler = remove_temporary_and_end;
  sigemptyset(&action.sa_mask);
  for (const int s : kEndingSignals) sigaddset(&action.sa_mask, s);
  for (std::size_t k = 0; k < kEndingSignals.size(); ++k) {
    (void)::sigaction(kEndingSignals[k], nullptr, &pending.previous[k]);
    if (pending.previous[k].sa_handler != SIG_IGN)
      (void)::sigaction(kEndingSignals[k], &action, nullptr);
  }
}

// The temporary file is gone or renamed: the signals act as before arm().
void disarm() {
  const sigset_t old = block_ending_signals();
  if (pending.armed != 0) {
    pending.armed = 0;
    for (std::size_t k = 0; k < kEndingSignals.size(); ++k)
      (void)::sigaction(kEndingSignals[k], &pending.previous[k], nullptr);
  }
  unblock(old);
}

// Gives the temporary file `fd` the owner and permission bits of the file
// `old` describes. Only root may give a file away, and a user may only pick
// one of their own groups: when the owner cannot be kept the set-user and
// set-group bits are dropped, and when the group cannot be kept either its
// permissions are, rather than granted to this user's group.
void take_over(int fd, const struct stat& old) {
  mode_t mode = old.st_mode & 07777;
  if (::fchown(fd, old.st_uid, old.st_gid) != 0) {
    mode &= ~static_cast<mode_t>(S_ISUID | S_ISGID);
    if (::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0)
      mode &= ~static_cast<mode_t>(S_IRWXG);
  }
  (void)::fchmod(fd, mode);
}

}  // namespace

OutputFile::~OutputFile() {
  if (stream_ != nullptr) {
    (void)std::fclose(stream_);
  } else if (fd_ >= 0) {
    ::close(fd_);
  }
  if (!committed_ && !temporary_.empty()) {
    ::unlink(temporary_.c_str());
    disarm();
  }
}

bool OutputFile::open(const std::string& path, std::string& error) {
  if (path == "-") {
    fd_ = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    if (fd_ < 0) error = std::strerror(errno);
    return fd_ >= 0;
  }
  Destination d;
  if (const int failure = find_destination(path, d); failure != 0) {
    error = std::strerror(failure);
    return false;
  }
  if (d.direct) {
    fd_ = ::open(d.path.c_str(), O_WRONLY | O_CLOEXEC | (d.truncate ? O_TRUNC : 0));
    if (fd_ < 0) error = std::strerror(errno);
    return fd_ >= 0;
  }
  target_ = d.path;
  temporary_ = folder_of(d.path) + ".kolview-XXXXXX";
  const sigset_t old = block_ending_signals();
  fd_ = ::mkstemp(temporary_.data());
  if (fd_ < 0) {
    error = std::strerror(errno);
    unblock(old);
    temporary_.clear();
    return false;
  }
  arm(temporary_);
  unblock(old);
  if (d.exists) {
    take_over(fd_, d.info);
  } else {
    // mkstemp makes the file private; give it the usual mode of a new file.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    (void)::fchmod(fd_, 0666 & ~mask);
  }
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
  if (result != 0 || (!temporary_.empty() && ::rename(temporary_.c_str(), target_.c_str()) != 0)) {
    error = std::strerror(errno);
    return false;
  }
  committed_ = true;
  if (!temporary_.empty()) disarm();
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

bool output_names_input(const char* input, const char* output) {
  struct stat info {};
  if (::stat(input, &info) != 0) return false;
  return is_same_file(info, std::string_view(output) == "-" ? "/dev/stdout" : output);
}

bool output_is_standard_output(const char* output) {
  if (std::string_view(output) == "-") return true;
  struct stat info {};
  return ::fstat(STDOUT_FILENO, &info) == 0 && is_same_file(info, output);
}

}  // namespace kolvane::view
