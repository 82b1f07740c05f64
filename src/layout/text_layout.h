#pragma once
// The panel's display texts as one 12450-byte image: 415 records of 30
// bytes in four categories (users, groups, zones, RS-485 devices).

#include <array>
#include <cstddef>
#include <cstdint>

namespace velkor {

inline constexpr std::size_t kTextImageSize = 12450;
using TextImageArray = std::array<std::uint8_t, kTextImageSize>;

// A record: category, index within it, two parameters, then the text.
inline constexpr std::size_t kTextRecordSize = 30;
inline constexpr std::size_t kTextNameSize = 26;

struct TextCategory {
  int Code;    // byte 0 of each record
  int Offset;  // of its first record in the image
  int Records;
};
inline constexpr TextCategory kTextUsers{1, 0, 128};
inline constexpr TextCategory kTextGroups{2, 3840, 128};
inline constexpr TextCategory kTextZones{3, 7680, 128};
inline constexpr TextCategory kTextDevices{4, 11520, 31};

}  // namespace velkor
