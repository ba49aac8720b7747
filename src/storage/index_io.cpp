/*
 * Wraps the platform calls on the index file so that each failure is reported with the index's
 * path and comes back as -1. WriteIndexBytes and ReadIndexBytes work at the file pointer, so a
 * SeekIndex must come first; the "At" forms take their own offset and leave the pointer alone.
 */
#include "storage/index_io.h"

#include "diag/messages.h"
#include "platform/files.h"

namespace zelb {

int SeekIndex(IndexState* state, uint64_t offset) {
  if (!FileSeek(state->file, static_cast<int64_t>(offset), SeekOrigin::Begin, nullptr)) {
    ReportFileMessage(MSG_SEEK_FAILED, SEVERITY_ERROR, state->path, GetLastError());
    return -1;
  }
  return 0;
}

int WriteIndexBytes(IndexState* state, const void* bytes, uint32_t n) {
  uint32_t done = 0;
  // A write that reports success but took fewer than n bytes is a failure too, since a torn page
  // or header cannot be used.
  if (!FileWrite(state->file, bytes, n, &done) || done != n) {
    ReportFileMessage(MSG_WRITE_FAILED, SEVERITY_ERROR, state->path, GetLastError());
    return -1;
  }
  return 0;
}

int64_t ReadIndexBytes(IndexState* state, void* buffer, uint32_t n) {
  auto* bytes = static_cast<unsigned char*>(buffer);
  uint32_t have = 0;
  // A read may return part of what was asked, so the loop asks again for the rest.
  while (have < n) {
    uint32_t done = 0;
    if (!FileRead(state->file, bytes + have, n - have, &done)) {
      const WinError error = GetLastError();
      ReportFileMessage(MSG_READ_FAILED, SEVERITY_ERROR, state->path, error, error);
      return -1;
    }
    // Zero bytes means end of file: a 40-byte file asked for 76 yields 40, and the caller judges
    // the short count.
    if (done == 0) break;
    have += done;
  }
  return have;
}

int WriteIndexBytesAt(IndexState* state, uint64_t offset, const void* bytes, uint32_t n) {
  uint32_t done = 0;
  if (!FileWriteAt(state->file, offset, bytes, n, &done) || done != n) {
    ReportFileMessage(MSG_WRITE_FAILED, SEVERITY_ERROR, state->path, GetLastError());
    return -1;
  }
  return 0;
}

int64_t ReadIndexBytesAt(IndexState* state, uint64_t offset, void* buffer, uint32_t n) {
  // One call: it continues after partial reads itself and stops at the end of the file.
  uint32_t done = 0;
  // The bytes read can be fewer than n at the end of the file; the caller compares them with what
  // it asked for.
  if (!FileReadAt(state->file, offset, buffer, n, &done)) {
    const WinError error = GetLastError();
    ReportFileMessage(MSG_READ_FAILED, SEVERITY_ERROR, state->path, error, error);
    return -1;
  }
  return done;
}

}  // namespace zelb
