/*
 * Records in public vectors whatever the core shows through Host and answers from scripted queues.
 * Ask pops `answers`, ConvertCancelled counts polls against cancelAtPoll, and ShowNumberDialog
 * plays `dialogActions` through the same ValidateNumberDialog check that a real dialog applies.
 */
#include "host/scripted_host.h"

namespace velkor {

void ScriptedHost::Message(MessageIcon icon, std::string_view title, std::string_view text) {
  events.push_back({HostEvent::Kind::Message, icon, std::string(title), std::string(text), {}, {}, false});
}

// Recorded as a message under the error title, so messages() also returns file errors, with path,
// reason and flag kept.
void ScriptedHost::FileError(std::string_view text, std::string_view path, std::string_view reason, bool boxNamesFile) {
  events.push_back({HostEvent::Kind::Message, MessageIcon::Error, std::string(kTitleError), std::string(text),
                    std::string(path), std::string(reason), boxNamesFile});
}

bool ScriptedHost::Ask(MessageIcon icon, std::string_view title, std::string_view text) {
  events.push_back({HostEvent::Kind::Question, icon, std::string(title), std::string(text), {}, {}, false});
  // An empty queue answers No, like the default button.
  if (answers.empty()) return false;
  bool answer = answers.front();
  answers.pop_front();
  return answer;
}

void ScriptedHost::ConvertBegin() {
  convertOpen = true;
  cancelEnabled = true;
}

bool ScriptedHost::ConvertCancelled() {
  ++polls;
  // With cancelAtPoll 3, polls 1 and 2 return false and every poll from the third on returns true.
  return cancelAtPoll > 0 && polls >= cancelAtPoll;
}

bool ScriptedHost::ShowNumberDialog(NumberDialogKind kind, NumberDialogs& fields) {
  // The copy is taken before any action runs, so it keeps the fields as the caller preset them.
  dialogsShown.emplace_back(kind, fields);
  while (!dialogActions.empty()) {
    DialogAction action = std::move(dialogActions.front());
    dialogActions.pop_front();
    // An empty function stands for pressing "Отмена".
    if (!action) return false;
    action(fields);
    auto failure = ValidateNumberDialog(kind, fields, variant);
    if (!failure) return true;
    // A failed check shows its box, and the loop goes on in the same dialog with the next action
    // and the fields as the last one left them.
    Message(MessageIcon::Error, failure->Title, failure->Message);
  }
  return false;
}

std::vector<HostEvent> ScriptedHost::messages() const {
  std::vector<HostEvent> out;
  for (const auto& e : events)
    if (e.kind == HostEvent::Kind::Message) out.push_back(e);
  return out;
}

}  // namespace velkor
