// One ADIF record into one log record: the reverse of the table in adif_format.h.
#include <cctype>
#include <cstring>

#include "entry/qso_time.h"
#include "interchange/adif_format.h"
#include "interchange/adif_import.h"
#include "interchange/qso_fields.h"
#include "interchange/record_text.h"
#include "platform/codepage.h"
#include "platform/unicode.h"
#include "text/convert.h"

namespace zelb {
namespace {

bool AllDigits(std::string_view text) {
  // Empty text is false, so a missing QSO_DATE or TIME_ON fails the digit test.
  if (text.empty()) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

int Number(std::string_view digits) {
  // Called only on 2 or 4 digits that AllDigits has already checked. For example, "2024" gives
  // 2024.
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

// Only spaces and tabs are trimmed. Other whitespace is left to WithoutControls.
std::string Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return std::string(text);
}

// Line ends and other control bytes would break the record's line: each becomes a space.
std::string WithoutControls(std::string_view data) {
  std::string text(data);
  for (char& c : text) {
    // Bytes 0x80 and above are kept, so multibyte UTF-8 and Shift-JIS characters pass through.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  }
  return Trimmed(text);
}

// Shift-JIS bytes cut at a whole character to the field's width.
bool StoreSjisField(std::string_view sjis, char* bytes, FieldSpan field) {
  // Whole characters are taken while they fit. With width 12, a 2-byte character starting at byte
  // 11 stops the cut at 11 bytes, and the result is false.
  size_t n = 0;
  while (n < sjis.size()) {
    const size_t width = static_cast<size_t>(Cp932CharBytes(static_cast<unsigned char>(sjis[n])));
    if (n + width > field.width) break;
    n += width;
  }
  StoreAsciiField(sjis.substr(0, n), bytes, field);
  return n == sjis.size();
}

// A text field: UTF-8 as ADIF 3.1 files carry it, or Shift-JIS as some Japanese loggers write.
// False with the reason when it is neither.
bool StoreText(std::string_view name, std::string_view data, char* bytes, FieldSpan field, AdifRecordNotes* notes,
               std::string* reason) {
  const std::string text = WithoutControls(data);
  std::u16string wide;
  bool whole = true;
  // Pure ASCII decodes as UTF-8, so Shift-JIS is tried only for text that is not UTF-8 and in
  // which FindUndecodable932 finds no bad byte.
  if (DecodeUtf8(text, &wide)) {
    whole = StoreUtf8Field(text, bytes, field);
    // Only the first unstorable character across the whole record is kept, because later fields do
    // not overwrite a nonzero value.
    if (notes->replaced == 0) notes->replaced = FirstUnstorableCharacter(wide);
  } else if (FindUndecodable932(text.data(), text.size()) == text.size()) {
    whole = StoreSjisField(text, bytes, field);
  } else {
    *reason = std::string(name) + " が UTF-8 でも Shift-JIS でもありません";
    return false;
  }
  if (!whole) notes->shortened = true;
  return true;
}

// CALL (with a designator after its last '/') into CALL and PCALL.
bool StoreCall(std::string_view data, char* bytes, std::string* reason) {
  // The call is uppercased. Any space, control or non-ASCII byte inside it refuses the record.
  std::string call = Trimmed(data);
  for (char& c : call) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7F) {
      *reason = "CALL「" + SanitizeUtf8(call) + "」はコールサインではありません";
      return false;
    }
    c = static_cast<char>(std::toupper(u));
  }
  if (call.empty()) {
    *reason = "CALL がありません";
    return false;
  }
  const size_t slash = call.rfind('/');
  // The split is at the last '/'. "W1AW/MM/4" gives CALL "W1AW/MM" (7 bytes) and PCALL "4". A
  // leading '/', an empty suffix or an over-long part falls through to the whole-call case.
  if (slash != std::string::npos && slash > 0 && slash <= FIELD_CALL.width && call.size() - slash - 1 >= 1 &&
      call.size() - slash - 1 <= FIELD_PCALL.width) {
    StoreAsciiField(std::string_view(call).substr(0, slash), bytes, FIELD_CALL);
    StoreAsciiField(std::string_view(call).substr(slash + 1), bytes, FIELD_PCALL);
    return true;
  }
  if (call.size() > FIELD_CALL.width) {
    *reason = "CALL " + call + " はログの 7 バイト（'/' のあとは 3 バイト）に入りません";
    return false;
  }
  StoreAsciiField(call, bytes, FIELD_CALL);
  return true;
}

bool StoreMoment(const AdifRecord& adif, const AdifImportOptions& options, char* bytes, std::string* reason) {
  // Only the first QSO_DATE and TIME_ON fields count.
  const std::string date = Trimmed(AdifFieldData(adif, "QSO_DATE"));
  const std::string time = Trimmed(AdifFieldData(adif, "TIME_ON"));
  if (date.size() != 8 || !AllDigits(date)) {
    *reason = date.empty() ? "QSO_DATE がありません" : "QSO_DATE " + SanitizeUtf8(date) + " が YYYYMMDD ではありません";
    return false;
  }
  if ((time.size() != 4 && time.size() != 6) || !AllDigits(time)) {
    *reason =
        time.empty() ? "TIME_ON がありません" : "TIME_ON " + SanitizeUtf8(time) + " が HHMM でも HHMMSS でもありません";
    return false;
  }
  // Seconds are dropped: TIME_ON "123456" is read as 12:34.
  const UtcMoment utc{Number(std::string_view(date).substr(0, 4)), Number(std::string_view(date).substr(4, 2)),
                      Number(std::string_view(date).substr(6, 2)), Number(std::string_view(time).substr(0, 2)),
                      Number(std::string_view(time).substr(2, 2))};
  if (!IsValidMoment(utc)) {
    *reason = "QSO_DATE " + date + " TIME_ON " + time + " は日時として読めません";
    return false;
  }
  // StoreCall must run first, because the zone depends on the call bytes already stored. Each byte
  // is widened as one character.
  const std::string_view call(bytes + FIELD_CALL.offset, FIELD_CALL.width);
  const std::u16string wideCall(call.begin(), call.end());
  const char zone = options.dxInUtc && IsDxCall(wideCall) ? kRecordZoneUtc : kRecordZoneJapan;
  if (UtcToRecordMoment(utc, zone, bytes + FIELD_DATE.offset, bytes + FIELD_TIME.offset) != 0) {
    *reason = "QSO_DATE " + date + " はログが持てる 1961-2060 年の外です";
    return false;
  }
  return true;
}

std::string FreqTextOf(const AdifRecord& adif) {
  const std::string_view band = AdifFieldData(adif, "BAND");
  std::string text = FreqTextOfAdifFreq(AdifFieldData(adif, "FREQ"));
  // With no usable FREQ, the band's own text is used, or empty when BAND names none.
  if (text.empty()) return FreqTextOfBand(Trimmed(band));
  // A GHz band the log names by its short name ("10G") keeps that name when the frequency is
  // just the band's.
  const std::string shortName = FreqTextOfBand(Trimmed(band));
  // For example, BAND giving "10G" and a FREQ whose text means the same Hz stores "10G" rather
  // than the frequency.
  if (!shortName.empty() && shortName.back() == 'G' && FreqTextToHz(shortName) == FreqTextToHz(text)) return shortName;
  return text;
}

char RouteOf(const AdifRecord& adif) {
  const std::string via = Trimmed(AdifFieldData(adif, "QSL_SENT_VIA"));
  if (via.size() == 1) {
    switch (std::toupper(static_cast<unsigned char>(via[0]))) {
      // ADIF's B (bureau) becomes the log's J route.
      case 'B': return 'J';
      case 'D': return 'D';
      case 'E': return 'E';
      case 'M': return 'M';
      default: break;
    }
  }
  // Without a one-letter QSL_SENT_VIA, only QSL_VIA "JARL" (any case) sets the bureau route, and
  // anything else leaves a space.
  return AdifNameIs(Trimmed(AdifFieldData(adif, "QSL_VIA")), "JARL") ? 'J' : ' ';
}

bool IsYes(std::string_view data) {
  const std::string text = Trimmed(data);
  // Only a lone Y or y counts. "Yes" or "R" leave the mark blank.
  return text.size() == 1 && (text[0] == 'Y' || text[0] == 'y');
}

}  // namespace

int RecordOfAdif(const AdifRecord& adif, const AdifImportOptions& options, QsoRecord* record, std::string* reason,
                 AdifRecordNotes* notes) {
  ClearRecord(record);
  *notes = {};
  char* bytes = record->bytes;
  // This order is needed, because StoreMoment reads the call bytes that StoreCall wrote.
  if (!StoreCall(AdifFieldData(adif, "CALL"), bytes, reason)) return -1;
  if (!StoreMoment(adif, options, bytes, reason)) return -1;
  StoreAsciiField(FreqTextOf(adif), bytes, FIELD_FREQ);
  const std::string_view ownFreq = AdifFieldData(adif, kAppFreq);
  // APP_ZELBCE_FREQ, when present, overwrites the FREQ just derived from FREQ and BAND.
  if (!ownFreq.empty() && !StoreText(kAppFreq, ownFreq, bytes, FIELD_FREQ, notes, reason)) return -1;
  StoreAsciiField(ModeTextOfAdif(Trimmed(AdifFieldData(adif, "MODE")), Trimmed(AdifFieldData(adif, "SUBMODE"))),
                  bytes, FIELD_MODE);
  struct TextField {
    const char* name;
    FieldSpan field;
  };
  static constexpr TextField kTexts[] = {
      {"RST_SENT", FIELD_HIS}, {"RST_RCVD", FIELD_MY}, {"NAME", FIELD_NAME},        {"QTH", FIELD_QTH},
      {"COMMENT", FIELD_REMARKS1}, {"NOTES", FIELD_REMARKS2}, {"APP_ZELBCE_CODE", FIELD_CODE},
  };
  for (const TextField& text : kTexts) {
    if (!StoreText(text.name, AdifFieldData(adif, text.name), bytes, text.field, notes, reason)) return -1;
  }
  std::string_view gl = AdifFieldData(adif, kAppGl);
  // The APP field takes priority. Either way, a refusal names GRIDSQUARE.
  if (gl.empty()) gl = AdifFieldData(adif, "GRIDSQUARE");
  if (!StoreText("GRIDSQUARE", gl, bytes, FIELD_GL, notes, reason)) return -1;
  const std::string_view qsl = AdifFieldData(adif, kAppQsl);
  if (!qsl.empty()) {
    // The marks as they stood: a leading space (no route) counts, so plain ASCII is kept raw.
    bool printable = true;
    // All-printable marks are copied byte for byte, so a leading space (no route) survives.
    // Trimming in StoreText would shift the marks.
    for (char c : qsl) printable = printable && c >= 0x20 && c < 0x7F;
    if (printable) {
      // False here means more than three bytes: the first three are kept and the record counts as
      // shortened.
      if (!StoreAsciiField(qsl, bytes, FIELD_QSL)) notes->shortened = true;
    } else if (!StoreText("APP_ZELBCE_QSL", qsl, bytes, FIELD_QSL, notes, reason)) {
      return -1;
    }
  } else {
    // Built from the standard fields only when APP_ZELBCE_QSL is absent: route, then '*' for sent
    // and received.
    const char marks[3] = {RouteOf(adif), IsYes(AdifFieldData(adif, "QSL_SENT")) ? '*' : ' ',
                           IsYes(AdifFieldData(adif, "QSL_RCVD")) ? '*' : ' '};
    std::memcpy(bytes + FIELD_QSL.offset, marks, sizeof marks);
  }
  return 0;
}

}  // namespace zelb
