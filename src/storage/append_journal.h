// The journal of an append of many records (storage/whole_append.h): before the first byte
// reaches the log, a small journal beside it says where the append begins; the journal goes
// once the append is whole and synced. A log opened while its journal is still there was cut
// off in the middle of an append by a kill or a crash, and is cut back to where the append
// began.
//
// JOURNAL (the hidden file ".NAME.append" beside the log's own file; 56 bytes, little-endian)
//
//   OFFSET   SIZE   DESCRIPTION
//      0       8    Magic "ZELBAPND", no terminator.
//      8       8    The log's device.
//     16       8    The log's inode.
//     24       8    Cut size: the byte the append begins at (its first row x 202).
//     32       8    The log's size when the append began (at least the cut size: a cut-off
//                   save leaves bytes after the last whole row, which the append overwrites).
//     40       8    End size: the cut size and every appended record, the most the append
//                   can leave.
//     48       8    FNV-1a (64 bits) of bytes 0..47.
//
// INVARIANTS
//
// (1) The journal is in the folder (its bytes and its entry synced) before the first byte of
//     the append is written to the log.
// (2) While the journal is there, the log's bytes from the cut size on are the append's own
//     (or the trailing bytes of a cut-off save, which the append would overwrite): nothing a
//     user was told is saved.
// (3) The journal is removed only after every appended record is synced. From its removal on,
//     the append is complete; the index follows after it, covered by its own log stamp (an
//     index flushed before the append, or not at all since, no longer matches the log and is
//     built anew at the next open).
// (4) An open that may write the log and finds a journal naming the log's own file (device and
//     inode) whose size lies between the cut size and the end size cuts the log back to the
//     cut size, syncs it, and only then removes the journal. The cut moves the log's
//     last-write time, so an index stamped at any moment of the append is rebuilt.
// (5) A journal that names another file, finds the log shorter than the cut size or longer
//     than the end size (rows saved after an append whose journal could not be removed), or
//     is not 56 bytes with the magic and a matching check sum, is removed without touching
//     the log.
// (6) An open for reading only leaves the journal and the log as they are, for the next open
//     that may write.
// (7) By (1) to (5), a kill at any moment leaves, after the next open, the log as it was before
//     the append (the cut-off save's trailing bytes aside) or with the whole append.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"

namespace zelb {

inline constexpr uint32_t kAppendJournalBytes = 56;

// What a journal says, as the table above gives it.
struct AppendJournal {
  FileIdentity log;
  uint64_t cutSize = 0;
  uint64_t sizeAtStart = 0;
  uint64_t endSize = 0;
};

// What every journal beside a log is made of (storage/rewrite_journal.h too): little-endian
// numbers and an FNV-1a check sum, written whole and synced with its folder.
void PutU64(unsigned char* at, uint64_t value);
uint64_t GetU64(const unsigned char* at);
uint64_t Fnv1a(const unsigned char* bytes, size_t n);
// Writes the n bytes as the journal at `path` and syncs it and its folder. 0, or -1 after a
// message, no journal left behind.
[[nodiscard]] int WriteJournalFile(const std::u16string& path, const unsigned char* bytes, uint32_t n);

// At an open: the journal's bytes (at most `journalBytes` of them, or one more for a file too
// long to be one) and the log's size. 0; 1 when there is nothing to undo (no journal, or a
// handle that may not write, which leaves it for the next open); -1 after a message naming
// the file.
[[nodiscard]] int ReadJournalBeside(PlatformFile* log, const std::u16string& logPath, const std::u16string& journalPath,
                                    uint32_t journalBytes, std::vector<char>* bytes, uint64_t* logSize);

// The journal's path for a log's handle: beside the file the log's name leads to.
std::u16string AppendJournalPath(const PlatformFile* logFile);

// Writes the journal at `path` and syncs it and its folder (invariant 1). 0, or -1 after a
// message, no journal left behind.
[[nodiscard]] int WriteAppendJournal(const std::u16string& path, const AppendJournal& journal);

// The journal stops counting, lastingly: removed with its folder synced, or where the removal
// fails emptied and synced, which no open takes for a journal (invariant 5). False, with the
// last error set, when neither could be done: the caller must not call the append done, since
// a power cut may yet bring the journal back and the next open take the append back.
bool DropJournal(const std::u16string& path);

// The log is still what the append could have left: the same file, no shorter than where the
// append began and no longer than the append could make it.
bool AppendCouldHaveLeft(const AppendJournal& journal, FileIdentity log, uint64_t size);

// At the open of a log, before its shape is checked: undoes an append a kill cut off, by the
// journal beside it (invariants 4 to 6). `file` is the log's new handle, `path` the name the
// user gave. 0 when the log may be used (nothing to undo, the append undone with message 20,
// or a handle that cannot write); -1 after a message when the journal could not be read or
// the append not undone, so that the log is not written with half an append behind it that a
// later open would cut together with what was saved after it.
[[nodiscard]] int UndoInterruptedAppend(PlatformFile* file, const std::u16string& path);

}  // namespace zelb
