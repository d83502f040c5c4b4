// Times two commands as whole processes, alternating them so that both see
// the same machine: A, B, A, B, ... RUNS times each, standard output and
// error discarded. Prints the median wall time of each in microseconds and
// fails if any run exits with a non-zero status.
//
// Usage: wall_time RUNS COMMAND_A... --vs COMMAND_B...
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace {

// Runs argv once and returns its wall time in microseconds, or -1 if it failed.
double run_once(char* const* argv) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    ::execv(argv[0], argv);
    _exit(127);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  const auto stop = std::chrono::steady_clock::now();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return std::chrono::duration<double, std::micro>(stop - start).count();
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 != 0 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  int split = 0;
  for (int k = 2; k < argc; ++k) {
    if (std::string_view(argv[k]) == "--vs") split = k;
  }
  if (argc < 5 || split < 3 || split == argc - 1) {
    (void)std::fputs("usage: wall_time RUNS COMMAND_A... --vs COMMAND_B...\n", stderr);
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  std::vector<char*> a(argv + 2, argv + split);
  std::vector<char*> b(argv + split + 1, argv + argc);
  a.push_back(nullptr);
  b.push_back(nullptr);
  std::vector<double> times_a, times_b;
  for (int r = 0; r < runs; ++r) {
    const double ta = run_once(a.data());
    const double tb = run_once(b.data());
    if (ta < 0 || tb < 0) {
      (void)std::fputs("wall_time: a run failed\n", stderr);
      return 1;
    }
    times_a.push_back(ta);
    times_b.push_back(tb);
  }
  std::printf("%.1f %.1f\n", median(times_a), median(times_b));
  return 0;
}
