#include "panel_protocol.h"

namespace velkor::sim {

// Bit by bit rather than through a table: the tool uses the table form, and
// the two must agree.
std::uint8_t Checksum(std::span<const std::uint8_t> bytes) {
  std::uint8_t crc = 0;
  for (std::uint8_t b : bytes) {
    crc ^= b;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) != 0 ? static_cast<std::uint8_t>((crc >> 1) ^ 0x8C) : crc >> 1;
  }
  return crc;
}

}  // namespace velkor::sim
