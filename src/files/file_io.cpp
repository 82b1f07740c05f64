#include "files/file_io.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>

namespace velkor {

namespace {

class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  void Reset(int fd) {
    Close();
    fd_ = fd;
  }
  // Closes now, reporting what close says (a write error can surface here).
  bool Close() {
    const int fd = fd_;
    fd_ = -1;
    return fd < 0 || ::close(fd) == 0;
  }

 private:
  int fd_;
};

// The signals that end a program from the terminal or the session.
constexpr std::array<int, 3> kTerminationSignals = {SIGINT, SIGTERM, SIGHUP};

// Which of them arrived while a save held them back. A signal handler can
// report only through such a flag.
volatile sig_atomic_t gHeldBack[kTerminationSignals.size()] = {};

void HoldBack(int signal) {
  for (std::size_t i = 0; i < kTerminationSignals.size(); ++i)
    if (kTerminationSignals[i] == signal) gHeldBack[i] = 1;
}

// Holds back the signals that end a program, so that a save is either not
// begun or complete with its temporary file gone when they take effect.
// The handler is the process's, not a thread's mask: a program with other
// threads (the desktop program has several) would otherwise be ended by
// whichever thread the signal happens to reach. Afterwards each signal that
// came is sent again, to the program's own handler or its default action.
class TerminationSignalsDeferred {
 public:
  TerminationSignalsDeferred() : lock_(SavesInTurn()) {
    struct sigaction action {};
    action.sa_handler = HoldBack;
    action.sa_flags = SA_RESTART;
    ::sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kTerminationSignals.size(); ++i) {
      gHeldBack[i] = 0;
      ::sigaction(kTerminationSignals[i], &action, &old_[i]);
    }
  }
  ~TerminationSignalsDeferred() {
    for (std::size_t i = 0; i < kTerminationSignals.size(); ++i) ::sigaction(kTerminationSignals[i], &old_[i], nullptr);
    for (std::size_t i = 0; i < kTerminationSignals.size(); ++i) {
      if (gHeldBack[i] == 0) continue;
      gHeldBack[i] = 0;
      ::kill(::getpid(), kTerminationSignals[i]);
    }
  }
  TerminationSignalsDeferred(const TerminationSignalsDeferred&) = delete;
  TerminationSignalsDeferred& operator=(const TerminationSignalsDeferred&) = delete;

 private:
  // Two saves at once would each put back the other's handler.
  static std::mutex& SavesInTurn() {
    static std::mutex saves;
    return saves;
  }
  std::lock_guard<std::mutex> lock_;
  std::array<struct sigaction, kTerminationSignals.size()> old_{};
};

std::string SystemReason(int error) { return std::strerror(error); }

bool Fail(FileFailure& failure, const std::string& path, std::string reason) {
  failure = {path, std::move(reason)};
  return false;
}

std::string NotRegularReason(mode_t mode) {
  return S_ISDIR(mode) ? SystemReason(EISDIR) : std::string("not a regular file");
}

// ".NAME.XXXXXX" with six random letters and digits, in `folder`.
std::string HiddenTempName(const std::string& folder, const std::string& name) {
  static constexpr char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device random;
  std::string out = folder + "/." + name + ".";
  for (int i = 0; i < 6; ++i) out += kChars[random() % (sizeof kChars - 1)];
  return out;
}

bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The file a save replaces: the target itself, or the file a symbolic link
// names. Refuses an existing target that is no regular file.
bool SaveTarget(const std::string& path, std::string& target, FileFailure& failure) {
  if (path.empty() || path.back() == '/') return Fail(failure, path, "no file name");
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    if (errno != ENOENT) return Fail(failure, path, SystemReason(errno));
    target = path;  // a new file (or a link to nothing, which the save replaces)
    return true;
  }
  if (!S_ISREG(st.st_mode)) return Fail(failure, path, NotRegularReason(st.st_mode));
  struct stat own {};
  if (::lstat(path.c_str(), &own) == 0 && S_ISLNK(own.st_mode)) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) return Fail(failure, path, SystemReason(errno));
    target = resolved;
    return true;
  }
  target = path;
  return true;
}

void SyncFolder(const std::string& folder) {
  Fd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0) ::fsync(fd.get());  // the rename is durable once this returns
}

bool UnnamedUnsupported(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

}  // namespace

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path, std::size_t maxSize,
                                                       FileFailure& failure) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    Fail(failure, path, SystemReason(errno));
    return std::nullopt;
  }
  if (!S_ISREG(st.st_mode)) {
    Fail(failure, path, NotRegularReason(st.st_mode));
    return std::nullopt;
  }
  // Without blocking: the name may have become a FIFO since the look above.
  Fd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (fd.get() < 0) {
    Fail(failure, path, SystemReason(errno));
    return std::nullopt;
  }
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    Fail(failure, path, NotRegularReason(st.st_mode));
    return std::nullopt;
  }
  std::vector<std::uint8_t> out;
  std::uint8_t buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(failure, path, SystemReason(errno));
      return std::nullopt;
    }
    if (n == 0) break;
    out.insert(out.end(), buf, buf + n);
    if (out.size() > maxSize) {
      Fail(failure, path, "larger than " + std::to_string(maxSize) + " bytes");
      failure.TooLarge = true;
      return std::nullopt;
    }
  }
  return out;
}

namespace detail {

bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, FileFailure& failure,
                         unsigned mode, TempFile kind, const std::function<void()>& beforeNaming) {
  std::string target;
  if (!SaveTarget(path, target, failure)) return false;
  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);

  const TerminationSignalsDeferred deferred;
  std::string temp;  // the temporary file's name, once it has one
  auto fail = [&](int error) {
    if (!temp.empty()) ::unlink(temp.c_str());
    return Fail(failure, path, SystemReason(error));
  };

  Fd fd;
  if (kind == TempFile::Unnamed) {
    fd.Reset(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, static_cast<mode_t>(mode)));
    if (fd.get() < 0) {
      if (UnnamedUnsupported(errno)) return Fail(failure, path, std::string(kNoUnnamedFiles));
      return fail(errno);
    }
  } else {
    for (int attempt = 0; fd.get() < 0; ++attempt) {
      temp = HiddenTempName(folder, name);
      fd.Reset(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode)));
      if (fd.get() >= 0) break;
      const int error = errno;
      temp.clear();
      if (error != EEXIST || attempt >= 100) return fail(error);
    }
  }
  if (::fchmod(fd.get(), static_cast<mode_t>(mode)) != 0 || !WriteAll(fd.get(), bytes) || ::fsync(fd.get()) != 0)
    return fail(errno);
  if (beforeNaming) beforeNaming();

  if (kind == TempFile::Unnamed) {
    // The file gets a name only now, complete, just before the rename.
    const std::string self = "/proc/self/fd/" + std::to_string(fd.get());
    for (int attempt = 0;; ++attempt) {
      temp = HiddenTempName(folder, name);
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0) break;
      const int error = errno;
      temp.clear();
      if (error != EEXIST || attempt >= 100) return fail(error);
    }
  }
  if (!fd.Close()) return fail(errno);
  if (::rename(temp.c_str(), target.c_str()) != 0) return fail(errno);
  temp.clear();
  SyncFolder(folder);
  return true;
}

}  // namespace detail

bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, FileFailure& failure,
                         unsigned mode) {
  if (detail::WriteFileAtomically(path, bytes, failure, mode, detail::TempFile::Unnamed, {})) return true;
  if (failure.Reason != detail::kNoUnnamedFiles) return false;
  return detail::WriteFileAtomically(path, bytes, failure, mode, detail::TempFile::Hidden, {});
}

bool WriteTextFile(const std::string& path, const std::vector<std::string>& lines, FileFailure& failure) {
  std::size_t size = 0;
  for (const auto& l : lines) size += l.size() + 2;
  std::vector<std::uint8_t> bytes;
  bytes.reserve(size);
  for (const auto& l : lines) {
    bytes.insert(bytes.end(), l.begin(), l.end());
    bytes.push_back('\r');
    bytes.push_back('\n');
  }
  return WriteFileAtomically(path, bytes, failure);
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat sa {
  }, sb{};
  const bool hasA = ::stat(a.c_str(), &sa) == 0;
  const bool hasB = ::stat(b.c_str(), &sb) == 0;
  if (hasA && hasB) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  if (hasA || hasB) return false;
  // Neither exists: the same name in the same folder.
  auto split = [](const std::string& p) {
    const std::size_t slash = p.rfind('/');
    return std::pair(slash == std::string::npos ? std::string(".")
                     : slash == 0               ? std::string("/")
                                                : p.substr(0, slash),
                     slash == std::string::npos ? p : p.substr(slash + 1));
  };
  const auto [folderA, nameA] = split(a);
  const auto [folderB, nameB] = split(b);
  if (nameA != nameB) return false;
  struct stat da {
  }, db{};
  if (::stat(folderA.c_str(), &da) != 0 || ::stat(folderB.c_str(), &db) != 0) return folderA == folderB;
  return da.st_dev == db.st_dev && da.st_ino == db.st_ino;
}

void ShowFileError(Host& host, std::string_view text, const FileFailure& failure) {
  host.FileError(text, failure.Path, failure.Reason, false);
}

void ShowExportError(Host& host, const FileFailure& failure) {
  host.FileError("Ошибка записи файла"_w, failure.Path, failure.Reason, true);
}

}  // namespace velkor
