#pragma once
// The .ROM file: bytes 0..8063 of a panel image, raw, with nothing before or
// after them.

#include <string>

#include "files/file_io.h"
#include "host/host.h"
#include "layout/image_map.h"

namespace velkor {

enum class RomRead { Ok, Unreadable, WrongSize };

// Reads a .ROM file into bytes 0..8063 of `image`; bytes 8064..8191 keep
// what they held. Any failure leaves the image untouched and fills `failure`.
[[nodiscard]] RomRead ReadRomImage(const std::string& path, ImageArray& image, FileFailure& failure);
// The same, reporting a failure as "Ошибка чтения файла".
[[nodiscard]] bool ReadRomFile(Host& host, const std::string& path, ImageArray& image);
// Saves bytes 0..8063 as WriteFileAtomically does; "Ошибка записи файла" on
// failure.
[[nodiscard]] bool WriteRomFile(Host& host, const std::string& path, const ImageArray& image);

}  // namespace velkor
