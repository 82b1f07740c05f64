// Why a serial device refused the user, and what the messages say about it.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "denied_device.h"
#include "link/com_port.h"
#include "link/port_access.h"
#include "text/cp1251.h"

namespace velkor {
namespace {

using test::ActingAs;
using test::OwnedPty;

// The messages are built in CP1251, so they are converted to UTF-8 before being compared with this
// file's literals.
std::string Utf8(const std::string& cp1251) { return Cp1251ToUtf8(cp1251); }

// Judging by the expected notes, the first flag marks a device whose group grants rights. The
// second flag marks a user already listed in that group.
TEST(PortAccess, NoteNamesWhoMayUseEachDeviceAndHowToJoinItsGroup) {
  const DeviceAccess usb0{"/dev/ttyUSB0", "root", "dialout", true, false};
  const DeviceAccess usb1{"/dev/ttyUSB1", "root", "dialout", true, false};
  const DeviceAccess joined{"/dev/ttyACM0", "root", "plugdev", true, true};
  const DeviceAccess ownerOnly{"/dev/ttyS0", "root", "root", false, false};
  struct Case {
    const char* name;
    std::vector<DeviceAccess> devices;
    std::string expected;
  };
  // A non-empty note begins with two carriage returns. Each refused device gets its own line, but
  // advice for one group is given once, after all its devices. An empty list gives an empty note.
  const std::vector<Case> cases = {
      {"nothing refused", {}, ""},
      {"group to join",
       {usb0},
       "\r\rНет прав на открытие устройства /dev/ttyUSB0: им могут пользоваться только члены группы dialout."
       "\rДобавьте пользователя ivan в группу dialout командой\r    sudo usermod -aG dialout ivan"
       "\rи войдите в систему заново."},
      {"two devices of one group: one advice",
       {usb0, usb1},
       "\r\rНет прав на открытие устройства /dev/ttyUSB0: им могут пользоваться только члены группы dialout."
       "\rНет прав на открытие устройства /dev/ttyUSB1: им могут пользоваться только члены группы dialout."
       "\rДобавьте пользователя ivan в группу dialout командой\r    sudo usermod -aG dialout ivan"
       "\rи войдите в систему заново."},
      {"added to the group, session older",
       {joined},
       "\r\rНет прав на открытие устройства /dev/ttyACM0: им могут пользоваться только члены группы plugdev."
       "\rПользователь ivan уже добавлен в группу plugdev: чтобы права вступили в силу, войдите в систему заново."},
      {"no group gives rights",
       {ownerOnly},
       "\r\rНет прав на открытие устройства /dev/ttyS0: им может пользоваться только пользователь root."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Utf8(AccessDeniedNote(c.devices, "ivan")), c.expected);
  }
  // The one-line hint names the group that is needed, or the owning user when no group grants
  // rights.
  EXPECT_EQ(Utf8(AccessDeniedHint(usb0)), "нет прав: нужна группа dialout");
  EXPECT_EQ(Utf8(AccessDeniedHint(ownerOnly)), "нет прав: только для пользователя root");
  // Only a refusal is explained: a missing or busy device is not ours to judge.
  EXPECT_TRUE(IsAccessDenied(EACCES));
  EXPECT_TRUE(IsAccessDenied(EPERM));
  for (int other : {0, ENOENT, EBUSY, EWOULDBLOCK, ENOTTY, ENODEV}) EXPECT_FALSE(IsAccessDenied(other)) << other;
}

// The note for a refused open is appended directly after this text.
const char* const kOpenError = "Ошибка инициализации COM-порта";

TEST(PortAccess, RefusedDeviceIsExplainedWhenOpenedAsAnOrdinaryUser) {
  // Switching to the unprivileged user needs root, so without it the test is skipped.
  if (!test::CanActAsOtherUsers()) GTEST_SKIP() << "acting as another user needs root";
  const gid_t dialout = test::GroupId("dialout", 20);
  const gid_t nogroup = test::GroupId("nogroup", 65534);
  struct Case {
    const char* name;
    gid_t deviceGroup;
    mode_t mode;
    gid_t actingGroup;
    int error;  // of the open; 0 when it opens
    std::string note;
  };
  // Acting group 0 drops the session's own group while the user database still lists it. This
  // yields the note about logging in again. Mode 0666 lets the open succeed, with error 0.
  const std::vector<Case> cases = {
      {"group dialout", dialout, 0660, nogroup, EACCES,
       "\r\rНет прав на открытие устройства @: им могут пользоваться только члены группы dialout."
       "\rДобавьте пользователя nobody в группу dialout командой\r    sudo usermod -aG dialout nobody"
       "\rи войдите в систему заново."},
      // nobody's own group in the user database, which this session left.
      {"listed in the group", nogroup, 0660, 0, EACCES,
       "\r\rНет прав на открытие устройства @: им могут пользоваться только члены группы nogroup."
       "\rПользователь nobody уже добавлен в группу nogroup: чтобы права вступили в силу, войдите в систему "
       "заново."},
      {"owner only", dialout, 0600, nogroup, EACCES,
       "\r\rНет прав на открытие устройства @: им может пользоваться только пользователь root."},
      {"open to all", dialout, 0666, nogroup, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OwnedPty pty(c.deviceGroup, c.mode);
    ASSERT_FALSE(pty.path.empty());
    std::string note = c.note;
    // The pty path is known only once the pty exists, so '@' in the expected note is replaced with
    // it.
    if (auto at = note.find('@'); at != std::string::npos) note.replace(at, 1, pty.path);

    FRout port;
    // A stale failure is preset so the test shows each open overwrites it: success clears both
    // fields, and a refusal records the pty path and its error.
    port.LastOpenFailure = {"/dev/stale", EIO};
    // The switch to the other user lasts for this scope and is checked before any open is tried.
    ActingAs user(test::NobodyId(), c.actingGroup);
    ASSERT_TRUE(user.ok());
    EXPECT_EQ(OpenComPortDevice(port, pty.path), c.error == 0);
    EXPECT_EQ(port.LastOpenFailure.Error, c.error);
    EXPECT_EQ(port.LastOpenFailure.Device, c.error == 0 ? "" : pty.path);
    if (c.error != 0) {
      EXPECT_EQ(Utf8(ComPortOpenErrorText(port)), kOpenError + note);
    }
  }
}

TEST(PortAccess, ScanWithoutFreePortsExplainsEachRefusedDeviceOnce) {
  if (!test::CanActAsOtherUsers()) GTEST_SKIP() << "acting as another user needs root";
  // One pty refuses the user. The other is open to all, but it is held open below so the scan
  // finds it busy.
  OwnedPty denied(test::GroupId("dialout", 20), 0660);
  OwnedPty busy(test::GroupId("dialout", 20), 0666);
  ASSERT_FALSE(denied.path.empty());
  ASSERT_FALSE(busy.path.empty());
  FRout holder;
  // The holder opens the device before the user switch and keeps it open for the whole scan.
  ASSERT_TRUE(OpenComPortDevice(holder, busy.path));
  for (int n = 1; n <= 8; ++n) {
    const std::string device = n <= 2 ? denied.path : n == 3 ? busy.path : "/nonexistent/tty" + std::to_string(n);
    ::setenv(("VELKOR_COM" + std::to_string(n)).c_str(), device.c_str(), 1);
  }
  {
    ActingAs user(test::NobodyId(), test::GroupId("nogroup", 65534));
    ASSERT_TRUE(user.ok());
    FRout port;
    ComPortScan scan;
    EXPECT_FALSE(FoundCommPort(port, scan));
    // Failure is indexed from 0, so entries 0 and 2 are slots 1 and 3.
    EXPECT_EQ(scan.Failure[0].Error, EACCES);
    EXPECT_EQ(scan.Failure[2].Device, busy.path);
    // The refused pty fills two slots, yet its note and the advice to join dialout appear once.
    EXPECT_EQ(Utf8(NoFreeComPortText(scan)),
              "Отсутствует свободный COM-порт в системе.\rОсвободите один из портов используемых другими\r"
              "приложениями и повторите операцию выбора порта.\r\rНет прав на открытие устройства " +
                  denied.path +
                  ": им могут пользоваться только члены группы dialout.\rДобавьте пользователя nobody в группу "
                  "dialout командой\r    sudo usermod -aG dialout nobody\rи войдите в систему заново.");
    // Opening slot 3 alone fails because the device is busy, so the error text carries no note.
    port.ComPortNumber = 3;
    EXPECT_FALSE(OpenComPort(port));
    EXPECT_EQ(Utf8(ComPortOpenErrorText(port)), kOpenError);  // busy, not refused
  }
  // Unsetting the slot variables keeps the mappings from reaching later tests.
  for (int n = 1; n <= 8; ++n) ::unsetenv(("VELKOR_COM" + std::to_string(n)).c_str());
}

}  // namespace
}  // namespace velkor
