// Every I/O operation of a run fails once, for real: strace traces a good
// run to find each operation's system call, then a second run makes exactly
// that call fail with an injected errno. Each check covers the message, the
// exit status and what the output file holds.
#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "gen1/gen1_dump.h"
#include "gen2/gen2_dump.h"
#include "tests/pictures.h"
#include "tests/run_program.h"

namespace kolvane::testing {
namespace {

struct Program {
  const char* path;
  DumpWriter writer;
};
const Program kPrograms[] = {{KOLVANE_PATH, write_gen1_dump}, {KOLVANEX_PATH, write_gen2_dump}};

struct Call {
  std::string name;  // system call name as strace prints it
  std::string line;  // the whole traced line
};

// The traced calls of one undisturbed run.
std::vector<Call> trace(const TempDir& dir, const Program& p,
                        const std::vector<std::string>& args) {
  const std::string log = dir / "trace.log";
  RunOptions options;
  options.cwd = dir.path();
  options.strace = {"-o", log, "-e",
                    "trace=openat,open,newfstatat,fstat,statx,read,pread64,write,close"};
  const RunResult r = run_program(p.path, args, options);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  std::vector<Call> calls;
  std::istringstream in(read_file(log));
  for (std::string line; std::getline(in, line);) {
    const std::size_t paren = line.find('(');
    if (paren != std::string::npos) calls.push_back({line.substr(0, paren), line});
  }
  ::unlink(log.c_str());
  ::unlink((dir / "out.syx").c_str());
  return calls;
}

// The index of the first call at or after `from` whose line matches `pattern`.
std::optional<std::size_t> find_call(const std::vector<Call>& calls, std::size_t from,
                                     const std::string& pattern) {
  const std::regex re(pattern);
  for (std::size_t k = from; k < calls.size(); ++k) {
    if (std::regex_search(calls[k].line, re)) return k;
  }
  return std::nullopt;
}

// The descriptor an open call returned.
std::string returned_fd(const Call& open) {
  std::smatch m;
  std::regex_search(open.line, m, std::regex("= ([0-9]+)$"));
  return m[1];
}

// strace counts `when` among calls of the same name, from 1.
int occurrence(const std::vector<Call>& calls, std::size_t index) {
  int n = 0;
  for (std::size_t k = 0; k <= index; ++k) n += calls[k].name == calls[index].name;
  return n;
}

std::string crlf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

struct Fault {
  std::string what;
  std::size_t call;   // index into the traced calls
  const char* error;  // errno name to inject
  std::string line;   // last line on standard output ("" when the run succeeds)
  int status;
  std::size_t lines_before;  // progress lines printed before the failure
  long kept;                 // dump bytes left in the output; -1: no output file
};

TEST(FaultInjection, EveryOperationFailsOnceWithItsOwnReport) {
  for (const Program& p : kPrograms) {
    for (const bool synthesis : {false, true}) {
      TempDir dir;
      const WavePicture picture = random_picture(5);
      write_file(dir / "pic", as_string(file_bytes(picture)));
      const std::vector<std::string> args = {synthesis ? "w" : "t", "pic", "out.syx"};
      const std::string dump = as_string(dump_of(
          picture, synthesis ? ConversionMode::kSynthesis : ConversionMode::kDirect, p.writer));
      const std::vector<std::string> progress =
          synthesis ? std::vector<std::string>{"reading ...", "coverting ...", "scaling ...",
                                               "writing ...", "done ..."}
                    : std::vector<std::string>{"reading ...", "writing ...", "done ..."};
      const long all = static_cast<long>(dump.size());

      const std::vector<Call> calls = trace(dir, p, args);
      const auto open_in = find_call(calls, 0, R"(^open(at)?\(.*"pic")");
      ASSERT_TRUE(open_in) << "no open of the input traced";
      const std::string in = returned_fd(calls[*open_in]);
      const auto size_in =
          find_call(calls, *open_in + 1, "^(newfstatat|fstat|statx)\\(" + in + ",");
      const auto peek_in = find_call(calls, *open_in + 1, "^pread64\\(" + in + ",");
      const auto read_in = find_call(calls, *open_in + 1, "^read\\(" + in + ",");
      // Whether the output is the input: out.syx does not exist yet.
      const auto stat_out =
          find_call(calls, *open_in + 1, R"(^(newfstatat|stat|statx)\(AT_FDCWD, "out.syx")");
      ASSERT_TRUE(size_in && peek_in && read_in && stat_out);
      const auto close_in = find_call(calls, *read_in + 1, "^close\\(" + in + "\\)");
      const auto open_out = find_call(calls, *read_in + 1, R"(^open(at)?\(.*"out.syx")");
      ASSERT_TRUE(close_in && open_out);
      const std::string out = returned_fd(calls[*open_out]);
      const auto write_out = find_call(calls, *open_out + 1, "^write\\(" + out + ",");
      ASSERT_TRUE(write_out);
      const auto close_out = find_call(calls, *write_out + 1, "^close\\(" + out + "\\)");
      ASSERT_TRUE(close_out);

      std::vector<Fault> faults = {
          {"open input", *open_in, "EACCES", "infile not found", 1, 0, -1},
          {"size input", *size_in, "EIO", "Runtime error 100 at 0001:0042.", 100, 0, -1},
          // An output that cannot be asked about is not the input.
          {"ask about the output", *stat_out, "EACCES", "", 0, progress.size(), all},
          // The first bytes are looked at before "reading ...", the record read after it.
          {"look at the input", *peek_in, "EIO", "Runtime error 100 at 0001:0067.", 100, 0, -1},
          {"read input", *read_in, "EIO", "Runtime error 100 at 0001:0067.", 100, 1, -1},
          {"close input", *close_in, "EIO", "Runtime error 100 at 0001:0089.", 100, 1, -1},
          {"create output", *open_out, "EACCES", "Runtime error 005 at 0002:0015.", 5,
           progress.size() - 1, -1},
          {"write output", *write_out, "ENOSPC", "Runtime error 101 at 0002:0038.", 101,
           progress.size() - 1, 0},
          {"close output", *close_out, "EIO", "Runtime error 101 at 0002:005C.", 101,
           progress.size() - 1, all},
          {"interrupted read", *read_in, "EINTR", "", 0, progress.size(), all},
          {"interrupted write", *write_out, "EINTR", "", 0, progress.size(), all},
      };
      std::size_t from = 0;
      for (std::size_t k = 0; k < progress.size(); ++k) {
        const auto message = find_call(calls, from, "^write\\(1,");
        ASSERT_TRUE(message);
        from = *message + 1;
        // Only "done ..." comes after the output is complete; the others precede it.
        const long kept = k + 1 == progress.size() ? all : -1;
        faults.push_back({"message " + progress[k], *message, "ENOSPC",
                          "Runtime error 101 at 0003:0021.", 101, k, kept});
        if (k == 0) {
          faults.push_back({"interrupted message", *message, "EINTR", "", 0, progress.size(), all});
        }
      }

      for (const Fault& f : faults) {
        SCOPED_TRACE(std::string(p.path) + " " + args[0] + ": " + f.what + " (" + f.error + ")");
        const Call& call = calls[f.call];
        RunOptions options;
        options.cwd = dir.path();
        options.strace = {"-o",
                          "/dev/null",
                          "-e",
                          "trace=" + call.name,
                          "-e",
                          "inject=" + call.name + ":error=" + f.error +
                              ":when=" + std::to_string(occurrence(calls, f.call))};
        const RunResult r = run_program(p.path, args, options);
        EXPECT_EQ(r.status, f.status);
        std::vector<std::string> expected(progress.begin(),
                                          progress.begin() + static_cast<long>(f.lines_before));
        if (!f.line.empty()) expected.push_back(f.line);
        EXPECT_EQ(r.out, crlf(expected));
        if (f.kept < 0) {
          EXPECT_FALSE(file_exists(dir / "out.syx"));
        } else {
          EXPECT_TRUE(same_bytes(read_file(dir / "out.syx"),
                                 dump.substr(0, static_cast<std::size_t>(f.kept))));
        }
        ::unlink((dir / "out.syx").c_str());
      }
    }
  }
}

}  // namespace
}  // namespace kolvane::testing
