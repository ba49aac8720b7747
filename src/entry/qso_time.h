// TEMPORARY stub until the helper's version is merged.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include "platform/clock.h"
namespace zelb {
struct QsoDateTime { std::u16string date; std::u16string time; };
bool IsDxCall(std::u16string_view callField);
QsoDateTime QsoDateTimeAt(const LocalTime& japanTime, bool dx);
std::optional<QsoDateTime> ToggledTimeZone(std::u16string_view date, std::u16string_view time);
std::u16string TimeWithZoneLetter(std::u16string_view time, char16_t letter);
}
