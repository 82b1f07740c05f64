/*
 * ElementRegistry keeps one table of entries per image section, each with a fixed capacity;
 * DBRegister appends in numbering order, and the lookups scan linearly. The attach functions edit
 * (first, count) byte pairs inside module and device records of an image array. They find the
 * bytes with FieldOffset for the current layout and accept only numbers that extend the run.
 */
#include "model/registry.h"

#include <string_view>

#include "layout/image_fields.h"
#include "text/cp1251.h"

namespace velkor {

// Sections 0 and 8, and any other number outside this switch, have no table; this is what keeps
// indexing of the ten-slot tables_ in range.
int ElementRegistry::Capacity(int section) {
  switch (section) {
    case 1: return 128;
    case 2: return 128;
    case 3: return 64;
    case 4: return 34;
    case 5: return 32;
    case 6: return 32;
    case 7: return 32;
    case 9: return 128;
    default: return 0;
  }
}

bool ElementRegistry::DBRegister(int section, Node* node, Element* element, int number) {
  // Bit 7 is dropped: section 129 becomes 1, with capacity 128. A negative section stays negative
  // under % and gets capacity 0.
  section %= 128;
  const int capacity = Capacity(section);
  if (capacity == 0) return false;
  auto& table = tables_[static_cast<std::size_t>(section)];
  if (static_cast<int>(table.size()) >= capacity) return false;
  table.push_back({node, element, number});
  return true;
}

void ElementRegistry::Clear() {
  for (auto& t : tables_) t.clear();
}

const std::vector<RegistryEntry>& ElementRegistry::Entries(int section) const {
  // Static, so the returned reference stays valid for a section without a table.
  static const std::vector<RegistryEntry> kNone;
  section %= 128;
  if (Capacity(section) == 0) return kNone;
  return tables_[static_cast<std::size_t>(section)];
}

const RegistryEntry* ElementRegistry::FindByObject(int section, const void* object) const {
  // A null object never matches, and entries without an element are skipped.
  if (!object) return nullptr;
  for (const auto& e : Entries(section))
    if (e.element && ElementObject(*e.element) == object) return &e;
  return nullptr;
}

const RegistryEntry* ElementRegistry::FindByNumber(int section, int number) const {
  // The first entry with the number wins, so a later duplicate is never found.
  for (const auto& e : Entries(section))
    if (e.number == number) return &e;
  return nullptr;
}

namespace {

// The number of device records; every device index must lie below it before the image is touched.
constexpr int kAdapterRecords = 34;

// Keeps the run a record's (first, count) pair describes: the first attach
// starts it, every later one must follow on directly.
bool AttachConsecutive(ImageArray& store, const ImageField& firstField, const ImageField& countField, int record,
                       int number) {
  std::uint8_t& first = store[static_cast<std::size_t>(FieldOffset(Variant::Current, firstField, record))];
  std::uint8_t& count = store[static_cast<std::size_t>(FieldOffset(Variant::Current, countField, record))];
  // Example: with count 0, attaching 5 gives first 5 and count 1. Attaching 6 then passes because
  // 6 equals 5 + 1, giving count 2. Attaching 8 is refused because it is not 7.
  if (count == 0) {
    first = static_cast<std::uint8_t>(number);
    count = 1;
    return true;
  }
  if (number != first + count) return false;
  ++count;
  return true;
}

bool AttachToDevice(Host& host, ImageArray& store, int adapter, int number, int limit, const ImageField& firstField,
                    const ImageField& countField, bool single, std::string_view message) {
  // The ranges are checked before the record is indexed.
  bool ok = adapter >= 0 && adapter < kAdapterRecords && number >= 0 && number < limit;
  if (ok) {
    const std::uint8_t count = store[static_cast<std::size_t>(FieldOffset(Variant::Current, countField, adapter))];
    // With `single`, a device record accepts one attach only: any count other than 0 refuses.
    ok = !(single && count != 0) && AttachConsecutive(store, firstField, countField, adapter, number);
  }
  // Every refusal, whether from range, single or run, shows the same message.
  if (!ok) ShowConversionError(host, message);
  return ok;
}

}  // namespace

bool BEAttachAdapter(Host& host, ImageArray& store, int Module, int Adapter) {
  // Module 0 takes up to 32 devices; modules 1 and 2 take one each.
  bool ok = Module >= 0 && Module <= 2 && Adapter >= 0 && Adapter < kAdapterRecords;
  if (ok) {
    const std::uint8_t count =
        store[static_cast<std::size_t>(FieldOffset(Variant::Current, ModuleField::SaCount, Module))];
    const int limit = Module == 0 ? 32 : 1;
    ok = count < limit && AttachConsecutive(store, ModuleField::FirstSa, ModuleField::SaCount, Module, Adapter);
  }
  if (!ok) ShowConversionError(host, "Ошибка добавления адаптера к шинному расширителю"_w);
  return ok;
}

bool AdapterAttachZone(Host& host, ImageArray& store, int Adapter, int Zone) {
  return AttachToDevice(host, store, Adapter, Zone, 128, AdapterField::FirstZone, AdapterField::ZonesCount, false,
                        "Ошибка добавления шлейфа к адаптеру"_w);
}

bool AdapterAttachOutput(Host& host, ImageArray& store, int Adapter, int Output) {
  return AttachToDevice(host, store, Adapter, Output, 64, AdapterField::FirstOutput, AdapterField::OutputsCount, false,
                        "Ошибка добавления управляемого выхода к адаптеру"_w);
}

bool AdapterAttachSetInput(Host& host, ImageArray& store, int Adapter, int SetInput) {
  return AttachToDevice(host, store, Adapter, SetInput, 32, AdapterField::FirstSetInput, AdapterField::SetInputsCount,
                        false, "Ошибка добавления входа SET к адаптеру"_w);
}

bool AdapterAttachKeyboard(Host& host, ImageArray& store, int Adapter, int Keyboard) {
  return AttachToDevice(host, store, Adapter, Keyboard, 32, AdapterField::FirstKeyboard, AdapterField::KeyboardsCount,
                        true, "Ошибка добавления клавиатуры к адаптеру"_w);
}

bool AdapterAttachIDReader(Host& host, ImageArray& store, int Adapter, int Reader) {
  return AttachToDevice(host, store, Adapter, Reader, 32, AdapterField::FirstIDReader, AdapterField::IDReadersCount,
                        false, "Ошибка добавления ТМ считывателя к адаптеру"_w);
}

}  // namespace velkor
