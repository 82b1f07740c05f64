#pragma once
// The panel's display texts: the names of users, groups, zones and RS-485
// devices as the text image (layout/text_layout.h), numbered as the
// configuration image numbers the same elements.

#include <string>
#include <string_view>

#include "export/version_text.h"
#include "host/host.h"
#include "image/workspace.h"
#include "layout/text_layout.h"

namespace velkor {

// A name as the panel's displays show it: upper case, Cyrillic without
// ё/і/ї/є distinctions they cannot draw (Windows-1251 in and out).
std::string PanelText(std::string_view name);

// Builds TextImage and the structure listing (ws.exportLog) from ws.db,
// numbering through ws.registry and storing the numbered records' bytes
// into ws.DBStoreArray. Reports in the conversion window; false after an
// error box, a cancel, or a full numbering table. `fullConvert` is the
// settings tab's full-check box (duplicate room numbers).
[[nodiscard]] bool DBConvertText(Workspace& ws, Host& host, TextImageArray& TextImage, bool fullConvert,
                                 const ListingStamp& stamp);

}  // namespace velkor
