#pragma once
// Every field of the image's records, each written once: where it lies in
// its record, how many bytes it takes, and the words the memory view shows
// for it. The builder, the reader, the attach operations, the programming
// sheet and the byte labels all go through these names.

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "host/host.h"
#include "host/variant.h"
#include "layout/image_map.h"

namespace velkor {

struct ImageField {
  ImageSection Section;
  int First;  // its first byte within the record
  int Size;   // in bytes; values of several bytes are little-endian
  // The panel's fields carry the whole label; the others the part after
  // the section's label word and the record index ("] - SA number").
  std::string_view Label;
};

struct PanelField {
  static constexpr ImageField TamperReaction{SectionPanel, 0, 1, "PPK - Tamper reaction"};
  static constexpr ImageField Off220VReaction{SectionPanel, 1, 1, "PPK - Off 220V reaction"};
  static constexpr ImageField ProtocolType{SectionPanel, 2, 1, "PPK - Protocol Type"};
  static constexpr ImageField SrpNumber{SectionPanel, 3, 14, "PPK - SRP number"};
  static constexpr ImageField PcnMobileNumber{SectionPanel, 17, 14, "PPK - mob. number PCN"};
  static constexpr ImageField SmsCenterNumber{SectionPanel, 31, 14, "PPK - SMS center number"};
  static constexpr ImageField CardPinCode{SectionPanel, 45, 8, "PPK - Card PIN-code"};
  static constexpr ImageField PcoAddress{SectionPanel, 53, 1, "PPK - PCO address"};
  static constexpr ImageField PpkAddress{SectionPanel, 54, 2, "PPK - PPK address"};
  static constexpr ImageField ControlCanalTime{SectionPanel, 56, 1, "PPK - Control canal time"};
  static constexpr ImageField ControlCanalMask{SectionPanel, 57, 1, "PPK - Control canal mask"};
  // Four pairs of addresses, two bytes a pair.
  static constexpr ImageField Retranslation{SectionPanel, 58, 8, "PPK - Retranslation"};
  static constexpr ImageField CaptureReaction{SectionPanel, 66, 1, "PPK - Capture reaction"};
  static constexpr ImageField PcoDbNumber{SectionPanel, 67, 2, "PPK - Number in PCO Data Base"};
  static constexpr ImageField NetNumber{SectionPanel, 69, 1, "PPK - 485 Net Number"};
  static constexpr ImageField ConnectReasons{SectionPanel, 70, 1, "PPK - Connect Reasons"};
  static constexpr ImageField ConnectTimeOut{SectionPanel, 71, 1, "PPK - Connect Time Out"};
  static constexpr ImageField RadioWaitTime{SectionPanel, 72, 2, "PPK - Radio Wait Time"};
  static constexpr ImageField RadioNetNumber{SectionPanel, 74, 1, "PPK - Radio Net Number"};
  static constexpr ImageField Unused{SectionPanel, 75, 53, "PPK - ???"};
  // The older panels have nothing from here on.
  static constexpr int LegacyUnusedFrom = CaptureReaction.First;
};

struct ZoneField {
  static constexpr ImageField SaNumber{SectionZones, 0, 1, "] - SA number"};
  static constexpr ImageField GroupNumber{SectionZones, 1, 1, "] - Group number"};
  static constexpr ImageField InGroupNumber{SectionZones, 2, 1, "] - In group zone number"};
  static constexpr ImageField ZoneType{SectionZones, 3, 1, "] - Zone type"};
  static constexpr ImageField Reaction1{SectionZones, 4, 1, "] - Reaction 1"};
  static constexpr ImageField Reaction2{SectionZones, 5, 1, "] - Reaction 2"};
  static constexpr ImageField Reaction3{SectionZones, 6, 1, "] - Reaction 3"};
  static constexpr ImageField Reaction4{SectionZones, 7, 1, "] - Reaction 4"};
};

struct GroupField {
  static constexpr ImageField Flags{SectionGroups, 0, 1, "] - Flags"};
  static constexpr ImageField WaitToSet{SectionGroups, 1, 1, "] - Wait to SET"};
  static constexpr ImageField WaitToOpen{SectionGroups, 2, 1, "] - Wait to OPEN"};
  static constexpr ImageField SetInputNumber{SectionGroups, 3, 1, "] - SetInput number"};
  static constexpr ImageField IDReaderNumber{SectionGroups, 4, 1, "] - IDReader number"};
  static constexpr ImageField ReactionSet{SectionGroups, 5, 1, "] - Reaction for SET"};
  static constexpr ImageField ReactionOpen{SectionGroups, 6, 1, "] - Reaction for OPEN"};
  // One bit per keyboard record.
  static constexpr ImageField Keyboards{SectionGroups, 7, 4, "] - Accessed keyboards"};
  static constexpr ImageField RoomNumber{SectionGroups, 11, 2, "] - Room number"};
};

struct OutputField {
  static constexpr ImageField Flags{SectionOutputs, 0, 1, "] - Flags"};
  static constexpr ImageField SaNumber{SectionOutputs, 1, 1, "] - SA number"};
  static constexpr ImageField ReactionType{SectionOutputs, 2, 1, "] - Reaction type"};
  static constexpr ImageField WaitToReaction{SectionOutputs, 3, 1, "] - Wait to reaction"};
};

// Each "First ..." byte is followed by the count of the run it starts.
struct AdapterField {
  static constexpr ImageField Flags{SectionAdapters, 0, 1, "] - Flags"};
  static constexpr ImageField BeNumber{SectionAdapters, 1, 1, "] - BE number"};
  static constexpr ImageField NetNumber{SectionAdapters, 2, 1, "] - Net number"};
  static constexpr ImageField FirstZone{SectionAdapters, 3, 1, "] - First zone"};
  static constexpr ImageField ZonesCount{SectionAdapters, 4, 1, "] - Zones count"};
  static constexpr ImageField FirstOutput{SectionAdapters, 5, 1, "] - First output"};
  static constexpr ImageField OutputsCount{SectionAdapters, 6, 1, "] - Outputs count"};
  static constexpr ImageField FirstSetInput{SectionAdapters, 7, 1, "] - First SetInput"};
  static constexpr ImageField SetInputsCount{SectionAdapters, 8, 1, "] - SetInputs count"};
  static constexpr ImageField FirstKeyboard{SectionAdapters, 9, 1, "] - First keyboard"};
  static constexpr ImageField KeyboardsCount{SectionAdapters, 10, 1, "] - Keyboards count"};
  static constexpr ImageField FirstIDReader{SectionAdapters, 11, 1, "] - First ID reader"};
  static constexpr ImageField IDReadersCount{SectionAdapters, 12, 1, "] - ID readers count"};
  static constexpr ImageField TamperReaction{SectionAdapters, 13, 1, "] - Tamper reaction"};
  static constexpr ImageField ConnectReaction{SectionAdapters, 14, 1, "] - Connect reaction"};
  static constexpr ImageField ZonesControlTime{SectionAdapters, 15, 1, "] - Zones control time"};
  static constexpr ImageField SaType{SectionAdapters, 16, 1, "] - SA type"};
  static constexpr ImageField SerialNumber{SectionAdapters, 17, 4, "] - SA serial number"};
  // Record 0 (the base module) carries the panel's own power reaction.
  static constexpr ImageField PowerReaction{SectionAdapters, 21, 1, "] - Power reaction"};
};

struct SetInputField {
  static constexpr ImageField Flags{SectionSetInputs, 0, 1, "] - Flags"};
  static constexpr ImageField SaNumber{SectionSetInputs, 1, 1, "] - SA number"};
  static constexpr ImageField GroupNumber{SectionSetInputs, 2, 1, "] - Group number"};
};

struct KeyboardField {
  static constexpr ImageField Flags{SectionKeyboards, 0, 1, "] - Flags"};
  static constexpr ImageField SaNumber{SectionKeyboards, 1, 1, "] - SA number"};
  static constexpr ImageField KeyboardType{SectionKeyboards, 2, 1, "] - Keyboard type"};
};

struct IDReaderField {
  static constexpr ImageField Flags{SectionIDReaders, 0, 1, "] - Flags"};
  static constexpr ImageField SaNumber{SectionIDReaders, 1, 1, "] - SA number"};
  // 255: the input serves every group.
  static constexpr ImageField GroupNumber{SectionIDReaders, 2, 1, "] - Group number"};
};

struct ModuleField {
  static constexpr ImageField Flags{SectionModules, 0, 1, "] - Flags"};
  static constexpr ImageField FirstSa{SectionModules, 1, 1, "] - First SA"};
  static constexpr ImageField SaCount{SectionModules, 2, 1, "] - SA\"s count"};
  static constexpr ImageField BeType{SectionModules, 3, 1, "] - BE type"};
  static constexpr ImageField SerialNumber{SectionModules, 4, 4, "] - BE serial number"};
};

// The legacy user record stops after the identifier; its rights live in the
// access configurations.
struct UserField {
  static constexpr ImageField Flags{SectionUsers, 0, 1, "] - Flags"};
  // Two digits a byte, high half first; 0xF fills what the PIN leaves.
  static constexpr ImageField PinCode{SectionUsers, 1, 4, "] - PIN-code"};
  static constexpr ImageField Identifier{SectionUsers, 5, 8, "] - Identificator"};
  // One bit per group index.
  static constexpr ImageField Rights{SectionUsers, 13, 16, "] - Rights"};
};

struct AccessField {
  static constexpr ImageField Rights{SectionAccess, 0, 16, "]"};
};

// The fields of a section's record in order, for the byte labels; empty for
// a section that does not exist.
std::span<const ImageField> FieldsOf(int section);

// Offset of byte `at` of `field` in record `record`; -1 outside the section.
inline int FieldOffset(Variant variant, const ImageField& field, int record, int at = 0) {
  return ImageOffset(variant, field.Section, record, field.First + at);
}

// FlashStore and FlashRead of byte `at` of a field.
[[nodiscard]] inline bool FlashStore(Host& host, ImageArray& store, Variant variant, const ImageField& field,
                                     int record, std::uint8_t value, int at = 0) {
  return FlashStore(host, store, variant, field.Section, record, field.First + at, value);
}
inline std::uint8_t FlashRead(Host& host, const ImageArray& store, Variant variant, const ImageField& field, int record,
                              int at = 0) {
  return FlashRead(host, store, variant, field.Section, record, field.First + at);
}

// The channel-control period and mask bytes of the panel record for each row
// of the channel-control list of the variant.
struct ControlCanalCode {
  std::uint8_t Time;
  std::uint8_t Mask;
};
std::span<const ControlCanalCode> ControlCanalCodes(Variant variant);

}  // namespace velkor
