/*
 * Turns failed opens of serial devices into Windows-1251 explanations. DeniedDevices keeps
 * failures whose error is EACCES or EPERM, once per device, and DeviceAccessOf reads each device's
 * owner, group and mode and checks the user's membership in that group. AccessDeniedNote then
 * names who may use each device. For each joinable group it either tells the user to log in again
 * or gives the usermod command. ComPortOpenErrorText and NoFreeComPortText attach this note to the
 * message for a single open or for a whole scan.
 */
#include "link/port_access.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <initializer_list>

#include "text/cp1251.h"

namespace velkor {

namespace {

// The reentrant lookups want a buffer; the usual size is a guess that grows
// until the entry fits.
template <class Entry, class Lookup>
bool LookUp(Entry& entry, std::vector<char>& buffer, Lookup lookup) {
  // Starts at 1024 bytes and doubles on ERANGE; once the buffer reaches 1 MiB, ERANGE is no longer
  // retried and the lookup counts as failed.
  buffer.resize(1024);
  for (;;) {
    Entry* found = nullptr;
    const int r = lookup(&entry, buffer.data(), buffer.size(), &found);
    if (r == ERANGE && buffer.size() < (1u << 20)) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    // found stays null when no entry exists, even though r is 0.
    return r == 0 && found != nullptr;
  }
}

std::optional<std::string> UserNameOf(uid_t uid) {
  passwd entry{};
  std::vector<char> buffer;
  if (LookUp(entry, buffer,
             [uid](passwd* e, char* b, std::size_t n, passwd** out) { return ::getpwuid_r(uid, e, b, n, out); }))
    return std::string(entry.pw_name);
  return std::nullopt;
}

// Names from the system are UTF-8; the messages are Windows-1251.
std::string Cp(const std::string& utf8) { return Utf8ToCp1251Lossy(utf8); }

std::string Concat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) out += p;
  return out;
}

}  // namespace

bool IsAccessDenied(int error) { return error == EACCES || error == EPERM; }

std::optional<DeviceAccess> DeviceAccessOf(const std::string& device, const std::string& user) {
  struct stat st {};
  if (::stat(device.c_str(), &st) != 0) return std::nullopt;
  DeviceAccess access;
  access.Device = device;
  // An owner with no passwd entry is shown by its number.
  access.OwnerUser = UserNameOf(st.st_uid).value_or(std::to_string(st.st_uid));
  // A device owned by group 0 is never offered as joinable, and the group must have both read and
  // write bits.
  access.GroupMayUse = st.st_gid != 0 && (st.st_mode & S_IRGRP) != 0 && (st.st_mode & S_IWGRP) != 0;

  group entry{};
  std::vector<char> buffer;
  const gid_t gid = st.st_gid;
  if (LookUp(entry, buffer,
             [gid](group* e, char* b, std::size_t n, group** out) { return ::getgrgid_r(gid, e, b, n, out); })) {
    access.OwnerGroup = entry.gr_name;
    // gr_mem holds supplementary members only; the primary group is matched below through the
    // account's pw_gid.
    for (char** member = entry.gr_mem; member != nullptr && *member != nullptr; ++member)
      if (user == *member) access.UserListedInGroup = true;
  } else {
    access.OwnerGroup = std::to_string(gid);
  }
  passwd account{};
  std::vector<char> accountBuffer;
  if (LookUp(account, accountBuffer,
             [&user](passwd* e, char* b, std::size_t n, passwd** out) {
               return ::getpwnam_r(user.c_str(), e, b, n, out);
             }) &&
      account.pw_gid == gid)
    access.UserListedInGroup = true;
  return access;
}

// The effective uid is the one the system checked the open against.
std::string CurrentUserName() { return UserNameOf(::geteuid()).value_or("$USER"); }

std::string AccessDeniedNote(const std::vector<DeviceAccess>& devices, std::string_view user) {
  if (devices.empty()) return {};
  // Every part begins with "\r", the messages' line break, so this leading "\r" produces the blank
  // line before the first device.
  std::string note = "\r";
  for (const DeviceAccess& d : devices) {
    note += Concat({"\rНет прав на открытие устройства "_w, Cp(d.Device),
                    d.GroupMayUse ? ": им могут пользоваться только члены группы "_w
                                  : ": им может пользоваться только пользователь "_w,
                    Cp(d.GroupMayUse ? d.OwnerGroup : d.OwnerUser), "."});
  }
  std::vector<std::string> advised;
  for (const DeviceAccess& d : devices) {
    // Devices usable only by their owner get no advice, and a group shared by several devices is
    // advised once.
    if (!d.GroupMayUse || std::find(advised.begin(), advised.end(), d.OwnerGroup) != advised.end()) continue;
    advised.push_back(d.OwnerGroup);
    const std::string group = Cp(d.OwnerGroup);
    const std::string name = Cp(std::string(user));
    // Membership already in the group database only takes effect after a new login, because the
    // running session keeps the group list it started with.
    if (d.UserListedInGroup)
      note += Concat({"\rПользователь "_w, name, " уже добавлен в группу "_w, group,
                      ": чтобы права вступили в силу, войдите в систему заново."_w});
    else
      note += Concat({"\rДобавьте пользователя "_w, name, " в группу "_w, group, " командой\r    sudo usermod -aG "_w,
                      group, " ", name, "\rи войдите в систему заново."_w});
  }
  return note;
}

std::string AccessDeniedHint(const DeviceAccess& access) {
  if (access.GroupMayUse) return Concat({"нет прав: нужна группа "_w, Cp(access.OwnerGroup)});
  return Concat({"нет прав: только для пользователя "_w, Cp(access.OwnerUser)});
}

std::vector<DeviceAccess> DeniedDevices(const std::vector<PortOpenFailure>& failures, const std::string& user) {
  std::vector<DeviceAccess> denied;
  for (const PortOpenFailure& f : failures) {
    // Failures without a device (no device for the port, or free ports in a scan) and other errors
    // are skipped.
    if (f.Device.empty() || !IsAccessDenied(f.Error)) continue;
    // Two port numbers may name one device: say it once.
    if (std::any_of(denied.begin(), denied.end(), [&f](const DeviceAccess& d) { return d.Device == f.Device; }))
      continue;
    if (auto access = DeviceAccessOf(f.Device, user)) denied.push_back(std::move(*access));
  }
  return denied;
}

std::string ComPortOpenErrorText(const FRout& port) {
  const std::string user = CurrentUserName();
  // The only failure examined is the port's most recent open failure.
  return Concat(
      {"Ошибка инициализации COM-порта"_w, AccessDeniedNote(DeniedDevices({port.LastOpenFailure}, user), user)});
}

std::string NoFreeComPortText(const ComPortScan& scan) {
  const std::string user = CurrentUserName();
  // All eight per-port failures are passed; entries for free ports are empty and drop out in
  // DeniedDevices.
  return Concat(
      {"Отсутствует свободный COM-порт в системе.\rОсвободите один из портов используемых другими\r"
       "приложениями и повторите операцию выбора порта."_w,
       AccessDeniedNote(DeniedDevices({scan.Failure.begin(), scan.Failure.end()}, user), user)});
}

}  // namespace velkor
