/*
 * Turns one log record into a CabrilloQso. REMARKS2 is checked first, so a non-contest record
 * returns NoExchange before any other field is looked at. After that, FREQ becomes a kHz figure or
 * a band designator, MODE a Cabrillo mode, DATE and TIME a UTC moment, and CALL with PCALL the
 * received call. The first fault in that order is returned, and qso may already be partly filled
 * when it is.
 */
#include "cabrillo/cabrillo_record.h"

#include <algorithm>
#include <cstdio>

#include "interchange/qso_fields.h"
#include "storage/qso_record.h"

namespace zelb {
namespace {

// Above 30 MHz the frequency column names the band.
struct BandDesignator {
  // The ADIF band name, compared as text with what AdifBandOfFreqText returns.
  const char* adifBand;
  const char* designator;
};

// These are bands from 30 MHz up. A band missing here gives an empty column, and so NoBand.
constexpr BandDesignator kDesignators[] = {
    {"6m", "50"},    {"4m", "70"},     {"2m", "144"},   {"1.25m", "222"}, {"70cm", "432"}, {"33cm", "902"},
    {"23cm", "1.2G"}, {"13cm", "2.3G"}, {"9cm", "3.4G"}, {"6cm", "5.7G"},  {"3cm", "10G"},  {"1.25cm", "24G"},
    {"6mm", "47G"},  {"4mm", "75G"},   {"2.5mm", "122G"}, {"2mm", "134G"}, {"1mm", "241G"},
};

// This is compared with the band's lower edge, not with the frequency itself.
constexpr int64_t kHighestKhzBand = 30000000;  // Hz: below, the column is the frequency in kHz

std::string_view Field(std::string_view record, FieldSpan span) {
  // The span is assumed to lie inside record; spaces are trimmed at both ends.
  std::string_view text = record.substr(span.offset, span.width);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

bool IsCallText(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '/';
  });
}

// The frequency column, or empty when FREQ names no band (or one Cabrillo has no name for).
std::string CabrilloFrequency(std::string_view freqText) {
  const char* band = AdifBandOfFreqText(freqText);
  if (band == nullptr) return {};
  const int64_t lowerEdge = LowerEdgeOfBand(band);
  // Inside the band the frequency is divided down to kHz by integer division: a FREQ worth 7041000
  // Hz gives "7041".
  if (lowerEdge < kHighestKhzBand) {
    // A FREQ of the band alone ("7", "1.9" outside the edges it names) gives the band's edge.
    return std::to_string((FreqTextIsInBand(freqText) ? FreqTextToHz(freqText) : lowerEdge) / 1000);
  }
  for (const BandDesignator& entry : kDesignators) {
    if (std::string_view(entry.adifBand) == band) return entry.designator;
  }
  return {};
}

std::string CabrilloMode(std::string_view modeText) {
  // CW stays CW, SSB and AM become PH, FM stays FM, RTTY becomes RY, and any other non-empty ADIF
  // mode becomes DG.
  const std::string mode = AdifModeOfModeText(modeText).mode;
  if (mode.empty()) return {};
  if (mode == "CW") return "CW";
  if (mode == "SSB" || mode == "AM") return "PH";
  if (mode == "FM") return "FM";
  if (mode == "RTTY") return "RY";
  return "DG";
}

}  // namespace

CabrilloRecordFault CabrilloQsoOfRecord(std::string_view record, std::string_view sentCall, CabrilloQso* qso) {
  if (!SplitContestExchange(Field(record, FIELD_REMARKS2), &qso->sent, &qso->received)) {
    return CabrilloRecordFault::NoExchange;
  }
  qso->frequency = CabrilloFrequency(Field(record, FIELD_FREQ));
  if (qso->frequency.empty()) return CabrilloRecordFault::NoBand;
  qso->mode = CabrilloMode(Field(record, FIELD_MODE));
  if (qso->mode.empty()) return CabrilloRecordFault::NoMode;
  UtcMoment utc;
  // DATE and TIME are passed raw, untrimmed, to RecordMomentToUtc.
  if (RecordMomentToUtc(record.substr(FIELD_DATE.offset, FIELD_DATE.width),
                        record.substr(FIELD_TIME.offset, FIELD_TIME.width), &utc) != 0) {
    return CabrilloRecordFault::BadMoment;
  }
  // Eleven bytes hold "yyyy-mm-dd" and its terminator, and five hold "hhmm". snprintf cuts off
  // anything wider.
  char date[11];
  char time[5];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", utc.year, utc.month, utc.day);
  std::snprintf(time, sizeof time, "%02d%02d", utc.hour, utc.minute);
  qso->date = date;
  qso->time = time;
  const std::string_view call = Field(record, FIELD_CALL);
  const std::string_view portable = Field(record, FIELD_PCALL);
  // The received call is CALL, then "/PCALL" when PCALL is set: "JA1ZLO" with "1" gives
  // "JA1ZLO/1".
  qso->receivedCall = call;
  if (!portable.empty()) {
    qso->receivedCall += '/';
    qso->receivedCall += portable;
  }
  // CALL is also checked alone because "/1" would pass by itself, so an empty CALL with a PCALL is
  // still BadCall.
  if (!IsCallText(call) || !IsCallText(qso->receivedCall)) return CabrilloRecordFault::BadCall;
  // The sent call is copied as given and is not checked here.
  qso->sentCall = sentCall;
  return CabrilloRecordFault::None;
}

std::u16string CabrilloRecordFaultText(CabrilloRecordFault fault) {
  switch (fault) {
    case CabrilloRecordFault::None:
      return u"";
    case CabrilloRecordFault::NoExchange:
      return u"REMARKS2 holds no contest exchange (sent => received)";
    case CabrilloRecordFault::NoBand:
      return u"FREQ names no band a Cabrillo log can hold";
    case CabrilloRecordFault::NoMode:
      return u"MODE is empty";
    case CabrilloRecordFault::BadMoment:
      return u"DATE or TIME is not a date and time";
    case CabrilloRecordFault::BadCall:
      return u"the call sign is not letters, digits and /";
  }
  return u"";
}

}  // namespace zelb
