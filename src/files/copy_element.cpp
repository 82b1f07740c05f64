/*
 * Copies the fields of an element parsed from a database file record into a live element of the
 * same class. The file tag names the record's version, and older versions hold fewer fields. For
 * those, the copy stops early or skips a field, so the target keeps what it already has, such as
 * its constructor defaults. Classes with only one record layout ignore the tag. Each field copied
 * here matches a field that the record walkers of the file format read for that tag.
 */
#include "files/copy_element.h"

#include "files/dcf_tags.h"

namespace velkor {

void CopyElement(TPPK& to, const TPPK& from, int tag) {
  to.Name = from.Name;
  to.Protocol = from.Protocol;
  to.SrpNumber = from.SrpNumber;
  to.PcnMobileNumber = from.PcnMobileNumber;
  to.SmsCenterNumber = from.SmsCenterNumber;
  to.CardPinCode = from.CardPinCode;
  to.RadioAddressPco = from.RadioAddressPco;
  to.RadioAddressPpk = from.RadioAddressPpk;
  to.RetranslationAddress = from.RetranslationAddress;
  to.ControlCanalTime = from.ControlCanalTime;
  to.ReactionTamper = from.ReactionTamper;
  to.Reaction220V = from.Reaction220V;
  // A tag 0 record has no power reaction, so the copy stops here and the target's ReactionPower
  // stays as it was. Each later panel tag carries one more field before stopping. Any other panel
  // tag falls through and copies everything.
  if (tag == kTagPanelV0) return;
  to.ReactionPower = from.ReactionPower;
  if (tag == kTagPanelV10) return;
  to.ReactionCapture = from.ReactionCapture;
  if (tag == kTagPanelV20) return;
  to.ConnectReasons = from.ConnectReasons;
  to.ConnectTimeOut = from.ConnectTimeOut;
  to.PcoDbNumber = from.PcoDbNumber;
  to.NetNumber = from.NetNumber;
  to.RadioWaitTime = from.RadioWaitTime;
  to.RadioNetNumber = from.RadioNetNumber;
}

void CopyElement(TAdapter& to, const TAdapter& from, int /*tag*/) {
  to.IsKeyboard = from.IsKeyboard;
  to.Placement = from.Placement;
  to.DeviceType = from.DeviceType;
  to.NetNumber = from.NetNumber;
  to.Location = from.Location;
  to.ZonesTotal = from.ZonesTotal;
  to.OutputsTotal = from.OutputsTotal;
  to.SetInputsTotal = from.SetInputsTotal;
  to.ReadersTotal = from.ReadersTotal;
  to.SerialNumber = from.SerialNumber;
  to.ZonesControlTime = from.ZonesControlTime;
  // Code keyboards have no power-failure reaction; old files may carry one.
  const bool codeKeyboard = from.Placement == 1 && (from.DeviceType == 2 || from.DeviceType == 3);
  // The test reads `from`, so it uses the record's own placement and device type. The target's
  // value is overwritten with null even when the target held a reaction.
  to.ReactionPower = codeKeyboard ? nullptr : from.ReactionPower;
  to.ReactionTamper = from.ReactionTamper;
  to.ReactionConnect = from.ReactionConnect;
}

void CopyElement(TZone& to, const TZone& from, int /*tag*/) {
  to.Name = from.Name;
  to.ZoneType = from.ZoneType;
  to.Group = from.Group;
  to.Adapter = from.Adapter;
  to.NumberInGroup = from.NumberInGroup;
  to.NumberInAdapter = from.NumberInAdapter;
  to.Reaction1 = from.Reaction1;
  to.Reaction2 = from.Reaction2;
  to.Reaction3 = from.Reaction3;
  to.Reaction4 = from.Reaction4;
}

void CopyElement(TOutput& to, const TOutput& from, int tag) {
  to.Name = from.Name;
  to.Location = from.Location;
  to.Adapter = from.Adapter;
  to.Number = from.Number;
  to.ReactionKind = from.ReactionKind;
  to.ReactionTime = from.ReactionTime;
  to.ReactionWait = from.ReactionWait;
  // Version 3 output records carry no Inverse byte, so the parsed value is only a scratch default.
  // The target's own setting is kept instead.
  if (tag != kTagOutputV3) to.Inverse = from.Inverse;
  to.AlarmToOpen = from.AlarmToOpen;
  to.AlarmToNorma = from.AlarmToNorma;
  to.ForGroups = from.ForGroups;
  to.ForFire = from.ForFire;
}

void CopyElement(TGroup& to, const TGroup& from, int tag) {
  to.Name = from.Name;
  to.Number = from.Number;
  to.WaitToSet = from.WaitToSet;
  to.WaitToOpen = from.WaitToOpen;
  to.RoomNumber = from.RoomNumber;
  to.KeyboardAccess = from.KeyboardAccess;
  to.AndMode = from.AndMode;
  to.ReactionSet = from.ReactionSet;
  to.ReactionOpen = from.ReactionOpen;
  to.Keyboards = from.Keyboards;
  // Version 7 group records end after the keyboards. The guard schedule, day-off, lock and
  // alarm-delay fields of the target are left untouched.
  if (tag == kTagGroupV7) return;
  to.GuardFrom = from.GuardFrom;
  to.GuardTo = from.GuardTo;
  to.DayOff = from.DayOff;
  to.LongGuard = from.LongGuard;
  to.GuardLock = from.GuardLock;
  to.PartialSet = from.PartialSet;
  to.AutoAlarm = from.AutoAlarm;
  to.LongGuardNote = from.LongGuardNote;
  to.AlarmDelayMin = from.AlarmDelayMin;
  to.AlarmDelaySec = from.AlarmDelaySec;
}

void CopyElement(TSetInput& to, const TSetInput& from, int /*tag*/) {
  to.Group = from.Group;
  to.Adapter = from.Adapter;
  to.Number = from.Number;
}

void CopyElement(TIDReader& to, const TIDReader& from, int /*tag*/) {
  to.Group = from.Group;
  to.Adapter = from.Adapter;
  to.Number = from.Number;
}

void CopyElement(TUser& to, const TUser& from, int /*tag*/) {
  to.Number = from.Number;
  to.Fio = from.Fio;
  to.Post = from.Post;
  to.PinCode = from.PinCode;
  to.Identifier = from.Identifier;
  to.Groups = from.Groups;
}

}  // namespace velkor
