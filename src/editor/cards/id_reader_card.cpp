/*
 * Card for one TM input. The constructor hands InputCard this card's object names and captions.
 * ShowIDReader fills the shared fields from the current TIDReader, using its adapter's reader
 * count as the capacity. The renumber button runs RenumberIDReader as an edit command.
 */
#include "cards/id_reader_card.h"

#include <QPushButton>

#include "model/edit_commands.h"
#include "qt_host.h"

namespace velkor::editor {

IDReaderCard::IDReaderCard(CardContext& context, QWidget* parent)
    : InputCard(
          context,
          {"TabSheetIDReader", QStringLiteral("  Атрибуты TM входа  "), "EditIDReaderNumber", "EditIDReaderAdapter",
           QStringLiteral("TM вход пренадлежит группе:"), "EditIDReaderGroup", "BitBtnIDReaderChangeNumber",
           QStringLiteral("Изменить номер ТМ входа в модуле"), QStringLiteral("Изменить номер ТМ входа в адаптере")},
          parent) {
  connect(renumber_, &QPushButton::clicked, this, [this] { IDReaderChangeEvent(renumber_); });
}

void IDReaderCard::ShowIDReader() {
  const auto* input = ctx_.editor.CurrentElement ? std::get_if<TIDReader>(ctx_.editor.CurrentElement) : nullptr;
  // An input with no adapter has no capacity to show, so the card keeps what it showed before.
  if (!input || !input->Adapter) return;
  ShowInput(*input, input->Adapter->ReadersTotal);
}

void IDReaderCard::IDReaderChangeEvent(QObject* sender) {
  if (sender != renumber_ || !SelectedElement<TIDReader>(TreeId::Hardware)) return;
  RunEditCommand(
      ctx_, [this](Database& db) { return RenumberIDReader(db, ctx_.host, ctx_.dialogs, ctx_.editor.TreeTabIndex); });
}

}  // namespace velkor::editor
