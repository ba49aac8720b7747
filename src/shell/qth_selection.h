// The QTH selection over an entry dialog: an optional search-key dialog, then the list of
// master-file places by code or by kind, reading initial and call area, with the W/C marks.
// The picked line reaches the entry dialog as ECMD_SET_QTH_CHOICE.
#pragma once
#include <string>

#include "platform/ui/window.h"
#include "refdata/qth_search.h"

namespace zelb {

// `code` (may be empty) starts a code search when the search-key dialog is not asked for.
// A second request while a selection is open does nothing.
void OpenQthSelection(HWND owner, const std::u16string& code);
// The search as the operator left it (kept between openings).
const QthSearch& LastQthSearch();

}  // namespace zelb
