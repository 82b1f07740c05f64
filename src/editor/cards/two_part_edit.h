#pragma once
// A name or location edited in two edits laid over each other: the first
// (blue) spans the field and holds the whole text, of which it shows the
// first 16 characters; the second (black) covers it from the 17th character
// position on and shows the rest. Typing in the second edit puts what it
// holds back into the first from that position on; the arrow, End, Home and
// Backspace keys cross between the two as if they were one edit.
//
// The legacy program keeps the same texts in one plain edit of up to 200
// characters; NameField makes whichever the program shows.

#include <QWidget>

#include "host/variant.h"

class QLineEdit;

namespace velkor::editor {

class TwoPartEdit : public QWidget {
  Q_OBJECT
 public:
  // The edits' objectNames and their maximum lengths (what the user may
  // type; a longer text put in by SetText is kept whole).
  TwoPartEdit(const char* first, int firstMaxLength, const char* second, int secondMaxLength, bool underlineSecond,
              QWidget* parent);
  // One plain edit, no second part.
  TwoPartEdit(const char* name, int maxLength, QWidget* parent);

  // Fills the edits; the caret goes to the start and the focus stays.
  void SetText(const QString& text);
  // The whole text: the first edit's.
  QString Text() const;

  QLineEdit* First() const { return first_; }
  QLineEdit* Second() const { return second_; }  // none for one plain edit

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

// The objectNames and lengths of a name or location in two parts.
struct TwoPartNames {
  const char* first;
  int firstMaxLength;
  const char* second;
  int secondMaxLength;
  bool underlineSecond = false;
};

// A card's name or location field: two parts in the current program, one
// plain edit named as the first part in the legacy one.
TwoPartEdit* NameField(Variant variant, const TwoPartNames& names, QWidget* parent);

}  // namespace velkor::editor
