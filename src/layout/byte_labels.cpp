/*
 * Turns an image offset into the memory view's label. It finds the section whose byte range holds
 * the offset, then the record index and the field covering that byte.
 */
#include "layout/byte_labels.h"

#include "layout/image_fields.h"

namespace velkor {

namespace {

std::string_view FieldLabel(int section, int byte) {
  for (const ImageField& f : FieldsOf(section))
    if (byte >= f.First && byte < f.First + f.Size) return f.Label;
  // An empty result means no field covers the byte; PanelLabel shows that as the unused label.
  return {};
}

std::string PanelLabel(Variant variant, int byte) {
  const std::string_view unused = PanelField::Unused.Label;
  // Legacy panels label every byte from CaptureReaction's offset on as unused.
  if (variant == Variant::Legacy && byte >= PanelField::LegacyUnusedFrom) return std::string(unused);
  const std::string_view label = FieldLabel(SectionPanel, byte);
  return std::string(label.empty() ? unused : label);
}

}  // namespace

std::string ImageByteLabel(Variant variant, int offset) {
  for (int section = 0; section < SectionCount(variant); ++section) {
    const SectionLayout* s = SectionOf(variant, section);
    if (!s) continue;
    const int end = s->Base + s->Records * s->RecordSize;
    if (offset < s->Base || offset >= end) continue;
    const int inSection = offset - s->Base;
    if (section == SectionPanel) return PanelLabel(variant, inSection);
    const int record = inSection / s->RecordSize;
    const int byte = inSection % s->RecordSize;
    // For example, byte 8 of group record 3 falls in Keyboards (bytes 7..10), giving the section
    // label, "3" and "] - Accessed keyboards".
    return std::string(s->Label) + std::to_string(record) + std::string(FieldLabel(section, byte));
  }
  return "???";
}

}  // namespace velkor
