// Rewriting a log whole: the new log is written to a hidden file beside the old one
// (ShiftFilePath), synced, and then takes the log's name in one rename, the folder synced.
//
// (1) At every moment the log's name holds either the old file or the new one, whole: a
//     failure, a full card or a kill before the rename leaves the old log, after it the new.
// (2) A new file left behind by a kill is removed when the log is next opened.
// (3) The open LogFile follows the new file: its handle, read mapping, record count, known
//     size and write time; its row cache starts over. Its index is the caller's business.
//
// Storage convention (log_file.h): 0 or -1 after one message naming the file and the reason.
#pragma once
#include <cstdint>
#include <string>

#include "platform/files.h"
#include "storage/log_file.h"

namespace zelb {

// Creates the empty new file beside the log (a leftover one is removed first) and says its
// path; null after message 2.
[[nodiscard]] PlatformFile* CreateRewriteFile(LogFile* log, std::u16string* path);
// Appends n bytes to the new file; -1 after message 5 (a short write is a full card).
[[nodiscard]] int WriteToRewriteFile(PlatformFile* file, const std::u16string& path, const void* bytes,
                                     uint32_t n);
// Appends the bytes after the log's last whole row (a cut-off save) to the new file as they are.
[[nodiscard]] int CopyTrailingBytes(LogFile* log, PlatformFile* to, const std::u16string& toPath);
// Closes and removes the new file; the log stays as it was.
void DiscardRewriteFile(PlatformFile* file, const std::u16string& path);
// Syncs the new file and renames it over the log, which then holds `records` rows.
// REQUIRES: the caller holds the log's lock and wrote the whole new log to `rewritten`.
// PROMISES: on success the LogFile reads the new file (3); on failure the new file is gone, the
// log and the LogFile are as before, and message 5 or 2 has been shown.
[[nodiscard]] int TakeOverRewriteFile(LogFile* log, PlatformFile* rewritten, const std::u16string& path,
                                      uint32_t records);

}  // namespace zelb
