/*
 * Keyboard card that BusDeviceCard builds whole. The constructor passes its object names, captions
 * and settings, and WatchControls routes the signals of the controls it watches through
 * KeyboardChangeEvent to ChangeDevice.
 */
#include "cards/keyboard_card.h"

namespace velkor::editor {

KeyboardCard::KeyboardCard(CardContext& context, QWidget* parent)
    : BusDeviceCard(context,
                    {"TabSheetKeyboard", "Keyboard", QStringLiteral("  Атрибуты клавиатуры  "),
                     QStringLiteral("Номер клавиатуры в сети:"), QStringLiteral("Клавиатура:"),
                     QStringLiteral("  Настройка клавиатуры  "),
                     QStringLiteral("  Реакции ППК на события с клавиатурой:  "), QStringLiteral("Взлом клавиатуры:"),
                     QStringLiteral("Изменить номер клавиатуры в сети"), 43, 27, false, "ButtonProgKB"},
                    false, parent) {
  WatchControls([this](QObject* sender) { KeyboardChangeEvent(sender); });
}

}  // namespace velkor::editor
