#include "text/callsign_key.h"

#include <cstring>
#include <string>

#include "diag/messages.h"
#include "text/convert.h"

namespace zelb {
namespace {

constexpr int kMaxCallLength = 6;
constexpr int kPackedCharacters = 5;

// Base-36 value of a letter or digit, small letters like capitals; -1 for anything else.
int CharacterValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  return -1;
}

}  // namespace

int MakeCallSignKey(const char* call, CallSignKey* key, int mode) {
  if (call == nullptr || key == nullptr) return -1;
  size_t length = std::strlen(call);
  if (length == 0 || length > kMaxCallLength) return -1;

  CallSignKey built;
  size_t first = 1;  // the first character is carried by the class bits
  switch (call[0]) {
    case 'J':
    case 'j': built = 0x3FFFFFFF; break;
    case '7': built = 0x7FFFFFFF; break;
    case '8': built = 0xBFFFFFFF; break;
    default:
      built = 0xFFFFFFFF;
      first = 0;
      if (length > kPackedCharacters) {
        if (mode != KEY_TRUNCATE) return -1;
        length = kPackedCharacters;
      }
      break;
  }
  for (size_t i = first; i < length; ++i) {
    const int value = CharacterValue(call[i]);
    if (value < 0) return -1;
    const unsigned shift = 24 - 6 * static_cast<unsigned>(i - first);
    built = (built & ~(CallSignKey{63} << shift)) | (static_cast<CallSignKey>(value) << shift);
  }
  *key = built;
  return 0;
}

void ReportCallSignFailure(const char* call) {
  // Sized from the call itself: the texts that fail to pack are the unusual ones.
  const std::u16string text = call == nullptr ? std::u16string() : WidenText(call);
  ReportMessage(MSG_CALL_CONVERSION, SEVERITY_ERROR, text);
}

}  // namespace zelb
