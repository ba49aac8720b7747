// Loading and saving the default-values file through the file seam. The file is open only
// inside these two operations.
#include <string>
#include <vector>

#include "diag/messages.h"
#include "entry/default_values.h"
#include "entry/default_values_state.h"
#include "platform/files.h"
#include "platform/memory.h"
#include "text/convert.h"

namespace zelb {
namespace {

// A default-values file is a few dozen lines; anything larger is some other file.
constexpr uint64_t kMaxDefaultsFileBytes = 1 << 20;

void ReportNotText(const std::u16string& name, const std::u16string& reason) {
  const MessageArg args[] = {MessageArg{std::u16string_view(name)}};
  ReportMessageArgs(MSG_DEFAULTS_NOT_TEXT, SEVERITY_ERROR, args, 1, reason);
}

// 0 with the file's bytes, 1 when there is no such file, -1 after a message.
int ReadDefaultsBytes(const std::u16string& name, std::vector<char>* bytes) {
  UniqueFile file(FileOpen(name, ACCESS_READ, SHARE_READ, FileDisposition::OpenExisting));
  if (!file) {
    const WinError error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return 1;
    ReportMessageWithReason(MSG_OPEN_FAILED, SEVERITY_ERROR, error, name, error);
    return -1;
  }
  uint64_t size = 0;
  if (!FileSize(file.get(), &size)) {
    ReportFileMessage(MSG_SIZE_FAILED, SEVERITY_ERROR, name, GetLastError());
    return -1;
  }
  if (size > kMaxDefaultsFileBytes) {
    ReportNotText(name, DecimalText(static_cast<int64_t>(size)) + u"バイトあります（既定値ファイルは" +
                            DecimalText(kMaxDefaultsFileBytes) + u"バイトまで）");
    return -1;
  }
  if (!ResizeBuffer(bytes, static_cast<size_t>(size))) {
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

// The lists the parsed lines give; -1 after message 1 when memory runs out.
int ListsFromText(const DefaultsText& text, DefaultValueLists* lists) {
  for (const DefaultsValueLine& line : text.values) {
    DefaultValueList& values = (*lists)[line.list];
    if (InsertDefaultValue(&values, values.end(), WidenText(line.value)) != 0) return -1;
  }
  return 0;
}

// A new file beside the one it replaces, named after it and hidden as the log's shift file is.
std::u16string ReplacementPath(const std::u16string& target) {
  return HiddenSiblingPath(ResolvedPath(target), u".new");
}

// Writes `bytes` as the whole of `target`: into a new file, synced, then moved over the old
// one, so that a failure at any step leaves `target` as it was. 0, or -1 after a message.
int ReplaceFileWith(const std::u16string& target, const std::string& bytes) {
  const std::u16string replacement = ReplacementPath(target);
  UniqueFile file(FileOpen(replacement, ACCESS_WRITE, SHARE_NONE, FileDisposition::CreateAlways));
  if (!file) {
    const WinError error = GetLastError();
    ReportMessageWithReason(MSG_OPEN_FAILED, SEVERITY_ERROR, error, target, error);
    return -1;
  }
  const auto size = static_cast<uint32_t>(bytes.size());
  uint32_t done = 0;
  WinError error = ERROR_SUCCESS;
  if (!FileWrite(file.get(), bytes.data(), size, &done)) {
    error = GetLastError();
  } else if (done != size) {
    error = ERROR_DISK_FULL;
  } else if (!FileFlush(file.get()) || !FileReplacePath(file.get(), target)) {
    error = GetLastError();
  }
  if (error == ERROR_SUCCESS) return 0;
  file.reset();
  DeletePath(replacement);
  ReportFileMessage(MSG_WRITE_FAILED, SEVERITY_ERROR, target, error);
  return -1;
}

}  // namespace

int LoadDefaultsFile(const std::u16string& name) {
  if (SetDefaultsFileName(name) != 0) return -1;
  DefaultValueState& state = DefaultValues();
  // Until the file has been read whole, the lists are not what it holds (also when it is the
  // file they came from: it may have changed since).
  state.fileMayBeReplaced = false;
  std::vector<char> bytes;
  const int read = ReadDefaultsBytes(name, &bytes);
  if (read != 0) return read;

  const DefaultsText text = ParseDefaultsText(std::string_view(bytes.data(), bytes.size()));
  if (text.nulLine != 0) {
    ReportNotText(name, DecimalText(text.nulLine) + u"行目にNULバイトがあります（テキストファイルではありません）");
    return -1;
  }
  DefaultValueLists lists;
  if (ListsFromText(text, &lists) != 0) return -1;
  state.lists.swap(lists);
  state.fileMayBeReplaced = text.damagedLines.empty();
  if (!text.damagedLines.empty()) {
    ReportMessage(MSG_DEFAULTS_BAD_LINES, SEVERITY_ERROR, name, text.damagedLines.front(),
                  text.damagedLines.size());
  }
  return 0;
}

int SaveDefaultsFile() {
  DefaultValueState& state = DefaultValues();
  if (state.fileName.empty()) return 0;
  // The file as it is found: under its own spelling when only the case differs.
  std::u16string target = state.fileName;
  bool exists = false;
  if (PlatformFile* found = FileOpen(state.fileName, ACCESS_READ, SHARE_READ_WRITE, FileDisposition::OpenExisting)) {
    target = FileOpenedName(found);
    FileClose(found);
    exists = true;
  } else {
    exists = PathExists(state.fileName);
  }
  if (exists && !state.fileMayBeReplaced) {
    ReportMessage(MSG_DEFAULTS_KEPT, SEVERITY_ERROR, target);
    return -1;
  }
  if (ReplaceFileWith(target, FormatDefaultsFile(state.lists)) != 0) return -1;
  state.fileMayBeReplaced = true;
  return 0;
}

}  // namespace zelb
