/*
 * Imports ADIF text into a log opened from LOG.TXT and checks the log's bytes, its record count,
 * its callsign index and the summary, including the Japanese text ImportSummaryText builds from
 * it. OpenLog swaps in a log file with given bytes, and Import writes IN.adi and runs
 * ImportAdifFile on it. The cases cover UTC-to-Japan-time conversion, duplicate detection, records
 * refused with their byte offset and reason, Shift-JIS storage of text, undoing a failed append,
 * and files that hold no record at all.
 */
#include "interchange/adif_import.h"

#include <gtest/gtest.h>

#include <cstring>

#include "interchange/qso_fixture.h"
#include "platform/files.h"
#include "platform/message_box.h"
#include "storage/callsign_index.h"
#include "storage/index_file.h"

namespace zelb {
namespace {

using test::QsoFields;
using test::QsoLine;

// As WSJT-X writes wsjtx_log.adi: small letters, seconds, FT4 as a submode, its own fields.
const char kWsjtxLog[] =
    "WSJT-X ADIF Export<eoh>\n"
    "<call:6>JA1ABC <gridsquare:4>PM95 <mode:3>FT8 <rst_sent:3>-10 <rst_rcvd:3>-12 <qso_date:8>20261214 "
    "<time_on:6>123015 <qso_date_off:8>20261214 <time_off:6>123115 <band:3>40m <freq:8>7.075123 "
    "<station_callsign:6>JA7XYZ <my_gridsquare:6>QM07ab <tx_pwr:3>100 <comment:14>FT8  Sent: -10 <eor>\n"
    "<call:5>K1ABC <gridsquare:4>FN42 <mode:4>MFSK <submode:3>FT4 <rst_sent:3>+05 <rst_rcvd:3>-03 "
    "<qso_date:8>20261214 <time_on:6>235930 <qso_date_off:8>20261214 <time_off:6>235959 <band:3>20m "
    "<freq:9>14.080500 <station_callsign:6>JA7XYZ <my_gridsquare:6>QM07ab <eor>\n";

class AdifImport : public ::testing::Test {
 protected:
  void SetUp() override { OpenLog(""); }
  void TearDown() override {
    CloseLogFile(log_);
    ClearFileFaults();
    ClearRecordedMessageBoxes();
  }
  // Closes the current log before overwriting its file, so the open handle is never left over
  // bytes it did not read.
  void OpenLog(const std::string& bytes) {
    CloseLogFile(log_);
    test::WriteBytes(dir_.File("LOG.TXT"), bytes);
    log_ = OpenLogFile(dir_.WideFile("LOG.TXT"));
    ASSERT_NE(log_, nullptr);
  }
  // Each call overwrites IN.adi, so a test can import several texts in turn into the same log.
  int Import(const std::string& adif, AdifImportSummary* summary, const AdifImportOptions& options = {}) {
    test::WriteBytes(dir_.File("IN.adi"), adif);
    return ImportAdifFile(dir_.WideFile("IN.adi"), log_, options, summary);
  }
  std::string Log() const { return test::ReadBytes(dir_.File("LOG.TXT")); }

  test::TempDir dir_;
  LogFile* log_ = nullptr;
};

// 12:30:15 UTC becomes 21:30 Japan time, stored as "2130J". 23:59:30 UTC on the 14th becomes 08:59
// on the 15th, so the date moves to 261215. The seconds are dropped, and 7.075123 is cut to
// 7.07512.
TEST_F(AdifImport, ReadsWhatWsjtxWrites) {
  AdifImportSummary summary;
  ASSERT_EQ(Import(kWsjtxLog, &summary), 0);
  EXPECT_EQ(ImportSummaryText(summary), "追加 2件、重複 0件、拒否 0件");
  // UTC into Japan time; the frequency cut to the field; FT4 back from its submode.
  const QsoFields ja{"JA1ABC", "", "261214", "2130J", "-10", "-12", "7.07512", "FT8", "", "PM95", "", "", "",
                     "FT8  Sent: -10"};
  const QsoFields k1{"K1ABC", "", "261215", "0859J", "+05", "-03", "14.0805", "FT4", "", "FN42"};
  EXPECT_EQ(Log(), QsoLine(ja) + QsoLine(k1));
}

TEST_F(AdifImport, DxCallsInUtcWhenTheSettingsSaySo) {
  AdifImportSummary summary;
  // With the second option set, the foreign call keeps its UTC moment, "2612142359U", while the JA
  // call is still converted to Japan time. The 11 bytes compared are the 6-byte date and the
  // 5-byte time.
  ASSERT_EQ(Import(kWsjtxLog, &summary, {false, true}), 0);
  const std::string log = Log();
  EXPECT_EQ(log.substr(FIELD_DATE.offset, 11), "2612142130J");
  EXPECT_EQ(log.substr(kRecordBytes + FIELD_DATE.offset, 11), "2612142359U");
}

TEST_F(AdifImport, IntoTheBaseLogWithTheAddedMark) {
  AdifImportSummary summary;
  // The first option puts each imported record into the base log with the mark 'I'.
  ASSERT_EQ(Import(kWsjtxLog, &summary, {true}), 0);
  EXPECT_EQ(Log()[kMarkOffset], 'I');
  EXPECT_EQ(Log()[kRecordBytes + kMarkOffset], 'I');
}

// One QSO in the log at 12:30 UTC on 40m CW; which of the file's QSOs are the same one.
TEST_F(AdifImport, DuplicatesBySameCallBandModeAndTimeWithinTheMinutes) {
  // The log's QSO at 2130J is 12:30 UTC, so a file QSO at 12:40 falls inside the window and one at
  // 12:19 falls outside it.
  OpenLog(QsoLine({"JA1ABC", "", "261214", "2130J", "", "", "7.010", "CW"}));
  struct Case {
    const char* what;
    std::string record;
    bool duplicate;
  };
  const auto qso = [](const char* call, const char* time, const char* band, const char* mode) {
    return std::string("<CALL:") + std::to_string(std::strlen(call)) + ">" + call + "<QSO_DATE:8>20261214<TIME_ON:4>" +
           time + "<BAND:" + std::to_string(std::strlen(band)) + ">" + band + "<MODE:" +
           std::to_string(std::strlen(mode)) + ">" + mode + "<EOR>\n";
  };
  const Case cases[] = {
      {"same", qso("JA1ABC", "1230", "40m", "CW"), true},
      {"ten minutes later", qso("JA1ABC", "1240", "40m", "CW"), true},
      {"eleven minutes earlier", qso("JA1ABC", "1219", "40m", "CW"), false},
      {"another band", qso("JA1ABC", "1230", "20m", "CW"), false},
      {"another mode", qso("JA1ABC", "1230", "40m", "SSB"), false},
      {"another call", qso("JA1ABD", "1230", "40m", "CW"), false},
  };
  for (const Case& c : cases) {
    AdifImportSummary summary;
    const uint32_t before = log_->recordCount;
    ASSERT_EQ(Import(c.record, &summary), 0) << c.what;
    EXPECT_EQ(summary.duplicates, c.duplicate ? 1u : 0u) << c.what;
    EXPECT_EQ(log_->recordCount, before + (c.duplicate ? 0u : 1u)) << c.what;
    if (!c.duplicate) {
      // Takes back each record the case added, so every case is compared against the single
      // original QSO only.
      ASSERT_EQ(TakeBackAppend(log_, log_->recordCount - 1), 0);
    }
  }
}

TEST_F(AdifImport, AFileImportedTwiceAddsNothingTheSecondTime) {
  AdifImportSummary summary;
  // Each QSO appears twice in the file, so the second copy is a duplicate of one added by the same
  // import. A second import of the file then adds nothing.
  ASSERT_EQ(Import(std::string(kWsjtxLog) + kWsjtxLog, &summary), 0);
  EXPECT_EQ(ImportSummaryText(summary), "追加 2件、重複 2件、拒否 0件");
  ASSERT_EQ(Import(kWsjtxLog, &summary), 0);
  EXPECT_EQ(ImportSummaryText(summary), "追加 0件、重複 2件、拒否 0件");
}

TEST_F(AdifImport, ThroughTheIndexWhichTakesTheNewRows) {
  // This CW-free FT8 QSO at 2130J matches WSJT-X's first record, so only K1ABC is appended. It
  // lands at row 1, after row 0, and the index must find it there without being rebuilt.
  OpenLog(QsoLine({"JA1ABC", "", "261214", "2130J", "", "", "7", "FT8"}));
  ASSERT_EQ(OpenIndex(log_, INDEX_CREATE), 0);
  ASSERT_TRUE(HasIndex(log_));
  AdifImportSummary summary;
  ASSERT_EQ(Import(kWsjtxLog, &summary), 0);
  EXPECT_EQ(ImportSummaryText(summary), "追加 1件、重複 1件、拒否 0件");
  RowList* rows = FindCallSign(log_, "K1ABC");
  ASSERT_NE(rows, nullptr);
  EXPECT_EQ(rows->count, 1u);
  EXPECT_EQ(rows->rows[0], 1);
  FreeRowList(rows);
}

TEST_F(AdifImport, BadRecordsAreRefusedWithPositionAndReasonTheRestAdded) {
  // Because the good record is 55 bytes, each bad record starts at byte 55, and that offset is the
  // one the summary reports. Every case reopens an empty log and expects one QSO added and one
  // refused.
  const std::string good = "<CALL:6>JA1ABC<QSO_DATE:8>20261214<TIME_ON:4>1230<EOR>\n";  // 55 bytes
  struct Case {
    std::string record;
    std::string reason;
  };
  const Case cases[] = {
      {"<QSO_DATE:8>20261214<TIME_ON:4>1230<EOR>\n", "CALL がありません"},
      {"<CALL:6>JA2ABC<TIME_ON:4>1230<EOR>\n", "QSO_DATE がありません"},
      {"<CALL:6>JA2ABC<QSO_DATE:8>20261314<TIME_ON:4>1230<EOR>\n", "QSO_DATE 20261314 TIME_ON 1230 は日時として読めません"},
      {"<CALL:6>JA2ABC<QSO_DATE:8>20261214<TIME_ON:3>123<EOR>\n", "TIME_ON 123 が HHMM でも HHMMSS でもありません"},
      {"<CALL:6>JA2ABC<QSO_DATE:8>20611214<TIME_ON:4>1230<EOR>\n",
       "QSO_DATE 20611214 はログが持てる 1961-2060 年の外です"},
      {"<CALL:10>VP2V/JA1AB<QSO_DATE:8>20261214<TIME_ON:4>1230<EOR>\n",
       "CALL VP2V/JA1AB はログの 7 バイト（'/' のあとは 3 バイト）に入りません"},
      {"<CALL:6>JA2ABC<QSO_DATE:8>20261214<TIME_ON:4>1230<NAME:1>\x82<EOR>\n",
       "NAME が UTF-8 でも Shift-JIS でもありません"},
  };
  for (const Case& c : cases) {
    OpenLog("");
    AdifImportSummary summary;
    ASSERT_EQ(Import(good + c.record, &summary), 0) << c.reason;
    EXPECT_EQ(ImportSummaryText(summary), "追加 1件、重複 0件、拒否 1件: 55 バイト目: " + c.reason);
    EXPECT_EQ(log_->recordCount, 1u);
  }
}

TEST_F(AdifImport, ShiftJisTextAndLongTextsAreTakenCut) {
  // "山田" in Shift-JIS, as some Japanese loggers write it; a QTH longer than its 28 bytes.
  const std::string adif = "<CALL:6>JA1ABC<QSO_DATE:8>20261214<TIME_ON:4>1230<NAME:4>\x8e\x52\x93\x63<QTH:40>"
                           "1234567890123456789012345678901234567890<EOR>";
  AdifImportSummary summary;
  ASSERT_EQ(Import(adif, &summary), 0);
  // The Shift-JIS name is stored byte for byte. The 40-byte QTH is cut to its 28-byte field, and
  // that cut is counted as shortened.
  EXPECT_EQ(summary.shortened, 1u);
  const std::string log = Log();
  EXPECT_EQ(log.substr(FIELD_NAME.offset, 4), "\x8e\x52\x93\x63");
  EXPECT_EQ(log.substr(FIELD_QTH.offset, FIELD_QTH.width), "1234567890123456789012345678");
}

TEST_F(AdifImport, AFailedAppendTakesBackWhatThisImportWrote) {
  OpenLog(QsoLine({"JA9OLD", "", "261201", "1200J"}));
  const std::string before = Log();
  // A write refused, a card full half-way through the second record, a sync refused.
  const FileFault faults[] = {{FileOp::Write, ERROR_DISK_FULL, 0, -1, u"LOG.TXT"},
                              {FileOp::Write, ERROR_DISK_FULL, 0, -1, u"LOG.TXT", 2 * kRecordBytes + 100},
                              {FileOp::Flush, ERROR_DISK_FULL, 0, -1, u"LOG.TXT"}};
  for (const FileFault& fault : faults) {
    InjectFileFault(fault);
    AdifImportSummary summary;
    EXPECT_EQ(Import(kWsjtxLog, &summary), -1);
    ClearFileFaults();
    EXPECT_EQ(Log(), before);
    EXPECT_EQ(log_->recordCount, 1u);
    ASSERT_FALSE(RecordedMessageBoxes().empty());
    EXPECT_NE(RecordedMessageBoxes()[0].text.find(u"LOG.TXT"), std::u16string::npos);
    ClearRecordedMessageBoxes();
  }
}

TEST_F(AdifImport, AFileThatIsNotThereIsSaidSo) {
  AdifImportSummary summary;
  EXPECT_EQ(ImportAdifFile(dir_.WideFile("none.adi"), log_, {}, &summary), -1);
  ASSERT_EQ(RecordedMessageBoxes().size(), 1u);
  EXPECT_NE(RecordedMessageBoxes()[0].text.find(u"none.adi"), std::u16string::npos);
}

// What other programs and damaged disks hand over: every QSO that can be read is added, every
// one that cannot is refused with its offset and reason, and what was passed over is counted.
TEST_F(AdifImport, HostileFilesLoseNoReadableQsoAndSaySo) {
  // These records carry no <EOR>, so each case places its own and can leave one out.
  const auto qso = [](const char* call, const char* time) {
    return std::string("<CALL:") + std::to_string(std::strlen(call)) + ">" + call +
           "<QSO_DATE:8>20261214<TIME_ON:4>" + time;
  };
  struct Case {
    const char* what;
    std::string adif;
    uint32_t added;
    std::string refused;  // "offset reason; ..."
    size_t skipped;
  };
  // Because a is 49 bytes, a tag right after it sits at offset 49. Since b plus "<EOR>\n" is 55
  // bytes, the stray tag in the last case is at 55 + 49 = 104, and its refusal is filed under the
  // record starting at 55.
  const std::string a = qso("JA1AAA", "1200");  // 49 bytes
  const std::string b = qso("JA1BBB", "1300");
  const std::string c = qso("JA1CCC", "1400");
  // Skipped counts are the bytes passed over up to the next <EOR>: "Bob" gives 3, and
  // "<NAME:3x>Bob" gives 12. Where the bad field ends its own record, the following records are
  // still added.
  const Case cases[] = {
      {"a record without its <EOR>", a + "\n" + b + "<EOR>\n" + c + "<EOR>\n", 2,
       "0 次の CALL の前に <EOR> がありません", 0},
      {"a length past the end, the records after it kept", a + "<NAME:999>Bob<EOR>\n" + b + "<EOR>\n" + c + "<EOR>\n", 2,
       "0 49 バイト目のタグ: フィールド NAME の長さ 999 バイトがファイルの終わりを越えています", 3},
      {"a length over the record's end", a + "<NAME:30>Bob<EOR>\n" + b + "<EOR>\n", 1,
       "0 49 バイト目のタグ: フィールド NAME の長さ 30 バイトが <EOR> を越えています", 3},
      {"a field of more than 64 KiB", a + "<NOTES:70000>" + std::string(70000, 'x') + "<EOR>\n" + b + "<EOR>\n", 1,
       "0 49 バイト目のタグ: フィールド NOTES が 70000 バイトあり、65536 バイトを超えています", 0},
      // (before the first <EOR> such a tag may be a header's text, so a record comes first)
      {"a tag that is no tag", b + "<EOR>\n" + a + "<NAME:3x>Bob<EOR>\n" + c + "<EOR>\n", 2,
       "55 104 バイト目のタグ: タグが '>' で閉じていません", 12},
  };
  for (const Case& test : cases) {
    OpenLog("");
    AdifImportSummary summary;
    ASSERT_EQ(Import(test.adif, &summary), 0) << test.what;
    EXPECT_EQ(summary.added, test.added) << test.what;
    EXPECT_EQ(log_->recordCount, test.added) << test.what;
    std::string refused;
    for (const AdifRefusal& refusal : summary.refused) {
      // Joins the refusals as "offset reason" with "; " between them, so a case can state them all
      // in one string.
      refused += (refused.empty() ? "" : "; ") + std::to_string(refusal.offset) + " " + refusal.reason;
    }
    EXPECT_EQ(refused, test.refused) << test.what;
    EXPECT_EQ(summary.skippedBytes, test.skipped) << test.what;
    // The skipped-bytes sentence is looked for only when bytes were skipped.
    if (test.skipped != 0) {
      EXPECT_NE(ImportSummaryText(summary).find(std::to_string(test.skipped) + " バイトを次の <EOR> まで読み飛ばしました"),
                std::string::npos)
          << test.what;
    }
  }
}

// Nothing in the file is a record: the import says so and fails, rather than "nothing added".
TEST_F(AdifImport, AFileWithoutAnyRecordIsSaidSo) {
  // One MiB of bytes from a fixed-seed linear congruential step, taking the state's top byte each
  // time, so the noise is the same on every run.
  std::string noise(1 << 20, '\0');
  uint32_t state = 12345;
  for (char& byte : noise) {
    state = state * 1103515245u + 12345u;
    byte = static_cast<char>(state >> 24);
  }
  // The inputs are noise, an empty file, a header alone, a header with empty records, and a record
  // cut off before its <EOR>. Each must return -1 with one message box naming IN.adi and leave the
  // log empty.
  const std::string files[] = {noise, "", "WSJT-X ADIF Export<eoh>\n", "<eoh><eor>\n<EOR>\n",
                               "<CALL:6>JA1ABC<QSO_DATE:8>20261214"};
  for (const std::string& file : files) {
    AdifImportSummary summary;
    EXPECT_EQ(Import(file, &summary), -1) << file.size();
    ASSERT_EQ(RecordedMessageBoxes().size(), 1u) << file.size();
    EXPECT_NE(RecordedMessageBoxes()[0].caption.find(u"1510"), std::u16string::npos);
    EXPECT_NE(RecordedMessageBoxes()[0].text.find(u"IN.adi"), std::u16string::npos);
    ClearRecordedMessageBoxes();
    EXPECT_EQ(log_->recordCount, 0u);
  }
}

// A character Shift-JIS has no code for is stored as '?', and the summary counts and names it.
TEST_F(AdifImport, CharactersTheLogCannotHoldAreCountedAndNamed) {
  const auto qso = [](const char* call, const std::string& name) {
    return std::string("<CALL:6>") + call + "<QSO_DATE:8>20261214<TIME_ON:4>1230<NAME:" +
           std::to_string(name.size()) + ">" + name + "<EOR>\n";
  };
  const std::string adif = qso("JA1AAA", "Ren\xC3\xA9") + qso("JA1BBB", "\xE3\x80\x9C\xE2\x88\x92") +  // René; 〜−
                           qso("JA1CCC", "\xF0\x9F\x98\x80") + qso("JA1DDD", "\xF0\xA0\xAE\xB7") +  // 😀; 𠮷
                           qso("JA1EEE", "e\xCC\x81") + qso("JA1FFF", "\xC2\xA3");                 // e + U+0301; £
  AdifImportSummary summary;
  ASSERT_EQ(Import(adif, &summary), 0);
  EXPECT_EQ(summary.added, 6u);
  // Four of the six names lose a character: René, the emoji, 𠮷 and the e with a combining accent.
  // 〜− and £ have Shift-JIS codes and are kept, as the two byte checks below show.
  EXPECT_EQ(summary.replaced, 4u);
  EXPECT_EQ(summary.shortened, 0u);
  const std::string log = Log();
  // The two UTF-8 bytes of é become a single '?', and the field is padded with spaces after it.
  EXPECT_EQ(log.substr(FIELD_NAME.offset, 5), "Ren? ");
  EXPECT_EQ(log.substr(kRecordBytes + FIELD_NAME.offset, 4), "\x81\x60\x81\x7C");  // kept
  // The four-byte emoji also becomes one '?', followed by padding.
  EXPECT_EQ(log.substr(2 * kRecordBytes + FIELD_NAME.offset, 2), "? ");
  EXPECT_EQ(log.substr(5 * kRecordBytes + FIELD_NAME.offset, 2), "\x81\x92");  // kept
  const std::string text = ImportSummaryText(summary);
  // The summary names each replaced character with its code point and the byte offset of its
  // record. After the characters it lists, it ends with " ほか" for the rest.
  EXPECT_NE(text.find("4 件の交信で保存できない文字を ? にしました: 「é」(U+00E9)（0 バイト目） 「😀」(U+1F600)（"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("(U+20BB7)"), std::string::npos) << text;
  EXPECT_NE(text.find(" ほか"), std::string::npos) << text;
}

}  // namespace
}  // namespace zelb
