#pragma once
// Telling the user why a serial device is not theirs to open. On Debian a
// USB serial adapter belongs to the group dialout; a user outside it gets
// "permission denied" and needs to hear which group to join and how.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "link/com_port.h"

namespace velkor {

// Who may open a device, and where the current user stands.
struct DeviceAccess {
  std::string Device;
  std::string OwnerUser;
  std::string OwnerGroup;
  // The group has read and write rights and is not the administrators'
  // own, so joining it is the remedy.
  bool GroupMayUse = false;
  // The user is listed in that group already; the running session just
  // does not carry it yet.
  bool UserListedInGroup = false;
};

// True for the errors that mean the device is there but not ours to open.
bool IsAccessDenied(int error);

// The owner, group and rights of a device, seen by the user `user`;
// nullopt when the device cannot be examined.
std::optional<DeviceAccess> DeviceAccessOf(const std::string& device, const std::string& user);

// The login name of the running program's user, or "$USER" when it has none.
std::string CurrentUserName();

// The lines that follow a port message when devices were refused for lack of
// permission, in Windows-1251 and starting with a blank line; empty for no
// devices. Each device is named with who may use it; each group the user may
// join is named once, with the command that adds `user` to it.
std::string AccessDeniedNote(const std::vector<DeviceAccess>& devices, std::string_view user);

// A few words for the port button of a refused device: who may use it.
std::string AccessDeniedHint(const DeviceAccess& access);

// The access of the device behind each failure that was a refusal.
std::vector<DeviceAccess> DeniedDevices(const std::vector<PortOpenFailure>& failures, const std::string& user);

// "Ошибка инициализации COM-порта", and why when the device refused us.
std::string ComPortOpenErrorText(const FRout& port);

// The warning of a scan that found no free port, and why for each device
// that refused us.
std::string NoFreeComPortText(const ComPortScan& scan);

}  // namespace velkor
