/*
 * Runs ParseAdif over bytes that loggers write, or that break the format, and checks what it
 * returns. That covers records kept with the offset where each starts and their fields in order,
 * records refused with an offset and a reason, whether a header was found, the bytes passed over
 * and the <EOR> tags seen. Shape flattens a document to one string, so each case is a single
 * comparison. AdifFieldData is checked for its case-blind, first-match lookup.
 */
#include "interchange/adif_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace zelb {
namespace {

// The records as "NAME=data|NAME=data" lines, the refusals as "@offset reason".
std::string Shape(const AdifDocument& document) {
  std::string shape;
  for (const AdifRecord& record : document.records) {
    shape += "@" + std::to_string(record.offset);
    for (const AdifField& field : record.fields) {
      shape += " " + std::string(field.name) + "=" + std::string(field.data);
    }
    shape += "\n";
  }
  // Refusals are appended after every record, whatever their byte order, so in the over-<EOR> case
  // the refusal at 0 follows the record at 29.
  for (const AdifRefusal& refusal : document.refused) {
    shape += "!" + std::to_string(refusal.offset) + " " + refusal.reason + "\n";
  }
  return shape;
}

TEST(AdifReader, WhatLoggersWrite) {
  struct Case {
    const char* name;
    std::string bytes;
    bool header;
    std::string shape;
  };
  // A record's offset is where its first tag starts. In the header case "made by hand " is 13
  // bytes and <adif_ver:5>3.1.4 ends at 30; the space, <eoh> and newline then bring the record to
  // 37.
  const Case cases[] = {
      {"no header, capitals", "<CALL:6>JA1ABC<MODE:2>CW<EOR>", false, "@0 CALL=JA1ABC MODE=CW\n"},
      {"header and small letters", "made by hand <adif_ver:5>3.1.4 <eoh>\n<call:4>W1AW <eor>\n", true,
       "@37 call=W1AW\n"},
      {"type after the length, text between", "<CALL:6:S>JA1ABC junk\r\n<FREQ:5:N>7.050 <Eor>", false,
       "@0 CALL=JA1ABC FREQ=7.050\n"},
      {"lengths count bytes, '<' in data", "<NAME:6>山田<QTH:5>a<b>c<EOR>", false, "@0 NAME=山田 QTH=a<b>c\n"},
      {"empty field, tag without data", "<CALL:6>JA1ABC<NOTES:0><APP_LoTW_EOF><EOR>", false,
       "@0 CALL=JA1ABC NOTES=\n"},
      {"a '<' in the header's text", "a <b> c <EOH><CALL:4>W1AW<EOR>", true, "@13 CALL=W1AW\n"},
      {"two records", "<CALL:4>W1AW<EOR>\n<CALL:4>K1AB<EOR>\n", false, "@0 CALL=W1AW\n@18 CALL=K1AB\n"},
  };
  for (const Case& c : cases) {
    const AdifDocument document = ParseAdif(c.bytes);
    EXPECT_EQ(document.hasHeader, c.header) << c.name;
    EXPECT_EQ(Shape(document), c.shape) << c.name;
  }
}

// Each case: what is kept, what is refused (offset, reason) and how many bytes were passed over
// to reach the next <EOR>.
TEST(AdifReader, BadRecordsAreRefusedWithTheirOffsetAndTheOthersKept) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string shape;
    size_t skipped;
  };
  const std::string big(kMaxFieldBytes + 1, 'x');
  // Traced for the first case: the bad record starts at 17, and its malformed tag and K1AB are the
  // 12 bytes before <EOR> at 29. Adding the five bytes of <EOR> puts the next record at 34. Where
  // the tag itself could be read, the count starts after it: NAME:20 in the third case passes over
  // only Bob.
  const Case cases[] = {
      {"a tag that is no tag", "<CALL:4>W1AW<EOR><CALL:x>K1AB<EOR><CALL:4>N1XY<EOR>",
       "@0 CALL=W1AW\n@34 CALL=N1XY\n!17 17 バイト目のタグ: フィールドの長さがありません\n", 12},
      {"a length past the end, the rest still read", "<CALL:4>W1AW<EOR><CALL:4>K1AB<NAME:99>Bob<EOR><CALL:4>N1XY<EOR>",
       "@0 CALL=W1AW\n@46 CALL=N1XY\n"
       "!17 29 バイト目のタグ: フィールド NAME の長さ 99 バイトがファイルの終わりを越えています\n",
       3},
      {"a length over the record's <EOR>", "<CALL:4>W1AW<NAME:20>Bob<EOR><CALL:4>K1AB<EOR>",
       "@29 CALL=K1AB\n!0 12 バイト目のタグ: フィールド NAME の長さ 20 バイトが <EOR> を越えています\n", 3},
      {"no <EOR> before the next CALL", "<CALL:4>W1AW<MODE:2>CW\n<call:4>K1AB<MODE:3>SSB<EOR><CALL:4>N1XY<EOR>",
       "@23 call=K1AB MODE=SSB\n@51 CALL=N1XY\n!0 次の CALL の前に <EOR> がありません\n", 0},
      {"a field over 64 KiB", "<CALL:4>W1AW<EOR><CALL:4>K1AB<NOTES:65537>" + big + "<MODE:2>CW<EOR><CALL:4>N1XY<EOR>",
       "@0 CALL=W1AW\n@" + std::to_string(65594) +
           " CALL=N1XY\n!17 29 バイト目のタグ: フィールド NOTES が 65537 バイトあり、65536 バイトを超えています\n",
       10},
      {"no end of record", "<CALL:4>W1AW<EOR><CALL:4>K1AB", "@0 CALL=W1AW\n!17 <EOR> の前にファイルが終わっています\n", 0},
      {"cut inside a tag", "<CALL:4>W1AW<EOR><CALL:4",
       "@0 CALL=W1AW\n!17 17 バイト目のタグ: タグの途中でファイルが終わっています\n", 7},
      {"a huge length", "<EOH><CALL:99999999999>x<EOR><CALL:4>W1AW<EOR>",
       "@29 CALL=W1AW\n!5 5 バイト目のタグ: フィールドの長さが 9 桁を超えています\n", 19},
  };
  for (const Case& c : cases) {
    const AdifDocument document = ParseAdif(c.bytes);
    EXPECT_EQ(Shape(document), c.shape) << c.name;
    EXPECT_EQ(document.skippedBytes, c.skipped) << c.name;
  }
}

// Whether a file holds any record at all: the import says so when it holds none.
TEST(AdifReader, CountsTheEndsOfRecord) {
  // The count covers every <EOR> seen, including a refused record's, as the last line gives 2; a
  // header's <eoh> and a record left open add nothing.
  EXPECT_EQ(ParseAdif("").endsOfRecord, 0u);
  EXPECT_EQ(ParseAdif("WSJT-X ADIF Export<eoh>\n").endsOfRecord, 0u);
  EXPECT_EQ(ParseAdif("<CALL:4>W1AW").endsOfRecord, 0u);
  EXPECT_EQ(ParseAdif("<CALL:4>W1AW<EOR><CALL:x>K1AB<EOR>").endsOfRecord, 2u);
}

TEST(AdifReader, FieldLookupIgnoresCase) {
  // With two NAME fields under different cases, the lookup answers with the first; a name that is
  // absent gives an empty result.
  const AdifDocument document = ParseAdif("<call:6>JA1ABC<name:3>Bob<Name:5>Alice<eor>");
  ASSERT_EQ(document.records.size(), 1u);
  EXPECT_EQ(AdifFieldData(document.records[0], "CALL"), "JA1ABC");
  EXPECT_EQ(AdifFieldData(document.records[0], "NAME"), "Bob");
  EXPECT_EQ(AdifFieldData(document.records[0], "MODE"), "");
}

}  // namespace
}  // namespace zelb
