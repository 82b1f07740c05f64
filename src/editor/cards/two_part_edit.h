#pragma once
// A name or location edited in two edits laid over each other: the first
// (blue) spans the field and holds the whole text, of which it shows the
// first 16 characters; the second (black) covers it from the 17th character
// position on and shows the rest. Typing in the second edit puts what it
// holds back into the first from that position on; the arrow, End, Home and
// Backspace keys cross between the two as if they were one edit.

#include <QWidget>

class QLineEdit;

namespace velkor::editor {

class TwoPartEdit : public QWidget {
  Q_OBJECT
 public:
  // The edits' objectNames and their maximum lengths (what the user may
  // type; a longer text put in by SetText is kept whole).
  TwoPartEdit(const char* first, int firstMaxLength, const char* second, int secondMaxLength, bool underlineSecond,
              QWidget* parent);

  // Fills the edits; the caret goes to the start and the focus stays.
  void SetText(const QString& text);
  // The whole text: the first edit's.
  QString Text() const;

  QLineEdit* First() const { return first_; }
  QLineEdit* Second() const { return second_; }

  // Where the second edit begins, in characters.
  static constexpr int kSplit = 16;

 signals:
  // The user changed the text (not SetText): the card stores it.
  void TextEdited(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FirstChanged();
  void SecondEdited();

  QLineEdit* first_ = nullptr;
  QLineEdit* second_ = nullptr;
  int firstMaxLength_;
  bool filling_ = false;
};

}  // namespace velkor::editor
