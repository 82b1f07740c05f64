#include "cards/card.h"

#include "qt_host.h"

namespace velkor::editor {

Card::Card(CardContext& context, const char* page, QWidget* parent) : QWidget(parent), ctx_(context) {
  setObjectName(QString::fromLatin1(page));
}

void RunEditCommand(CardContext& context, const std::function<bool(Database&)>& command) {
  (void)context.host.RunCommand([&] {
    (void)context.doc.Edit(command);  // an unchanged database shows as it was
    context.ProcessViewCard();
  });
}

}  // namespace velkor::editor
