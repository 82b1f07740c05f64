/*
 * Lists each section's record fields in byte order for the byte labels, and gives the
 * channel-control byte pairs for each variant's list. FieldsOf picks a section's table; FieldLabel
 * then scans it and returns the first field covering a byte. The panel fields cover bytes 0..127
 * without gaps, because Unused takes 75..127. The tables are namespace-scope constexpr arrays, so
 * the spans these functions return stay valid for the whole run.
 */
#include "layout/image_fields.h"

namespace velkor {

namespace {

constexpr ImageField kPanelFields[] = {
    PanelField::TamperReaction,  PanelField::Off220VReaction,  PanelField::ProtocolType,     PanelField::SrpNumber,
    PanelField::PcnMobileNumber, PanelField::SmsCenterNumber,  PanelField::CardPinCode,      PanelField::PcoAddress,
    PanelField::PpkAddress,      PanelField::ControlCanalTime, PanelField::ControlCanalMask, PanelField::Retranslation,
    PanelField::CaptureReaction, PanelField::PcoDbNumber,      PanelField::NetNumber,        PanelField::ConnectReasons,
    PanelField::ConnectTimeOut,  PanelField::RadioWaitTime,    PanelField::RadioNetNumber,   PanelField::Unused,
};

constexpr ImageField kZoneFields[] = {
    ZoneField::SaNumber,  ZoneField::GroupNumber, ZoneField::InGroupNumber, ZoneField::ZoneType,
    ZoneField::Reaction1, ZoneField::Reaction2,   ZoneField::Reaction3,     ZoneField::Reaction4,
};

constexpr ImageField kGroupFields[] = {
    GroupField::Flags,          GroupField::WaitToSet,      GroupField::WaitToOpen,
    GroupField::SetInputNumber, GroupField::IDReaderNumber, GroupField::ReactionSet,
    GroupField::ReactionOpen,   GroupField::Keyboards,      GroupField::RoomNumber,
};

constexpr ImageField kOutputFields[] = {OutputField::Flags, OutputField::SaNumber, OutputField::ReactionType,
                                        OutputField::WaitToReaction};

constexpr ImageField kAdapterFields[] = {
    AdapterField::Flags,           AdapterField::BeNumber,
    AdapterField::NetNumber,       AdapterField::FirstZone,
    AdapterField::ZonesCount,      AdapterField::FirstOutput,
    AdapterField::OutputsCount,    AdapterField::FirstSetInput,
    AdapterField::SetInputsCount,  AdapterField::FirstKeyboard,
    AdapterField::KeyboardsCount,  AdapterField::FirstIDReader,
    AdapterField::IDReadersCount,  AdapterField::TamperReaction,
    AdapterField::ConnectReaction, AdapterField::ZonesControlTime,
    AdapterField::SaType,          AdapterField::SerialNumber,
    AdapterField::PowerReaction,
};

constexpr ImageField kSetInputFields[] = {SetInputField::Flags, SetInputField::SaNumber, SetInputField::GroupNumber};
constexpr ImageField kKeyboardFields[] = {KeyboardField::Flags, KeyboardField::SaNumber, KeyboardField::KeyboardType};
constexpr ImageField kIDReaderFields[] = {IDReaderField::Flags, IDReaderField::SaNumber, IDReaderField::GroupNumber};
constexpr ImageField kModuleFields[] = {ModuleField::Flags, ModuleField::FirstSa, ModuleField::SaCount,
                                        ModuleField::BeType, ModuleField::SerialNumber};
constexpr ImageField kUserFields[] = {UserField::Flags, UserField::PinCode, UserField::Identifier, UserField::Rights};
constexpr ImageField kAccessFields[] = {AccessField::Rights};

constexpr ControlCanalCode kControlCanal[] = {
    {0, 0}, {4, 1}, {8, 1}, {56, 1}, {113, 1}, {225, 1}, {225, 2}, {225, 4}, {225, 8}, {168, 16},
};
// The older list has no "2 часа".
constexpr ControlCanalCode kLegacyControlCanal[] = {
    {0, 0}, {4, 1}, {8, 1}, {56, 1}, {113, 1}, {225, 2}, {225, 4}, {225, 8}, {168, 16},
};

}  // namespace

// A section with no table, including any unknown number, gets an empty span, so its bytes get no
// field label.
std::span<const ImageField> FieldsOf(int section) {
  switch (section) {
    case SectionPanel: return kPanelFields;
    case SectionZones: return kZoneFields;
    case SectionGroups: return kGroupFields;
    case SectionOutputs: return kOutputFields;
    case SectionAdapters: return kAdapterFields;
    case SectionSetInputs: return kSetInputFields;
    case SectionKeyboards: return kKeyboardFields;
    case SectionIDReaders: return kIDReaderFields;
    case SectionModules: return kModuleFields;
    case SectionUsers: return kUserFields;
    case SectionAccess: return kAccessFields;
    default: return {};
  }
}

// Rows are indexed by position in the list. From row 5 on, the same index gives different bytes in
// the two variants: row 5 is {225, 1} in the current table but {225, 2} in the legacy one. Any
// variant other than Legacy gets the current table.
std::span<const ControlCanalCode> ControlCanalCodes(Variant variant) {
  if (variant == Variant::Legacy) return kLegacyControlCanal;
  return kControlCanal;
}

}  // namespace velkor
