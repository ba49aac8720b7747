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

TEST(AdifReader, BadRecordsAreRefusedWithTheirOffsetAndTheOthersKept) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string shape;
  };
  const Case cases[] = {
      {"a tag that is no tag", "<CALL:4>W1AW<EOR><CALL:x>K1AB<EOR><CALL:4>N1XY<EOR>",
       "@0 CALL=W1AW\n@34 CALL=N1XY\n!17 the tag at byte 17: a field without its length\n"},
      {"a length past the end", "<CALL:4>W1AW<EOR><CALL:4>K1AB<NAME:99>Bob<EOR>",
       "@0 CALL=W1AW\n!17 the tag at byte 29: the field NAME of 99 bytes runs past the end of the file\n"},
      {"no end of record", "<CALL:4>W1AW<EOR><CALL:4>K1AB", "@0 CALL=W1AW\n!17 the file ends before the record's <EOR>\n"},
      {"cut inside a tag", "<CALL:4>W1AW<EOR><CALL:4", "@0 CALL=W1AW\n!17 the tag at byte 17: the file ends inside a tag\n"},
      {"a huge length", "<EOH><CALL:99999999999>x<EOR><CALL:4>W1AW<EOR>",
       "@29 CALL=W1AW\n!5 the tag at byte 5: a field length of more than nine digits\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Shape(ParseAdif(c.bytes)), c.shape) << c.name;
}

TEST(AdifReader, FieldLookupIgnoresCase) {
  const AdifDocument document = ParseAdif("<call:6>JA1ABC<Call:4>W1AW<eor>");
  ASSERT_EQ(document.records.size(), 1u);
  EXPECT_EQ(AdifFieldData(document.records[0], "CALL"), "JA1ABC");
  EXPECT_EQ(AdifFieldData(document.records[0], "MODE"), "");
}

}  // namespace
}  // namespace zelb
