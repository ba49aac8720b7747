// The program started on a base log of chosen QSOs, with entry dialogs opened by their keys.
#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "entry/default_values.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "resources/entry_controls.h"
#include "shell/entry_dialog.h"
#include "shell/entry_dialogs.h"
#include "shell/list_actions.h"
#include "shell/shell_probe.h"
#include "storage/callsign_index.h"
#include "storage/index_file.h"
#include "storage/row_list.h"

namespace zelb::test {

// One QSO line with the fields the entry tests look at.
inline std::string Qso(const std::string& call, const std::string& date = "240101", const std::string& time = "1234J",
                       const std::string& qsl = "   ", const std::string& name = "", const std::string& qth = "",
                       const std::string& code = "", char mark = '\r') {
  std::string line = HamlogLine(call, mark, date, qth);
  auto put = [&line](FieldSpan field, const std::string& text) {
    line.replace(field.offset, std::min(text.size(), static_cast<size_t>(field.width)), text.substr(0, field.width));
  };
  put(FIELD_TIME, time);
  put(FIELD_QSL, qsl);
  put(FIELD_NAME, name);
  put(FIELD_CODE, code);
  return line;
}

class EntryTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    SetTestClock(kMarch1At0830Jst);
  }
  void TearDown() override { SetTestClock(std::nullopt); }


  // The program started with the real JARL master list (its cache built in the scratch folder).
  void StartWithMaster(const std::vector<std::string>& calls = {"JA1XYZ"}, uint32_t winFlag = kPlainFlags) {
    Configure(calls, winFlag);
    WriteBytes(dir_.File("master.txt"), ReadBytes(std::string(ZELB_MASTER_DATA) + "/master.txt"));
    SetSettingText(u"MstFile", dir_.WideFile("master.txt"));
    ASSERT_EQ(StartProgram(), -1);
    Run();
  }

  // A text value of the settings key, as the user would write it before a start.
  static void SetSettingText(const char16_t* name, const std::u16string& text) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKey(kSettingsKey, &key), ERROR_SUCCESS);
    RegSetString(key, name, text.c_str(), static_cast<uint32_t>(text.size() * 2));
    ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  }

  // Opens new-entry dialog `slot` by its key and returns it.
  HWND OpenSlot(int slot) {
    PressKey("Ctrl+" + std::to_string(slot));
    Run();
    EntryKey key{};
    key[0] = static_cast<char>(slot);
    const EntryDialogInfo* entry = FindEntryDialogByKey(ENTRY_NEW, key);
    return entry != nullptr ? entry->window : nullptr;
  }

  // Opens item `item` of a list in its row dialog and returns the dialog.
  HWND OpenRow(uint32_t listId, int item) {
    SelectItem(listId, item);
    OpenSelectedRecord(MainWindow(), FindLogList(listId));
    Run();
    return GetActiveWindow();
  }

  static std::string Field(HWND dialog, int number) { return Utf8(EntryFieldText(dialog, number)); }
  static std::string Title(HWND dialog) { return Utf8(GetWindowText(dialog)); }
  static int FocusedId() { return GetFocus() != nullptr ? GetDlgCtrlID(GetFocus()) : 0; }

  void Keys(std::initializer_list<const char*> names) {
    for (const char* name : names) PressKey(name);
    Run();
  }
  void Type(const std::string& text) {
    TypeText(text);
    Run();
  }

  // The rows the log's own index gives for a call (empty without an index).
  static std::vector<int32_t> IndexRows(LogFile* log, const char* call) {
    std::vector<int32_t> rows;
    RowList* found = FindCallSign(log, call);
    for (const RowList* block = found; block != nullptr; block = block->next) {
      rows.insert(rows.end(), block->rows, block->rows + block->count);
    }
    FreeRowList(found);
    return rows;
  }

  // 2004-03-01 08:30 Japan time is 2004-02-29 23:30 UTC.
  static constexpr int64_t kMarch1At0830Jst = 1078097400;
};

}  // namespace zelb::test
