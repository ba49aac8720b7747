// The index file beside a log: 1024-byte pages, page 0 holding a 76-byte header and every
// other page a node or row-list page of one of the three call-sign trees (their layouts are
// in index_node.h). Page n starts at byte n x 1024; integers are 32-bit little-endian.
//
// HEADER (bytes 0..75 of page 0; the rest of page 0 is zero)
//
//   OFFSET   SIZE   DESCRIPTION
//      0       8    Magic "ZELBBKIX", no terminator.
//      8       8    The log's last-write time as this program last left it (a FILETIME).
//     16       4    4, written when the index is created.
//     20       4    Next page: the pages in the file, page 0 included (low 24 bits count).
//     24       4    The log's size in bytes as this program last left it (low 32 bits).
//     28      16    Tree 0 (packed call-sign keys): root, first free page, first full
//                   row-list page, first row-list page with free slots (0 = none).
//     44      16    Tree 1 (call signs as text), the same four pages.
//     60      16    Tree 2 (packed suffix keys), the same four pages.
//
// An index whose log stamp (offsets 8 and 24) differs from its log, or whose magic is not
// ours, is never trusted: the first is rebuilt, the second left alone. Pages are read and
// written through a pool of buffers (page_pool.h) kept most recently used first, with pin
// counts, written at once (write-through) or at the flush that ends an index change
// (write-behind).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/files.h"
#include "storage/chain_tails.h"
#include "storage/log_file.h"

namespace zelb {

class PinnedPage;  // a page held in the buffer pool (page_pool.h)

inline constexpr uint32_t kIndexPageBytes = 1024;
inline constexpr uint32_t kIndexHeaderBytes = 76;
inline constexpr uint32_t kIndexTreeCount = 3;
inline constexpr uint32_t kPageNumberMask = 0x00FFFFFF;  // page references carry 24 bits
inline constexpr char kIndexMagic[8] = {'Z', 'E', 'L', 'B', 'B', 'K', 'I', 'X'};
inline constexpr uint32_t kHeaderTreesOffset = 28;
inline constexpr uint32_t kTreeDescriptorBytes = 16;
static_assert(kHeaderTreesOffset + kIndexTreeCount * kTreeDescriptorBytes == kIndexHeaderBytes,
              "the three tree descriptors end the header");

// OpenIndex modes.
inline constexpr int INDEX_CREATE = 1;  // create anew and build from the log
inline constexpr int INDEX_OPEN = 2;    // open the existing file, build when new or unusable

struct TreeDescriptor {
  uint32_t root = 0;           // 0 = tree empty
  uint32_t freePages = 0;      // free node pages, linked through their first 4 bytes
  uint32_t fullRowPages = 0;   // row-list pages with every slot taken
  uint32_t openRowPages = 0;   // row-list pages with free slots
};

// The header as it stands in bytes 0..75 of page 0. The two reserved fields keep the state of
// the log as this program last left it, so that an index that no longer belongs to its log
// (a crash before the flush, a log replaced by a fresh desktop copy) is rebuilt on open.
struct IndexHeader {
  char magic[8] = {};
  uint64_t logWriteTime = 0;   // bytes 8..15: the log's last-write time
  uint32_t version = 0;        // bytes 16..19: 4, never read
  uint32_t nextPage = 0;       // bytes 20..23: pages in the file, page 0 included
  uint32_t logSize = 0;        // bytes 24..27: the log's size in bytes (low 32 bits)
  TreeDescriptor trees[kIndexTreeCount];
};

void EncodeIndexHeader(const IndexHeader& header, unsigned char* bytes);  // 76 bytes
void DecodeIndexHeader(const unsigned char* bytes, IndexHeader* header);

// The buffer pool of an index: its lists, counts and page table are page_pool.cpp's own.
struct PagePool;
struct PagePoolDeleter {
  void operator()(PagePool* pool) const;
};

// Owned by the LogFile from its first OpenIndex to CloseLogFile. The index is open exactly
// while `path` is set; the pool's request and hit counters outlive a CloseIndex.
struct IndexState {
  PlatformFile* file = nullptr;
  std::u16string path;
  IndexHeader header;
  std::unique_ptr<PagePool, PagePoolDeleter> pool;  // made with the state
  // The log was written by this program since the last flush: the next successful flush, once
  // the index matches the log again, reads the log's size and last-write time into the header
  // (read then rather than after every write, which is the same while we hold the log).
  bool logStampPending = false;
  bool damaged = false;  // set by ReportIndexDamage; a search that meets damage drops the index
  // The log is meant to have an index (OpenIndex was asked for it), whether or not one is
  // open now: its deletes then only mark, and a later open rebuilds what was lost.
  bool wanted = false;
  bool toldOff = false;  // the user was told that the log goes on without its index
  bool buildCancelled = false;  // the last build stopped at the user's cancel (no index left)
  // While BuildIndex runs: every change is written behind, header writes wait for the final
  // flush (headerDirty), and new pages start in the pool instead of being written as zeros.
  bool building = false;
  bool headerDirty = false;
  // The last slot of the row chains met since the buffers were last dropped: every chain
  // while building, a bounded number otherwise. Only good while the pages are our own
  // changes, so it goes whenever the buffers are discarded or freed.
  ChainTails chainTails;
};

// The log has an open index (its index path is set). Inline, since every page fetch asks.
inline bool HasIndex(const LogFile* log) {
  return log != nullptr && log->index != nullptr && !log->index->path.empty();
}
// The log is meant to have an index, open or lost since.
bool IndexWanted(const LogFile* log);

int OpenIndex(LogFile* log, int mode);
int CloseIndex(LogFile* log);
// Closes the index and frees its state; CloseLogFile calls it.
void FreeIndexState(LogFile* log);
// -1 also when the user cancelled the build (storage/progress.h): the index is then
// abandoned as after a failure, but without a message; IndexBuildCancelled tells the two apart.
int BuildIndex(LogFile* log);
// The last OpenIndex or BuildIndex of the log failed because the user cancelled the build.
bool IndexBuildCancelled(const LogFile* log);
// Writes every dirty buffer, then the header when the log was written since the last flush.
// -1 when a write failed; the index is then closed and emptied so that it is rebuilt.
int FlushIndex(LogFile* log);
// Moves every buffer holding a page to the free pool without writing it: after a failed
// change, the pages are read again from the file.
void DiscardBuffers(LogFile* log);
// After a failed index change: drops the buffers, empties the file (so that the next open
// rebuilds it) and closes the index. The log goes on without an index.
void AbandonIndex(LogFile* log);
// Tells the user, once until an index is in use again, that the log goes on without its
// index and why.
void TellIndexOff(LogFile* log, const std::u16string& reason);
// The same for a read-only log whose index can be neither written nor used: its searches scan
// the log (message 23, once).
void TellIndexScan(LogFile* log, const std::u16string& reason);
// Called by the log file after each of its writes: the next flush stamps the header anew.
void NoteLogWritten(LogFile* log);

// Appends a zeroed page at the end of the file; 0 with its number in *page, or -1.
int AllocatePage(LogFile* log, uint32_t* page);
// A zeroed page for a new node of the tree, pinned: the tree's first free page, else a new
// one. Empty after a message.
PinnedPage NewNodePage(LogFile* log, uint32_t tree);
int WriteHeader(LogFile* log);

// The numbers of the index information dialog.
struct IndexCounters {
  uint32_t dataPages;    // next page of the header
  uint32_t cachePages;   // buffers allocated
  uint32_t usedBuffers;
  uint32_t freeBuffers;
  uint32_t hits;
  uint32_t requests;
};
int GetIndexCounters(const LogFile* log, IndexCounters* counters);  // -1 when no index
void ClearIndexCounters(LogFile* log);

// Reports message 9004 (a damaged index), marks the index damaged and returns -1.
int ReportIndexDamage(LogFile* log);

// Little-endian access to page bytes.
inline uint32_t Load32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline void Store32(unsigned char* p, uint32_t value) {
  p[0] = static_cast<unsigned char>(value);
  p[1] = static_cast<unsigned char>(value >> 8);
  p[2] = static_cast<unsigned char>(value >> 16);
  p[3] = static_cast<unsigned char>(value >> 24);
}

}  // namespace zelb
