// Loading the key bindings on a scratch settings file, editing that file as a user would, and
// looking at what the program said.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "keys/key_bindings.h"
#include "platform/message_box.h"
#include "platform/registry.h"
#include "shell/binding_key_names.h"
#include "support/test_support.h"

namespace zelb::test {

// The row's key line in the file, "[HKEY_LOCAL_MACHINE\...\LogFunc\00000002]"; row 0 is LogFunc.
inline std::string RowHeader(int row) {
  std::string path = "[HKEY_LOCAL_MACHINE\\Software\\mirvan\\ZelbCE\\LogFunc";
  if (row > 0) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "\\%08X", static_cast<unsigned>(row));
    path += hex;
  }
  return path + "]";
}

// How a message names a value: "LogFunc\00000002\Key"; row 0 is LogFunc itself.
inline std::u16string ValuePath(int row, const std::string& value) {
  const std::string header = RowHeader(row);
  const size_t logFunc = header.find("LogFunc");
  return Utf16(header.substr(logFunc, header.size() - 1 - logFunc) + "\\" + value);
}

class KeyBindingsTest : public testing::Test {
 protected:
  int Load() { return LoadKeyBindings(BindingKeyNaming()); }
  const KeyBinding& Row(int row) const { return LoadedKeyBindings()->Rows[row - 1]; }

  std::string FileText() const { return ReadBytes(RegistryFilePath()); }

  // Puts `line` ("\"Key\"=\"ctrl+y\"") in place of the row's value `value` in the file, as an
  // editor would; an empty line takes the value out, a value not there is added. A row that is
  // not in the file is added with the line. Then the registry reads the file afresh.
  void EditRow(int row, const std::string& value, const std::string& line) {
    std::string text = FileText();
    const std::string header = RowHeader(row) + "\n";
    size_t start = text.find(header);
    if (start == std::string::npos) {
      text += header + "\n";
      start = text.size() - header.size() - 1;
    }
    start += header.size();
    size_t end = start;  // the blank line after the row's values
    while (end < text.size() && text[end] != '\n') {
      const size_t next = text.find('\n', end);
      end = next == std::string::npos ? text.size() : next + 1;
    }
    const std::string prefix = "\"" + value + "\"=";
    size_t at = start;
    while (at < end && text.compare(at, prefix.size(), prefix) != 0) at = text.find('\n', at) + 1;
    if (at < end) {
      const size_t lineEnd = text.find('\n', at) + 1;
      text.replace(at, lineEnd - at, line.empty() ? "" : line + "\n");
    } else if (!line.empty()) {
      text.insert(end, line + "\n");
    }
    WriteBytes(RegistryFilePath(), text);
    SetRegistryFilePath(RegistryFilePath());
  }

  // Takes the row's key out of the file.
  void RemoveRow(int row) {
    std::string text = FileText();
    const size_t start = text.find(RowHeader(row) + "\n");
    ASSERT_NE(start, std::string::npos);
    text.erase(start, text.find("\n\n", start) + 2 - start);
    WriteBytes(RegistryFilePath(), text);
    SetRegistryFilePath(RegistryFilePath());
  }

  // "ZELB0068-E text" for each message shown, in order.
  static std::vector<std::u16string> Messages() {
    std::vector<std::u16string> shown;
    for (const MessageBoxRecord& box : RecordedMessageBoxes()) shown.push_back(box.caption + u" " + box.text);
    return shown;
  }
};

}  // namespace zelb::test
