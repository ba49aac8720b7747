// Numbered messages: every failure or notice the user sees goes through ReportMessage.
//
// Reporting cannot fail toward its caller: a report returns nothing, and the layer that
// detected the failure reports it once, then returns its own failure value.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace zelb {

// The numbers of the messages, as the table holds them; every report names one of these.
enum MessageCode : int32_t {
  MSG_NO_MEMORY = 1,
  MSG_OPEN_FAILED = 2,
  MSG_CREATE_FAILED = 12,
  MSG_SEEK_FAILED = 3,
  MSG_READ_FAILED = 4,
  MSG_WRITE_FAILED = 5,
  MSG_SIZE_FAILED = 6,
  MSG_SET_END_FAILED = 7,
  MSG_NOT_BACKUP_TEXT = 10,
  MSG_BAD_LINE = 11,
  MSG_TRAILING_BYTES = 13,
  MSG_LOG_REPLACED = 14,
  MSG_INDEX_OFF = 15,
  MSG_LOG_READ_ONLY = 16,
  MSG_LOG_CHANGED = 17,
  MSG_LOG_OPENED_READ_ONLY = 18,
  MSG_LOG_WRITE_REFUSED = 19,
  MSG_INDEX_SCAN_READ_ONLY = 23,
  MSG_APPEND_UNDONE = 20,
  MSG_SAVE_MAY_REMAIN = 21,
  MSG_APPEND_NOT_TAKEN_BACK = 22,
  MSG_REGISTRY_OPEN = 65,
  MSG_REGISTRY_CREATE = 66,
  MSG_REGISTRY_SET = 67,
  MSG_REGISTRY_QUERY = 68,
  MSG_SETTINGS_NOT_FILE = 69,
  MSG_DIALOG_FAILED = 129,
  MSG_UNKNOWN_CODE = 9001,
  MSG_PAGE_ZERO = 9003,
  MSG_INDEX_DAMAGED = 9004,
  MSG_BAD_BUFFER_TAG = 9005,
  MSG_NO_DATA = 1100,
  MSG_DUPLICATE = 1110,
  MSG_HISTORY_NOT_DELETABLE = 1120,
  MSG_ADD_LOG_IS_BASE_LOG = 1125,
  MSG_ROW_LOG_CLOSED = 1130,
  MSG_ROW_CHANGED = 1131,
  MSG_UNSTORABLE_CHARACTER = 1136,
  MSG_CONTEST_SYNTAX = 1140,
  MSG_CONTEST_RUNAWAY = 1141,
  MSG_BASE_LOG_KEPT = 1145,
  MSG_CABRILLO_HEADER = 1160,
  MSG_CABRILLO_RECORD = 1161,
  MSG_CABRILLO_WRITTEN = 1162,
  MSG_CHANGES_EXPORTED = 1170,
  MSG_DEFAULTS_NOT_TEXT = 1210,
  MSG_DEFAULTS_BAD_LINES = 1211,
  MSG_DEFAULTS_KEPT = 1212,
  MSG_ADIF_EXPORTED = 1500,
  MSG_ADIF_IMPORTED = 1501,
  MSG_ADIF_NOT_WRITTEN = 1502,
  MSG_ADIF_NO_RECORD = 1510,
  MSG_OUTPUT_PROTECTED = 1520,
  MSG_OUTPUT_EXISTS = 1521,
  MSG_OUTPUT_NEEDS_FORCE = 1522,
  MSG_OUTPUT_SETTINGS_UNREAD = 1523,
  MSG_MASTER_FORMAT = 1900,
  MSG_SYNTAX = 2000,
  MSG_SYNTAX_USAGE = 2001,
  MSG_ARGUMENT_COUNT = 9002,
  MSG_UNSUPPORTED = 9800,
  MSG_CALL_CONVERSION = 9801,
  MSG_UNSUPPORTED_FUNCTION = 9900,
  MSG_JAALL_DAMAGED = 3001,
  MSG_JAALL_UNSUPPORTED = 3002,
  MSG_DEBUG_MODE = 8001,
};

inline constexpr int32_t SEVERITY_ERROR = 4;
inline constexpr int32_t SEVERITY_WARNING = 8;
inline constexpr int32_t SEVERITY_INFO = 16;
inline constexpr int32_t SEVERITY_DEBUG = 2;  // any value other than the three above

// One argument of a message: a 32-bit integer (%d, %08x, %08X) or a wide text (%s).
using MessageArg = std::variant<int64_t, std::u16string_view>;

struct MessageEntry {
  int32_t code;
  const char16_t* text;
  uint32_t argumentCount;
};

// The constant table, ended by an entry whose code is 0.
extern const MessageEntry MessageTable[];

inline constexpr size_t kMessageTextCapacity = 256;  // wide characters, terminator included

// Argument conversions for ReportMessage.
inline MessageArg ToMessageArg(std::u16string_view text) { return MessageArg{text}; }
inline MessageArg ToMessageArg(const std::u16string& text) { return MessageArg{std::u16string_view(text)}; }
inline MessageArg ToMessageArg(const char16_t* text) {
  return MessageArg{text ? std::u16string_view(text) : std::u16string_view()};
}
template <typename T>
  requires std::is_integral_v<std::remove_cvref_t<T>>
inline MessageArg ToMessageArg(T value) {
  return MessageArg{static_cast<int64_t>(value)};
}


// Looks up, formats and shows one message; blocks until the box is dismissed. Arguments beyond
// the entry's count are ignored; a missing argument formats as 0 or the empty text.
void ReportMessageArgs(int32_t code, int32_t severity, const MessageArg* args, size_t count);

// The same with one more line after the table's text (the file concerned and why).
void ReportMessageArgs(int32_t code, int32_t severity, const MessageArg* args, size_t count,
                       std::u16string_view detail);

template <typename... Args>
void ReportMessage(int32_t code, int32_t severity, Args&&... args) {
  const MessageArg list[] = {MessageArg{}, ToMessageArg(std::forward<Args>(args))...};
  ReportMessageArgs(code, severity, list + 1, sizeof...(Args));
}

// A question in the numbered style: the table's text and the message's caption, with the
// buttons of `type` (MB_YESNO | MB_DEFBUTTON2, say). Returns the button chosen; a code that is
// not in the table shows message 9001 instead and returns 0, which is no button.
int AskMessageArgs(int32_t code, int32_t severity, uint32_t type, const MessageArg* args, size_t count);

template <typename... Args>
int AskMessage(int32_t code, int32_t severity, uint32_t type, Args&&... args) {
  const MessageArg list[] = {MessageArg{}, ToMessageArg(std::forward<Args>(args))...};
  return AskMessageArgs(code, severity, type, list + 1, sizeof...(Args));
}

// A message about a file whose table text names neither the file nor the cause: a last line
// "「path」: reason" says both.
std::u16string FileFailureLine(std::u16string_view path, uint32_t error);
// The same line with the reason in words of the caller's own (a value the file holds is wrong).
std::u16string FileReasonLine(std::u16string_view path, std::u16string_view reason);

// A message whose text names the file already: a last line says why, in words.
std::u16string ErrorReason(uint32_t error);
template <typename... Args>
void ReportMessageWithReason(int32_t code, int32_t severity, uint32_t error, Args&&... args) {
  const MessageArg list[] = {MessageArg{}, ToMessageArg(std::forward<Args>(args))...};
  ReportMessageArgs(code, severity, list + 1, sizeof...(Args), ErrorReason(error));
}

template <typename... Args>
void ReportFileMessage(int32_t code, int32_t severity, std::u16string_view path, uint32_t error,
                       Args&&... args) {
  const MessageArg list[] = {MessageArg{}, ToMessageArg(std::forward<Args>(args))...};
  ReportMessageArgs(code, severity, list + 1, sizeof...(Args), FileFailureLine(path, error));
}

// "ZELB%04d-" and the severity letter: always ten characters.
std::u16string MessageCaption(int32_t code, int32_t severity);
// Formats a wsprintf-style text (%d %u %s %x %X with flags, width and precision, %%) into at
// most `capacity` - 1 characters.
std::u16string FormatMessageText(std::u16string_view format, const MessageArg* args, size_t count,
                                 size_t capacity = kMessageTextCapacity);

}  // namespace zelb
