#pragma once
// What the print button of the structure listing prints.

#include <QStringList>

#include "export/listing.h"

class QListWidget;

namespace velkor::editor {

// Every line of the listing, or with `selectionOnly` the lines selected in
// its list, in listing order (none selected: none).
QStringList ListingLinesToPrint(const ExportLog& listing, const QListWidget& list, bool selectionOnly);

}  // namespace velkor::editor
