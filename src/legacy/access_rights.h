#pragma once
// The legacy panels keep no rights in a user's record: each distinct set of
// groups is stored once, as one of at most 128 access configurations, and a
// user's flags name the configuration that serves him.

#include <array>
#include <cstdint>
#include <vector>

#include "host/host.h"
#include "layout/image_map.h"
#include "model/elements.h"

namespace velkor {

// Bit (g mod 8) of byte g div 8 for the group with index g (number - 1).
using GroupMask = std::array<std::uint8_t, 16>;

// The groups a user may arm and disarm; groups without an index in the mask
// (numbers outside 1..128) are left out.
GroupMask GroupMaskOf(const TUser& user);
// The group numbers a mask allows, in ascending order.
std::vector<int> GroupNumbersOf(const GroupMask& mask);

// The configurations stored so far in the image being built, by index.
struct AccessConfigurations {
  std::vector<GroupMask> Masks;
};

inline constexpr int kAccessConfigurationsMax = 128;

// Gives the user of record `userRecord` the configuration equal to `mask`,
// storing it as the next one when none is; sets bits 0..6 of the user's
// flags to its index and returns the index. -1 after the message that
// stopped it: a 129th different mask, or a user record above 127.
[[nodiscard]] int AddRights(Host& host, ImageArray& store, AccessConfigurations& configurations, int userRecord,
                            const GroupMask& mask);

}  // namespace velkor
