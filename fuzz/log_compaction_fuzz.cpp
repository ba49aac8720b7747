// A reorganisation runs over whatever the log file holds: any bytes, with its lines ended as a
// backup text ends them. Afterwards every row the file holds is plain, no 'D' row is left, and
// the open log counts the rows the file has.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/files.h"
#include "platform/message_box.h"
#include "storage/log_compaction.h"
#include "storage/log_file.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::string bytes;
  if (FILE* in = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;) bytes.append(buffer, got);
    std::fclose(in);
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/zelb_compaction_fuzz_" + std::to_string(getpid()) + ".TXT";
  static const std::string index = path.substr(0, path.size() - 3) + "ZBI";
  zelb::SetSleepIsVirtual(true);
  std::string bytes(reinterpret_cast<const char*>(data), size);
  for (size_t at = zelb::kLineEndOffset; at < bytes.size(); at += zelb::kRecordBytes) bytes[at] = '\n';
  if (FILE* out = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
  }
  zelb::LogFile* log = zelb::OpenLogFile(zelb::PathFromUtf8(path));
  if (log != nullptr) {
    zelb::CompactionOutcome outcome;
    const bool forced = size > 0 && (data[0] & 1);
    if (zelb::CompactLog(log, forced, &outcome) == 0 && outcome.written) {
      const std::string after = ReadAll(path);
      if (after.size() / zelb::kRecordBytes != log->recordCount) std::abort();
      for (uint32_t row = 0; row < log->recordCount; ++row) {
        if (after[row * zelb::kRecordBytes + zelb::kMarkOffset] != zelb::MARK_PLAIN) std::abort();
      }
      if (!outcome.droppedRows.empty() && after.size() % zelb::kRecordBytes != 0) std::abort();
    }
    zelb::CloseLogFile(log);
  }
  std::remove(index.c_str());
  zelb::ClearRecordedMessageBoxes();
  return 0;
}
