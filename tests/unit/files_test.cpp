// Reading and saving files: only regular files, never half a file, nothing
// left behind, and every failure named.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "files/file_io.h"
#include "files/rom_file.h"
#include "host/scripted_host.h"
#include "text/cp1251.h"

namespace velkor {
namespace {

namespace fs = std::filesystem;

using Bytes = std::vector<std::uint8_t>;

class Folder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("velkor-files-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override {
    std::error_code ec;
    fs::permissions(dir, fs::perms::owner_all, ec);
    fs::remove_all(dir, ec);
  }
  static void WriteBytes(const fs::path& p, std::size_t n, char value) {
    std::ofstream(p, std::ios::binary) << std::string(n, value);
  }
  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::set<std::string> Entries() const {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
    return out;
  }
  std::string In(const std::string& name) const { return (dir / name).string(); }

  fs::path dir;
  ScriptedHost host;
};

const Bytes kNew = {'n', 'e', 'w', '\n'};

// ---- .ROM files --------------------------------------------------------------

using RomFile = Folder;

TEST_F(RomFile, WritesTheFirst8064BytesPrivately) {
  ImageArray image{};
  image[0] = 1;
  image[8063] = 2;
  image[8064] = 3;
  const fs::path path = dir / "obj.rom";
  ASSERT_TRUE(WriteRomFile(host, path.string(), image));
  EXPECT_EQ(fs::file_size(path), 8064u);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  ImageArray back{};
  back.fill(0xEE);
  ASSERT_TRUE(ReadRomFile(host, path.string(), back));
  EXPECT_EQ(back[0], 1);
  EXPECT_EQ(back[8063], 2);
  EXPECT_EQ(back[8064], 0xEE);  // the unwritten part keeps what it held
  EXPECT_TRUE(host.events.empty());
}

TEST_F(RomFile, RefusesOtherSizesAndLeavesTheImage) {
  for (std::size_t size : {std::size_t{0}, std::size_t{8063}, std::size_t{8065}, std::size_t{8192}}) {
    SCOPED_TRACE(size);
    const fs::path path = dir / "bad.rom";
    WriteBytes(path, size, 'x');
    ImageArray image{};
    EXPECT_FALSE(ReadRomFile(host, path.string(), image));
    EXPECT_EQ(image, ImageArray{});
    EXPECT_EQ(host.messages().back().title, std::string("Ошибка"_w));
    EXPECT_EQ(host.messages().back().text, std::string("Ошибка чтения файла"_w));
    EXPECT_EQ(host.messages().back().path, path.string());
    FileFailure failure;
    EXPECT_EQ(ReadRomImage(path.string(), image, failure), RomRead::WrongSize);
  }
  ImageArray image{};
  FileFailure failure;
  EXPECT_EQ(ReadRomImage(In("missing.rom"), image, failure), RomRead::Unreadable);
  EXPECT_EQ(failure.Reason, std::strerror(ENOENT));
  EXPECT_EQ(ReadRomImage(dir.string(), image, failure), RomRead::Unreadable);  // a folder
  EXPECT_FALSE(ReadRomFile(host, dir.string(), image));
  EXPECT_EQ(host.messages().back().reason, std::strerror(EISDIR));
}

TEST_F(RomFile, AFailedSaveKeepsTheOldFile) {
  ImageArray image{};
  EXPECT_FALSE(WriteRomFile(host, (dir / "no-such-folder" / "x.rom").string(), image));
  EXPECT_EQ(host.messages().back().text, std::string("Ошибка записи файла"_w));
  EXPECT_EQ(host.messages().back().path, (dir / "no-such-folder" / "x.rom").string());
  EXPECT_EQ(host.messages().back().reason, std::strerror(ENOENT));
  EXPECT_FALSE(host.messages().back().boxNamesFile);

  // A folder in the way cannot be replaced: what was there stays, no stray temporary is left.
  const fs::path busy = dir / "busy.rom";
  fs::create_directories(busy / "inside");
  EXPECT_FALSE(WriteRomFile(host, busy.string(), image));
  EXPECT_TRUE(fs::exists(busy / "inside"));
  EXPECT_EQ(Entries(), std::set<std::string>{"busy.rom"});
}

// ---- what may be read and replaced -------------------------------------------

// Makes a node of another kind than a regular file; false when this system
// does not let us (a device node needs privileges).
bool MakeSpecial(const std::string& kind, const std::string& path) {
  if (kind == "FIFO") return ::mkfifo(path.c_str(), 0600) == 0;
  if (kind == "folder") return ::mkdir(path.c_str(), 0700) == 0;
  if (kind == "device") return ::mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;  // like /dev/null
  if (kind == "socket") {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) return false;
    std::copy(path.begin(), path.end(), address.sun_path);
    const bool made = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return made;
  }
  return false;
}

mode_t KindOf(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? (st.st_mode & S_IFMT) : 0;
}

TEST_F(Folder, OnlyRegularFilesAreReadOrReplaced) {
  std::size_t made = 0;
  for (const char* name : {"FIFO", "device", "socket", "folder"}) {
    const std::string kind = name;
    SCOPED_TRACE(kind);
    const std::string path = In(kind);
    if (!MakeSpecial(kind, path)) {
      std::printf("no %s made here: %s\n", kind.c_str(), std::strerror(errno));
      continue;
    }
    ++made;
    const mode_t before = KindOf(path);
    FileFailure failure;
    // A FIFO without a writer would block an open that waits: the answer comes at once.
    EXPECT_FALSE(ReadWholeFile(path, 1000, failure));
    EXPECT_EQ(failure.Path, path);
    EXPECT_FALSE(failure.Reason.empty());

    EXPECT_FALSE(WriteFileAtomically(path, kNew, failure));
    EXPECT_EQ(failure.Reason, kind == "folder" ? std::strerror(EISDIR) : "not a regular file");
    EXPECT_EQ(KindOf(path), before);
  }
  EXPECT_EQ(Entries().size(), made);
}

TEST_F(Folder, ASaveNeedsAFileName) {
  for (const std::string& path : {std::string(), dir.string() + "/"}) {
    FileFailure failure;
    EXPECT_FALSE(WriteFileAtomically(path, kNew, failure));
    EXPECT_EQ(failure.Reason, "no file name");
  }
  EXPECT_TRUE(Entries().empty());
}

TEST_F(Folder, ASaveThroughALinkReplacesTheFileAndKeepsTheLink) {
  fs::create_directories(dir / "real");
  WriteBytes(dir / "real" / "site.dcf", 10, 'o');
  fs::create_symlink("real/site.dcf", dir / "link.dcf");
  FileFailure failure;
  ASSERT_TRUE(WriteFileAtomically(In("link.dcf"), kNew, failure)) << failure.Reason;
  EXPECT_TRUE(fs::is_symlink(dir / "link.dcf"));
  EXPECT_EQ(Read(dir / "real" / "site.dcf"), "new\n");
  EXPECT_EQ(fs::status(dir / "real" / "site.dcf").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(Entries(), (std::set<std::string>{"link.dcf", "real"}));
}

// ---- temporary files ---------------------------------------------------------

// While the bytes are written nothing new can be seen in the folder, so a
// save killed then leaves nothing; where a named temporary file is needed it
// is hidden, private and says whose it is.
TEST_F(Folder, TheTemporaryFileIsUnnamedOrHidden) {
  WriteBytes(dir / "site.dcf", 10, 'o');
  std::set<std::string> seen;
  mode_t tempMode = 0;
  auto look = [&] {
    seen = Entries();
    for (const std::string& name : seen)
      if (name != "site.dcf")
        tempMode = fs::status(dir / name).permissions() == (fs::perms::owner_read | fs::perms::owner_write) ? 0600 : 1;
  };
  FileFailure failure;
  ASSERT_TRUE(detail::WriteFileAtomically(In("site.dcf"), kNew, failure, 0600, detail::TempFile::Unnamed, look))
      << failure.Reason;
  EXPECT_EQ(seen, std::set<std::string>{"site.dcf"});
  EXPECT_EQ(Read(dir / "site.dcf"), "new\n");

  ASSERT_TRUE(detail::WriteFileAtomically(In("site.dcf"), kNew, failure, 0600, detail::TempFile::Hidden, look));
  ASSERT_EQ(seen.size(), 2u);
  const std::string temp = *std::next(seen.begin(), *seen.begin() == "site.dcf" ? 1 : 0);
  EXPECT_EQ(temp.rfind(".site.dcf.", 0), 0u) << temp;
  EXPECT_EQ(temp.size(), std::string(".site.dcf.XXXXXX").size());
  EXPECT_EQ(tempMode, 0600u);
  EXPECT_EQ(Entries(), std::set<std::string>{"site.dcf"});
}

// How a signal reaches a save.
enum class Sender {
  Itself,      // the saving thread raises it
  Outside,     // sent to the process while another thread runs, as the desktop program has
  OwnHandler,  // sent to the process, which has a handler of its own (as the command line has)
};

// Runs a save in a child process that receives `signal` once the bytes are
// written; returns the child's wait status. A child whose own handler saw
// the signal after the save exits with 4.
int SaveInterrupted(const std::string& path, detail::TempFile kind, int signal, Sender sender) {
  const pid_t child = ::fork();
  if (child == 0) {
    static volatile sig_atomic_t handled = 0;
    struct sigaction action {};
    action.sa_handler = sender == Sender::OwnHandler ? [](int) { handled = 1; } : SIG_DFL;
    ::sigaction(signal, &action, nullptr);  // whatever the test runner set
    if (sender == Sender::Outside)
      std::thread([] {
        for (;;) ::pause();
      }).detach();
    FileFailure failure;
    (void)detail::WriteFileAtomically(path, kNew, failure, 0600, kind, [signal, sender] {
      if (sender == Sender::Itself)
        ::raise(signal);
      else
        ::kill(::getpid(), signal);
    });
    ::_exit(handled ? 4 : 3);  // only reached when the signal did not end the child
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

TEST_F(Folder, SignalsDuringASaveLeaveNoTemporaryFile) {
  struct Case {
    int signal;
    detail::TempFile kind;
    Sender sender;
    const char* content;  // what the target holds afterwards
  } cases[] = {
      // Interrupts wait for the save to finish, then end the program, even
      // when another thread of the program would take them.
      {SIGINT, detail::TempFile::Unnamed, Sender::Itself, "new\n"},
      {SIGTERM, detail::TempFile::Hidden, Sender::Itself, "new\n"},
      {SIGHUP, detail::TempFile::Hidden, Sender::Itself, "new\n"},
      {SIGTERM, detail::TempFile::Hidden, Sender::Outside, "new\n"},
      {SIGHUP, detail::TempFile::Hidden, Sender::Outside, "new\n"},
      // A program's own handler still sees the signal, once the save is over.
      {SIGINT, detail::TempFile::Hidden, Sender::OwnHandler, "new\n"},
      // A kill cannot wait: the unnamed file vanishes with the program.
      {SIGKILL, detail::TempFile::Unnamed, Sender::Itself, "old"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(::strsignal(c.signal)) + " sender " + std::to_string(static_cast<int>(c.sender)));
    for (const std::string& name : Entries()) fs::remove(dir / name);  // one row's leftovers fail only that row
    std::ofstream(dir / "site.dcf", std::ios::binary) << "old";
    const int status = SaveInterrupted(In("site.dcf"), c.kind, c.signal, c.sender);
    if (c.sender == Sender::OwnHandler) {
      ASSERT_TRUE(WIFEXITED(status)) << status;
      EXPECT_EQ(WEXITSTATUS(status), 4);
    } else {
      ASSERT_TRUE(WIFSIGNALED(status)) << status;
      EXPECT_EQ(WTERMSIG(status), c.signal);
    }
    EXPECT_EQ(Entries(), std::set<std::string>{"site.dcf"});
    EXPECT_EQ(Read(dir / "site.dcf"), c.content);
  }
}

// ---- failures ----------------------------------------------------------------

TEST_F(Folder, AFullDiskIsReportedAndKeepsTheOldFile) {
  std::ofstream(dir / "site.dcf", std::ios::binary) << "old";
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  struct rlimit tight = old;
  tight.rlim_cur = 2;
  auto previous = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
  FileFailure failure;
  const bool saved = WriteFileAtomically(In("site.dcf"), kNew, failure);
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, previous);
  EXPECT_FALSE(saved);
  EXPECT_EQ(failure.Path, In("site.dcf"));
  EXPECT_EQ(failure.Reason, std::strerror(EFBIG));
  EXPECT_EQ(Read(dir / "site.dcf"), "old");
  EXPECT_EQ(Entries(), std::set<std::string>{"site.dcf"});
}

// A folder the user may not write to (run as an unprivileged user when the
// tests run as root, who may write anywhere).
TEST_F(Folder, AReadOnlyFolderIsReported) {
  fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(2);
    FileFailure failure;
    const bool saved = WriteFileAtomically(In("site.dcf"), kNew, failure);
    ::_exit(!saved && failure.Reason == std::strerror(EACCES) ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "no unprivileged user to run as";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_TRUE(Entries().empty());
}

// ---- the same file under two names -------------------------------------------

TEST_F(Folder, SameFileComparesFilesNotNames) {
  WriteBytes(dir / "a.dcf", 1, 'a');
  WriteBytes(dir / "b.dcf", 1, 'b');
  fs::create_hard_link(dir / "a.dcf", dir / "hard.dcf");
  fs::create_symlink("a.dcf", dir / "soft.dcf");
  fs::create_directories(dir / "sub");
  struct Case {
    std::string a, b;
    bool same;
  } cases[] = {
      {In("a.dcf"), In("a.dcf"), true},          {In("a.dcf"), In("sub/../a.dcf"), true},
      {In("a.dcf"), In("hard.dcf"), true},       {In("soft.dcf"), In("a.dcf"), true},
      {In("a.dcf"), In("b.dcf"), false},         {In("new.dcf"), In("sub/../new.dcf"), true},  // neither exists yet
      {In("new.dcf"), In("sub/new.dcf"), false}, {In("new.dcf"), In("a.dcf"), false},
  };
  for (const Case& c : cases) EXPECT_EQ(SameFile(c.a, c.b), c.same) << c.a << " " << c.b;
}

}  // namespace
}  // namespace velkor
