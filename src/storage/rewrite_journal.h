// The journal of a row written over in place (a write-back): before the row's new bytes reach
// the log, its old bytes are kept in a small journal beside it; the journal goes once the log
// is synced. A log opened while the journal is still there was cut off in between (a kill, a
// power cut that may have torn the row or kept it without the log's new last-write time), and
// the row gets its old bytes back.
//
// JOURNAL (the hidden file ".NAME.rewrite" beside the log's own file; 242 bytes, little-endian)
//
//   OFFSET   SIZE   DESCRIPTION
//      0       8    Magic "ZELBRWRT", no terminator.
//      8       8    The log's device.
//     16       8    The log's inode.
//     24       8    The row's byte offset (row x 202).
//     32     202    The row's bytes before the rewrite.
//    234       8    FNV-1a (64 bits) of bytes 0..233.
//
// INVARIANTS
//
// (1) The journal is in its folder (its bytes and its entry synced) before the first new byte
//     of the row is written.
// (2) The journal is removed, its folder synced, only after the log is synced with the row's
//     new bytes and its times; only then does the rewrite count as done.
// (3) An open that may write the log and finds a journal naming the log's own file, whose row
//     lies within the file, writes the old bytes back, syncs the log with its times (so that an
//     index stamped at any moment of the rewrite no longer fits and is built anew), and only
//     then removes the journal. Any other journal (another file, a row past the end, damaged)
//     is removed and the log left as it is; an open for reading leaves both alone.
// (4) By (1) to (3), a cut at any moment leaves, after the next open, the row whole: the old
//     one, or the new one once the rewrite was called done.
#pragma once
#include <cstdint>
#include <string>

#include "platform/files.h"

namespace zelb {

struct LogFile;

inline constexpr uint32_t kRewriteJournalBytes = 242;

// Before a row of `log` is written over: its present bytes are kept (invariant 1). 0, or -1
// after a message, nothing written.
[[nodiscard]] int BeginRowRewrite(LogFile* log, uint32_t row);
// After the log is synced with the row's new bytes: the journal goes (invariant 2). 0, or -1
// after a message: the rewrite then does not count, since the next open may take it back.
[[nodiscard]] int EndRowRewrite(LogFile* log);

// At the open of a log, beside the append journal's: gives a row cut off in its rewrite its old
// bytes back (invariant 3). 0 when the log may be used; -1 after a message when the journal
// could not be read or the row not put back.
[[nodiscard]] int UndoInterruptedRewrite(PlatformFile* file, const std::u16string& path);

}  // namespace zelb
