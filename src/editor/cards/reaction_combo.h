#pragma once
// A reaction combo of the cards: the rows of one of the output lists that
// ProcessDataBase builds ("Нет реакции" first, then one row per output);
// the element's reaction field holds the output of the chosen row.

#include <QComboBox>
#include <vector>

#include "model/database.h"

namespace velkor::editor {

class ReactionCombo : public QComboBox {
  Q_OBJECT
 public:
  ReactionCombo(const char* name, QWidget* parent);

  // Fill: an empty list empties the combo; otherwise its rows, row 0
  // chosen, then the row of `stored` when it has one.
  void ShowReactions(const std::vector<ListRow<TOutput>>& list, const TOutput* stored);
  // The output of the chosen row; none for "Нет реакции" or no row.
  TOutput* Reaction() const;

 private:
  std::vector<TOutput*> outputs_;
};

}  // namespace velkor::editor
