/*
 * Tests the image checksum, the byte addresses of each section's records in both layouts, the
 * bounds checks of FlashStore and FlashRead with their messages, and the check byte. Offsets from
 * ImageOffset feed FlashStore and FlashRead, and the sections they cover end at 7844. ImageCheckOk
 * accepts an image whose CRC matches either the current or the old check-byte position.
 */
#include <gtest/gtest.h>

#include "host/scripted_host.h"
#include "layout/image_map.h"
#include "text/cp1251.h"

namespace velkor {
namespace {

TEST(Crc8, MaximCheckValue) {
  const std::string text = "123456789";
  std::vector<std::uint8_t> bytes(text.begin(), text.end());
  EXPECT_EQ(Crc8(bytes), 0xA1);
  // A message followed by its own CRC always checks to zero.
  bytes.push_back(0xA1);
  EXPECT_EQ(Crc8(bytes), 0);
  EXPECT_EQ(Crc8({}), 0);
}

TEST(ImageMap, Addresses) {
  // Adapter records are 22 bytes from 3072: 3072 + 33 × 22 + 21 = 3819.
  EXPECT_EQ(ImageOffset(Variant::Current, SectionAdapters, 33, 21), 3819);
  EXPECT_EQ(ImageOffset(Variant::Current, SectionUsers, 127, 28), 7843);
  EXPECT_EQ(ImageOffset(Variant::Current, SectionPanel, 0, 127), 127);
  EXPECT_EQ(ImageOffset(Variant::Current, SectionModules, 2, 7), 4131);
  // The same byte that FlashRead of section 9 returns below.
  EXPECT_EQ(ImageOffset(Variant::Current, 0x89, 0, 0), 4132);
  // A record past 127, a byte past the record size, or a section the variant lacks gives -1.
  EXPECT_EQ(ImageOffset(Variant::Current, SectionUsers, 128, 0), -1);
  EXPECT_EQ(ImageOffset(Variant::Current, SectionAdapters, 0, 22), -1);
  EXPECT_EQ(ImageOffset(Variant::Current, SectionAccess, 0, 0), -1);
  EXPECT_EQ(ImageOffset(Variant::Legacy, SectionUsers, 127, 12), 5795);
  EXPECT_EQ(ImageOffset(Variant::Legacy, SectionAccess, 127, 15), 7843);
  // The sections follow each other without gaps.
  for (Variant v : {Variant::Current, Variant::Legacy}) {
    int next = 0;
    // Each section must start where the previous one ends.
    for (int s = 0; s < SectionCount(v); ++s) {
      const SectionLayout* layout = SectionOf(v, s);
      ASSERT_NE(layout, nullptr);
      EXPECT_EQ(layout->Base, next) << s;
      next = layout->Base + layout->RecordSize * layout->Records;
    }
    EXPECT_EQ(next, 7844);
  }
}

TEST(FlashStore, RefusesBadIndexesWithItsMessage) {
  ScriptedHost host;
  ImageArray store{};
  EXPECT_FALSE(FlashStore(host, store, Variant::Current, 9, 128, 0, 1));
  EXPECT_FALSE(FlashStore(host, store, Variant::Current, 4, 0, 22, 1));
  EXPECT_FALSE(FlashStore(host, store, Variant::Current, 10, 0, 0, 1));
  // Refused stores write nothing and post one message each.
  EXPECT_EQ(store, ImageArray{});
  ASSERT_EQ(host.messages().size(), 3u);
  for (const auto& m : host.messages()) {
    EXPECT_EQ(m.icon, MessageIcon::Error);
    EXPECT_EQ(m.title, std::string("Ошибка конвертирования базы данных"_w));
    EXPECT_EQ(m.text, std::string("Ошибка номера записи или размера структуры при записи FLASH"_w));
  }

  EXPECT_TRUE(FlashStore(host, store, Variant::Current, 0x89, 0, 0, 0x5A));
  EXPECT_EQ(store[4132], 0x5A);
  EXPECT_EQ(FlashRead(host, store, Variant::Current, 9, 0, 0), 0x5A);
  EXPECT_TRUE(FlashStore(host, store, Variant::Legacy, 10, 1, 0, 7));
  // From the arithmetic above, this section's records are 16 bytes from 5796.
  EXPECT_EQ(store[5796 + 16], 7);

  store[0] = 9;
  // An out-of-range read returns 0, not the stored byte.
  EXPECT_EQ(FlashRead(host, store, Variant::Current, 0, 1, 0), 0);
  EXPECT_EQ(host.messages().back().text, std::string("Ошибка номера записи или размера структуры при чтении FLASH"_w));
}

TEST(ImageCheck, AcceptsEitherLayout) {
  ImageArray image{};
  for (std::size_t i = 0; i < image.size(); ++i) image[i] = static_cast<std::uint8_t>(i * 7 + 3);
  SetImageCheckByte(image);
  EXPECT_TRUE(ImageCheckOk(image));
  // The old-layout CRC fails here, so the image passed on the current layout alone.
  EXPECT_NE(Crc8(std::span(image.data(), kOldCheckByte + 1)), 0);  // only the new layout checks

  ImageArray old = image;
  old[kCheckByte] ^= 0xFF;
  EXPECT_FALSE(ImageCheckOk(old));
  // Writing the old layout's CRC makes it pass through the other layout.
  old[kOldCheckByte] = Crc8(std::span(old.data(), kOldCheckByte));
  EXPECT_TRUE(ImageCheckOk(old));
  image[8191] ^= 1;  // beyond the written part
  EXPECT_TRUE(ImageCheckOk(image));
}

}  // namespace
}  // namespace velkor
