// Child processes with real faults, and temporary folders.
#include "tests/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace kolvane::testing {

namespace {

// _exit skips the exit handlers and stdio buffers inherited from the test process; the caller sees
// status 126.
[[noreturn]] void child_fail() { _exit(126); }

// Reads both pipes side by side, since a child blocked on one full pipe would never finish the
// other. It returns once both reach end of file, so the caller must first close its own write
// ends. Both descriptors are closed here.
void drain(int fd_out, int fd_err, std::string& out, std::string& err) {
  pollfd fds[2] = {{fd_out, POLLIN, 0}, {fd_err, POLLIN, 0}};
  int open_count = 2;
  char buffer[4096];
  while (open_count > 0) {
    if (::poll(fds, 2, -1) < 0) continue;
    for (int k = 0; k < 2; ++k) {
      // Any event leads to a read, not just POLLIN: a hangup without data then reads 0 and closes
      // the pipe.
      if (fds[k].fd < 0 || fds[k].revents == 0) continue;
      const ssize_t n = ::read(fds[k].fd, buffer, sizeof buffer);
      if (n > 0) {
        (k == 0 ? out : err).append(buffer, static_cast<std::size_t>(n));
      } else {
        ::close(fds[k].fd);
        // poll skips negative descriptors, so the other pipe can be waited on alone.
        fds[k].fd = -1;
        --open_count;
      }
    }
  }
}

}  // namespace

RunResult run_program(const std::string& program, const std::vector<std::string>& arguments,
                      const RunOptions& options) {
  std::string path = program;
  // Without root there are no privileges to drop, and the program runs as the current user.
  if (options.as_nobody && ::geteuid() == 0) {
    // The build folder may be private to root: run a copy from the working folder.
    path = options.cwd + "/.program-copy";
    std::filesystem::copy_file(program, path, std::filesystem::copy_options::overwrite_existing);
    ::chmod(path.c_str(), 0755);
  }
  std::vector<std::string> command;
  if (!options.strace.empty()) {
    command = {"strace", "-qq"};
    command.insert(command.end(), options.strace.begin(), options.strace.end());
    // Ends strace's own options, so the program's arguments are not taken for them: strace -qq,
    // the given options, --, path, arguments.
    command.push_back("--");
  }
  command.push_back(path);
  command.insert(command.end(), arguments.begin(), arguments.end());
  // The pointers refer into the strings of `command`, which must stay unchanged until exec.
  std::vector<char*> argv;
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);

  int in_pipe[2], out_pipe[2], err_pipe[2];
  if (::pipe(in_pipe) != 0 || ::pipe(out_pipe) != 0 || ::pipe(err_pipe) != 0) {
    throw std::runtime_error("pipe");
  }
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork");
  if (pid == 0) {
    ::dup2(in_pipe[0], STDIN_FILENO);
    ::dup2(err_pipe[1], STDERR_FILENO);
    switch (options.stdout_mode) {
      case RunOptions::Stdout::kCapture: ::dup2(out_pipe[1], STDOUT_FILENO); break;
      case RunOptions::Stdout::kClosed: ::close(STDOUT_FILENO); break;
      case RunOptions::Stdout::kDevFull: {
        const int full = ::open("/dev/full", O_WRONLY);
        if (full < 0) child_fail();
        ::dup2(full, STDOUT_FILENO);
        ::close(full);
        break;
      }
      // With the read end closed, a write to standard output raises SIGPIPE; a program killed by
      // it gives status 128 + 13 = 141.
      case RunOptions::Stdout::kNoReader: {
        int gone[2];
        if (::pipe(gone) != 0) child_fail();
        ::close(gone[0]);
        ::dup2(gone[1], STDOUT_FILENO);
        ::close(gone[1]);
        break;
      }
    }
    // The test ignores SIGPIPE; the program starts with the default, as from a shell.
    (void)std::signal(SIGPIPE, SIG_DFL);
    // A child that kept in_pipe[1] would hold its own standard input open and never see its end.
    for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]}) {
      ::close(fd);
    }
    if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) child_fail();
    if (options.umask >= 0) ::umask(static_cast<mode_t>(options.umask));
    if (options.file_size_limit >= 0) {
      // Soft and hard limits are equal, so an unprivileged program cannot raise its own.
      const rlimit limit{static_cast<rlim_t>(options.file_size_limit),
                         static_cast<rlim_t>(options.file_size_limit)};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) child_fail();
    }
    if (options.memory_limit >= 0) {
      const rlimit limit{static_cast<rlim_t>(options.memory_limit),
                         static_cast<rlim_t>(options.memory_limit)};
      if (::setrlimit(RLIMIT_AS, &limit) != 0) child_fail();
    }
    if (options.as_nobody && ::geteuid() == 0) {
      // The group goes first: after setuid the process may no longer change it.
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) child_fail();
    }
    // LeakSanitizer cannot run under a tracer; the traced runs only check I/O.
    if (!options.strace.empty()) ::setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    // This path runs the program directly, so `arguments` and the strace command line are not
    // used.
    if (options.empty_argv) {
      char* no_args[] = {nullptr};
      ::execve(path.c_str(), no_args, environ);
    } else {
      ::execvp(argv[0], argv.data());
    }
    child_fail();
  }
  ::close(in_pipe[0]);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  // Small inputs fit the pipe's buffer; a reader that stops early must not stop the test.
  std::signal(SIGPIPE, SIG_IGN);
  std::size_t sent = 0;
  while (sent < options.stdin_data.size()) {
    const ssize_t n =
        ::write(in_pipe[1], options.stdin_data.data() + sent, options.stdin_data.size() - sent);
    // A reader that has gone makes write fail with EPIPE, as SIGPIPE is ignored; the rest of the
    // input is dropped.
    if (n <= 0) break;
    sent += static_cast<std::size_t>(n);
  }
  ::close(in_pipe[1]);
  RunResult result;
  // Draining comes before waitpid, because a child blocked on a full pipe would never exit.
  drain(out_pipe[0], err_pipe[0], result.out, result.err);
  int status = 0;
  ::waitpid(pid, &status, 0);
  // Exit code 1 stays 1; death by SIGKILL (9) gives 137.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kolvane-XXXXXX").string();
  // mkdtemp writes the chosen name over the X's, so `pattern` must be a modifiable string.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp");
  path_ = pattern;
  ::chmod(path_.c_str(), 0777);  // also for tests that run a program as another user
}

TempDir::~TempDir() {
  std::error_code ignored;
  // The error_code overload reports failure without throwing, as a destructor must not throw.
  std::filesystem::remove_all(path_, ignored);
}

bool file_exists(const std::string& path) {
  struct stat info {};
  // lstat does not follow links, so a symbolic link to nothing still counts as existing.
  return ::lstat(path.c_str(), &info) == 0;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::string& path, const std::string& bytes) {
  // An existing file is truncated in place and keeps its mode and owner. The temporary stream
  // closes at the end of the statement, so the bytes are written out before the return.
  std::ofstream(path, std::ios::binary) << bytes;
}

::testing::AssertionResult same_bytes(const std::string& got, const std::string& want) {
  if (got == want) return ::testing::AssertionSuccess();
  // Stops at the shorter length: "abc" against "abcd" reports sizes 3 and 4 and offset 3.
  std::size_t k = 0;
  while (k < got.size() && k < want.size() && got[k] == want[k]) ++k;
  return ::testing::AssertionFailure() << "sizes " << got.size() << " and " << want.size()
                                       << ", first difference at offset " << k;
}

}  // namespace kolvane::testing
