#include "cabrillo/cabrillo_record.h"

#include <algorithm>
#include <cstdio>

#include "interchange/qso_fields.h"
#include "storage/qso_record.h"

namespace zelb {
namespace {

struct BandInCabrillo {
  const char* adifBand;
  const char* designator;  // above 30 MHz: the line's frequency column
  int edgeKhz;             // below: the band's lower edge, for a FREQ that gives the band only
};

constexpr BandInCabrillo kBands[] = {
    {"160m", nullptr, 1800},  {"80m", nullptr, 3500},   {"60m", nullptr, 5351},   {"40m", nullptr, 7000},
    {"30m", nullptr, 10100},  {"20m", nullptr, 14000},  {"17m", nullptr, 18068},  {"15m", nullptr, 21000},
    {"12m", nullptr, 24890},  {"10m", nullptr, 28000},  {"6m", "50", 0},          {"4m", "70", 0},
    {"2m", "144", 0},         {"1.25m", "222", 0},      {"70cm", "432", 0},       {"33cm", "902", 0},
    {"23cm", "1.2G", 0},      {"13cm", "2.3G", 0},      {"9cm", "3.4G", 0},       {"6cm", "5.7G", 0},
    {"3cm", "10G", 0},        {"1.25cm", "24G", 0},     {"6mm", "47G", 0},        {"4mm", "75G", 0},
    {"2.5mm", "122G", 0},     {"2mm", "134G", 0},       {"1mm", "241G", 0},
};

std::string_view Field(std::string_view record, FieldSpan span) {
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

// The frequency column, or empty when FREQ names no band.
std::string CabrilloFrequency(std::string_view freqText) {
  const char* band = AdifBandOfFreqText(freqText);
  if (band == nullptr) return {};
  for (const BandInCabrillo& entry : kBands) {
    if (std::string_view(entry.adifBand) != band) continue;
    if (entry.designator != nullptr) return entry.designator;
    if (FreqTextIsInBand(freqText)) return std::to_string(FreqTextToHz(freqText) / 1000);
    return std::to_string(entry.edgeKhz);
  }
  return {};
}

std::string CabrilloMode(std::string_view modeText) {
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
  if (RecordMomentToUtc(record.substr(FIELD_DATE.offset, FIELD_DATE.width),
                        record.substr(FIELD_TIME.offset, FIELD_TIME.width), &utc) != 0) {
    return CabrilloRecordFault::BadMoment;
  }
  char date[11];
  char time[5];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", utc.year, utc.month, utc.day);
  std::snprintf(time, sizeof time, "%02d%02d", utc.hour, utc.minute);
  qso->date = date;
  qso->time = time;
  const std::string_view call = Field(record, FIELD_CALL);
  const std::string_view portable = Field(record, FIELD_PCALL);
  qso->receivedCall = call;
  if (!portable.empty()) {
    qso->receivedCall += '/';
    qso->receivedCall += portable;
  }
  if (!IsCallText(call) || !IsCallText(qso->receivedCall)) return CabrilloRecordFault::BadCall;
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
      return u"FREQ names no amateur band";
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
