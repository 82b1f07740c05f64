#pragma once
// The .ROM file: the image's bytes 0..8063, raw.

#include <string>

#include "host/host.h"
#include "layout/image_map.h"

namespace velkor {

// Writes bytes 0..8063 as a .ROM file (mode 0600, replacing an older file
// only once the new one is complete); "Ошибка записи файла" on failure.
[[nodiscard]] bool WriteRomFile(Host& host, const std::string& path, const ImageArray& image);
// Reads a .ROM file of exactly 8064 bytes into bytes 0..8063; any other file
// gives "Ошибка чтения файла" and leaves the image untouched.
[[nodiscard]] bool ReadRomFile(Host& host, const std::string& path, ImageArray& image);

}  // namespace velkor
