// Reading a contest definition file through the file seam. The file is open only while it is
// read whole; the parser then works on the bytes.
#include <vector>

#include "contest/contest_definition.h"
#include "diag/messages.h"
#include "platform/files.h"
#include "platform/memory.h"

namespace zelb {
namespace {

// 0 with the file's bytes, or -1 after a message naming the file.
int ReadDefinitionBytes(const std::u16string& name, std::vector<char>* bytes) {
  UniqueFile file(FileOpen(name, ACCESS_READ, SHARE_READ, FileDisposition::OpenExisting));
  if (!file) {
    const WinError error = GetLastError();
    ReportMessageWithReason(MSG_OPEN_FAILED, SEVERITY_ERROR, error, name, error);
    return -1;
  }
  uint64_t size = 0;
  if (!FileSize(file.get(), &size)) {
    ReportFileMessage(MSG_SIZE_FAILED, SEVERITY_ERROR, name, GetLastError());
    return -1;
  }
  if (size > SIZE_MAX || !ResizeBuffer(bytes, static_cast<size_t>(size))) {
    ReportMessage(MSG_NO_MEMORY, SEVERITY_ERROR, size);
    return -1;
  }
  if (!FileReadToSize(file.get(), bytes)) {
    const WinError error = GetLastError();
    ReportFileMessage(MSG_READ_FAILED, SEVERITY_ERROR, name, error, error);
    return -1;
  }
  return 0;
}

}  // namespace

std::unique_ptr<ContestDefinition> LoadContestDefinition(const std::u16string& fileName, ContestSyntax* syntax) {
  ContestSyntax found;
  if (syntax != nullptr) *syntax = found;
  std::unique_ptr<ContestDefinition> definition(NewRecord<ContestDefinition>());
  if (!definition) {
    ReportMessage(MSG_NO_MEMORY, SEVERITY_ERROR, sizeof(ContestDefinition));
    return nullptr;
  }
  std::vector<char> bytes;
  if (ReadDefinitionBytes(fileName, &bytes) != 0) return nullptr;
  if (ParseContestDefinition(std::string_view(bytes.data(), bytes.size()), definition.get(), &found) != 0) {
    if (syntax != nullptr) *syntax = found;
    return nullptr;
  }
  definition->fileName = fileName;
  return definition;
}

}  // namespace zelb
