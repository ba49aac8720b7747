// The loaded JCC/JCG master list: the master file, kept open, and its search tables, read
// from the master cache (*.ZBM) beside it or built from the text and written there.
//
// The reference-data convention: an int result is 0 or -1, a pointer result null on failure;
// each failure the user must see is reported once, here, as a numbered message naming the
// file and the reason. Callers pass the failure on without a message of their own.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files.h"
#include "refdata/master_format.h"

namespace zelb {

// Bits 15-1 of the low half: bands worked; of the high half: bands confirmed.
using WcMarkWord = uint32_t;

struct MasterTable {
  UniqueFile text;          // the master file, open for shared reading while the table exists
  std::u16string path;      // the master file as it was named; the settings save this name
  std::u16string cachePath;
  MasterIndex index;        // buckets, entries and the W/C marks, one per line
  uint32_t count = 0;
  uint32_t processed = 0;   // lines handled by the build
  uint32_t lineLength = 0;  // L
  uint64_t markOffset = 0;  // where the marks start inside the cache
  bool cacheComplete = false;  // the cache on disk holds these tables: marks may be stored there
};

// Loads `name` and its cache, building the cache (with progress) when it is missing, stale,
// foreign or damaged. Null, with the reason reported, when the master file cannot be used;
// "master.txt", the default name, may be missing without a message.
MasterTable* LoadMasterFile(const std::u16string& name);
void CloseMasterFile(MasterTable* table);

// Positions the text at line `lineIndex`; -1 (message 3) on failure, -1 silently without table.
int SeekMasterLine(MasterTable* table, int32_t lineIndex);
// Reads the L bytes at the text's position into `line` (kMasterLineBuffer bytes) widened to a
// MasterLine; -1 (message 4) on a failure or an end of file. REQUIRES: a seek before.
int ReadMasterLine(MasterTable* table, char* line);

// The first line (in line order) whose code is `code` (8-bit text, read up to its first
// character that is not a digit or a capital); -1 when there is none. A key match is
// confirmed against the line's own code text, so that 01010 does not find 0101.
// -2 when a line could not be read (reported).
int32_t FindMasterLine(MasterTable* table, std::string_view code);

// The place name of a code typed as wide text; empty when there is no master file or no such
// code. -1 when the line could not be read (reported), `name` then untouched.
int LookupPlaceName(MasterTable* table, std::u16string_view code, std::u16string* name);

// Writes `marks` over the cache's marks from entry `firstIndex` on. -1 when the cache was
// never completed (silently) or cannot be written (reported).
int StoreWcMarks(MasterTable* table, uint32_t firstIndex, std::span<const WcMarkWord> marks);

}  // namespace zelb
