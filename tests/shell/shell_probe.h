// Looking at the running program from a test: list cells, message codes, registry values, and
// a fixture that starts the program on a base log and can open add logs.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/ui/dialog.h"
#include "resources/resources.h"
#include "shell/log_list.h"
#include "shell/program_fixture.h"

namespace zelb::test {

inline constexpr uint32_t kPlainFlags = kDefaultWinFlag & ~WF_USE_INDEX & ~WF_SINGLE_INSTANCE;

// The text a list cell shows (owner-data cells are asked of the program as a paint would).
inline std::string Cell(uint32_t listId, int item, int subItem) {
  LogList* list = FindLogList(listId);
  if (list == nullptr) return "<no list>";
  ListViewItem cell;
  cell.subItem = subItem;
  if (SendMessage(list->window, LVM_GETCELLTEXT, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&cell)) < 0) {
    return "<no item>";
  }
  return Utf8(cell.text);
}

inline int ItemCount(uint32_t listId) {
  LogList* list = FindLogList(listId);
  return list == nullptr ? -1 : static_cast<int>(SendMessage(list->window, LVM_GETITEMCOUNT));
}

inline int ColumnCount(uint32_t listId) {
  LogList* list = FindLogList(listId);
  return list == nullptr ? -1 : static_cast<int>(SendMessage(list->window, LVM_GETCOLUMNCOUNT));
}

inline int ColumnWidth(uint32_t listId, int column) {
  LogList* list = FindLogList(listId);
  return list == nullptr ? -1 : static_cast<int>(SendMessage(list->window, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column)));
}

inline void SelectItem(uint32_t listId, int item) {
  ListViewItem state;
  state.mask = LVIF_STATE;
  state.state = state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  SendMessage(FindLogList(listId)->window, LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&state));
}

inline uint32_t ShownListId() {
  LogList* shown = ShownLogList();
  return shown == nullptr ? 0 : shown->id;
}

// The numbers of the messages reported so far, in order (captions read "ZELB0012-E").
inline std::vector<int> MessageCodes() {
  std::vector<int> codes;
  for (const MessageBoxRecord& box : RecordedMessageBoxes()) {
    const std::string caption = Utf8(box.caption);
    if (caption.rfind("ZELB", 0) == 0 && caption.size() >= 8) codes.push_back(std::stoi(caption.substr(4, 4)));
  }
  return codes;
}

// A value of the settings key as the registry file holds it; `fallback` when absent.
inline uint32_t RegistryDword(const std::u16string& name, uint32_t fallback = 0xDEADBEEF) {
  HKEY key = nullptr;
  if (RegOpenKey(kSettingsKey, &key) != ERROR_SUCCESS) return fallback;
  uint32_t value = fallback;
  if (RegQueryDword(key, name, &value) != ERROR_SUCCESS) value = fallback;
  RegCloseKey(key);
  return value;
}

// A string value of the settings key as the registry file holds it; empty when absent.
inline std::u16string RegistryString(const std::u16string& name) {
  HKEY key = nullptr;
  if (RegOpenKey(kSettingsKey, &key) != ERROR_SUCCESS) return {};
  char16_t buffer[1024] = {};
  uint32_t bytes = sizeof(buffer);
  const bool found = RegQueryString(key, name, buffer, &bytes) == ERROR_SUCCESS;
  RegCloseKey(key);
  return found ? std::u16string(buffer) : std::u16string();
}

inline void Command(uint16_t id) { PostMessage(MainWindow(), WM_COMMAND, id, 0); }

// The program started on a base log of the given calls.
class ShellTest : public ProgramTest {
 protected:
  void Start(const std::vector<std::string>& calls, uint32_t winFlag = kPlainFlags) {
    Configure(calls, winFlag);
    ASSERT_EQ(StartProgram(), -1);
    Run();
  }
  void StartWithLines(const std::vector<std::string>& lines, uint32_t winFlag = kPlainFlags) {
    Configure({}, winFlag);
    std::string bytes;
    for (const std::string& line : lines) bytes += line;
    WriteBytes(logPath_, bytes);
    ASSERT_EQ(StartProgram(), -1);
    Run();
  }
  // Ends this run so that a loop over cases can start the program afresh: a registry file and
  // an index of its own for the next run.
  void EndRun() {
    EndProgram();
    ClearRecordedMessageBoxes();
    ClearRecordedFileDialogs();
    ResetSettingsForTests();
    std::remove(dir_.File("BACKUP.ZBI").c_str());
    SetRegistryFilePath(dir_.File("registry" + std::to_string(++runs_) + ".reg"));
  }
  // A log file of these calls in the scratch folder; returns its path.
  std::string MakeLog(const std::string& name, const std::vector<std::string>& calls) {
    const std::string path = dir_.File(name);
    WriteBytes(path, HamlogFile(calls));
    return path;
  }
  // The add-log command `id` (new, open) with the file dialog answering `path`.
  void AddLogCommand(uint16_t id, const std::string& path) {
    QueueFileDialogAnswer(Utf16(path));
    Command(id);
    Run();
  }
  int runs_ = 0;
};

}  // namespace zelb::test
