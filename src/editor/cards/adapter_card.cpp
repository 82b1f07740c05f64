#include "cards/adapter_card.h"

namespace velkor::editor {

AdapterCard::AdapterCard(CardContext& context, QWidget* parent)
    : BusDeviceCard(
          context,
          {"TabSheetAdapter", "Adapter", QStringLiteral("  Атрибуты адаптера  "),
           QStringLiteral("Номер адаптера в сети:"), QStringLiteral("Адаптер:"),
           QStringLiteral("  Настройка адаптера  "), QStringLiteral("  Реакции ППК на события с адаптером:  "),
           QStringLiteral("Взлом адаптера:"), QStringLiteral("Изменить номер адаптера"), 43, 27, true, "ButtonProgAD"},
          true, parent) {}

}  // namespace velkor::editor
