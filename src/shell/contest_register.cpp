// A contest contact into the add log: the call, the reports and the exchange from the dialog,
// the band and mode from its drop-downs, the date and time from the clock, and the exchange
// both ways in REMARKS2 ("599 001 => 599 1001").
#include <algorithm>
#include <initializer_list>
#include <string>

#include "diag/messages.h"
#include "entry/default_values.h"
#include "platform/clock.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "resources/resources.h"
#include "shell/add_log_commands.h"
#include "shell/contest_state.h"
#include "shell/entry_dialog.h"
#include "shell/log_list.h"
#include "text/convert.h"

namespace zelb {
namespace {

std::u16string Text(HWND dialog, int id, size_t limit) { return GetDlgItemText(dialog, id).substr(0, limit); }

void Store(QsoRecord* record, FieldSpan field, const std::u16string& text) {
  StoreField(text.c_str(), record->bytes + field.offset, field.width, false);
}

// Two digits per number, as the log writes dates and times.
std::u16string TwoDigitsEach(std::initializer_list<int> numbers) {
  std::u16string text;
  for (int number : numbers) {
    text += static_cast<char16_t>(u'0' + number / 10 % 10);
    text += static_cast<char16_t>(u'0' + number % 10);
  }
  return text;
}

std::u16string Head(int list) {
  const DefaultValueList& values = GetDefaultValueList(list);
  return values.empty() ? std::u16string() : values.front();
}

// The typed fields, with their captions as the dialog shows them (the second exchange field
// stands under "Rcvd" with the first).
struct TypedField {
  int id;
  const char16_t* caption;
};
constexpr TypedField kTypedFields[] = {
    {IDC_CONTEST_ECAL, u"Call"}, {IDC_CONTEST_EARA, u"/P"},   {IDC_CONTEST_ERSS, u"Snt"}, {IDC_CONTEST_ERSR, u"Rcv"},
    {IDC_CONTEST_ECDS, u"Sent"}, {IDC_CONTEST_ECD1, u"Rcvd"}, {IDC_CONTEST_ECD2, u"Rcvd"},
};

// False after naming the field and the character a Shift-JIS log cannot hold, with the focus
// on that field: the contact is not registered with a '?' in the character's place.
bool TypedFieldsCanBeStored(HWND dialog) {
  for (const TypedField& field : kTypedFields) {
    const char32_t character = FirstUnstorableCharacter(GetDlgItemText(dialog, field.id));
    if (character == 0) continue;
    ReportMessage(MSG_UNSTORABLE_CHARACTER, SEVERITY_ERROR, field.caption, CharacterForMessage(character));
    SetFocus(GetDlgItem(dialog, field.id));
    return false;
  }
  return true;
}

QsoRecord ContestRecord(HWND dialog) {
  QsoRecord record{};
  std::fill(std::begin(record.bytes), std::end(record.bytes), ' ');
  const std::u16string typedCall = Text(dialog, IDC_CONTEST_ECAL, 16);
  char call[8] = {};
  (void)NarrowCallSign(typedCall.c_str(), call, sizeof call);  // digits and capitals, seven at most
  Store(&record, FIELD_CALL, FieldToWide(call, std::char_traits<char>::length(call)));
  Store(&record, FIELD_PCALL, Text(dialog, IDC_CONTEST_EARA, 3));
  const LocalTime now = GetJapanTime();
  Store(&record, FIELD_DATE, TwoDigitsEach({now.year % 100, now.month, now.day}));
  Store(&record, FIELD_TIME, TwoDigitsEach({now.hour, now.minute}) + u"J");
  const std::u16string sentReport = Text(dialog, IDC_CONTEST_ERSS, 3);
  const std::u16string receivedReport = Text(dialog, IDC_CONTEST_ERSR, 3);
  Store(&record, FIELD_HIS, sentReport);
  Store(&record, FIELD_MY, receivedReport);
  Store(&record, FIELD_FREQ, Text(dialog, IDC_CONTEST_FREQ, 7));
  Store(&record, FIELD_MODE, Text(dialog, IDC_CONTEST_MODE, 3));
  Store(&record, FIELD_CODE, Text(dialog, IDC_CONTEST_ECD1, 6));
  Store(&record, FIELD_QSL, Head(DEFAULT_QSL));
  Store(&record, FIELD_REMARKS1, Head(DEFAULT_REM1));
  // Cut at a whole character when it is longer than the field.
  Store(&record, FIELD_REMARKS2,
        sentReport + u" " + Text(dialog, IDC_CONTEST_ECDS, 19) + u" => " + receivedReport + u" " +
            Text(dialog, IDC_CONTEST_ECD1, 9) + u" " + Text(dialog, IDC_CONTEST_ECD2, 9));
  record.bytes[kLineEndOffset] = '\n';
  return record;
}

}  // namespace

int RegisterContestQso(HWND dialog) {
  if (!TypedFieldsCanBeStored(dialog)) return -1;
  QsoRecord record = ContestRecord(dialog);
  LogList* list = FindLogList(LIST_ADD);
  if (list == nullptr) {
    if (AddLogFileCommand(dialog, ADDLOG_OPEN_OR_CREATE) != 0) return -1;
    list = FindLogList(LIST_ADD);
    if (list == nullptr) return -1;
  }
  return AppendNewQso(list, &record) == SaveResult::NotSaved ? -1 : 0;
}

}  // namespace zelb
