#pragma once
// The controls of the cards as the cards lay them out: plain-text labels,
// group boxes with tight margins, fields that show by their background
// whether they apply, and the read-only number fields. The card area of the
// fixed window is small; these keep every caption and number in view.

#include <QString>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QWidget;

namespace velkor::editor {

// The height of one row of fields.
inline constexpr int kFieldHeight = 19;

QLabel* CardLabel(const QString& text, QWidget* parent, const char* name = nullptr);
QGroupBox* CardGroup(const QString& title, QWidget* parent);
// A grid inside a group box (or a bare widget) with the cards' spacing.
QGridLayout* CardGrid(QWidget* box);

// An applicable field has the window colour, one that does not apply the
// button face; the field's enabled state chooses.
void UseFieldColours(QWidget* field);
QLineEdit* CardEdit(const char* name, int maxLength, QWidget* parent);
QSpinBox* CardSpin(const char* name, QWidget* parent);
QComboBox* CardCombo(const char* name, QWidget* parent);

// A read-only number field (net number, element number, owner): aqua, bold
// 16 pixels, inside a disabled frame that keeps the focus out. `width` in
// pixels; the frame is the field's parent.
QLineEdit* ReadOnlyNumber(const char* name, int width, QWidget* parent);

}  // namespace velkor::editor
