/*
 * Reads and writes .ROM files. ReadRomImage reads the file with a cap one byte above kRomSize and
 * copies it into the image only when its size is exactly kRomSize. ReadRomFile and WriteRomFile
 * show the program's error message around the read and the atomic save.
 */
#include "files/rom_file.h"

#include <algorithm>

namespace velkor {

RomRead ReadRomImage(const std::string& path, ImageArray& image, FileFailure& failure) {
  const auto bytes = ReadWholeFile(path, kRomSize + 1, failure);
  if (!bytes) {
    if (!failure.TooLarge) return RomRead::Unreadable;
    // The read stopped past kRomSize + 1 bytes, so the reason names the ROM size rather than the
    // read cap.
    failure.Reason = "more than " + std::to_string(kRomSize) + " bytes";
    return RomRead::WrongSize;
  }
  if (bytes->size() != kRomSize) {
    // The read succeeded, so `failure` is still empty and both fields are set here.
    failure = {path, std::to_string(bytes->size()) + " bytes, not " + std::to_string(kRomSize)};
    return RomRead::WrongSize;
  }
  std::copy(bytes->begin(), bytes->end(), image.begin());
  return RomRead::Ok;
}

bool ReadRomFile(Host& host, const std::string& path, ImageArray& image) {
  FileFailure failure;
  if (ReadRomImage(path, image, failure) == RomRead::Ok) return true;
  ShowFileError(host, "Ошибка чтения файла"_w, failure);
  return false;
}

bool WriteRomFile(Host& host, const std::string& path, const ImageArray& image) {
  FileFailure failure;
  if (WriteFileAtomically(path, std::span(image.data(), kRomSize), failure)) return true;
  ShowFileError(host, "Ошибка записи файла"_w, failure);
  return false;
}

}  // namespace velkor
