#include "cards/ppk_card.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/catalogues.h"
#include "model/edit_commands.h"
#include "qt_host.h"
#include "qt_text.h"

namespace velkor::editor {

PPKCard::PPKCard(CardContext& context, QWidget* parent) : Card(context, "TabSheetPPK", parent) {
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(QStringLiteral("Протокол связи ППК:"), this);
  label->setTextFormat(Qt::PlainText);
  layout->addWidget(label);
  comboBoxPPKWorkRegim_ = new QComboBox(this);
  comboBoxPPKWorkRegim_->setObjectName(QStringLiteral("ComboBoxPPKWorkRegim"));
  comboBoxPPKWorkRegim_->setMaxVisibleItems(11);
  layout->addWidget(comboBoxPPKWorkRegim_);
  connect(comboBoxPPKWorkRegim_, &QComboBox::activated, this, [this] { PPKChangeEvent(comboBoxPPKWorkRegim_); });

  auto* modules = new QGroupBox(QStringLiteral("  Настройка модулей  "), this);
  auto* modulesLayout = new QVBoxLayout(modules);
  auto* add = new QPushButton(QStringLiteral("Добавить модуль"), modules);
  add->setObjectName(QStringLiteral("BitBtnPPKAddModule"));
  modulesLayout->addWidget(add, 0, Qt::AlignLeft);
  connect(add, &QPushButton::clicked, this, &PPKCard::BitBtnPPKAddModuleClick);
  layout->addWidget(modules);
  layout->addStretch();
}

void PPKCard::ShowPPK() { ShowProtocols(); }

void PPKCard::ShowProtocols() {
  const Catalogues& cat = CataloguesFor(Doc().variant());
  const auto& rows = Doc().ProtectionEnabled() == 1 ? cat.ProtocolsReduced : cat.ProtocolsFull;
  comboBoxPPKWorkRegim_->clear();
  for (const ProtocolRow& row : rows) comboBoxPPKWorkRegim_->addItem(Qs(row.Label), row.Code);
  comboBoxPPKWorkRegim_->setCurrentIndex(-1);
  if (const TPPK* ppk = Doc().Db().Panel(); ppk && !rows.empty())
    comboBoxPPKWorkRegim_->setCurrentIndex(ProtocolRowOf(rows, ppk->Protocol));
}

void PPKCard::PPKChangeEvent(QObject* sender) {
  TPPK* ppk = Doc().Db().Panel();
  if (!ppk) return;
  if (sender == comboBoxPPKWorkRegim_) {
    const int item = comboBoxPPKWorkRegim_->currentIndex();
    if (item < 0) return;
    const auto code = static_cast<byte>(comboBoxPPKWorkRegim_->itemData(item).toInt());
    Doc().ChangeElement(*Doc().Db().PanelNode->Data, [&] { ppk->Protocol = code; });
  }
}

void PPKCard::BitBtnPPKAddModuleClick() {
  RunEditCommand(ctx_, [this](Database& db) { return AddModule(db, ctx_.host, ctx_.dialogs); });
}

}  // namespace velkor::editor
