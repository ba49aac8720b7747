#include <string>

#include "diag/messages.h"
#include "platform/errors.h"
#include "platform/message_box.h"

namespace zelb {
namespace {

char16_t SeverityLetter(int32_t severity) {
  switch (severity) {
    case SEVERITY_ERROR: return u'E';
    case SEVERITY_WARNING: return u'W';
    case SEVERITY_INFO: return u'I';
    default: return u'D';
  }
}

const MessageEntry* FindMessage(int32_t code) {
  for (const MessageEntry* entry = MessageTable; entry->code != 0; ++entry) {
    if (entry->code == code) return entry;
  }
  return nullptr;
}

}  // namespace

std::u16string MessageCaption(int32_t code, int32_t severity) {
  // The code is shown as four digits; a wider code is cut to its low four so the caption keeps
  // its ten characters.
  int64_t shown = code < 0 ? -static_cast<int64_t>(code) : code;
  shown %= 10000;
  std::u16string caption = u"ZELB";
  for (int64_t divisor = 1000; divisor > 0; divisor /= 10) {
    caption += static_cast<char16_t>(u'0' + (shown / divisor) % 10);
  }
  caption += u'-';
  caption += SeverityLetter(severity);
  return caption;
}

std::u16string ErrorReason(uint32_t error) { return ErrorText(error); }

std::u16string FileFailureLine(std::u16string_view path, uint32_t error) {
  return FileReasonLine(path, ErrorText(error));
}

std::u16string FileReasonLine(std::u16string_view path, std::u16string_view reason) {
  return u"「" + std::u16string(path) + u"」: " + std::u16string(reason);
}

void ReportMessageArgs(int32_t code, int32_t severity, const MessageArg* args, size_t count) {
  ReportMessageArgs(code, severity, args, count, {});
}

namespace {

// Shows the box of one message with the buttons of `type`; 0 after message 9001 for a code the
// table does not hold.
int ShowNumberedBox(int32_t code, int32_t severity, uint32_t type, const MessageArg* args, size_t count,
                    std::u16string_view detail) {
  const MessageEntry* entry = FindMessage(code);
  if (entry == nullptr || entry->argumentCount >= 10) {
    const MessageArg unknown[] = {MessageArg{static_cast<int64_t>(code)}};
    const MessageEntry* fallback = FindMessage(MSG_UNKNOWN_CODE);
    if (fallback == nullptr) return 0;  // the table always holds it; this only keeps it honest
    ShowMessageBox(nullptr, FormatMessageText(fallback->text, unknown, 1),
                   MessageCaption(MSG_UNKNOWN_CODE, SEVERITY_DEBUG), MB_OK);
    return 0;
  }
  const size_t used = count < entry->argumentCount ? count : entry->argumentCount;
  std::u16string text = FormatMessageText(entry->text, args, used);
  if (!detail.empty()) {
    // The detail has a buffer of its own size, so a long name cannot push the reason out.
    text += u'\n';
    text += detail.substr(0, kMessageTextCapacity - 1);
  }
  return ShowMessageBox(nullptr, text, MessageCaption(code, severity), type);
}

}  // namespace

void ReportMessageArgs(int32_t code, int32_t severity, const MessageArg* args, size_t count,
                       std::u16string_view detail) {
  ShowNumberedBox(code, severity, MB_OK, args, count, detail);
}

int AskMessageArgs(int32_t code, int32_t severity, uint32_t type, const MessageArg* args, size_t count) {
  return ShowNumberedBox(code, severity, type, args, count, {});
}

}  // namespace zelb
