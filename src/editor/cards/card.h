#pragma once
// A page of PageControlDB: the card of one kind of element. Each card owns
// its controls; its Show… operation fills them from CurrentElement and its
// …ChangeEvent handler writes the control that changed back through the
// document. MainForm turns the pages and calls the Show… operations.

#include <QWidget>
#include <functional>
#include <string>

#include "document.h"
#include "editor_state.h"
#include "host/number_dialogs.h"

namespace velkor::editor {

class QtHost;

// What every card works with.
struct CardContext {
  Document& doc;
  QtHost& host;
  NumberDialogs& dialogs;     // the number dialogs' fields, kept between showings
  const EditorState& editor;  // the visible tree and CurrentElement
  // Shows the card of the selection again (ProcessViewCard).
  std::function<void()> ProcessViewCard;
  // "Читать ТМ / RFID": the code of a key or card read at the port; false
  // when nothing was read (the user has been told).
  std::function<bool(std::string& value)> ReadIdentifier;
};

class Card : public QWidget {
  Q_OBJECT
 public:
  // `page`: the page's objectName ("TabSheetPPK").
  Card(CardContext& context, const char* page, QWidget* parent = nullptr);

 protected:
  Document& Doc() const { return ctx_.doc; }

  // Held while a Show… puts the element into the controls: what their
  // change signals report meanwhile is no edit.
  class Filling {
   public:
    explicit Filling(Card& card) : card_(card), was_(card.filling_) { card_.filling_ = true; }
    ~Filling() { card_.filling_ = was_; }
    Filling(const Filling&) = delete;
    Filling& operator=(const Filling&) = delete;

   private:
    Card& card_;
    bool was_;
  };
  bool IsFilling() const { return filling_; }

  // The element a change handler works on: the data of the selected node of
  // `tree` while that tree is the visible one and the data is a T.
  template <class T>
  T* SelectedElement(TreeId tree) const {
    const bool hardware = tree == TreeId::Hardware;
    if (ctx_.editor.TreeTabIndex != (hardware ? 0 : 1)) return nullptr;
    const Node* node = hardware ? Doc().Db().Hardware.Selected : Doc().Db().Rooms.Selected;
    return node ? node->As<T>() : nullptr;
  }
  // Runs `change` on the element SelectedElement finds and marks the
  // database changed; false (and nothing changed) when there is none or a
  // Show… is filling the controls.
  template <class T, class F>
  bool ChangeSelected(TreeId tree, F change) {
    T* element = filling_ ? nullptr : SelectedElement<T>(tree);
    if (!element) return false;
    const Node* node = tree == TreeId::Hardware ? Doc().Db().Hardware.Selected : Doc().Db().Rooms.Selected;
    Doc().ChangeElement(*node->Data, [&] { change(*element); });
    return true;
  }

  CardContext& ctx_;

 private:
  bool filling_ = false;
};

// Runs an add or delete command of the core through the document, then
// shows the card of the selection again.
void RunEditCommand(CardContext& context, const std::function<bool(Database&)>& command);

}  // namespace velkor::editor
