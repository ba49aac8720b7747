// A base log is whatever file the user names: open it, read every record, search it and
// delete from it, whatever its bytes and length.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/files.h"
#include "platform/message_box.h"
#include "storage/log_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/zelb_log_fuzz_" + std::to_string(getpid()) + ".TXT";
  zelb::SetSleepIsVirtual(true);
  // Half the inputs as they are (mostly refused by the shape check), half with every line
  // ended where a backup text ends it, so that reading, searching and deleting are reached.
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (size > 0 && (data[0] & 1)) {
    for (size_t at = zelb::kLineEndOffset; at < bytes.size(); at += zelb::kRecordBytes) bytes[at] = '\n';
  }
  if (FILE* out = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
  }
  zelb::LogFile* log = zelb::OpenLogFile(zelb::PathFromUtf8(path));
  if (log != nullptr) {
    zelb::QsoRecord record;
    for (uint32_t row = 0; row < log->recordCount; ++row) zelb::GetRecord(log, row, &record);
    const std::string key = size > 3 ? std::string(reinterpret_cast<const char*>(data), 3) : "JA1";
    for (uint32_t mode : {zelb::SEARCH_EXACT, zelb::SEARCH_CONTAINS, zelb::SEARCH_PREFIX}) {
      for (uint32_t step = mode | zelb::SEARCH_START; zelb::SearchByCall(step, key.c_str(), log, &record) == 0;
           step = mode | zelb::SEARCH_CONTINUE) {
      }
    }
    if (log->recordCount > 0) zelb::DeleteRecord(log, 0);
    zelb::CloseLogFile(log);
  }
  zelb::ClearRecordedMessageBoxes();
  return 0;
}
