// TEMPORARY stubs
#include "entry/qso_time.h"
#include "shell/value_popup.h"
#include "shell/entry_slot_dialog.h"
namespace zelb {
// Keeps the last two decimal digits with a leading zero: 2024 gives "24", 7 gives "07".
static std::u16string Two(int v) { return std::u16string{char16_t(u'0' + v / 10 % 10), char16_t(u'0' + v % 10)}; }
// True for a non-empty call not starting with a space, J, 7 or 8.
bool IsDxCall(std::u16string_view c) { return !c.empty() && c[0] != u' ' && c[0] != u'J' && c[0] != u'7' && c[0] != u'8'; }
// The date as YYMMDD and the time as HHMM followed by J; the flag is ignored.
QsoDateTime QsoDateTimeAt(const LocalTime& t, bool) { return {Two(t.year) + Two(t.month) + Two(t.day), Two(t.hour) + Two(t.minute) + u"J"}; }
// Always gives no value.
std::optional<QsoDateTime> ToggledTimeZone(std::u16string_view, std::u16string_view) { return std::nullopt; }
std::u16string TimeWithZoneLetter(std::u16string_view time, char16_t letter) { return std::u16string(time.substr(0, 4)) + letter; }
void ShowValuePopup(HWND) {}
int EditEntrySlotSettings(HWND, int) { return 0; }
}
