/*
 * Sends every message box to standard error as one line of program name, caption and text in
 * UTF-8, and answers at once: OK for a plain OK box, Cancel for any other.
 */
#include "platform/console_messages.h"

#include <cstdio>

#include "platform/message_box.h"
#include "platform/unicode.h"

namespace zelb {

void ShowMessagesOnStandardError(const std::string& program) {
  SetMessageBoxPresenter([program](Window*, const std::u16string& text, const std::u16string& caption, uint32_t type) {
    std::string captionUtf8;
    std::string textUtf8;
    (void)EncodeUtf8(caption, &captionUtf8);
    (void)EncodeUtf8(text, &textUtf8);
    std::fprintf(stderr, "%s: %s %s\n", program.c_str(), captionUtf8.c_str(), textUtf8.c_str());
    return (type & MB_TYPEMASK) == MB_OK ? IDOK : IDCANCEL;
  });
}

}  // namespace zelb
