/*
 * Builds synthetic logs from a seeded std::mt19937. MakeStations draws stations and how many QSOs
 * each gets, summing exactly to the record count. MakeDemoLog turns that into one fixed-width line
 * per QSO, in shuffled station order, with a date that only moves forward. MakeDemoJaallList and
 * DemoCallSigns seed the generator the same way and call MakeStations before any other draw, so
 * they see the same stations as MakeDemoLog. An extra draw ahead of MakeStations in any of the
 * three would break that match.
 */
#include "programs/demo_log.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>
#include <string_view>

#include "platform/unicode.h"
#include "storage/qso_record.h"
#include "text/convert.h"

namespace zelb::demo {
namespace {

// Every prefix starts with J or 7, the test MakeDemoLog and MakeDemoJaallList use to treat a call
// as Japanese; no kDxCalls entry starts with either.
const char* const kJapanesePrefixes[] = {"JA", "JE", "JF", "JG", "JH", "JI", "JJ", "JK", "JL", "JM",
                                         "JN", "JO", "JP", "JQ", "JR", "JS", "7K", "7L", "7M", "7N"};
const char* const kDxCalls[] = {"W1AW", "K1ABC", "N6XYZ", "DL1ABC", "VK2DX", "BV2AA", "HL1ABC",
                                "UA0AAA", "KH6ABC", "VE3ABC", "G3ABC", "F5ABC", "ZL1ABC", "BY1AA"};
const char16_t* const kNames[] = {u"山田", u"佐藤", u"鈴木", u"高橋", u"田中", u"渡辺", u"伊藤",
                                  u"中村", u"小林", u"加藤", u"ﾀﾅｶ", u"ｻﾄｳ", u"Taro", u"Hanako"};
struct Place {
  const char* code;
  const char16_t* qth;
};
const Place kPlaces[] = {
    {"100101", u"東京都千代田区"}, {"1002", u"東京都八王子市"}, {"1101", u"神奈川県横浜市"},
    {"0101", u"北海道札幌市"},     {"2501", u"大阪府大阪市"},   {"2001", u"愛知県名古屋市"},
    {"3001", u"広島県広島市"},     {"4001", u"福岡県福岡市"},   {"0601", u"宮城県仙台市"},
    {"13007", u"埼玉県入間郡"},    {"1801", u"静岡県静岡市"},   {"4601", u"沖縄県那覇市"},
};
const char* const kBands[] = {"1.9", "3.5", "7", "10", "14", "18", "21", "24", "28", "50", "144", "430", "1200"};
const char* const kModes[] = {"SSB", "CW", "FM", "FT8", "AM", "RTTY"};

struct Station {
  std::string call;
  std::u16string name;
  const Place* place;
  // QSOs planned for the station; read once to fill pending and never counted down.
  int timesLeft;
};

// The replaced count equals the kept text's length, so the line keeps its size. Text beyond the
// width is cut: width 3 with 599x stores 599. A shorter text leaves the rest of the field as it
// was.
void Put(std::string& line, FieldSpan field, std::string_view text) {
  line.replace(field.offset, std::min<size_t>(text.size(), field.width), text.substr(0, field.width));
}

void PutWide(std::string& line, FieldSpan field, const std::u16string& text) {
  StoreField(text.c_str(), line.data() + field.offset, field.width, false);
}

std::string MakeCall(std::mt19937& random) {
  // One call in 20 is DX. Otherwise the call is a prefix, a digit and three letters, or two
  // letters in one case of four, e.g. JA1AB or 7K3XYZ. Calls can repeat across stations.
  if (random() % 20 == 0) return kDxCalls[random() % std::size(kDxCalls)];
  std::string call = kJapanesePrefixes[random() % std::size(kJapanesePrefixes)];
  call += static_cast<char>('0' + random() % 10);
  const int letters = random() % 4 == 0 ? 2 : 3;
  for (int i = 0; i < letters; ++i) call += static_cast<char>('A' + random() % 26);
  return call;
}

// Stations and how often each is worked: most once or a few times, a few up to 30 times.
std::vector<Station> MakeStations(const DemoLogOptions& options, std::mt19937& random) {
  std::vector<Station> stations;
  uint32_t planned = 0;
  while (planned < options.records) {
    const auto roll = static_cast<uint32_t>(random() % 100);
    // A roll of 0-49 gives 1 QSO, 50-79 gives 2-5, and 80-99 gives 6-30. The clamp makes the last
    // station take only what is left (2 left and 10 drawn gives 2), so the total is exactly
    // options.records.
    int times = roll < 50 ? 1 : roll < 80 ? 2 + static_cast<int>(random() % 4) : 6 + static_cast<int>(random() % 25);
    times = std::min<int>(times, static_cast<int>(options.records - planned));
    stations.push_back({MakeCall(random), kNames[random() % std::size(kNames)],
                        &kPlaces[random() % std::size(kPlaces)], times});
    planned += static_cast<uint32_t>(times);
  }
  return stations;
}

}  // namespace

std::string MakeDemoLog(const DemoLogOptions& options) {
  std::mt19937 random(options.seed);
  std::vector<Station> stations = MakeStations(options, random);
  std::vector<size_t> pending;  // one entry per QSO still to be made
  // Holds each station's index timesLeft times, options.records entries in all, so pending[n]
  // below stays in range.
  for (size_t i = 0; i < stations.size(); ++i) pending.insert(pending.end(), stations[i].timesLeft, i);
  std::shuffle(pending.begin(), pending.end(), random);

  std::string log;
  log.reserve(static_cast<size_t>(options.records) * kRecordBytes);
  int day = 0;  // days since 2015-01-01, moving forward as the log grows
  for (uint32_t n = 0; n < options.records; ++n) {
    const Station& station = stations[pending[n]];
    day += random() % 3 == 0 ? 1 : 0;
    // A simplified calendar of 28-day months and 336-day years that wraps after 45 years: day 340
    // gives year 16, month 1, day 5, written 160105.
    const int year = 15 + (day / 336) % 45;
    const int month = 1 + (day / 28) % 12;
    const int dayOfMonth = 1 + day % 28;
    char date[16];
    char time[16];
    std::snprintf(date, sizeof date, "%02d%02d%02d", year % 100, month, dayOfMonth);
    std::snprintf(time, sizeof time, "%02u%02uJ", static_cast<unsigned>(random() % 24),
                  static_cast<unsigned>(random() % 60));

    std::string line(kRecordBytes, ' ');
    Put(line, FIELD_CALL, station.call);
    if (random() % 15 == 0) Put(line, FIELD_PCALL, "/" + std::to_string(random() % 10));
    Put(line, FIELD_DATE, date);
    Put(line, FIELD_TIME, time);
    const std::string_view mode = kModes[random() % std::size(kModes)];
    // Both reports follow the mode: 599 for CW and RTTY, -10 for FT8, 59 for the rest.
    const std::string_view report = mode == "CW" || mode == "RTTY" ? "599" : mode == "FT8" ? "-10" : "59";
    Put(line, FIELD_HIS, report);
    Put(line, FIELD_MY, report);
    Put(line, FIELD_FREQ, kBands[random() % std::size(kBands)]);
    Put(line, FIELD_MODE, mode);
    const bool japanese = station.call[0] == 'J' || station.call[0] == '7';
    // DX stations leave code, QTH and name blank.
    if (japanese) {
      Put(line, FIELD_CODE, station.place->code);
      PutWide(line, FIELD_QTH, station.place->qth);
      PutWide(line, FIELD_NAME, station.name);
    }
    Put(line, FIELD_QSL, random() % 3 == 0 ? "J *" : "J  ");
    if (random() % 10 == 0) PutWide(line, FIELD_REMARKS1, u"移動運用 ﾃｽﾄ");
    line[kMarkOffset] = MARK_PLAIN;
    line[kLineEndOffset] = '\n';
    log += line;
  }
  return log;
}

// Keeps the first appearance of each Japanese call, then adds the fixed calls starting with 8,
// which MakeCall never makes.
std::string MakeDemoJaallList(const DemoLogOptions& options) {
  struct DirectoryOnly {
    const char* call;
    const char16_t* name;
    const char* code;
  };
  static const DirectoryOnly kDirectoryOnly[] = {
      {kDemoDirectoryOnlyCall, u"松本", "100101"}, {"8J3ZEL", u"ﾏﾂﾓﾄ", "2501"}, {"8N1JAL", u"Kenji", "1002"},
      {"8J9ABC", u"石川", "13007"},               {"8N7XYZ", u"小川", "0601"},  {"8J6QRP", u"ｵｶﾞﾜ", "4601"},
  };
  auto utf8 = [](std::u16string_view text) {
    std::string out;
    (void)EncodeUtf8(text, &out);
    return out;
  };
  std::mt19937 random(options.seed);
  std::string list = "# call, name, code: the demo's JAALL list (zelbjaall builds JAALL.ZBJ from it)\n";
  std::set<std::string> listed;
  for (const Station& station : MakeStations(options, random)) {
    const char first = station.call[0];
    if ((first != 'J' && first != '7') || !listed.insert(station.call).second) continue;
    list += station.call + ", " + utf8(station.name) + ", " + station.place->code + "\n";
  }
  for (const DirectoryOnly& station : kDirectoryOnly) {
    list += std::string(station.call) + ", " + utf8(station.name) + ", " + station.code + "\n";
  }
  return list;
}

// One entry per station in MakeStations order, so a call drawn for two stations appears twice, and
// DX calls are included.
std::vector<std::string> DemoCallSigns(const DemoLogOptions& options) {
  std::mt19937 random(options.seed);
  std::vector<std::string> calls;
  for (const Station& station : MakeStations(options, random)) calls.push_back(station.call);
  return calls;
}

}  // namespace zelb::demo
