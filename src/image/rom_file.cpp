/*
 * Saves and loads the panel image as a raw .ROM file of exactly kRomSize bytes, showing an error
 * box when either fails.
 */
#include "image/rom_file.h"

#include <algorithm>

#include "files/file_io.h"
#include "text/cp1251.h"

namespace velkor {

bool WriteRomFile(Host& host, const std::string& path, const ImageArray& image) {
  if (!WriteFileAtomically(path, std::span(image.data(), kRomSize))) {
    ShowError(host, "Ошибка записи файла"_w);
    return false;
  }
  return true;
}

bool ReadRomFile(Host& host, const std::string& path, ImageArray& image) {
  // Reading at most one byte past kRomSize lets a longer file fail the size test instead of being
  // cut short.
  auto bytes = ReadWholeFile(path, kRomSize + 1);
  if (!bytes || bytes->size() != kRomSize) {
    ShowError(host, "Ошибка чтения файла"_w);
    return false;
  }
  std::copy(bytes->begin(), bytes->end(), image.begin());
  return true;
}

}  // namespace velkor
