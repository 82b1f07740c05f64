// The port group of the settings tab: scanning, choosing and opening a port.

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>

#include "link/port_access.h"
#include "main_form.h"
#include "qt_host.h"
#include "qt_text.h"

namespace velkor::editor {

namespace {
// Port label colours: maroon when no port is chosen, green when the port is open.
const QColor kMaroon(128, 0, 0);
const QColor kGreen(0, 128, 0);
}  // namespace

// Every state change is painted before the next slow step (a scan or an
// open may wait on a device).
void MainForm::SetPortLabel(const QString& text, const QColor& color) {
  labelSetCurrentComPort_->setText(text);
  QPalette palette = labelSetCurrentComPort_->palette();
  // An invalid QColor, passed while a step is still in progress, falls back to the application's
  // default text colour.
  palette.setColor(QPalette::WindowText, color.isValid() ? color : QApplication::palette().color(QPalette::WindowText));
  labelSetCurrentComPort_->setPalette(palette);
  // The label shares a QStackedLayout with the port buttons panel, so showing the label hides the
  // buttons.
  auto* stack = static_cast<QStackedLayout*>(labelSetCurrentComPort_->parentWidget()->layout());
  stack->setCurrentWidget(labelSetCurrentComPort_);
  // Paints at once rather than waiting for the event loop, which the next slow step would hold up.
  labelSetCurrentComPort_->repaint();
}

bool MainForm::PortChoosing() const {
  return static_cast<QStackedLayout*>(panelSetCommNumbers_->parentWidget()->layout())->currentWidget() ==
         panelSetCommNumbers_;
}

bool MainForm::FoundCommPort(ComPortScan& scan) {
  // Button i stands for port i + 1 and is enabled only if the scan found that port free.
  const bool any = velkor::FoundCommPort(port_, scan);
  const std::string user = CurrentUserName();
  for (std::size_t i = 0; i < speedButtonSetComm_.size(); ++i) {
    speedButtonSetComm_[i]->setEnabled(scan.Free[i]);
    const std::string device = ComPortDevice(static_cast<int>(i) + 1);
    QString tip = device.empty() ? QStringLiteral("нет устройства") : QString::fromLocal8Bit(device.c_str());
    // A refused device says who may use it; the box of a failed scan says how to join.
    for (const DeviceAccess& denied : DeniedDevices({scan.Failure[i]}, user))
      tip += QStringLiteral(" — ") + Qs(AccessDeniedHint(denied));
    speedButtonSetComm_[i]->setToolTip(tip);
  }
  return any;
}

void MainForm::BitBtnSetCommChangeClick() {
  // Every handler first closes the current port; if closing fails, nothing changes.
  if (!CloseComPort(port_)) return;
  SetPortLabel(QStringLiteral("Поиск свободных портов..."), QColor());
  ComPortScan scan;
  if (FoundCommPort(scan)) {
    bitBtnSetCommChange_->setEnabled(false);
    static_cast<QStackedLayout*>(panelSetCommNumbers_->parentWidget()->layout())
        ->setCurrentWidget(panelSetCommNumbers_);
    bitBtnSetCommCancel_->setEnabled(true);
  } else {
    SetPortLabel(QStringLiteral("Com-порт не выбран"), kMaroon);
    ShowWarning(host_, NoFreeComPortText(scan));
  }
}

void MainForm::SpeedButtonSetCommClick(int number) {
  if (!CloseComPort(port_)) return;
  // A number outside 1 to 8 is ignored, though the port is already closed.
  if (number < 1 || number > 8) return;
  port_.ComPortNumber = number;
  bitBtnSetCommCancel_->setEnabled(false);
  SetPortLabel(QStringLiteral("Попытка открытия порта..."), QColor());
  if (OpenComPort(port_)) {
    SetPortLabel(QStringLiteral("Текущий номер Com-порта: %1  (работает)").arg(number), kGreen);
  } else {
    SetPortLabel(QStringLiteral("Com-порт не выбран"), kMaroon);
    ShowError(host_, ComPortOpenErrorText(port_));
  }
  // The change button comes back whether the open succeeded or failed.
  bitBtnSetCommChange_->setEnabled(true);
}

void MainForm::BitBtnSetCommCancelClick() {
  if (!CloseComPort(port_)) return;
  SetPortLabel(QStringLiteral("Com-порт не выбран"), kMaroon);
  bitBtnSetCommCancel_->setEnabled(false);
  bitBtnSetCommChange_->setEnabled(true);
}

}  // namespace velkor::editor
