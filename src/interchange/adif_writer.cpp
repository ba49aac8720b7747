/*
 * Turns raw log records into ADIF text, with AdifHeader building the header block and
 * AppendAdifRecord building one record. A record becomes a run of <NAME:LENGTH>DATA fields ended
 * by <EOR>. Every field goes through AppendAdifField, which drops empty data, so a blank record
 * field adds nothing. Moments, bands and modes come from the qso_fields conversions, and field
 * text with its Shift-JIS to UTF-8 step comes from record_text. A deleted record, or one with no
 * readable moment, is rejected before anything is appended.
 */
#include "interchange/adif_writer.h"

#include <cctype>
#include <charconv>

#include "interchange/adif_format.h"
#include "interchange/record_text.h"

namespace zelb {
namespace {

// Writes the low `digits` decimal digits of value, zero-padded and most significant first: month 7
// with 2 digits gives "07", and higher digits are dropped. The buffer holds 8, and callers ask for
// 4 or 2.
void AppendDigits(int value, int digits, std::string* out) {
  char text[8];
  for (int i = digits - 1; i >= 0; --i) {
    text[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  out->append(text, static_cast<size_t>(digits));
}

// ADIF date form: four digits of year, then two of month and two of day, with no separators.
std::string DateText(const UtcMoment& m) {
  std::string text;
  AppendDigits(m.year, 4, &text);
  AppendDigits(m.month, 2, &text);
  AppendDigits(m.day, 2, &text);
  return text;
}

// HHMM only, since UtcMoment has no seconds; the header appends "00" itself.
std::string TimeText(const UtcMoment& m) {
  std::string text;
  AppendDigits(m.hour, 2, &text);
  AppendDigits(m.minute, 2, &text);
  return text;
}

// The route byte of the QSL field as ADIF's QSL_SENT_VIA: bureau, direct, electronic, manager.
char SentViaOf(char route) {
  switch (route) {
    case 'J': return 'B';
    case 'D': return 'D';
    case 'E': return 'E';
    case 'M': return 'M';
    default: return 0;
  }
}

// An all-blank QSL field writes nothing at all. Otherwise byte 1 set means sent and byte 2 set
// means received, and byte 0 is the route. The raw field is also kept under kAppQsl.
void AppendQslFields(const char* bytes, std::string* out) {
  const std::string_view qsl(bytes + FIELD_QSL.offset, FIELD_QSL.width);
  if (qsl.find_first_not_of(' ') == std::string_view::npos) return;
  AppendAdifField("QSL_SENT", qsl[1] != ' ' ? "Y" : "N", out);
  AppendAdifField("QSL_RCVD", qsl[2] != ' ' ? "Y" : "N", out);
  // SentViaOf returns 0 for an unknown route, which tests false, so no QSL_SENT_VIA is written.
  if (const char via = SentViaOf(qsl[0])) AppendAdifField("QSL_SENT_VIA", std::string_view(&via, 1), out);
  if (qsl[0] == 'J') AppendAdifField("QSL_VIA", "JARL", out);
  AppendAdifField(kAppQsl, SjisToUtf8(qsl), out);
}

// CALL, then '/' and PCALL only when PCALL has text after trailing spaces are trimmed.
std::string CallWithDesignator(const char* bytes) {
  std::string call = FieldUtf8(bytes, FIELD_CALL);
  const std::string designator = FieldUtf8(bytes, FIELD_PCALL);
  if (!designator.empty()) {
    call += '/';
    call += designator;
  }
  return call;
}

}  // namespace

// LENGTH is data.size() in bytes, so UTF-8 text counts its bytes, not its characters. For example,
// "SSB" as MODE gives "<MODE:3>SSB ". A size_t has at most 20 digits, which fits the 24-byte
// buffer.
void AppendAdifField(std::string_view name, std::string_view data, std::string* out) {
  if (data.empty()) return;
  char length[24];
  const auto end = std::to_chars(length, length + sizeof length, data.size()).ptr;
  out->push_back('<');
  out->append(name);
  out->push_back(':');
  out->append(length, end);
  out->push_back('>');
  out->append(data);
  out->push_back(' ');
}

// Case-insensitive. Letters A-R come first, then two digits, then optional letters A-X. "PM95" and
// "pm95tq" pass, while "PM9" and "ZZ95" fail.
bool IsGridLocator(std::string_view text) {
  if (text.size() != 4 && text.size() != 6) return false;
  auto upper = [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); };
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  if (upper(text[0]) < 'A' || upper(text[0]) > 'R' || upper(text[1]) < 'A' || upper(text[1]) > 'R') return false;
  if (!digit(text[2]) || !digit(text[3])) return false;
  return text.size() == 4 || (upper(text[4]) >= 'A' && upper(text[4]) <= 'X' && upper(text[5]) >= 'A' &&
                              upper(text[5]) <= 'X');
}

// The free text comes first, so the file does not start with '<', and ADIF reads text before the
// first field as a header.
std::string AdifHeader(const UtcMoment& created) {
  std::string out =
      "ADIF export of a ZelbCE log.\n"
      "NAME, QTH, COMMENT and NOTES are UTF-8; field lengths count bytes.\n";
  AppendAdifField("ADIF_VER", kAdifVersion, &out);
  out += '\n';
  AppendAdifField("PROGRAMID", kAdifProgramId, &out);
  out += '\n';
  AppendAdifField("PROGRAMVERSION", kAdifProgramVersion, &out);
  out += '\n';
  // The ADIF timestamp form is YYYYMMDD HHMMSS, and seconds are always "00".
  AppendAdifField("CREATED_TIMESTAMP", DateText(created) + ' ' + TimeText(created) + "00", &out);
  out += "\n<EOH>\n\n";
  return out;
}

AdifRecordResult AppendAdifRecord(const char* bytes, std::string* out) {
  // Both rejections happen before the first append, so `out` is untouched when the result is not
  // Written.
  if (bytes[kMarkOffset] == MARK_DELETED) return AdifRecordResult::Deleted;
  UtcMoment utc;
  if (RecordMomentToUtc(std::string_view(bytes + FIELD_DATE.offset, FIELD_DATE.width),
                        std::string_view(bytes + FIELD_TIME.offset, FIELD_TIME.width), &utc) != 0) {
    return AdifRecordResult::BadMoment;
  }
  AppendAdifField("CALL", CallWithDesignator(bytes), out);
  AppendAdifField("QSO_DATE", DateText(utc), out);
  AppendAdifField("TIME_ON", TimeText(utc), out);
  // Raw bytes with trailing spaces trimmed; the band comes from the band edges or from a Japanese
  // short name.
  const std::string_view freq = FieldBytes(bytes, FIELD_FREQ);
  if (const char* band = AdifBandOfFreqText(freq)) {
    AppendAdifField("BAND", band, out);
  } else {
    // A text that names no band ADIF knows is kept as it stands, so that it comes back.
    AppendAdifField(kAppFreq, FieldUtf8(bytes, FIELD_FREQ), out);
  }
  // FREQ is written only for a text inside a band's edges. "1200" still gets BAND 23cm through the
  // short-name table, but no FREQ, since 1200 MHz is below the 1240 MHz edge.
  if (FreqTextIsInBand(freq)) {
    size_t start = 0;
    while (start < freq.size() && freq[start] == ' ') ++start;
    std::string mhz(freq.substr(start));
    if (!mhz.empty() && (mhz.back() == 'G' || mhz.back() == 'g')) {
      // GHz as the log writes it; ADIF counts in MHz.
      const int64_t hz = FreqTextToHz(freq);
      mhz = std::to_string(hz / 1000000);
      const int64_t rest = hz % 1000000;
      if (rest != 0) {
        std::string fraction = std::to_string(1000000 + rest).substr(1);
        while (fraction.back() == '0') fraction.pop_back();
        mhz += '.' + fraction;
      }
    }
    AppendAdifField("FREQ", mhz, out);
  }
  // Each FieldUtf8View may point into scratch, so each view must be used before the next call
  // refills it. AdifModeOfModeText copies the text into its own strings, and gl is used twice with
  // no call in between.
  thread_local std::string scratch;  // for a field that is not ASCII; its room kept for the next
  const AdifMode mode = AdifModeOfModeText(FieldUtf8View(bytes, FIELD_MODE, &scratch));
  AppendAdifField("MODE", mode.mode, out);
  AppendAdifField("SUBMODE", mode.submode, out);
  AppendAdifField("RST_SENT", FieldUtf8View(bytes, FIELD_HIS, &scratch), out);
  AppendAdifField("RST_RCVD", FieldUtf8View(bytes, FIELD_MY, &scratch), out);
  AppendAdifField("NAME", FieldUtf8View(bytes, FIELD_NAME, &scratch), out);
  AppendAdifField("QTH", FieldUtf8View(bytes, FIELD_QTH, &scratch), out);
  AppendQslFields(bytes, out);
  AppendAdifField("COMMENT", FieldUtf8View(bytes, FIELD_REMARKS1, &scratch), out);
  AppendAdifField("NOTES", FieldUtf8View(bytes, FIELD_REMARKS2, &scratch), out);
  AppendAdifField(kAppCode, FieldUtf8View(bytes, FIELD_CODE, &scratch), out);
  // The raw GL text is always kept under kAppGl, and GRIDSQUARE is added only when it reads as a
  // locator.
  const std::string_view gl = FieldUtf8View(bytes, FIELD_GL, &scratch);
  AppendAdifField(kAppGl, gl, out);
  if (IsGridLocator(gl)) AppendAdifField("GRIDSQUARE", gl, out);
  out->append("<EOR>\n");
  return AdifRecordResult::Written;
}

}  // namespace zelb
