/*
 * Shows a SET input's attributes through the shared InputCard layout and renumbers the input on
 * request. ShowSetInput passes the owning adapter's SET input count as the range. The renumber
 * button runs RenumberSetInput only while a SET input is selected in the hardware tree.
 */
#include "cards/set_input_card.h"

#include <QPushButton>

#include "model/edit_commands.h"
#include "qt_host.h"

namespace velkor::editor {

SetInputCard::SetInputCard(CardContext& context, QWidget* parent)
    : InputCard(context,
                {"TabSheetSetInput", QStringLiteral("  Атрибуты устройства SET  "), "EditSetInputNumber",
                 "EditSetInputAdapter", QStringLiteral("Устройство SET пренадлежит группе:"), "EditSetInputGroup",
                 "BitBtnSetInputChangeNumber", QStringLiteral("Изменить номер входа SET в модуле"),
                 QStringLiteral("Изменить номер входа SET в адаптере")},
                parent) {
  connect(renumber_, &QPushButton::clicked, this, [this] { SetInputChangeEvent(renumber_); });
}

void SetInputCard::ShowSetInput() {
  const auto* input = ctx_.editor.CurrentElement ? std::get_if<TSetInput>(ctx_.editor.CurrentElement) : nullptr;
  // An input with no adapter shows nothing, because the count of SET inputs is read from the
  // adapter.
  if (!input || !input->Adapter) return;
  ShowInput(*input, input->Adapter->SetInputsTotal);
}

void SetInputCard::SetInputChangeEvent(QObject* sender) {
  if (sender != renumber_ || !SelectedElement<TSetInput>(TreeId::Hardware)) return;
  RunEditCommand(
      ctx_, [this](Database& db) { return RenumberSetInput(db, ctx_.host, ctx_.dialogs, ctx_.editor.TreeTabIndex); });
}

}  // namespace velkor::editor
