/*
 * Keeps a combo's rows in step with outputs_: ShowReactions refills both from one list, so row i
 * stands for outputs_[i], and Reaction maps the current row back to its output.
 */
#include "cards/reaction_combo.h"

#include "cards/card_layout.h"
#include "qt_text.h"

namespace velkor::editor {

ReactionCombo::ReactionCombo(const char* name, QWidget* parent) : QComboBox(parent) {
  setObjectName(QString::fromLatin1(name));
  setFixedHeight(kFieldHeight);
  UseFieldColours(this);
}

void ReactionCombo::ShowReactions(const std::vector<ListRow<TOutput>>& list, const TOutput* stored) {
  clear();
  outputs_.clear();
  if (list.empty()) return;
  for (const ListRow<TOutput>& row : list) {
    addItem(Qs(row.Text));
    outputs_.push_back(row.Item);
  }
  setCurrentIndex(0);
  if (!stored) return;
  // Every row is checked, so if the same output appeared twice, the last matching row would be
  // chosen.
  for (std::size_t i = 0; i < outputs_.size(); ++i)
    if (outputs_[i] == stored) setCurrentIndex(static_cast<int>(i));
}

TOutput* ReactionCombo::Reaction() const {
  const int row = currentIndex();
  // An index outside outputs_ (such as -1 after clear) gives null.
  return row < 0 || static_cast<std::size_t>(row) >= outputs_.size() ? nullptr
                                                                     : outputs_[static_cast<std::size_t>(row)];
}

}  // namespace velkor::editor
