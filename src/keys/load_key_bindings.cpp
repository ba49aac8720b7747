// Loading the table from the settings file, and writing the rows that are not set.
#include <memory>
#include <vector>

#include "diag/messages.h"
#include "diag/settings_file_messages.h"
#include "keys/binding_values.h"
#include "keys/key_bindings.h"
#include "platform/memory.h"
#include "platform/registry.h"
#include "text/convert.h"

namespace zelb {
namespace {

std::unique_ptr<KeyBindingTable> g_table;

// A value of either type, as it stands in the file.
RawValue ReadRaw(HKEY key, const char16_t* name) {
  RawValue raw;
  if (key == nullptr) return raw;
  WinError error = RegQueryDword(key, name, &raw.dword);
  if (error == ERROR_SUCCESS) {
    raw.kind = RawValue::Kind::Dword;
    return raw;
  }
  if (error == ERROR_UNSUPPORTED_TYPE) {
    char16_t buffer[kMaxBindingTextChars];
    uint32_t bytes = sizeof buffer;
    error = RegQueryString(key, name, buffer, &bytes);
    if (error == ERROR_SUCCESS) {
      raw.kind = RawValue::Kind::Text;
      raw.text.assign(buffer, bytes / sizeof(char16_t));
      return raw;
    }
    if (error == ERROR_MORE_DATA) {
      raw.kind = RawValue::Kind::TooLong;
      return raw;
    }
  }
  if (error != ERROR_FILE_NOT_FOUND) {
    raw.kind = RawValue::Kind::Unreadable;
    raw.error = error;
  }
  return raw;
}

RawBindingRow ReadRow(HKEY key) {
  return RawBindingRow{ReadRaw(key, u"Code"), ReadRaw(key, u"Key"), ReadRaw(key, u"Name")};
}

// Message 67 names the value that could not be set.
bool Stored(WinError error, const char16_t* name) {
  if (error == ERROR_SUCCESS) return true;
  ReportMessage(MSG_REGISTRY_SET, SEVERITY_ERROR, name);
  return false;
}

// The defaults of the values the row lacks (invariant 1), stopping at the first that fails.
void WriteDefaults(HKEY key, int row, const RawBindingRow& raw, const KeyNaming& naming) {
  const KeyBinding& binding = DefaultKeyBinding(row);
  if (!Stored(RegSetDword(key, u"Code", binding.Code), u"Code")) return;
  const std::u16string keyName = KeyValueName(binding.Key, naming);
  if (raw.key.kind == RawValue::Kind::Absent && !keyName.empty() &&
      !Stored(RegSetString(key, u"Key", keyName.data(), static_cast<uint32_t>(keyName.size() * 2)), u"Key")) {
    return;
  }
  if (raw.name.kind == RawValue::Kind::Absent && !binding.Name.empty()) {
    Stored(RegSetString(key, u"Name", binding.Name.data(), static_cast<uint32_t>(binding.Name.size() * 2)),
           u"Name");
  }
}

// One row: read it; when it is not set, write its defaults and read it again. A key that was
// written joins `written`, to be closed (and the file written) once for all rows.
KeyBinding LoadRow(int row, const KeyNaming& naming, std::vector<RegKeyHolder>* written,
                   std::vector<BindingProblem>* problems) {
  const std::u16string path = KeyBindingPath(row);
  RegKeyHolder key;
  RawBindingRow raw;
  const WinError opened = RegOpenKey(path, &key.key);
  if (opened == ERROR_SUCCESS) {
    raw = ReadRow(key.key);
  } else if (opened != ERROR_FILE_NOT_FOUND) {
    // What the row holds is unknown: it is not written, and its defaults serve.
    raw.code = RawValue{RawValue::Kind::Unreadable, 0, {}, opened};
  }
  if (BindingRowIsUnset(raw) && !BindingRowIsUnreadable(raw)) {
    const WinError created = key.key != nullptr ? ERROR_SUCCESS : RegCreateKey(path, &key.key);
    if (created == ERROR_SUCCESS) {
      WriteDefaults(key.key, row, raw, naming);
      raw = ReadRow(key.key);
      written->push_back(std::move(key));
    } else {
      key.key = nullptr;
      ReportRegistryCreateFailure(created);
    }
  }
  return ReadKeyBinding(row, raw, naming, problems);
}

// One message for everything the file holds that cannot be used: the first value and why,
// and how many more there are.
void ReportProblems(const std::vector<BindingProblem>& problems) {
  if (problems.empty()) return;
  std::u16string detail = SettingsFileLine(problems.front().reason);
  if (problems.size() > 1) {
    detail += u"\nほかに" + DecimalText(static_cast<int64_t>(problems.size() - 1)) + u"個の値も既定値にしました";
  }
  const MessageArg args[] = {MessageArg{std::u16string_view(problems.front().value)}};
  ReportMessageArgs(MSG_REGISTRY_QUERY, SEVERITY_ERROR, args, 1, detail);
}

}  // namespace

int LoadKeyBindings(const KeyNaming& naming) {
  g_table.reset(NewRecord<KeyBindingTable>());
  if (!g_table) {
    ReportMessage(MSG_NO_MEMORY, SEVERITY_ERROR, sizeof(KeyBindingTable));
    return -1;
  }
  KeyBindingTable& table = *g_table;

  // Held open to the end with the rows, so that a first start writes the file once.
  std::vector<RegKeyHolder> written;
  written.reserve(kKeyBindingCount + 1);
  RegKeyHolder logFunc;
  const WinError created = RegCreateKey(kKeyBindingsKey, &logFunc.key);
  if (created != ERROR_SUCCESS) {
    logFunc.key = nullptr;
    ReportRegistryCreateFailure(created);
    return -1;
  }
  std::vector<BindingProblem> problems;
  table.MergeCode = ReadMergeCode(ReadRaw(logFunc.key, u"MergeCode"), &problems);
  written.push_back(std::move(logFunc));

  for (int row = 1; row <= kKeyBindingCount; ++row) {
    table.Rows[row - 1] = LoadRow(row, naming, &written, &problems);
  }

  // The rows in memory stay as they are whatever the write gives: a row that could not be
  // stored still has its defaults.
  WinError failure = ERROR_SUCCESS;
  for (RegKeyHolder& key : written) {
    const WinError closed = key.Close();
    if (failure == ERROR_SUCCESS) failure = closed;
  }
  if (failure != ERROR_SUCCESS) ReportSettingsWriteFailure(failure);
  ReportProblems(problems);
  return 0;
}

const KeyBindingTable* LoadedKeyBindings() { return g_table.get(); }

void FreeKeyBindings() { g_table.reset(); }

}  // namespace zelb
