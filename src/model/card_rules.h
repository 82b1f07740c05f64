#pragma once
// What the element cards do beyond storing the field a control shows: the
// output's special kinds and the list of what refers to an output, the
// user's identifier type and group rights.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/host.h"
#include "model/database.h"

namespace velkor {

// Sets to none every reaction that refers to the output: the panel's, the
// devices', the zones' and the groups'.
void ClearOutputReferences(Database& db, const TOutput* output);

enum class OutputSpecialKind { ForGroups, ForFire };

// A click that left the box of a special kind `checked`. Asks first, since
// every reference to the output goes; false when the user cancelled
// (nothing changed, the box goes back). Recounts the output lists.
[[nodiscard]] bool ChangeOutputSpecialKind(Database& db, Host& host, TOutput& output, OutputSpecialKind kind,
                                           bool checked);

// One line per reaction that refers to the output: the panel's, then each
// device's and its zones' from the top of the hardware tree down, then the
// groups'.
std::vector<std::string> OutputUses(const Database& db, const TOutput* output);

// "TM", "RFID" or empty: a 16-character identifier starting with "0000" is
// an RFID card, any other 16-character one a TM key.
std::string_view IdentifierType(std::string_view identifier);
// What the user field keeps of a typed identifier: upper case, at most 16
// characters.
std::string StoredIdentifier(std::string_view typed);

// The ticks of the rights list, in its order: a ticked group that no slot
// holds goes into the first free slot (and is lost while all 128 are
// taken); an unticked one leaves every slot that holds it.
void ChangeUserGroups(TUser& user, const std::vector<std::pair<TGroup*, bool>>& ticks);

}  // namespace velkor
