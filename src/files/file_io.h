#pragma once
// Reading whole files and saving them so that no data is ever lost: only
// regular files are read or replaced, a save is complete on disk before it
// takes the target's name, and a save that stops half-way leaves nothing
// readable behind.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"

namespace velkor {

// Why a file could not be read or written.
struct FileFailure {
  std::string Path;       // the file as the caller named it
  std::string Reason;     // the system's words where it gave them, else ours
  bool TooLarge = false;  // read whole, it would be larger than allowed
};

// The bytes of a regular file; nullopt (and `failure` filled) when it cannot
// be opened or read, is no regular file (a FIFO, device, socket or folder is
// refused at once, without waiting on it), or holds more than maxSize bytes.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path, std::size_t maxSize,
                                                                     FileFailure& failure);

// Saves `bytes` as `path`: written and synced under no name (or, where the
// file system cannot do that, under a hidden ".NAME.XXXXXX" in the same
// folder), then renamed over the target, with `mode` (0600 by default: the
// files hold PIN codes). A symbolic link is followed, so the file it names
// is replaced and the link stays. An existing target that is no regular
// file is refused. SIGINT, SIGTERM and SIGHUP wait until the save is over.
// On failure the target is as it was and no temporary file is left.
[[nodiscard]] bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                                       FileFailure& failure, unsigned mode = 0600);

// The lines, each followed by CR LF, saved as WriteFileAtomically does.
[[nodiscard]] bool WriteTextFile(const std::string& path, const std::vector<std::string>& lines, FileFailure& failure);

// True when both names reach one file (same device and inode, so links
// count), or, for names of files that do not exist yet, when both would
// create the same file.
[[nodiscard]] bool SameFile(const std::string& a, const std::string& b);

// Reports a file failure with one of the message texts of the program
// ("Ошибка чтения файла", "Ошибка записи файла"): the box shows that text;
// a host that can say more adds the file and the reason.
void ShowFileError(Host& host, std::string_view text, const FileFailure& failure);
// Reports an export file that could not be written: the box names the file.
void ShowExportError(Host& host, const FileFailure& failure);

namespace detail {

enum class TempFile { Unnamed, Hidden };

// WriteFileAtomically with the kind of temporary file chosen, and a hook run
// once the bytes are synced, before the temporary file gets any name (so a
// test can stop the save there). An Unnamed save on a file system without
// unnamed files fails with the reason "unnamed files not supported".
[[nodiscard]] bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                                       FileFailure& failure, unsigned mode, TempFile kind,
                                       const std::function<void()>& beforeNaming);

inline constexpr std::string_view kNoUnnamedFiles = "unnamed files not supported";

}  // namespace detail

}  // namespace velkor
