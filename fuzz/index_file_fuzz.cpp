// The index file is read as it is found beside the log: open it, search it, reorganise the log
// (which derives the new index from it, row 1 being marked deleted), search the derived index
// (every row it gives must be in the log), insert into it and remove from it, whatever the
// pages held. The header is made to match the log (our magic, the
// log's size and time, a page count within the file), since any other header is rebuilt or
// refused before a page is read.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/files.h"
#include "platform/message_box.h"
#include "storage/callsign_index.h"
#include "storage/index_file.h"
#include "storage/log_compaction.h"
#include "storage/log_file.h"
#include "storage/row_list.h"

namespace {

const char* const kCalls[] = {"JA1ABC", "JA1ABD", "7K1XYZ", "W1AW", "JA1ABC", "JH0ZZZZ", "8J1A", "JA1ABC"};

void WriteFile(const std::string& path, const std::string& bytes) {
  if (FILE* out = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
  }
}

std::string LogBytes() {
  std::string log;
  for (const char* call : kCalls) {
    std::string line(zelb::kRecordBytes, ' ');
    line.replace(0, std::string(call).size(), call);
    const bool second = log.size() == zelb::kRecordBytes;
    line[zelb::kMarkOffset] = second ? zelb::MARK_DELETED : zelb::MARK_PLAIN;
    line[zelb::kLineEndOffset] = '\n';
    log += line;
  }
  return log;
}

zelb::QsoRecord Record(const char* call, int32_t row) {
  zelb::QsoRecord record{};
  std::string line(zelb::kRecordBytes, ' ');
  line.replace(0, std::string(call).size(), call);
  line.copy(record.bytes, zelb::kRecordBytes);
  record.bytes[zelb::kMarkOffset] = 0;
  record.bytes[zelb::kLineEndOffset] = 0;
  record.row = row;
  return record;
}

// Every row an answer gives stands in the log.
void CheckRows(zelb::RowList* rows, const zelb::LogFile* file) {
  for (const zelb::RowList* block = rows; block != nullptr; block = block->next) {
    for (uint32_t i = 0; i < block->count; ++i) {
      if (block->rows[i] < 0 || static_cast<uint32_t>(block->rows[i]) >= file->recordCount) std::abort();
    }
  }
  zelb::FreeRowList(rows);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string base = "/tmp/zelb_index_fuzz_" + std::to_string(getpid());
  static const std::string logPath = base + ".TXT";
  static const std::string indexPath = base + ".ZBI";
  zelb::SetSleepIsVirtual(true);
  const std::string log = LogBytes();
  WriteFile(logPath, log);
  uint64_t logTime = 0;
  zelb::PathLastWriteTime(zelb::PathFromUtf8(logPath), &logTime);

  // Whole pages, at least the header page.
  std::string index(reinterpret_cast<const char*>(data), size);
  index.resize(((index.size() + zelb::kIndexPageBytes - 1) / zelb::kIndexPageBytes + 1) * zelb::kIndexPageBytes,
               '\0');
  unsigned char* header = reinterpret_cast<unsigned char*>(index.data());
  std::copy(std::begin(zelb::kIndexMagic), std::end(zelb::kIndexMagic), header);
  zelb::Store32(header + 8, static_cast<uint32_t>(logTime));
  zelb::Store32(header + 12, static_cast<uint32_t>(logTime >> 32));
  const uint32_t pages = static_cast<uint32_t>(index.size() / zelb::kIndexPageBytes);
  const uint32_t claimed = zelb::Load32(header + 20) & zelb::kPageNumberMask;
  zelb::Store32(header + 20, claimed == 0 || claimed > pages ? pages : claimed);
  zelb::Store32(header + 24, static_cast<uint32_t>(log.size()));
  // Tree descriptors within the file, so that the pages behind them are what gets read.
  for (uint32_t at = 28; at < zelb::kIndexHeaderBytes; at += 4) {
    zelb::Store32(header + at, zelb::Load32(header + at) % pages);
  }
  WriteFile(indexPath, index);

  zelb::LogFile* file = zelb::OpenLogFile(zelb::PathFromUtf8(logPath));
  if (file != nullptr && zelb::OpenIndex(file, zelb::INDEX_OPEN) == 0) {
    for (const char* call : {"JA1ABC", "W1AW", "JH0ZZZZ", "NONE"}) zelb::FreeRowList(zelb::FindCallSign(file, call));
    zelb::FreeRowList(zelb::SearchCallSigns(zelb::SEARCH_CALL_CONTAINS, file, "1A"));
    zelb::FreeRowList(zelb::SearchCallSigns(zelb::SEARCH_CALL_BEGINS, file, "JA"));
    zelb::CompactionOutcome outcome;
    if (zelb::CompactLog(file, false, &outcome) == 0 && outcome.written && zelb::HasIndex(file)) {
      for (const char* call : {"JA1ABC", "W1AW", "JH0ZZZZ"}) CheckRows(zelb::FindCallSign(file, call), file);
      CheckRows(zelb::SearchCallSigns(zelb::SEARCH_CALL_CONTAINS, file, "1A"), file);
    }
    zelb::QsoRecord added = Record("JA1ABC", static_cast<int32_t>(file->recordCount));
    if (zelb::InsertCallSign(file, &added) == 0) zelb::FlushIndex(file);
    zelb::QsoRecord removed = Record("W1AW", 2);
    if (zelb::RemoveCallSign(file, &removed) == 0) zelb::FlushIndex(file);
  }
  zelb::CloseLogFile(file);
  zelb::ClearRecordedMessageBoxes();
  return 0;
}
