// The change export: the base log's records added, changed or deleted on the handheld are
// copied, unmarked, to the end of the add log, which goes back to the desktop program.
#pragma once
#include <cstdint>

#include "platform/ui/window.h"
#include "storage/qso_record.h"

namespace zelb {

inline constexpr uint32_t EXPORT_ADDED = 1;
inline constexpr uint32_t EXPORT_UPDATED = 2;
inline constexpr uint32_t EXPORT_DELETED = 4;

// True when the record's mark is one of those `selection` names; a plain record never is.
bool IsSelectedForExport(const QsoRecord& record, uint32_t selection);
// The menu command. 0, or -1 when there is no base log, the dialog was cancelled, no add log
// could be had, or a read, an append or the sync failed (each said where it happened); the
// records appended before a failure stay.
int ExportChanges(HWND owner);

}  // namespace zelb
