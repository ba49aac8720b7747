// Master files for the tests: the real JARL list shipped with the program, and small hand-made
// ones for what that list never holds.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "diag/messages.h"
#include "platform/message_box.h"
#include "refdata/master_table.h"
#include "support/test_support.h"

namespace zelb::test {

inline std::string MasterData(const std::string& name) { return std::string(ZELB_MASTER_DATA) + "/" + name; }

// One long-form line (68 characters and CR LF): code, name (Shift-JIS bytes), kind, initial
// (two bytes), area.
inline std::string MasterLineBytes(const std::string& code, const std::string& name, char kind,
                                   const std::string& initial, char area) {
  std::string line(68, ' ');
  line.replace(0, code.size(), code);
  line.replace(6, name.size(), name);
  line[40] = kind;
  line.replace(41, 2, initial);
  line[43] = area;
  return line + "\r\n";
}

inline const std::string kSa = "\x82\xb3";  // さ
inline const std::string kSapporo = "\x8e\x44\x96\x79\x8e\x73";  // 札幌市

inline std::vector<int32_t> MessageCodes() {
  std::vector<int32_t> codes;
  for (const auto& box : RecordedMessageBoxes()) codes.push_back(std::stoi(Utf8(box.caption).substr(4, 4)));
  return codes;
}

// The last line of the last message: the file and the reason.
inline std::string LastMessageDetail() {
  if (RecordedMessageBoxes().empty()) return {};
  const std::string text = Utf8(RecordedMessageBoxes().back().text);
  return text.substr(text.rfind('\n') + 1);
}

class MasterTest : public testing::Test {
 protected:
  void TearDown() override { CloseMasterFile(table_); }

  // Copies a master file into the scratch folder as `name` and loads it.
  MasterTable* Load(const std::string& bytes, const std::string& name = "MASTER.TXT") {
    WriteBytes(dir_.File(name), bytes);
    return Reload(name);
  }
  MasterTable* Reload(const std::string& name = "MASTER.TXT") {
    CloseMasterFile(table_);
    table_ = LoadMasterFile(dir_.WideFile(name));
    return table_;
  }
  std::string Cache(const std::string& name = "MASTER.ZBM") const { return ReadBytes(dir_.File(name)); }

  std::u16string Place(const std::u16string& code) {
    std::u16string name = u"untouched";
    EXPECT_EQ(LookupPlaceName(table_, code, &name), 0);
    return name;
  }

  TempDir dir_;
  MasterTable* table_ = nullptr;
};

}  // namespace zelb::test
