// Runs one command as a whole process, its standard output and error
// discarded, and prints its exit status and the most memory it held
// resident, in kilobytes (the kernel's count, as /usr/bin/time -v reports it).
//
// Usage: peak_memory COMMAND...
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) {
    (void)std::fputs("usage: peak_memory COMMAND...\n", stderr);
    return 2;
  }
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    ::execv(argv[1], argv + 1);
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (pid < 0 || ::wait4(pid, &status, 0, &usage) != pid) {
    (void)std::fputs("peak_memory: the command could not be run\n", stderr);
    return 1;
  }
  std::printf("%d %ld\n", WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status),
              usage.ru_maxrss);
  return 0;
}
