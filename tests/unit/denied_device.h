#pragma once
// A serial device the test may not open, as an installer's laptop has one:
// a pseudo-terminal owned by root and given to a group, opened while the
// test acts as an ordinary user. Acting as another user needs root (the
// saved user id lets the test come back); elsewhere the tests skip.

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace velkor::test {

inline bool CanActAsOtherUsers() { return ::geteuid() == 0; }

// Ids looked up by name, with Debian's numbers when the name is missing.
inline gid_t GroupId(const char* name, gid_t fallback) {
  const group* g = ::getgrnam(name);
  return g != nullptr ? g->gr_gid : fallback;
}
inline uid_t NobodyId() {
  const passwd* p = ::getpwnam("nobody");
  return p != nullptr ? p->pw_uid : 65534;
}

// The effective user and group of the process, and no supplementary groups,
// for the life of the object. Real and saved ids stay root.
class ActingAs {
 public:
  ActingAs(uid_t uid, gid_t gid) {
    const int n = ::getgroups(0, nullptr);
    groups_.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    if (n > 0) ::getgroups(n, groups_.data());
    gid_ = ::getegid();
    ok_ = ::setgroups(0, nullptr) == 0 && ::setresgid(-1, gid, -1) == 0 && ::setresuid(-1, uid, -1) == 0;
  }
  ~ActingAs() {
    // A test that cannot come back would poison every later one.
    if (::setresuid(-1, 0, -1) != 0 || ::setresgid(-1, gid_, -1) != 0 ||
        ::setgroups(groups_.size(), groups_.data()) != 0)
      std::abort();
  }
  ActingAs(const ActingAs&) = delete;
  ActingAs& operator=(const ActingAs&) = delete;
  bool ok() const { return ok_; }

 private:
  std::vector<gid_t> groups_;
  gid_t gid_ = 0;
  bool ok_ = false;
};

// A pseudo-terminal whose far end the test holds, owned by root and the given
// group with the given mode.
struct OwnedPty {
  int master = -1;
  std::string path;
  OwnedPty(gid_t group, mode_t mode) {
    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0) return;
    path = ::ptsname(master);
    if (::chown(path.c_str(), 0, group) != 0 || ::chmod(path.c_str(), mode) != 0) path.clear();
  }
  ~OwnedPty() {
    if (master >= 0) ::close(master);
  }
  OwnedPty(const OwnedPty&) = delete;
  OwnedPty& operator=(const OwnedPty&) = delete;
};

}  // namespace velkor::test
