/*
 * Opens, configures and drives a Linux serial device for a COM number. A number maps to a device
 * through an environment variable or the sorted list of serial nodes in /dev, and
 * OpenComPortDevice locks that device and sets the line. ReadComPort and WriteComPort loop over
 * non-blocking calls, using poll to wait until each call's deadline. FRout holds the descriptor
 * and the last open failure, which FoundCommPort copies for every port it tries so that callers
 * can explain refusals.
 */
#include "link/com_port.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

namespace velkor {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kReadIntervalMs = 1000;  // the longest pause between two bytes of one read

// Milliseconds left until the deadline, rounded up so that a poll never
// returns just before it.
int MillisecondsLeft(Clock::time_point deadline) {
  auto left = deadline - Clock::now();
  if (left <= Clock::duration::zero()) return 0;
  auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  // Capping at 1e9 ms keeps the value within the int that poll takes.
  return static_cast<int>(std::min<long long>(ms, 1'000'000'000));
}

// Waits for the fd to become ready or the deadline to pass. A hung-up line
// (the far end of a pseudo-terminal gone) behaves like a silent one: it makes
// the caller wait out its limit instead of spinning.
bool WaitReady(int fd, short events, Clock::time_point deadline) {
  for (;;) {
    int left = MillisecondsLeft(deadline);
    if (left <= 0) return false;
    pollfd p{fd, events, 0};
    int r = ::poll(&p, 1, left);
    if (r < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // The loop recomputes the time left from the clock, and returns false once it reaches 0,
    // rather than trusting poll's time-out alone.
    if (r == 0) continue;  // re-checked against the clock above
    if (p.revents & events) return true;
    if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) {
      std::this_thread::sleep_until(deadline);
      return false;
    }
  }
}

bool ConfigureLine(int fd) {
  termios tio{};
  if (::tcgetattr(fd, &tio) != 0) return false;
  ::cfmakeraw(&tio);
  // Clearing HUPCL keeps the modem lines up after close; CLOCAL makes the port ignore carrier
  // detect.
  tio.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS | HUPCL);
  tio.c_cflag |= CS8 | CLOCAL | CREAD;
  tio.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY | INPCK);
  // With VMIN and VTIME at 0, read returns at once with whatever is buffered, so all timing is
  // left to WaitReady.
  tio.c_cc[VMIN] = 0;
  tio.c_cc[VTIME] = 0;
  if (::cfsetispeed(&tio, B9600) != 0 || ::cfsetospeed(&tio, B9600) != 0) return false;
  if (::tcsetattr(fd, TCSANOW, &tio) != 0) return false;
  // DTR and RTS held on. A pseudo-terminal has no modem lines and says so;
  // that must not make the open fail.
  int lines = TIOCM_DTR | TIOCM_RTS;
  if (::ioctl(fd, TIOCMBIS, &lines) != 0 && errno != ENOTTY && errno != EINVAL && errno != ENOTSUP) return false;
  return true;
}

bool DeviceAnswers(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  // Any other error, such as a missing node or missing rights, counts as no device.
  if (fd < 0) return errno == EBUSY;  // in use by someone: it exists
  serial_struct info{};
  // On-board ttyS nodes exist whether or not hardware is behind them, and the driver reports
  // PORT_UNKNOWN for those without it.
  bool ok = ::ioctl(fd, TIOCGSERIAL, &info) == 0 && info.type != PORT_UNKNOWN;
  ::close(fd);
  return ok;
}

// Natural order: ttyUSB2 before ttyUSB10.
bool DeviceLess(const std::string& a, const std::string& b) {
  auto split = [](const std::string& s) {
    std::size_t i = s.size();
    while (i > 0 && s[i - 1] >= '0' && s[i - 1] <= '9') --i;
    long n = i < s.size() ? std::strtol(s.c_str() + i, nullptr, 10) : -1;
    return std::pair{s.substr(0, i), n};
  };
  return split(a) < split(b);
}

}  // namespace

FRout::~FRout() { (void)CloseComPort(*this); }

bool FRout::Read(std::span<std::uint8_t> buffer, int extra) { return ReadComPort(*this, buffer, extra); }
bool FRout::Write(std::span<const std::uint8_t> buffer, int extra) { return WriteComPort(*this, buffer, extra); }

std::vector<std::string> SerialDevicesFound() {
  std::vector<std::string> usb, acm, onboard;
  std::error_code ec;
  // If /dev cannot be listed, ec is set and no devices are returned. ttyS names need more than
  // four characters, so a bare ttyS node is left out.
  for (const auto& entry : std::filesystem::directory_iterator("/dev", ec)) {
    std::string name = entry.path().filename().string();
    if (name.rfind("ttyUSB", 0) == 0)
      usb.push_back(entry.path().string());
    else if (name.rfind("ttyACM", 0) == 0)
      acm.push_back(entry.path().string());
    else if (name.rfind("ttyS", 0) == 0 && name.size() > 4 && DeviceAnswers(entry.path().string()))
      onboard.push_back(entry.path().string());
  }
  std::vector<std::string> all;
  // Each kind is sorted on its own, so every USB adapter precedes every ACM device regardless of
  // name.
  for (auto* list : {&usb, &acm, &onboard}) {
    std::sort(list->begin(), list->end(), DeviceLess);
    all.insert(all.end(), list->begin(), list->end());
  }
  return all;
}

std::string ComPortDevice(int number) {
  if (number < kComPortFirst || number > kComPortLast) return {};
  std::string var = "VELKOR_COM" + std::to_string(number);
  if (const char* set = std::getenv(var.c_str()); set != nullptr && *set != '\0') return set;
  auto found = SerialDevicesFound();
  // A number beyond the devices found (for example 3 with two devices) gives an empty string. The
  // list is rebuilt on each call, so plugging in an adapter can shift which device a number names.
  if (static_cast<std::size_t>(number) <= found.size()) return found[static_cast<std::size_t>(number) - 1];
  return {};
}

bool OpenComPortDevice(FRout& port, const std::string& path) {
  if (port.ComPortHandle != -1 || path.empty()) return false;
  auto fail = [&](int error) {
    port.LastOpenFailure = {path, error};
    return false;
  };
  // O_NONBLOCK keeps open from waiting for a carrier and makes read and write return EAGAIN, which
  // the loops hand to WaitReady.
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return fail(errno);
  // Two locks: flock keeps out programs that ask politely, TIOCEXCL refuses
  // any further open of the device.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !::isatty(fd)) {
    // errno comes from flock, or from isatty when the node is not a terminal; flock fails at once
    // when another process holds the lock.
    const int error = errno;
    ::close(fd);
    return fail(error);
  }
  // A failed TIOCEXCL does not stop the open; only the flock is required.
  bool exclusive = ::ioctl(fd, TIOCEXCL) == 0;
  if (!ConfigureLine(fd)) {
    // errno is saved before the cleanup calls can overwrite it.
    const int error = errno;
    if (exclusive) ::ioctl(fd, TIOCNXCL);
    ::close(fd);
    return fail(error);
  }
  port.ComPortHandle = fd;
  port.DevicePath = path;
  port.LastOpenFailure = {};
  return true;
}

bool OpenComPort(FRout& port) {
  if (port.ComPortHandle != -1) return false;
  if (port.ComPortNumber < kComPortFirst || port.ComPortNumber > kComPortLast) return false;
  const std::string device = ComPortDevice(port.ComPortNumber);
  if (device.empty()) {
    // ENODEV is recorded with no device path, and DeniedDevices skips such entries.
    port.LastOpenFailure = {{}, ENODEV};
    return false;
  }
  return OpenComPortDevice(port, device);
}

bool CloseComPort(FRout& port) {
  if (port.ComPortHandle == -1) return true;
  ::ioctl(port.ComPortHandle, TIOCNXCL);
  // An EINTR from close still counts as closed, and the handle is reset.
  if (::close(port.ComPortHandle) != 0 && errno != EINTR) return false;
  port.ComPortHandle = -1;
  port.DevicePath.clear();
  return true;
}

bool ReadComPort(FRout& port, std::span<std::uint8_t> buffer, int extra) {
  // The deadline covers the whole call: count 4 with extra 10 gives (4 + 10) * (4 + 1) = 70 ms for
  // all bytes.
  const auto deadline = Clock::now() + std::chrono::milliseconds(CallTimeLimitMs(buffer.size(), extra));
  if (port.ComPortHandle == -1) return false;
  std::size_t got = 0;
  auto until = deadline;
  while (got < buffer.size()) {
    ssize_t n = ::read(port.ComPortHandle, buffer.data() + got, buffer.size() - got);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
      // Once bytes flow, a gap longer than the interval limit ends the read.
      until = std::min(deadline, Clock::now() + std::chrono::milliseconds(kReadIntervalMs));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // EIO is handled like EAGAIN because a pseudo-terminal whose other end has closed reports it;
    // WaitReady then waits out the limit.
    if (n < 0 && errno != EAGAIN && errno != EIO) return false;
    if (!WaitReady(port.ComPortHandle, POLLIN, until)) return false;
  }
  return true;
}

bool WriteComPort(FRout& port, std::span<const std::uint8_t> buffer, int extra) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(CallTimeLimitMs(buffer.size(), extra));
  if (port.ComPortHandle == -1) return false;
  std::size_t put = 0;
  while (put < buffer.size()) {
    ssize_t n = ::write(port.ComPortHandle, buffer.data() + put, buffer.size() - put);
    if (n > 0) {
      put += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) return false;
    // Writes have no gap limit; only the call's deadline bounds them.
    if (!WaitReady(port.ComPortHandle, POLLOUT, deadline)) return false;
  }
  return true;
}

bool FoundCommPort(FRout& port, ComPortScan& scan) {
  int lastFree = -1;
  for (int n = kComPortFirst; n <= kComPortLast; ++n) {
    port.ComPortNumber = n;
    bool free = OpenComPort(port);
    // Ports are numbered from 1, so port n lives at index n - 1.
    scan.Free[static_cast<std::size_t>(n - 1)] = free;
    scan.Failure[static_cast<std::size_t>(n - 1)] = free ? PortOpenFailure{} : port.LastOpenFailure;
    if (free) {
      lastFree = n;
      (void)CloseComPort(port);  // it was only tried
    }
  }
  // Every free port overwrites lastFree, so the highest one wins.
  port.ComPortNumber = lastFree;
  return lastFree != -1;
}

int ParseComPortName(const std::string& name) {
  if (name.size() != 4) return 0;
  // Only ASCII letters are folded; adding 32 maps 'A'..'Z' to 'a'..'z'.
  auto lower = [](char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); };
  if (lower(name[0]) != 'c' || lower(name[1]) != 'o' || lower(name[2]) != 'm') return 0;
  // Only one digit is accepted, 1..8, matching kComPortFirst..kComPortLast.
  if (name[3] < '1' || name[3] > '8') return 0;
  return name[3] - '0';
}

}  // namespace velkor
