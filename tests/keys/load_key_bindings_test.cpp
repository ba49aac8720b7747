/*
 * Tests how the key binding table is loaded from its settings file. A first start writes the 31
 * default rows, and a later start reads them back. Values edited by hand are used, and missing
 * values are filled from the defaults. Every bad or unreadable value is reported in one message,
 * the row falls back to its default, and the file is left as the user wrote it. Most tests loop
 * over cases. Each case deletes the file and calls SetRegistryFilePath again, so the next Load
 * starts from no file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "keys/binding_lookup.h"
#include "keys/binding_values.h"
#include "keys/keys_fixture.h"
#include "platform/files.h"
#include "platform/memory.h"

namespace zelb {
namespace {

using test::KeyBindingsTest;
using test::RowHeader;

// One row's expected default: the Code word, the Key as the file spells it, and the Name.
struct DefaultRow {
  uint32_t code;
  const char* key;  // as the file names it; null for no key
  const char* name;
};

// The defaults of the 31 rows, as a first start leaves them in the file.
const DefaultRow kDefaults[kKeyBindingCount] = {
    {0x80000001, "Ctrl+F", "コールサイン検索"},
    {0x80000002, "Ctrl+T", "現在時刻設定"},
    {0x80000003, "Ctrl+Q", "選択:ＱＴＨ"},
    {0x40000005, nullptr, "選択:貴局ＲＳＴ"},
    {0x40000006, nullptr, "選択:自局ＲＳＴ"},
    {0x40000007, nullptr, "選択:周波数"},
    {0x40000008, nullptr, "選択:電波形式"},
    {0x4000000B, nullptr, "選択:ＱＳＬコード"},
    {0x20000001, "Alt+C", "移動:コールサイン"},
    {0x20000002, "Alt+P", "移動:エリア移動"},
    {0x20000003, "Alt+D", "移動:交信日付"},
    {0x20000004, "Alt+T", "移動:交信時間"},
    {0x20000005, "Alt+H", "移動:貴局ＲＳＴ"},
    {0x20000006, "Alt+Y", "移動:自局ＲＳＴ"},
    {0x20000007, "Alt+F", "移動:周波数"},
    {0x20000008, "Alt+M", "移動:電波形式"},
    {0x20000009, "Alt+E", "移動:ＪＣＣ/ＪＣＧ"},
    {0x2000000A, "Alt+G", "移動:グリッドロケート"},
    {0x2000000B, "Alt+L", "移動:ＱＳＬコード"},
    {0x2000000C, "Alt+N", "移動:名前"},
    {0x2000000D, "Alt+Q", "移動:運用場所"},
    {0x2000000E, "Alt+R", "移動:Remarks １"},
    {0x2000000F, "Alt+K", "移動:Remarks ２"},
    {0x80000004, "Ctrl+E", "ログ環境定義"},
    {0x80000005, "Ctrl+1", "ログ入力ダイアログ１"},
    {0x80000006, "Ctrl+2", "ログ入力ダイアログ２"},
    {0x80000007, "Ctrl+3", "ログ入力ダイアログ３"},
    {0x80000008, "Alt+S", "入力データ登録"},
    {0x80000009, "Alt+X", "入力データ破棄"},
    {0x8000000A, "Alt+A", "入力データ消去"},
    {0x8000000B, "Ctrl+A", "入力データALL消去"},
};

// Builds the exact text a default row should have in the file: header, Code as dword with eight
// lowercase hex digits, Key only when the default has one, Name, then a blank line. Row 4
// therefore gets no Key line.
std::string Stanza(int row) {
  // Rows are numbered from 1, so row r is kDefaults[r - 1].
  const DefaultRow& d = kDefaults[row - 1];
  char code[32];
  std::snprintf(code, sizeof code, "\"Code\"=dword:%08x\n", d.code);
  std::string text = RowHeader(row) + "\n" + code;
  if (d.key != nullptr) text += std::string("\"Key\"=\"") + d.key + "\"\n";
  return text + "\"Name\"=\"" + d.name + "\"\n\n";
}

// What the table holds when every row has its default (Key values as the key table reads them).
void ExpectDefaults(const KeyBindingTable& table) {
  // Keys are compared by turning the in-memory value back into its name, so a key of 0 must give
  // the empty string that stands for a null default.
  const KeyNaming& naming = BindingKeyNaming();
  for (int row = 1; row <= kKeyBindingCount; ++row) {
    SCOPED_TRACE(testing::Message() << "row " << row);
    const DefaultRow& d = kDefaults[row - 1];
    const KeyBinding& got = table.Rows[row - 1];
    EXPECT_EQ(got.Code, d.code);
    EXPECT_EQ(test::Utf8(KeyValueName(got.Key, naming)), d.key == nullptr ? "" : d.key);
    EXPECT_EQ(test::Utf8(got.Name), d.name);
  }
}

TEST_F(KeyBindingsTest, TheFirstStartWritesThe31RowsOnceAndTheNextStartReadsThemBack) {
  ASSERT_EQ(Load(), 0);
  EXPECT_TRUE(Messages().empty());
  ExpectDefaults(*LoadedKeyBindings());
  EXPECT_EQ(LoadedKeyBindings()->MergeCode, 0u);
  // In memory a key is its class and virtual key: Ctrl+F is 0x80000046, Alt+C 0x20000043.
  EXPECT_EQ(Row(1).Key, KEYCLASS_CTRL | 'F');
  EXPECT_EQ(Row(9).Key, KEYCLASS_ALT | 'C');
  EXPECT_EQ(Row(25).Key, KEYCLASS_CTRL | '1');

  // Everything from row 1's header onward must be exactly the 31 stanzas in order; only row 0's
  // empty header is checked before it.
  std::string rows;
  for (int row = 1; row <= kKeyBindingCount; ++row) rows += Stanza(row);
  const std::string text = FileText();
  const size_t first = text.find(RowHeader(1));
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(text.substr(first), rows);
  EXPECT_NE(text.find(RowHeader(0) + "\n\n"), std::string::npos) << "LogFunc itself holds no value";

  // The second start writes nothing and reads the same table.
  FreeKeyBindings();
  // After FreeKeyBindings, the same path is set again so the next Load reads the existing file the
  // way a later start would.
  SetRegistryFilePath(RegistryFilePath());
  ASSERT_EQ(Load(), 0);
  EXPECT_TRUE(Messages().empty());
  // Byte-identical text shows the second start wrote nothing.
  EXPECT_EQ(FileText(), text);
  ExpectDefaults(*LoadedKeyBindings());
}

TEST_F(KeyBindingsTest, ValuesEditedByHandAreUsedAfterTheNextLoad) {
  struct Case {
    const char* what;
    int row;
    const char* value;
    std::string line;  // empty: the value is taken out
    uint32_t code;
    uint32_t key;
    std::u16string name;
  };
  // Worked values: dword:80000059 is KEYCLASS_CTRL | 'Y' because 'Y' is 0x59, the same key as
  // "ctrl+y". F5 is virtual key 0x74. An empty Key, no Key and the value 0 all give key 0. A
  // 20-character Name keeps its first 15. A new Code leaves the row's Ctrl+T key unchanged.
  const Case cases[] = {
      {"a key by name, any case", 2, "Key", "\"Key\"=\"ctrl+y\"", 0x80000002, KEYCLASS_CTRL | 'Y', u"現在時刻設定"},
      {"a key by its value", 2, "Key", "\"Key\"=dword:80000059", 0x80000002, KEYCLASS_CTRL | 'Y', u"現在時刻設定"},
      {"blanks around a name", 28, "Key", "\"Key\"=\"  Alt+Z \"", 0x80000008, KEYCLASS_ALT | 'Z', u"入力データ登録"},
      {"a named key", 3, "Key", "\"Key\"=\"Ctrl+F5\"", 0x80000003, KEYCLASS_CTRL | 0x74, u"選択:ＱＴＨ"},
      {"an empty key", 1, "Key", "\"Key\"=\"\"", 0x80000001, 0, u"コールサイン検索"},
      {"no key", 1, "Key", "", 0x80000001, 0, u"コールサイン検索"},
      {"the value 0", 1, "Key", "\"Key\"=dword:00000000", 0x80000001, 0, u"コールサイン検索"},
      {"a selection row given a key", 4, "Key", "\"Key\"=\"Ctrl+H\"", 0x40000005, KEYCLASS_CTRL | 'H', u"選択:貴局ＲＳＴ"},
      {"another action", 2, "Code", "\"Code\"=dword:2000000f", 0x2000000F, KEYCLASS_CTRL | 'T', u"現在時刻設定"},
      {"a long name is cut", 2, "Name", "\"Name\"=\"0123456789abcdefghij\"", 0x80000002, KEYCLASS_CTRL | 'T',
       u"0123456789abcde"},
      {"no name", 2, "Name", "", 0x80000002, KEYCLASS_CTRL | 'T', u""},
  };
  // Each case loads once to create the defaults, edits one value, then loads again and checks the
  // row.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Load(), 0);
    EditRow(c.row, c.value, c.line);
    const std::string edited = FileText();
    ASSERT_EQ(Load(), 0);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(Row(c.row).Code, c.code);
    EXPECT_EQ(Row(c.row).Key, c.key);
    EXPECT_EQ(Row(c.row).Name, c.name);
    // Loading never rewrites a row the user edited.
    EXPECT_EQ(FileText(), edited) << "the user's row stays as written";
    // Removing the file and resetting the path lets the next case's first Load write fresh
    // defaults.
    std::remove(RegistryFilePath().c_str());
    SetRegistryFilePath(RegistryFilePath());
  }
}

// Invariant (1): a row without its Code gets the defaults it lacks, and keeps what it has.
TEST_F(KeyBindingsTest, ARowWithoutItsCodeGetsTheDefaultsItLacksAndKeepsTheRest) {
  // Row 2 loses its Code, row 3 gets Code 0 and loses its Name, and row 5 is removed entirely.
  ASSERT_EQ(Load(), 0);
  EditRow(2, "Code", "");
  EditRow(2, "Key", "\"Key\"=\"Ctrl+Y\"");
  EditRow(3, "Code", "\"Code\"=dword:00000000");
  EditRow(3, "Name", "");
  RemoveRow(5);
  ASSERT_EQ(Load(), 0);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(Row(2).Code, 0x80000002u);
  EXPECT_EQ(Row(2).Key, KEYCLASS_CTRL | 'Y');
  // A Code of 0 is treated like a missing Code: it becomes 80000003, and the missing Name is
  // restored.
  EXPECT_EQ(Row(3).Code, 0x80000003u);
  EXPECT_EQ(Row(3).Name, u"選択:ＱＴＨ");
  // The removed row 5 comes back whole, with no Key line because its default has none.
  EXPECT_EQ(Row(5).Code, 0x40000006u);
  const std::string text = FileText();
  const size_t row2 = text.find(RowHeader(2));
  // The values the user kept stay in their places and order, and the missing Code is appended
  // after them.
  EXPECT_EQ(text.substr(row2, text.find("\n\n", row2) - row2),
            RowHeader(2) + "\n\"Key\"=\"Ctrl+Y\"\n\"Name\"=\"現在時刻設定\"\n\"Code\"=dword:80000002");
  EXPECT_NE(text.find(RowHeader(3) + "\n\"Code\"=dword:80000003\n\"Key\"=\"Ctrl+Q\"\n\"Name\"=\"選択:ＱＴＨ\"\n"),
            std::string::npos);
  EXPECT_NE(text.find(test::RowHeader(5) + "\n\"Code\"=dword:40000006\n\"Name\"=\"選択:自局ＲＳＴ\"\n"),
            std::string::npos);
}

// Invariant (2): whatever is wrong is told with the file and the value, the row takes the
// default, and the file stays as the user left it.
TEST_F(KeyBindingsTest, EveryKindOfBadValueIsToldAndTheDefaultServesWithTheFileUntouched) {
  // 300 characters, past the 255-character limit named in the reasons.
  const std::string tooLong = "\"" + std::string(300, 'x') + "\"";
  struct Case {
    const char* what;
    int row;  // 0: LogFunc
    const char* value;
    std::string line;
    std::u16string reason;
  };
  // Reasons are matched as substrings, so some cases give only part of the text. The bad Codes
  // show the rules: 20000010 is past field 15 (the last default is 2000000F), number 0 is no
  // action, A0000002 combines two classes, and 80010002 has a bit outside class and number. For
  // Keys, 800000BA has no named virtual key, and 40000054 is the selection class.
  const Case cases[] = {
      {"Code as text", 2, "Code", "\"Code\"=\"80000002\"", u"dword:XXXXXXXXで書く値です。既定値（dword:80000002）を使います"},
      {"Code of no action", 2, "Code", "\"Code\"=dword:8000000c", u"8000000C はどの動作の値でもありません"},
      {"Code of field 16", 9, "Code", "\"Code\"=dword:20000010", u"20000010 はどの動作の値でもありません"},
      {"Code of number 0", 9, "Code", "\"Code\"=dword:20000000", u"20000000 はどの動作の値でもありません"},
      {"Code of two classes", 2, "Code", "\"Code\"=dword:a0000002", u"A0000002 はどの動作の値でもありません"},
      {"Code with stray bits", 2, "Code", "\"Code\"=dword:80010002", u"80010002 はどの動作の値でもありません"},
      {"Key of no key", 2, "Key", "\"Key\"=\"Hyper+T\"", u"「Hyper+T」はキーの名前ではありません（Ctrl+T、Alt+S のように書きます）。既定値（Ctrl+T）を使います"},
      {"Key in full width", 2, "Key", "\"Key\"=\"Ｃｔｒｌ+T\"", u"「Ｃｔｒｌ+T」はキーの名前ではありません"},
      {"Key without Ctrl or Alt", 2, "Key", "\"Key\"=\"T\"", u"「T」には Ctrl+ か Alt+ のどちらか一つだけを付けます"},
      {"Key with Shift", 2, "Key", "\"Key\"=\"Ctrl+Shift+T\"", u"「Ctrl+Shift+T」には Ctrl+ か Alt+"},
      {"Key with both", 2, "Key", "\"Key\"=\"Ctrl+Alt+T\"", u"「Ctrl+Alt+T」には Ctrl+ か Alt+"},
      {"Key of an unnamed virtual key", 2, "Key", "\"Key\"=dword:800000ba", u"800000BA はキーの値ではありません"},
      {"Key of the selection class", 2, "Key", "\"Key\"=dword:40000054", u"40000054 はキーの値ではありません"},
      {"Key of two classes", 2, "Key", "\"Key\"=dword:a0000054", u"A0000054 はキーの値ではありません"},
      {"Key too long", 2, "Key", "\"Key\"=" + tooLong, u"長すぎます（255文字まで）。既定値（Ctrl+T）を使います"},
      {"Key default none", 4, "Key", "\"Key\"=\"Ctrl\"", u"既定値（キーなし）を使います"},
      {"Name as a number", 2, "Name", "\"Name\"=dword:00000001", u"文字列で書く値です。既定値（現在時刻設定）を使います"},
      {"Name too long", 2, "Name", "\"Name\"=" + tooLong, u"長すぎます（255文字まで）"},
      {"MergeCode as text", 0, "MergeCode", "\"MergeCode\"=\"1\"", u"既定値（0）を使います"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Load(), 0);
    EditRow(c.row, c.value, c.line);
    const std::string edited = FileText();
    // Messages from the first Load are cleared, so only the second Load's report is counted.
    ClearRecordedMessageBoxes();
    ASSERT_EQ(Load(), 0);
    const std::vector<std::u16string> shown = Messages();
    ASSERT_EQ(shown.size(), 1u);
    // The first line names the value by its path, and the next line names the file.
    EXPECT_EQ(shown[0].substr(0, shown[0].find(u'\n')),
              u"ZELB0068-E レジストリからの読み込みに失敗しました Key:" + test::ValuePath(c.row, c.value));
    EXPECT_NE(shown[0].find(u"\n「" + test::Utf16(RegistryFilePath()) + u"」: "), std::u16string::npos) << test::Utf8(shown[0]);
    EXPECT_NE(shown[0].find(c.reason), std::u16string::npos) << test::Utf8(shown[0]);
    // Every row, the edited one included, ends with its default, and MergeCode is 0.
    ExpectDefaults(*LoadedKeyBindings());
    EXPECT_EQ(LoadedKeyBindings()->MergeCode, 0u);
    // The bad value is not overwritten in the file.
    EXPECT_EQ(FileText(), edited);
    std::remove(RegistryFilePath().c_str());
    SetRegistryFilePath(RegistryFilePath());
  }
}

TEST_F(KeyBindingsTest, ManyBadValuesAreToldInOneMessage) {
  ASSERT_EQ(Load(), 0);
  EditRow(1, "Key", "\"Key\"=\"Ctrl+?\"");
  EditRow(2, "Code", "\"Code\"=\"x\"");
  EditRow(31, "Name", "\"Name\"=dword:00000000");
  ClearRecordedMessageBoxes();
  ASSERT_EQ(Load(), 0);
  const std::vector<std::u16string> shown = Messages();
  ASSERT_EQ(shown.size(), 1u);
  // Row 1's Key is the one named; row 2's Code and row 31's Name are counted as the other two.
  EXPECT_NE(shown[0].find(u"Key:LogFunc\\00000001\\Key\n"), std::u16string::npos);
  EXPECT_NE(shown[0].find(u"\nほかに2個の値も既定値にしました"), std::u16string::npos);
  ExpectDefaults(*LoadedKeyBindings());
}

// A row that could not be stored still has its defaults, and the next start writes it.
TEST_F(KeyBindingsTest, FailuresToStoreAreToldAndTheDefaultsServeInMemory) {
  enum class Fault { SetValue, CreateRow, DiskFull };
  struct Case {
    const char* what;
    Fault fault;
    std::u16string message;
  };
  // The file-name line that precedes the system reason in these messages.
  const std::u16string file = u"\n「" + test::Utf16(RegistryFilePath()) + u"」: ";
  const Case cases[] = {
      // Row 1 sets three values; the fourth set is row 2's Code, and row 2 stops there.
      {"a value", Fault::SetValue, u"ZELB0067-E レジストへの登録に失敗しました Key:Code"},
      {"a row's key", Fault::CreateRow, u"ZELB0066-E レジストリ作成に失敗しました" + file + u"アクセスが拒否されました"},
      {"the file", Fault::DiskFull, u"ZELB0005-E ファイルの書き込みに失敗しました" + file + u"ディスクがいっぱいです"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearRecordedMessageBoxes();
    switch (c.fault) {
      // Per the comment above, the first three sets go through and the fourth set, row 2's Code,
      // fails.
      case Fault::SetValue: InjectRegistryFault(RegOp::Set, ERROR_ACCESS_DENIED, 3); break;
      case Fault::CreateRow: InjectRegistryFault(RegOp::Create, ERROR_ACCESS_DENIED, 1); break;
      case Fault::DiskFull:
        // Count -1 makes every write to a path containing "registry" fail.
        InjectFileFault({.op = FileOp::Write, .error = ERROR_DISK_FULL, .count = -1, .pathPart = u"registry"});
        break;
    }
    // A failure to store still leaves Load returning 0 with the defaults in memory.
    ASSERT_EQ(Load(), 0);
    // Faults are cleared before the second Load so it can write.
    ClearRegistryFaults();
    ClearFileFaults();
    EXPECT_EQ(Messages(), std::vector<std::u16string>{c.message});
    ExpectDefaults(*LoadedKeyBindings());

    ClearRecordedMessageBoxes();
    ASSERT_EQ(Load(), 0);
    EXPECT_TRUE(Messages().empty());
    ExpectDefaults(*LoadedKeyBindings());
    // The second start writes row 2, which the failed start could not store.
    EXPECT_NE(FileText().find(Stanza(2)), std::string::npos);
    std::remove(RegistryFilePath().c_str());
    SetRegistryFilePath(RegistryFilePath());
  }
}

TEST_F(KeyBindingsTest, ValuesThatCannotBeReadAreToldAndNeverWrittenOver) {
  ASSERT_EQ(Load(), 0);
  EditRow(2, "Key", "\"Key\"=\"Ctrl+Y\"");
  const std::string before = FileText();
  ClearRecordedMessageBoxes();
  // Every query fails. The first value read is LogFunc's MergeCode, and the 93 others are 31 rows
  // times three values.
  InjectRegistryFault(RegOp::Query, ERROR_ACCESS_DENIED, 0, -1);
  ASSERT_EQ(Load(), 0);
  ClearRegistryFaults();
  const std::vector<std::u16string> shown = Messages();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find(u"Key:LogFunc\\MergeCode\n"), std::u16string::npos);
  EXPECT_NE(shown[0].find(u"アクセスが拒否されました"), std::u16string::npos);
  EXPECT_NE(shown[0].find(u"ほかに93個"), std::u16string::npos);
  ExpectDefaults(*LoadedKeyBindings());
  // Values that could not be read are never replaced.
  EXPECT_EQ(FileText(), before);
}

// The LogFunc key cannot be created, or memory cannot be allocated. Load returns -1, and lookups
// for Ctrl+F and Alt+S (the defaults of rows 1 and 28) find no row. A table exists only in the
// first case.
TEST_F(KeyBindingsTest, WithoutItsKeyOrItsMemoryNoBindingIsActive) {
  struct Case {
    const char* what;
    bool memory;
    std::u16string message;
    bool table;
  };
  const Case cases[] = {
      {"no LogFunc key", false, u"ZELB0066-E レジストリ作成に失敗しました", true},
      {"no memory", true, u"ZELB0001-E ワーク領域確保に失敗しました Size:", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearRecordedMessageBoxes();
    if (c.memory) InjectAllocFailure(0);
    else InjectRegistryFault(RegOp::Create, ERROR_ACCESS_DENIED);
    EXPECT_EQ(Load(), -1);
    ClearAllocFailures();
    ClearRegistryFaults();
    ASSERT_EQ(Messages().size(), 1u);
    EXPECT_EQ(Messages()[0].substr(0, c.message.size()), c.message);
    EXPECT_EQ(LoadedKeyBindings() != nullptr, c.table);
    // With no allocated table, the lookup is given null and still reports row 0.
    EXPECT_EQ(FindKeyBinding(LoadedKeyBindings(), KEYCLASS_CTRL, 'F').row, 0);
    EXPECT_EQ(FindKeyBinding(LoadedKeyBindings(), KEYCLASS_ALT, 'S').row, 0);
  }
}

TEST_F(KeyBindingsTest, ASettingsFileThatNoLongerParsesIsNamedAndKept) {
  ASSERT_EQ(Load(), 0);
  // An unquoted line such as Code=1 cannot be parsed as a value line.
  const std::string mangled = FileText() + "Code=1\n";
  test::WriteBytes(RegistryFilePath(), mangled);
  // The path is set again so the next Load reads the changed file.
  SetRegistryFilePath(RegistryFilePath());
  ClearRecordedMessageBoxes();
  EXPECT_EQ(Load(), -1);
  ASSERT_EQ(Messages().size(), 1u);
  EXPECT_EQ(Messages()[0].substr(0, 10), u"ZELB2000-E");
  EXPECT_NE(Messages()[0].find(u"Code=1"), std::u16string::npos);
  // The file that failed to parse is kept unchanged.
  EXPECT_EQ(FileText(), mangled);
}

}  // namespace
}  // namespace zelb
