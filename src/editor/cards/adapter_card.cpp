/*
 * Sets up the adapter card as a BusDeviceCard with the adapter's names and captions, the zone
 * reaction time and the resource block, and sends every control's change on to ChangeDevice.
 */
#include "cards/adapter_card.h"

namespace velkor::editor {

// 43 and 27 are the locateLength and locate1Length of the two-part location edit, whose second
// part is underlined. Only the renumber button's caption depends on the variant.
AdapterCard::AdapterCard(CardContext& context, QWidget* parent)
    : BusDeviceCard(context,
                    {"TabSheetAdapter", "Adapter", QStringLiteral("  Атрибуты адаптера  "),
                     QStringLiteral("Номер адаптера в сети:"), QStringLiteral("Адаптер:"),
                     QStringLiteral("  Настройка адаптера  "),
                     QStringLiteral("  Реакции ППК на события с адаптером:  "), QStringLiteral("Взлом адаптера:"),
                     context.doc.variant() == Variant::Legacy ? QStringLiteral("Изменить номер адаптера в сети")
                                                              : QStringLiteral("Изменить номер адаптера"),
                     43, 27, true, "ButtonProgAD"},
                    true, parent) {
  WatchControls([this](QObject* sender) { AdapterChangeEvent(sender); });
}

}  // namespace velkor::editor
