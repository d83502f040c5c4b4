// What is at an output's path, attacked as users' files are: the input
// named again through another path or a link, device nodes, FIFOs and
// descriptors, symbolic links, existing files' modes and owners, runs that
// fail after the output was begun or are ended by a signal, and names that
// promise another format.
// Every kolview command that writes a file is run against each.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "tests/file_bytes.h"
#include "tests/kolview_test.h"
#include "tests/pictures.h"
#include "tests/run_program.h"

namespace kolvane::testing {
namespace {

#ifdef KOLVIEW_HAS_SNDFILE
constexpr bool kSound = true;
#else
constexpr bool kSound = false;
#endif

// The folder's files and what they hold (a link as "-> target").
std::map<std::string, std::string> folder_contents(const std::string& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    contents[name] = entry.is_symlink() ? "-> " + std::filesystem::read_symlink(entry).string()
                     : entry.is_regular_file() ? read_file(entry.path().string())
                                               : "(not a file)";
  }
  return contents;
}

struct Command {
  const char* what;
  std::vector<std::string> args;  // all but the output
  std::string input;
  std::string extension;  // of the output it writes
  bool needs_sound = false;
};

class OutputsTest : public KolviewTest {
 protected:
  void SetUp() override {
    make_dump(random_picture(31), KOLVANE_PATH, "w", "d.syx");
    std::string wt = "vawt";
    put_le(wt, 64, 4);
    put_le(wt, 1, 2);
    put_le(wt, 0, 2);
    for (int i = 0; i < 64; ++i) {
      const float s = static_cast<float>(std::sin(2 * std::numbers::pi * i / 64));
      std::uint32_t bits;
      std::memcpy(&bits, &s, 4);
      put_le(wt, bits, 4);
    }
    write_file(dir / "t.wt", wt);
    write_file(dir / "t.wav", wav());
    const std::uint8_t grey[4] = {0, 50, 100, 150};
    ASSERT_TRUE(write_png("drawing.png", 2, 2, PNG_FORMAT_GRAY, grey));
    ::unlink((dir / "source.pic").c_str());
    for (const Command& c : commands()) {
      std::vector<std::string> args = c.args;
      args.push_back("ref" + c.extension);
      ASSERT_EQ(kolview(args).status, 0) << c.what;
      reference[c.what] = read_file(dir / ("ref" + c.extension));
      ::unlink((dir / ("ref" + c.extension)).c_str());
    }
  }

  static std::string wav() {
    std::string data;
    for (int i = 0; i < 600; ++i) {
      const double s = std::sin(2 * std::numbers::pi * i / 600);
      put_le(data, static_cast<std::uint32_t>(static_cast<std::uint16_t>(std::lround(s * 30000))),
             2);
    }
    std::string file = "RIFF";
    put_le(file, static_cast<std::uint32_t>(36 + data.size()), 4);
    file += "WAVEfmt ";
    put_le(file, 16, 4);
    put_le(file, 1, 2);      // integer PCM
    put_le(file, 1, 2);      // mono
    put_le(file, 44100, 4);  // frames a second
    put_le(file, 88200, 4);  // bytes a second
    put_le(file, 2, 2);      // bytes a frame
    put_le(file, 16, 2);     // bits a sample
    file += "data";
    put_le(file, static_cast<std::uint32_t>(data.size()), 4);
    return file + data;
  }

  // Every kolview command that writes a file, from the inputs SetUp makes.
  static std::vector<Command> commands() {
    std::vector<Command> all = {
        {"picture", {"picture", "d.syx"}, "d.syx", ".pic"},
        {"plot", {"plot", "d.syx"}, "d.syx", ".png"},
        {"listen", {"listen", "d.syx"}, "d.syx", ".wav"},
        {"export .wav", {"export", "d.syx"}, "d.syx", ".wav"},
        {"export .wt", {"export", "d.syx"}, "d.syx", ".wt"},
        {"import .wt", {"import", "t.wt"}, "t.wt", ".pic"},
        {"import PNG", {"import", "drawing.png"}, "drawing.png", ".pic"},
    };
    if (kSound) all.push_back({"import WAV", {"import", "t.wav"}, "t.wav", ".pic", true});
    return all;
  }

  RunResult run_command(const Command& c, const std::string& out, RunOptions options = {}) {
    std::vector<std::string> args = c.args;
    args.push_back(out);
    return kolview(args, options);
  }

  // Runs `c` writing to the FIFO `fifo`, whose reader is open before the run
  // and drains it: `out` is what came through. A run that replaced the FIFO
  // sends nothing through, and cannot leave the test waiting for a writer.
  RunResult run_command_reading(const Command& c, const std::string& fifo) {
    const int fd = ::open((dir / fifo).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return {};
    std::atomic<bool> ended = false;
    std::string through;
    std::thread reader([&] {
      std::array<char, 4096> buffer{};
      for (;;) {
        const bool last = ended;
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n > 0) {
          through.append(buffer.data(), static_cast<std::size_t>(n));
        } else if (last && n == 0) {
          break;
        } else {
          ::usleep(1000);
        }
      }
    });
    RunResult r = run_command(c, fifo);
    ended = true;
    reader.join();
    ::close(fd);
    r.out = through;
    return r;
  }

  // Whether the folder holds no file left behind by a run (.kolview-*).
  ::testing::AssertionResult no_temporary_file() {
    for (const auto& [name, bytes] : folder_contents(dir.path())) {
      if (name.rfind(".kolview-", 0) == 0) return ::testing::AssertionFailure() << name;
    }
    return ::testing::AssertionSuccess();
  }

  std::map<std::string, std::string> reference;  // each command's output, by `what`
};

// As root (CI) the device tests run; elsewhere they are skipped, but not under CI.
bool can_make_devices() {
  if (::geteuid() == 0) return true;
  if (std::getenv("CI") != nullptr) ADD_FAILURE() << "device nodes need root, which CI has";
  return false;
}

TEST_F(OutputsTest, TheInputAsTheOutputIsRefusedThroughAnyPathOrLink) {
  ::mkdir((dir / "sub").c_str(), 0755);
  std::vector<Command> all = commands();
  all.push_back({"kolvane", {"t", "picture.pic"}, "picture.pic", ".pic"});
  all.push_back({"kolvanex", {"w", "picture.pic"}, "picture.pic", ".pic"});
  write_file(dir / "picture.pic", as_string(file_bytes(random_picture(32))));
  for (const Command& c : all) {
    const std::string hard = "hard" + c.extension, soft = "soft" + c.extension;
    ASSERT_EQ(::link((dir / c.input).c_str(), (dir / hard).c_str()), 0);
    ASSERT_EQ(::symlink(c.input.c_str(), (dir / soft).c_str()), 0);
    for (const std::string& out : {c.input, "sub/../" + c.input, dir / c.input, hard, soft}) {
      SCOPED_TRACE(std::string(c.what) + " to " + out);
      const auto before = folder_contents(dir.path());
      const bool converter = c.args[0] == "t" || c.args[0] == "w";
      std::vector<std::string> args = c.args;
      args.push_back(out);
      const RunResult r =
          converter ? run(std::string(c.what) == "kolvanex" ? KOLVANEX_PATH : KOLVANE_PATH, args)
                    : kolview(args);
      EXPECT_EQ(r.status, 1);
      if (converter) {
        EXPECT_EQ(r.out, "outfile is infile\r\n");
      } else {
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "kolview: cannot write " + out + ": it is the input " + c.input + "\n");
      }
      EXPECT_EQ(folder_contents(dir.path()), before);
    }
    ::unlink((dir / hard).c_str());
    ::unlink((dir / soft).c_str());
  }
  // Standard output appending to the input, by the shell's redirection.
  const std::string dump = read_file(dir / "d.syx");
  const RunResult r =
      run("/bin/sh", {"-c", std::string("exec ") + KOLVIEW_PATH + " picture d.syx - >>d.syx"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "kolview: cannot write -: it is the input d.syx\n");
  EXPECT_TRUE(same_bytes(read_file(dir / "d.syx"), dump));
}

// The system's own nodes are not handed to a program that might replace
// them: root, who may, gets copies in the test's folder (device nodes of the
// same numbers, and links to the descriptors as /dev/stdout and /dev/fd are).
TEST_F(OutputsTest, DevicesFifosAndDescriptorsAreWrittenStraightInto) {
  const bool devices = can_make_devices();
  ASSERT_EQ(::symlink("/proc/self/fd/1", (dir / "stdout").c_str()), 0);
  ASSERT_EQ(::symlink("/proc/self/fd", (dir / "fd").c_str()), 0);
  const auto still = [&](const std::string& name, mode_t type) {
    struct stat info {};
    return ::lstat((dir / name).c_str(), &info) == 0 && (info.st_mode & S_IFMT) == type;
  };
  for (const Command& c : commands()) {
    SCOPED_TRACE(c.what);
    const std::string& want = reference[c.what];
    const bool import = c.args[0] == "import";
    // Standard output, by each of its names: the file itself and nothing else
    // (import's report then goes to standard error). A name without .wt is
    // export's WAV.
    for (const char* out : {"-", "stdout", "fd/1"}) {
      SCOPED_TRACE(out);
      const RunResult r = run_command(c, out);
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_TRUE(same_bytes(r.out, reference[c.extension == ".wt" ? "export .wav" : c.what]));
      EXPECT_EQ(r.err.empty(), !import) << r.err;
    }
    // A FIFO: its reader gets the bytes, and the FIFO stays.
    const std::string fifo = "fifo" + c.extension;
    ASSERT_EQ(::mkfifo((dir / fifo).c_str(), 0666), 0);
    const RunResult to_fifo = run_command_reading(c, fifo);
    const std::string& through_fifo = to_fifo.out;
    EXPECT_EQ(to_fifo.status, 0) << to_fifo.err;
    EXPECT_TRUE(same_bytes(through_fifo, want));
    EXPECT_TRUE(still(fifo, S_IFIFO));
    // A full device fails, wherever its node is; a null device takes
    // everything. Neither node is replaced.
    const std::string null = "null" + c.extension, full = "full" + c.extension;
    if (devices) {
      ASSERT_EQ(::mknod((dir / null).c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
      ASSERT_EQ(::mknod((dir / full).c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
      const RunResult to_null = run_command(c, null);
      EXPECT_EQ(to_null.status, 0) << to_null.err;
      EXPECT_TRUE(still(null, S_IFCHR));
    }
    for (const std::string& out : {std::string("/dev/full"), full}) {
      if (out == full ? !devices : devices) continue;
      const RunResult r = run_command(c, out);
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, "kolview: cannot write " + out + ": No space left on device\n");
    }
    EXPECT_TRUE(!devices || still(full, S_IFCHR));
    EXPECT_TRUE(no_temporary_file());
    for (const std::string& name : {fifo, null, full}) ::unlink((dir / name).c_str());
  }
}

TEST_F(OutputsTest, LinksAreFollowedAndAFilesModeAndOwnerKept) {
  ::mkdir((dir / "sub").c_str(), 0777);
  const bool root = ::geteuid() == 0;
  for (const Command& c : commands()) {
    SCOPED_TRACE(c.what);
    const std::string target = "sub/target" + c.extension, link = "link" + c.extension;
    const std::string chain = "chain" + c.extension, fresh = "sub/fresh" + c.extension;
    write_file(dir / target, "an old file");
    ASSERT_EQ(::chmod((dir / target).c_str(), 0640), 0);
    ASSERT_TRUE(!root || ::chown((dir / target).c_str(), 65534, 65534) == 0);
    ASSERT_EQ(::symlink(target.c_str(), (dir / link).c_str()), 0);
    ASSERT_EQ(::symlink(link.c_str(), (dir / chain).c_str()), 0);
    const std::string dangling = "dangling" + c.extension;
    ASSERT_EQ(::symlink(fresh.c_str(), (dir / dangling).c_str()), 0);
    RunOptions options;
    options.umask = 077;
    for (const std::string& out : {link, chain, target}) {
      SCOPED_TRACE(out);
      write_file(dir / target, "an old file");
      ASSERT_EQ(run_command(c, out, options).status, 0);
      EXPECT_TRUE(same_bytes(read_file(dir / target), reference[c.what]));
      struct stat info {};
      ASSERT_EQ(::stat((dir / target).c_str(), &info), 0);
      EXPECT_EQ(info.st_mode & 07777, 0640u);
      if (root) {
        EXPECT_EQ(info.st_uid, 65534u);
        EXPECT_EQ(info.st_gid, 65534u);
      }
      EXPECT_EQ(std::filesystem::read_symlink(dir / link).string(), target);
      EXPECT_EQ(std::filesystem::read_symlink(dir / chain).string(), link);
    }
    // A link to nothing makes its target, as a new file, under the link.
    options.umask = 027;
    ASSERT_EQ(run_command(c, dangling, options).status, 0);
    EXPECT_TRUE(same_bytes(read_file(dir / fresh), reference[c.what]));
    struct stat info {};
    ASSERT_EQ(::stat((dir / fresh).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(std::filesystem::read_symlink(dir / dangling).string(), fresh);
    EXPECT_TRUE(no_temporary_file());
    for (const std::string& name : {target, link, chain, dangling, fresh}) {
      ::unlink((dir / name).c_str());
    }
  }
  // A user who may write the file but does not own it cannot give the new
  // one away: it keeps the user's own, with the permissions the old one had
  // for its owner and others, none for a group that is not the user's.
  if (!root) return;
  write_file(dir / "shared.pic", "an old file");
  ASSERT_EQ(::chmod((dir / "shared.pic").c_str(), 0666), 0);
  RunOptions nobody;
  nobody.as_nobody = true;
  ASSERT_EQ(kolview({"picture", "d.syx", "shared.pic"}, nobody).status, 0);
  struct stat info {};
  ASSERT_EQ(::stat((dir / "shared.pic").c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 65534u);
  EXPECT_EQ(info.st_mode & 07777, 0606u);
}

TEST_F(OutputsTest, AFailedRunLeavesTheOldFileWholeAndNoNewOne) {
  RunOptions full;
  full.stdout_mode = RunOptions::Stdout::kDevFull;
  RunOptions limit;
  limit.file_size_limit = 1000;  // less than any output
  for (const Command& c : commands()) {
    SCOPED_TRACE(c.what);
    const std::string out = "out" + c.extension;
    for (const bool old : {false, true}) {
      if (old) write_file(dir / out, "an old file");
      const auto before = folder_contents(dir.path());
      const RunResult limited = run_command(c, out, limit);
      EXPECT_EQ(limited.status, 1);
      EXPECT_EQ(limited.err.rfind("kolview: cannot write " + out + ": ", 0), 0u) << limited.err;
      EXPECT_EQ(folder_contents(dir.path()), before);
      // import's report comes after its picture: a report that cannot be
      // printed is a failed run too.
      if (c.args[0] == "import") {
        const RunResult lost = run_command(c, out, full);
        EXPECT_EQ(lost.status, 1);
        EXPECT_EQ(lost.err, "kolview: cannot write the report\n");
        EXPECT_EQ(folder_contents(dir.path()), before);
      }
    }
    ::unlink((dir / out).c_str());
  }
}

TEST_F(OutputsTest, ANameOfAnotherFormatIsRefusedSayingWhatTheCommandWrites) {
  struct Case {
    std::vector<std::string> args;
    std::string line;  // after "kolview: ", or "" when the name is accepted
  };
  const Case cases[] = {
      {{"plot", "d.syx", "OUT.jpg"}, "plot writes a PNG image (.png), not OUT.jpg (a JPEG image)"},
      {{"listen", "d.syx", "OUT.mp3"},
       "listen writes a WAV file (.wav), not OUT.mp3 (an MP3 file)"},
      {{"export", "d.syx", "OUT.flac"},
       "export writes a WAV file (.wav) or a .wt wavetable (.wt), not OUT.flac (a FLAC file)"},
      {{"picture", "d.syx", "sub/waves.PNG"},
       "picture writes a raw picture (.pic), not sub/waves.PNG (a PNG image)"},
      {{"import", "t.wt", "table.syx"},
       "import writes a raw picture (.pic), not table.syx (a dump)"},
      {{"import", "drawing.png", "drawing.gif"},
       "import writes a raw picture (.pic), not drawing.gif (a GIF image)"},
      // Names of no format, or of the command's own in any case, are fine.
      {{"plot", "d.syx", "waves.PNG"}, ""},
      {{"picture", "d.syx", "waves.raw"}, ""},
      {{"listen", "d.syx", "table.wave"}, ""},
      {{"export", "d.syx", "table"}, ""},
      {{"import", "t.wt", "table.gray"}, ""},
  };
  ::mkdir((dir / "sub").c_str(), 0755);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[2]);
    const auto before = folder_contents(dir.path());
    const RunResult r = kolview(c.args);
    if (c.line.empty()) {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_TRUE(file_exists(dir / c.args[2]));
      ::unlink((dir / c.args[2]).c_str());
      continue;
    }
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "kolview: " + c.line + "\n");
    EXPECT_EQ(folder_contents(dir.path()), before);
  }
  // export chooses its container by the name: anything but .wt is a WAV.
  ASSERT_EQ(kolview({"export", "d.syx", "table"}).status, 0);
  EXPECT_TRUE(same_bytes(read_file(dir / "table"), reference["export .wav"]));
}

// import holds its picture's temporary file while it prints its report: a
// report written into a full pipe whose reader does not read keeps the run
// there, and a real signal ends it.
TEST_F(OutputsTest, AnEndingSignalWhileWritingRemovesTheTemporaryFile) {
  struct Case {
    int signal_number;
    bool ignored;  // the run starts with the signal ignored, as under nohup
  };
  for (const Command& c : commands()) {
    if (c.args[0] != "import" || c.needs_sound) continue;
    for (const Case& k :
         {Case{SIGINT, false}, Case{SIGTERM, false}, Case{SIGHUP, false}, Case{SIGHUP, true}}) {
      SCOPED_TRACE(c.what + std::string(" ") + strsignal(k.signal_number) +
                   (k.ignored ? " ignored" : ""));
      int report[2];
      ASSERT_EQ(::pipe2(report, O_CLOEXEC), 0);
      // Fill the pipe, so that the first byte of the report waits for a reader.
      (void)::fcntl(report[1], F_SETFL, O_NONBLOCK);
      const std::string block(4096, 'x');
      while (::write(report[1], block.data(), block.size()) > 0) {
      }
      (void)::fcntl(report[1], F_SETFL, 0);
      std::vector<std::string> args = {KOLVIEW_PATH};
      args.insert(args.end(), c.args.begin(), c.args.end());
      args.push_back("out.pic");
      const pid_t pid = ::fork();
      ASSERT_GE(pid, 0);
      if (pid == 0) {
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        if (k.ignored) (void)std::signal(k.signal_number, SIG_IGN);
        if (::chdir(dir.path().c_str()) != 0 || ::dup2(report[1], STDOUT_FILENO) < 0) ::_exit(99);
        ::execv(argv[0], argv.data());
        ::_exit(98);
      }
      ::close(report[1]);
      // The run has written its picture into the temporary file and waits.
      bool waiting = false;
      for (int tries = 0; tries < 1000 && !waiting; ++tries) {
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
          const std::string name = entry.path().filename().string();
          waiting = waiting || (name.rfind(".kolview-", 0) == 0 &&
                                entry.file_size() == static_cast<std::uintmax_t>(kPictureBytes));
        }
        ::usleep(10000);
      }
      EXPECT_TRUE(waiting);
      ASSERT_EQ(::kill(pid, k.signal_number), 0);
      if (k.ignored) {
        // The signal does nothing; once the report can go out, the run ends well.
        ::usleep(100000);
        std::string drained(1 << 20, '\0');
        while (::read(report[0], drained.data(), drained.size()) > 0) {
        }
      }
      int status = 0;
      ASSERT_EQ(::waitpid(pid, &status, 0), pid);
      ::close(report[0]);
      ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
      EXPECT_EQ(WEXITSTATUS(status), k.ignored ? 0 : 128 + k.signal_number);
      EXPECT_TRUE(no_temporary_file());
      EXPECT_EQ(file_exists(dir / "out.pic"), k.ignored);
      ::unlink((dir / "out.pic").c_str());
    }
  }
}

}  // namespace
}  // namespace kolvane::testing
