/*
 * Builds the legacy access data. A user's groups become a 16-byte bit mask, and AddRights stores
 * each distinct mask once in the access section and writes its index into the user's flags.
 * AccessConfigurations remembers the masks already written, so one instance must accompany the
 * same image through every call.
 */
#include "legacy/access_rights.h"

#include <algorithm>

#include "layout/image_fields.h"
#include "text/cp1251.h"

namespace velkor {

GroupMask GroupMaskOf(const TUser& user) {
  GroupMask mask{};
  for (const TGroup* g : user.Groups) {
    if (!g || g->Number < 1 || g->Number > 128) continue;
    const int index = g->Number - 1;
    // Group 10, for example, has index 9 and sets bit 1 of byte 1.
    mask[static_cast<std::size_t>(index / 8)] |= static_cast<std::uint8_t>(1u << (index % 8));
  }
  return mask;
}

std::vector<int> GroupNumbersOf(const GroupMask& mask) {
  std::vector<int> numbers;
  for (int g = 0; g < 128; ++g)
    if (mask[static_cast<std::size_t>(g / 8)] & (1u << (g % 8))) numbers.push_back(g + 1);
  return numbers;
}

int AddRights(Host& host, ImageArray& store, AccessConfigurations& configurations, int userRecord,
              const GroupMask& mask) {
  if (userRecord < 0 || userRecord > 127) {
    ShowConversionError(host, "Ошибка добавления пользователя"_w);
    return -1;
  }
  auto& masks = configurations.Masks;
  // An equal stored mask is reused; when none matches, index equals the count stored, which is the
  // next free slot.
  int index = static_cast<int>(std::find(masks.begin(), masks.end(), mask) - masks.begin());
  if (index == static_cast<int>(masks.size())) {
    if (index >= kAccessConfigurationsMax) {
      ShowConversionError(host, "Превышение количества вариантов полномочий пользователей"_w);
      return -1;
    }
    for (int b = 0; b < AccessField::Rights.Size; ++b)
      if (!FlashStore(host, store, Variant::Legacy, AccessField::Rights, index, mask[static_cast<std::size_t>(b)], b))
        return -1;
    masks.push_back(mask);
  }
  const std::uint8_t flags = FlashRead(host, store, Variant::Legacy, UserField::Flags, userRecord);
  // Bit 7 of the flags is kept, and an index of at most 127 fills bits 0..6.
  if (!FlashStore(host, store, Variant::Legacy, UserField::Flags, userRecord,
                  static_cast<std::uint8_t>((flags & 0x80) | index)))
    return -1;
  return index;
}

}  // namespace velkor
