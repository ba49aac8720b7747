// The index of a compacted log derived from the index it had before, instead of built anew
// from the records: the old leaves already stand in key order, so each key's rows are mapped
// to their new places (the dropped ones left out) and the trees are loaded bottom-up, full
// leaves first, into a new file beside the index, written front to back.
//
// (1) The derived index holds what a build from the compacted log would: the same keys, each
//     with its rows ascending in the same slot chains, and the suffix tree made from the
//     calls themselves (each call's first row under its suffix), so suffixes left behind by
//     earlier deletes go as a build would drop them.
// (2) The new file is synced and takes the index's name only after the compacted log took the
//     log's: its stamp names the compacted log, so a crash before leaves the old index, which
//     no longer matches and is rebuilt at the next open, and a crash after one that matches.
// (3) An old index found unsound (message 9004) or a new file that cannot be written (its
//     message) gives no derived index: the caller builds the index anew as before.
//
// Storage convention (log_file.h): messages name the file and the reason.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"
#include "storage/log_file.h"

namespace zelb {

// Writes the index of the log as it stands once the rows in `droppedRows` (ascending) are gone,
// the others closed up in order, to a new file beside the index; stamped for `compacted`, the
// new log, whose writes must be complete. Its path goes to *path.
// REQUIRES: the log's index is open and flushed.
// Null (nothing left behind) when the index cannot be derived (3).
[[nodiscard]] PlatformFile* DeriveCompactedIndex(LogFile* log, const std::vector<uint32_t>& droppedRows,
                                                  PlatformFile* compacted, std::u16string* path);

// The hidden file beside the index that a derived index is written to; one a kill left behind
// is removed when the index is next opened.
std::u16string DerivedIndexPath(const std::u16string& indexPath);

// Once the compacted log has the log's name: the derived file takes the index's name and the
// index is opened from it (and built anew should it not serve after all). The log's index must
// be closed. 0, or -1 as OpenIndex.
int InstallDerivedIndex(LogFile* log, PlatformFile* derived, const std::u16string& path);

}  // namespace zelb
