// A small wsprintf-style formatter for the message and title texts: %d %i %u %x %X %s %c %%,
// with the '-' and '0' flags, a width and a precision. Arguments are typed, so a text given
// where a number is expected (or the reverse) formats as the empty text or 0, never as garbage.
#include <cstdint>
#include <string>

#include "diag/messages.h"
#include "platform/unicode.h"

namespace zelb {
namespace {

struct Spec {
  bool leftAlign = false;
  bool zeroPad = false;
  size_t width = 0;
  bool hasPrecision = false;
  size_t precision = 0;
  char16_t conversion = 0;
};

std::u16string Digits(uint64_t value, unsigned base, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::u16string out;
  do {
    out.insert(out.begin(), static_cast<char16_t>(digits[value % base]));
    value /= base;
  } while (value != 0);
  return out;
}

int64_t AsInteger(const MessageArg* arg) {
  if (arg == nullptr) return 0;
  if (const int64_t* value = std::get_if<int64_t>(arg)) return *value;
  return 0;
}

std::u16string_view AsText(const MessageArg* arg) {
  if (arg == nullptr) return {};
  if (const std::u16string_view* text = std::get_if<std::u16string_view>(arg)) {
    // A wide text ends at its first NUL, as the handheld's strings did.
    const size_t end = text->find(u'\0');
    return end == std::u16string_view::npos ? *text : text->substr(0, end);
  }
  return {};
}

std::u16string Convert(const Spec& spec, const MessageArg* arg) {
  std::u16string body;
  bool negative = false;
  switch (spec.conversion) {
    case u'd':
    case u'i': {
      // Arguments are 32-bit on the handheld.
      const int32_t value = static_cast<int32_t>(AsInteger(arg));
      negative = value < 0;
      body = Digits(negative ? static_cast<uint64_t>(-static_cast<int64_t>(value))
                             : static_cast<uint64_t>(value), 10, false);
      break;
    }
    case u'u':
      body = Digits(static_cast<uint32_t>(AsInteger(arg)), 10, false);
      break;
    case u'x':
    case u'X':
      body = Digits(static_cast<uint32_t>(AsInteger(arg)), 16, spec.conversion == u'X');
      break;
    case u'c':
      body = std::u16string(1, static_cast<char16_t>(AsInteger(arg)));
      break;
    case u's': {
      std::u16string_view text = AsText(arg);
      if (spec.hasPrecision && text.size() > spec.precision) text = text.substr(0, spec.precision);
      body = std::u16string(text);
      break;
    }
    default:
      break;
  }
  const bool numeric = spec.conversion != u's' && spec.conversion != u'c';
  if (numeric && spec.hasPrecision && body.size() < spec.precision) {
    body.insert(0, spec.precision - body.size(), u'0');
  }
  if (negative) body.insert(body.begin(), u'-');
  if (body.size() < spec.width) {
    const size_t pad = spec.width - body.size();
    if (spec.leftAlign) {
      body.append(pad, u' ');
    } else if (spec.zeroPad && numeric) {
      body.insert(negative ? 1 : 0, pad, u'0');
    } else {
      body.insert(0, pad, u' ');
    }
  }
  return body;
}

}  // namespace

std::u16string FormatMessageText(std::u16string_view format, const MessageArg* args, size_t count,
                                 size_t capacity) {
  const size_t limit = capacity == 0 ? 0 : capacity - 1;
  std::u16string out;
  size_t next = 0;
  for (size_t i = 0; i < format.size() && out.size() < limit; ++i) {
    if (format[i] != u'%') {
      out += format[i];
      continue;
    }
    Spec spec;
    size_t j = i + 1;
    for (; j < format.size() && (format[j] == u'-' || format[j] == u'0'); ++j) {
      if (format[j] == u'-') spec.leftAlign = true;
      else spec.zeroPad = true;
    }
    for (; j < format.size() && format[j] >= u'0' && format[j] <= u'9'; ++j) {
      spec.width = spec.width * 10 + (format[j] - u'0');
    }
    if (j < format.size() && format[j] == u'.') {
      spec.hasPrecision = true;
      for (++j; j < format.size() && format[j] >= u'0' && format[j] <= u'9'; ++j) {
        spec.precision = spec.precision * 10 + (format[j] - u'0');
      }
    }
    if (j >= format.size()) break;
    spec.conversion = format[j];
    i = j;
    if (spec.conversion == u'%') {
      out += u'%';
      continue;
    }
    const MessageArg* arg = next < count ? &args[next] : nullptr;
    ++next;
    out += Convert(spec, arg);
  }
  if (out.size() > limit) out.resize(limit);
  // Never leave half a surrogate pair at the cut.
  if (!out.empty() && IsHighSurrogate(out.back())) out.pop_back();
  return out;
}

}  // namespace zelb
