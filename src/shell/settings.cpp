// The settings record and its registry form. Loaded once at start; the options half is saved
// after the settings dialog, the layout half at exit.
#include "shell/settings.h"

#include <algorithm>
#include <memory>
#include <string>

#include "diag/messages.h"
#include "diag/settings_file_messages.h"
#include "entry/default_values.h"
#include "platform/memory.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "refdata/master_table.h"
#include "storage/log_file.h"
#include "storage/storage_options.h"
#include "text/convert.h"

namespace zelb {
namespace {

std::unique_ptr<Settings> g_settings;

constexpr uint32_t kSettingsVersion = 256;
constexpr int32_t kDefaultRowCache = 50;
constexpr int32_t kMaxRowCache = 256;
// Index page buffers kept from the start: 16 MiB of pages at most, whatever the value says.
constexpr uint32_t kMaxDefPage = 16384;
constexpr int16_t kDefaultColumnWidth = 100;
constexpr uint32_t kDefaultQthWidths[3] = {80, 225, 24};  // column 1, 2, then 3..17
const char16_t kNotSet[] = u" ";

uint32_t DefaultQthWidth(int column) { return column < 2 ? kDefaultQthWidths[column] : kDefaultQthWidths[2]; }

// "LogFlag" and 2 give "LogFlag2".
std::u16string Numbered(const char16_t* name, int number) { return name + DecimalText(number); }

void SetQthDefaults(Settings& s) {
  for (int i = 0; i < kQthColumnCount; ++i) s.QTHiw[i] = DefaultQthWidth(i);
}

bool ReadDword(HKEY key, const std::u16string& name, uint32_t* value) {
  return RegQueryDword(key, name, value) == ERROR_SUCCESS;
}

uint32_t ReadDwordOr(HKEY key, const std::u16string& name, uint32_t fallback) {
  uint32_t value = 0;
  return ReadDword(key, name, &value) ? value : fallback;
}

// A name value: absent, empty, too long or beginning with a space all mean "not set".
// Returns false only when the value itself is absent.
bool ReadName(HKEY key, const std::u16string& name, std::u16string* out) {
  char16_t buffer[kMaxNameChars + 1];
  uint32_t bytes = static_cast<uint32_t>(kMaxNameChars * sizeof(char16_t));
  out->clear();
  const WinError error = RegQueryString(key, name, buffer, &bytes);
  if (error == ERROR_MORE_DATA) {
    // Longer than any name we keep: not set, and the user hears why the file is not used.
    const MessageArg args[] = {MessageArg{std::u16string_view(name)}};
    ReportMessageArgs(MSG_REGISTRY_QUERY, SEVERITY_ERROR, args, 1, u"255文字より長い名前は使えません");
    return true;
  }
  if (error != ERROR_SUCCESS) return false;
  const size_t length = bytes / sizeof(char16_t);
  if (length == 0 || buffer[0] == u' ') return true;
  out->assign(buffer, length);
  // A name ends at its first NUL, as a C string would.
  const size_t nul = out->find(u'\0');
  if (nul != std::u16string::npos) out->resize(nul);
  return true;
}

// The name is kept whatever happens, so that the setting survives a file that is missing or
// unreadable today. The load says why a file it found could not be read; a missing one is said
// here, since at start a named file is one the user expects to be there.
void LoadDefaultsAtStart(const std::u16string& name) {
  if (LoadDefaultsFile(name) != 1) return;
  const WinError error = GetLastError();
  ReportMessageWithReason(MSG_OPEN_FAILED, SEVERITY_ERROR, error, name, error);
}

void ApplyFirstStartDefaults(Settings& s) {
  s.RowCache = kDefaultRowCache;
  s.WinFlag = kDefaultWinFlag;
  s.TmpFlag = 0;
  for (int column = 0; column < COLUMN_COUNT; ++column) {
    s.Columns[column].width = kDefaultColumnWidth;
    s.Columns[column].position = static_cast<int8_t>(column + 1);
  }
  RebuildColumnOrder(s);
  s.ClrFlag = 0xFFFFFFFF;
  s.QTHxy = kNoQthPosition;
  SetQthDefaults(s);
}

// Writes one value; on failure reports message 67 naming it.
class ValueWriter {
 public:
  explicit ValueWriter(HKEY key) : key_(key) {}
  bool Dword(const std::u16string& name, uint32_t value) {
    return Check(name, RegSetDword(key_, name, value));
  }
  bool Name(const std::u16string& name, const std::u16string& value) {
    const std::u16string& text = value.empty() ? std::u16string(kNotSet) : value;
    return Check(name, RegSetString(key_, name, text.c_str(),
                                    static_cast<uint32_t>(text.size() * sizeof(char16_t))));
  }

 private:
  static bool Check(const std::u16string& name, WinError error) {
    if (error == ERROR_SUCCESS) return true;
    ReportMessage(MSG_REGISTRY_SET, SEVERITY_ERROR, name);
    return false;
  }
  HKEY key_;
};

bool OpenForSaving(RegKeyHolder* holder) {
  const WinError created = RegCreateKey(kSettingsKey, &holder->key);
  if (created != ERROR_SUCCESS) {
    holder->key = nullptr;
    ReportRegistryCreateFailure(created);
    return false;
  }
  return true;
}

// Closing writes the registry file: what fails there is the file, not a value.
int FinishSave(RegKeyHolder* holder) {
  const WinError closed = holder->Close();
  if (closed != ERROR_SUCCESS) {
    ReportSettingsWriteFailure(closed);
    return -1;
  }
  return 0;
}

}  // namespace

void ApplyStorageOptions(const Settings& s) {
  StorageOptions& options = GetStorageOptions();
  options.rowCache = s.RowCache;
  options.defPage = s.DefPage;
  options.indexWriteBehind = (s.WinFlag & WF_INDEX_CACHE) != 0;
  options.suffixKeys = (s.WinFlag & WF_SUFFIX_KEYS) != 0;
}

Settings& GetSettings() {
  if (!g_settings) g_settings.reset(new Settings());
  return *g_settings;
}

void ResetSettingsForTests() { g_settings.reset(); }

void RebuildColumnOrder(Settings& s) {
  s.ShownColumnCount = 0;
  s.ColumnOrder.fill(0);
  for (int column = 0; column < COLUMN_COUNT; ++column) {
    const int position = s.Columns[column].position;
    if (position < 1 || position > COLUMN_COUNT) continue;
    ++s.ShownColumnCount;
    s.ColumnOrder[position - 1] = static_cast<uint8_t>(column + 1);
  }
}

std::u16string LoadedMasterPath(const Settings& s) {
  return s.Master != nullptr ? s.Master->path : std::u16string();
}

int LoadSettings() {
  if (!g_settings) {
    g_settings.reset(NewRecord<Settings>());
    if (!g_settings) {
      ReportMessage(MSG_NO_MEMORY, SEVERITY_ERROR, sizeof(Settings));
      return -1;
    }
  }
  Settings& s = *g_settings;
  s.DeletedMark = '*';

  RegKeyHolder holder;
  const WinError opened = RegOpenKey(kSettingsKey, &holder.key);
  if (const WinError refused = RegistryFileRefused(); refused != ERROR_SUCCESS) {
    // A FIFO or a device under the settings' name: this run goes on the defaults, kept in
    // memory, and the file stays as it is.
    ReportMessage(MSG_SETTINGS_NOT_FILE, SEVERITY_WARNING, PathFromUtf8(RegistryFilePath()), ErrorText(refused));
  }
  if (opened == ERROR_BADDB) {
    // A file the user can fix: never treat it as a first start, which would write over it.
    holder.key = nullptr;
    ReportSettingsFileProblem();
    return -1;
  }
  if (opened != ERROR_SUCCESS && opened != ERROR_FILE_NOT_FOUND && opened != ERROR_PATH_NOT_FOUND) {
    // The file is there but cannot be read: not a first start either.
    holder.key = nullptr;
    ReportMessageWithReason(MSG_OPEN_FAILED, SEVERITY_ERROR, opened, PathFromUtf8(RegistryFilePath()), opened);
    return -1;
  }
  if (opened != ERROR_SUCCESS) {
    holder.key = nullptr;
    ApplyFirstStartDefaults(s);
    ApplyStorageOptions(s);
    // One message for a settings folder that cannot be written, not one per save.
    if (SaveLayout() != 0) return -1;
    return SaveSettings();
  }
  const HKEY key = holder.key;

  if (!ReadDword(key, u"Version", &s.Version)) {
    ReportMessage(MSG_REGISTRY_QUERY, SEVERITY_ERROR, u"Version");
    return -1;
  }
  for (int column = 0; column < COLUMN_COUNT; ++column) {
    uint32_t value = 0;
    if (!ReadDword(key, kColumns[column].name, &value)) {
      ReportMessage(MSG_REGISTRY_QUERY, SEVERITY_ERROR, kColumns[column].name);
      return -1;
    }
    const uint32_t position = value >> 24;
    // A position the lists have no place for hides the column; its width is kept.
    s.Columns[column].position = static_cast<int8_t>(position <= COLUMN_COUNT ? position : 0);
    s.Columns[column].width = static_cast<int16_t>(value & 0xFFFF);
  }
  RebuildColumnOrder(s);

  s.WinFlag = ReadDwordOr(key, u"WinFlag", 0);
  s.TmpFlag = ReadDwordOr(key, u"TmpFlag", 0);
  s.DbgFlag = ReadDwordOr(key, u"DbgFlag", 0);
  s.ClrFlag = ReadDwordOr(key, u"ClrFlag", 0xFFFFFFFF);
  s.DefPage = std::min(ReadDwordOr(key, u"DefPage", 0), kMaxDefPage);

  s.QTHxy = ReadDwordOr(key, u"QTHxy", kNoQthPosition);
  if (s.QTHxy == kNoQthPosition) {
    s.QTHwh = 0xFFFFFFFF;
    SetQthDefaults(s);
  } else {
    s.QTHwh = ReadDwordOr(key, u"QTHwh", 0xFFFFFFFF);
    for (int i = 0; i < kQthColumnCount; ++i) {
      s.QTHiw[i] = ReadDwordOr(key, Numbered(u"QTHiw", i + 1), DefaultQthWidth(i));
    }
  }

  if (s.WinFlag & WF_ROW_CACHE) {
    const uint32_t value = ReadDwordOr(key, u"RowCache", kDefaultRowCache);
    s.RowCache = value == 0 ? 0
                 : value < static_cast<uint32_t>(kDefaultRowCache) ? kDefaultRowCache
                 : value > static_cast<uint32_t>(kMaxRowCache) ? kMaxRowCache
                 : static_cast<int32_t>(value);
  } else {
    s.RowCache = 0;
  }

  ApplyStorageOptions(s);  // the base log opened below builds its row cache from these

  std::u16string name;
  if (!ReadName(key, u"BakFile", &name)) {
    ReportMessage(MSG_REGISTRY_QUERY, SEVERITY_ERROR, u"BakFile");
    return -1;
  }
  if (!name.empty()) s.BaseLog = OpenLogFile(name);

  if (ReadName(key, u"DefFile", &name) && !name.empty()) LoadDefaultsAtStart(name);
  // A name beginning with a space is how an unset master file was once written.
  if (ReadName(key, u"MstFile", &name) && !name.empty() && name[0] != u' ') s.MstFile = name;
  if (ReadName(key, u"Contest", &name) && !name.empty()) s.Contest = name;
  if (ReadName(key, u"JaAll", &name) && !name.empty()) s.JaAll = name;

  for (int slot = 1; slot <= 3; ++slot) {
    EntrySlot& entry = s.EntrySlots[slot - 1];
    entry.LogFlag = ReadDwordOr(key, Numbered(u"LogFlag", slot), 0);
    entry.LogLocX = static_cast<int32_t>(ReadDwordOr(key, Numbered(u"LogLocX", slot), 0));
    entry.LogLocY = static_cast<int32_t>(ReadDwordOr(key, Numbered(u"LogLocY", slot), 0));
  }
  holder.Close();
  return 0;
}

int SaveSettings() {
  Settings& s = GetSettings();
  RegKeyHolder holder;
  if (!OpenForSaving(&holder)) return -1;
  ValueWriter write(holder.key);
  s.Version = kSettingsVersion;
  const std::u16string baseLog = s.BaseLog != nullptr ? s.BaseLog->path : std::u16string();
  const bool ok = write.Dword(u"Version", s.Version) && write.Name(u"BakFile", baseLog) &&
                  write.Name(u"DefFile", DefaultsFileName()) &&
                  write.Name(u"MstFile", LoadedMasterPath(s)) &&
                  write.Name(u"Contest", s.Contest) && write.Name(u"JaAll", s.JaAll) &&
                  write.Dword(u"WinFlag", s.WinFlag) && write.Dword(u"ClrFlag", s.ClrFlag) &&
                  // The settings dialog sets two of its bits; a confirmed dialog keeps them even
                  // when the program does not end cleanly.
                  write.Dword(u"TmpFlag", s.TmpFlag) &&
                  write.Dword(u"DefPage", s.DefPage) &&
                  write.Dword(u"RowCache", static_cast<uint32_t>(s.RowCache));
  if (!ok) return -1;
  return FinishSave(&holder);
}

int SaveLayout() {
  Settings& s = GetSettings();
  RegKeyHolder holder;
  if (!OpenForSaving(&holder)) return -1;
  ValueWriter write(holder.key);
  for (int column = 0; column < COLUMN_COUNT; ++column) {
    const ColumnLayout& layout = s.Columns[column];
    const uint32_t value = (static_cast<uint32_t>(static_cast<uint8_t>(layout.position)) << 24) |
                           static_cast<uint16_t>(layout.width);
    if (!write.Dword(kColumns[column].name, value)) return -1;
  }
  if (!write.Dword(u"TmpFlag", s.TmpFlag)) return -1;
  for (int slot = 1; slot <= 3; ++slot) {
    const EntrySlot& entry = s.EntrySlots[slot - 1];
    if (!write.Dword(Numbered(u"LogFlag", slot), entry.LogFlag) ||
        !write.Dword(Numbered(u"LogLocX", slot), static_cast<uint32_t>(entry.LogLocX)) ||
        !write.Dword(Numbered(u"LogLocY", slot), static_cast<uint32_t>(entry.LogLocY))) {
      return -1;
    }
  }
  if (!write.Dword(u"QTHxy", s.QTHxy) || !write.Dword(u"QTHwh", s.QTHwh)) return -1;
  for (int i = 0; i < kQthColumnCount; ++i) {
    if (!write.Dword(Numbered(u"QTHiw", i + 1), s.QTHiw[i])) return -1;
  }
  return FinishSave(&holder);
}

}  // namespace zelb
