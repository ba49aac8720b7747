// The fifteen entry fields and the 202-byte record: byte for byte there and back, cuts at
// whole characters, empty fields, and records an older writer damaged.
#include "entry/entry_record.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "support/test_support.h"

namespace zelb {
namespace {

QsoRecord RecordOf(const std::string& fields200) {
  QsoRecord record;
  ClearRecord(&record);
  std::memcpy(record.bytes, fields200.data(), kMarkOffset);
  return record;
}

std::string FieldsOf(const QsoRecord& record) { return std::string(record.bytes, kMarkOffset); }

std::string Field(const QsoRecord& record, const EntryField& field) {
  return std::string(record.bytes + field.record.offset, field.record.width);
}

// A record as the desktop program writes one: every field used, Shift-JIS texts, padding.
std::string FullRecord() {
  std::string line(kMarkOffset, ' ');
  auto put = [&line](FieldSpan span, const std::string& bytes) { line.replace(span.offset, bytes.size(), bytes); };
  put(FIELD_CALL, "JA1ABC");
  put(FIELD_PCALL, "/1");
  put(FIELD_CODE, "100101");
  put(FIELD_GL, "PM95");
  put(FIELD_FREQ, "1.9");
  put(FIELD_MODE, "CW");
  put(FIELD_NAME, "\x8e\x52\x93\x63\x91\xbe\x98\x59 ");       // 山田太郎
  put(FIELD_QSL, "J *");
  put(FIELD_DATE, "040301");
  put(FIELD_TIME, "1230J");
  put(FIELD_HIS, "599");
  put(FIELD_MY, "579");
  put(FIELD_QTH, "\x93\x8c\x8b\x9e\x93\x73\x90\xe7\x91\xe3\x93\x63\x8b\xe6");  // 東京都千代田区
  put(FIELD_REMARKS1, "\xb2\xc4\xde\xb3 QRP 5W");                                // ｲﾄﾞｳ
  put(FIELD_REMARKS2, std::string(54, 'x'));
  return line;
}

TEST(EntryRecordTest, ARecordShownAndStoredAgainIsTheSameBytes) {
  const QsoRecord original = RecordOf(FullRecord());
  EntryFieldTexts fields;
  FieldsFromRecord(original, &fields);
  EXPECT_EQ(fields[0], u"JA1ABC");
  EXPECT_EQ(fields[11], u"山田太郎");
  EXPECT_EQ(fields[12], u"東京都千代田区");
  for (const bool toHalfWidth : {false, true}) {
    QsoRecord stored;
    RecordFromFields(fields, toHalfWidth, &stored);
    EXPECT_EQ(FieldsOf(stored), FullRecord());
    EXPECT_EQ(stored.bytes[kMarkOffset], MARK_PLAIN);
    EXPECT_EQ(stored.bytes[kLineEndOffset], '\n');
  }
}

TEST(EntryRecordTest, TextsAreCutAtWholeCharactersAndFoldedWhereTheFieldFolds) {
  struct Case {
    int field;
    std::u16string text;
    bool toHalfWidth;
    std::string bytes;
  };
  const Case cases[] = {
      {12, u"山田太郎山田太郎山田太郎", false, "\x8e\x52\x93\x63\x91\xbe\x98\x59\x8e\x52\x93\x63"},
      {12, u"ABCDEFGHIJK山", false, "ABCDEFGHIJK "},      // half a character is never stored
      {13, u"A東", false, "A\x93\x8c" + std::string(25, ' ')},
      {1, u"ＪＡ１ａｂｃ", true, "JA1ABC "},               // folded: one byte a character
      {1, u"ＪＡ１ａｂｃ", false, "\x82\x69\x82\x60\x82\x50 "},
      {12, u"ＪＡ", true, "\x82\x69\x82\x60        "},      // NAME does not fold
      {11, u"ｊ", true, "J  "},
      {1, u"JA1ABCDEFGHIJKLMNOP", false, "JA1ABCD"},
      {14, std::u16string(120, u'r'), false, std::string(54, 'r')},
      {3, u"", false, "      "},
      {15, u"😀!", false, "?!" + std::string(52, ' ')},      // outside the code page: one '?'
      {13, u"①髙", false, "\x87\x40\xfb\xfc" + std::string(24, ' ')},
  };
  for (const Case& c : cases) {
    EntryFieldTexts fields;
    fields[c.field - 1] = c.text;
    QsoRecord record;
    RecordFromFields(fields, c.toHalfWidth, &record);
    const EntryField& field = *EntryFieldByNumber(c.field);
    EXPECT_EQ(Field(record, field), c.bytes) << test::Utf8(c.text);
    // The other fields stay blank.
    EXPECT_EQ(std::count(record.bytes, record.bytes + kMarkOffset, ' '),
              kMarkOffset - field.record.width + std::count(c.bytes.begin(), c.bytes.end(), ' '));
  }
}

TEST(EntryRecordTest, FieldsShowTheirTextsWithoutPadding) {
  struct Case {
    int field;
    std::string bytes;  // the field's bytes, padded with spaces to its width
    std::u16string text;
    std::string storedAgain;
  };
  const Case cases[] = {
      {12, "", u" ", ""},                                      // blank: one space
      {1, "JA1ABC", u"JA1ABC", "JA1ABC"},
      {12, " A", u" A", " A"},                                 // a leading space stays
      {12, "ABCDEFGHIJK\x82", u"ABCDEFGHIJK", "ABCDEFGHIJK"},  // half a character left out
      {12, "\x82", u" ", ""},
      {12, "\x82 A", u"? A", "? A"},                           // a lead byte before a space
      {13, "\x85\x40", u"・", "\x81\x45"},                     // a pair that names no character
      {12, std::string("AB\0CD", 5), u"AB", "AB"},              // a NUL ends the text
      {14, "\xa0\xfd", u"\uF8F0\uF8F1", "\xa0\xfd"},            // the handheld's single bytes
  };
  for (const Case& c : cases) {
    const EntryField& field = *EntryFieldByNumber(c.field);
    std::string line(kMarkOffset, ' ');
    line.replace(field.record.offset, c.bytes.size(), c.bytes);
    EntryFieldTexts fields;
    FieldsFromRecord(RecordOf(line), &fields);
    EXPECT_EQ(fields[c.field - 1], c.text) << testing::PrintToString(c.bytes);
    QsoRecord stored;
    RecordFromFields(fields, true, &stored);
    EXPECT_EQ(Field(stored, field), c.storedAgain + std::string(field.record.width - c.storedAgain.size(), ' '))
        << testing::PrintToString(c.bytes);
  }
}

TEST(EntryRecordTest, AFieldIsFilledWhenItsFirstByteIsNoSpace) {
  struct Case {
    int field;
    std::u16string text;
    FieldMask mask;
    int filled;
  };
  const Case cases[] = {
      {1, u"JA1ABC", CF_CALL, 1},
      {1, u"JA1ABC", kAllFields & ~CF_CALL, 0},
      {12, u" ", CF_NAME, 0},          // what a blank NAME field shows
      {12, u"   ", kAllFields, 0},
      {12, u" TARO", CF_NAME, 0},      // a leading space counts as empty
      {12, u"　", CF_NAME, 1},         // a full-width space is a character
      {15, u"x", CF_REMARKS2, 1},
      {15, u"x", 0, 0},
      {4, u"1230J", CF_DATE | CF_TIME, 1},
  };
  for (const Case& c : cases) {
    EntryFieldTexts fields;
    fields[c.field - 1] = c.text;
    EXPECT_EQ(AnyFieldFilled(fields, c.mask), c.filled) << test::Utf8(c.text) << " mask " << c.mask;
  }
  EXPECT_EQ(AnyFieldFilled(EntryFieldTexts{}, kAllFields), 0);
}

// The table against the record it maps: the fields tile the 200 bytes, each edit takes as many
// characters as its field has bytes, and numbers, bits and bars follow the focus order.
TEST(EntryRecordTest, TheFieldTableCoversTheRecord) {
  std::string covered(kMarkOffset, '.');
  for (int n = 1; n <= kEntryFieldCount; ++n) {
    const EntryField& field = kEntryFields[n - 1];
    SCOPED_TRACE(test::Utf8(field.caption));
    EXPECT_EQ(field.number, n);
    EXPECT_EQ(EntryFieldByNumber(n), &field);
    EXPECT_EQ(EntryFieldByControl(field.control), &field);
    EXPECT_EQ(field.clearBit, 1u << (n - 1));
    EXPECT_EQ(field.focusBar, 1188 + n);
    EXPECT_EQ(static_cast<uint32_t>(field.limit), field.record.width);
    EXPECT_EQ(field.read, 2 * field.limit + 2);
    EXPECT_EQ(field.folds, n <= 11);
    EXPECT_EQ(field.opensInputMethod, field.editClass == FieldClass::FreeText);
    for (uint32_t i = field.record.offset; i < field.record.offset + field.record.width; ++i) {
      EXPECT_EQ(covered[i], '.') << "byte " << i;
      covered[i] = 'x';
    }
  }
  EXPECT_EQ(covered, std::string(kMarkOffset, 'x'));
  EXPECT_EQ(EntryFieldByNumber(0), nullptr);
  EXPECT_EQ(EntryFieldByNumber(16), nullptr);
  EXPECT_EQ(EntryFieldByControl(1044), nullptr);
}

}  // namespace
}  // namespace zelb
