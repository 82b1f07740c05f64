#pragma once
// Copy operations of the database file reader: copy the fields that a record
// of the given version (file tag) carries, leave the others as they are.
// Derived fields are never copied.

#include "model/elements.h"

namespace velkor {

void CopyElement(TPPK& to, const TPPK& from, int tag);
void CopyElement(TAdapter& to, const TAdapter& from, int tag);
void CopyElement(TZone& to, const TZone& from, int tag);
void CopyElement(TOutput& to, const TOutput& from, int tag);
void CopyElement(TGroup& to, const TGroup& from, int tag);
void CopyElement(TSetInput& to, const TSetInput& from, int tag);
void CopyElement(TIDReader& to, const TIDReader& from, int tag);
void CopyElement(TUser& to, const TUser& from, int tag);

}  // namespace velkor
