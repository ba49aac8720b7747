/*
 * Turns the raw values of one settings row into a KeyBinding, with the default of each value that
 * cannot be used, and collects one user-facing problem per such value. ReadKeyBinding picks the
 * row's defaults and runs ReadCode, ReadKey and ReadName, which share a RowProblems that files
 * each problem under the value's path. The IsBinding checks give invariant 3, and KeyValueName is
 * the text form that WriteDefaults and the messages use.
 */
#include "keys/binding_values.h"

#include "diag/messages.h"
#include "platform/errors.h"
#include "platform/unicode.h"
#include "text/convert.h"

namespace zelb {
namespace {

using Kind = RawValue::Kind;

std::u16string Hex8(uint32_t value) {
  // Widened to int64_t so a value with the top bit set, such as 0x80000001, prints as its eight
  // hex digits.
  const MessageArg args[] = {MessageArg{int64_t{value}}};
  return FormatMessageText(u"%08X", args, 1);
}

std::u16string Quoted(std::u16string_view text) { return u"「" + std::u16string(text) + u"」"; }

// The names are ASCII; anything else names no key.
bool AsciiName(std::u16string_view text, std::string* out) {
  out->clear();
  for (char16_t ch : text) {
    // Control characters, space, DEL and every non-ASCII character end the name at once, so
    // naming.parse only ever sees printable ASCII.
    if (ch < 0x21 || ch > 0x7E) return false;
    out->push_back(static_cast<char>(ch));
  }
  return true;
}

std::u16string_view TrimBlanks(std::u16string_view text) {
  while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == u' ' || text.back() == u'\t')) text.remove_suffix(1);
  return text;
}

// Cut to `limit` characters without splitting a surrogate pair.
std::u16string CutName(const std::u16string& text, size_t limit) {
  if (text.size() <= limit) return text;
  size_t end = limit;
  // With a limit of 15 and a high surrogate at index 14, the cut keeps 14 characters instead of
  // leaving half a pair.
  if (IsHighSurrogate(text[end - 1])) --end;
  return text.substr(0, end);
}

// Collects the problems of one row under its value names.
class RowProblems {
 public:
  RowProblems(int row, std::vector<BindingProblem>* problems) : row_(row), problems_(problems) {}
  void Add(const char16_t* value, const std::u16string& reason, const std::u16string& fallback) {
    std::u16string where = u"LogFunc";
    // Row 2's Key gives "LogFunc\00000002\Key". Row 0 stands for the LogFunc key itself, giving
    // "LogFunc\MergeCode".
    if (row_ > 0) where += u"\\" + Hex8(static_cast<uint32_t>(row_));
    problems_->push_back({where + u"\\" + value, reason + u"。既定値（" + fallback + u"）を使います"});
  }
  // The reason shared by every kind of value.
  static std::u16string Unusable(const RawValue& raw, const char16_t* wanted) {
    switch (raw.kind) {
      case Kind::TooLong: return u"長すぎます（" + DecimalText(kMaxBindingTextChars) + u"文字まで）";
      case Kind::Unreadable: return ErrorText(raw.error);
      default: return std::u16string(wanted) + u"で書く値です";
    }
  }

 private:
  int row_;
  std::vector<BindingProblem>* problems_;
};

std::u16string CodeText(uint32_t code) { return u"dword:" + Hex8(code); }

std::u16string KeyText(uint32_t key, const KeyNaming& naming) {
  const std::u16string name = KeyValueName(key, naming);
  return name.empty() ? u"キーなし" : name;
}

// A key name from the file: the key, or false with the reason.
bool ParseKeyText(std::u16string_view text, const KeyNaming& naming, uint32_t* key,
                  std::u16string* reason) {
  // Blanks around the name are dropped first. A value that is empty or all blanks means no key,
  // and it is not a problem.
  text = TrimBlanks(text);
  if (text.empty()) {
    *key = 0;
    return true;
  }
  std::string name;
  uint32_t virtualKey = 0;
  uint32_t modifiers = 0;
  if (!AsciiName(text, &name) || !naming.parse(name, &virtualKey, &modifiers)) {
    *reason = Quoted(text) + u"はキーの名前ではありません（Ctrl+T、Alt+S のように書きます）";
    return false;
  }
  // Only exactly one modifier passes. "Ctrl+Alt+F" (0xA0000000), a bare "F" (0) and anything with
  // Shift are all refused.
  if (modifiers != KEYCLASS_CTRL && modifiers != KEYCLASS_ALT) {
    *reason = Quoted(text) + u"には Ctrl+ か Alt+ のどちらか一つだけを付けます";
    return false;
  }
  *key = modifiers | virtualKey;
  return true;
}

uint32_t ReadCode(const RawValue& raw, const KeyBinding& fallback, RowProblems* problems) {
  // An absent Code and a Code of 0 both mean the row is not set. They take the default silently,
  // with no problem recorded.
  if (raw.kind == Kind::Absent || (raw.kind == Kind::Dword && raw.dword == 0)) return fallback.Code;
  if (raw.kind == Kind::Dword && IsBindingCode(raw.dword)) return raw.dword;
  // A Dword that names no action reports its number, while a Text, TooLong or Unreadable Code gets
  // the shared reason that asks for a dword.
  const std::u16string reason =
      raw.kind == Kind::Dword ? Hex8(raw.dword) + u" はどの動作の値でもありません"
                              : RowProblems::Unusable(raw, u"dword:XXXXXXXX");
  problems->Add(u"Code", reason, CodeText(fallback.Code));
  return fallback.Code;
}

uint32_t ReadKey(const RawValue& raw, bool unset, const KeyBinding& fallback, const KeyNaming& naming,
                 RowProblems* problems) {
  std::u16string reason;
  uint32_t key = 0;
  switch (raw.kind) {
    case Kind::Absent:
      // Only a row that is not set takes its default key. In a set row, a missing Key means the
      // row has no key at all.
      return unset ? fallback.Key : 0;
    case Kind::Text:
      if (ParseKeyText(raw.text, naming, &key, &reason)) return key;
      break;
    case Kind::Dword:
      // A Dword Key of 0 is accepted as no key. Any other Dword must pass IsBindingKey, so
      // 0xA0000046 is refused.
      if (raw.dword == 0 || IsBindingKey(raw.dword, naming)) return raw.dword;
      reason = Hex8(raw.dword) + u" はキーの値ではありません（Ctrl 80000000 か Alt 20000000 に仮想キーを足します）";
      break;
    default:
      reason = RowProblems::Unusable(raw, u"文字列");
      break;
  }
  problems->Add(u"Key", reason, KeyText(fallback.Key, naming));
  return fallback.Key;
}

std::u16string ReadName(const RawValue& raw, bool unset, const KeyBinding& fallback,
                        RowProblems* problems) {
  if (raw.kind == Kind::Absent) return unset ? fallback.Name : std::u16string();
  // A longer Name is only cut to 15 characters, and no problem is recorded for it.
  if (raw.kind == Kind::Text) return CutName(raw.text, kBindingNameChars);
  problems->Add(u"Name", RowProblems::Unusable(raw, u"文字列"), fallback.Name);
  return fallback.Name;
}

}  // namespace

bool IsBindingCode(uint32_t code) {
  const uint32_t number = code & kActionNumberMask;
  // Action number 0 is never valid, whatever the class.
  if (number == 0 || (code & ~kActionNumberMask & ~kKeyClassMask) != 0) return false;
  // The class must be exactly one of the three. 0x40000005 selects field 5, while 0xC0000001 and
  // 0x8000000C (command 12 > 11) are refused.
  switch (code & kKeyClassMask) {
    case ACTION_COMMAND: return number <= kLastEntryAction;
    case ACTION_SELECT:
    case ACTION_FOCUS: return number <= kLastBindableField;
    default: return false;
  }
}

bool IsBindingKey(uint32_t key, const KeyNaming& naming) {
  const uint32_t keyClass = key & kKeyClassMask;
  if (keyClass != KEYCLASS_CTRL && keyClass != KEYCLASS_ALT) return false;
  // A key is valid only when the caller's key table can name its virtual key, so the Key can be
  // written back as text.
  return !naming.format(key & kVirtualKeyMask, keyClass).empty();
}

std::u16string KeyValueName(uint32_t key, const KeyNaming& naming) {
  if (key == 0) return {};
  return WidenText(naming.format(key & kVirtualKeyMask, key & kKeyClassMask));
}

bool BindingRowIsUnset(const RawBindingRow& raw) {
  return raw.code.kind == Kind::Absent || (raw.code.kind == Kind::Dword && raw.code.dword == 0);
}

bool BindingRowIsUnreadable(const RawBindingRow& raw) {
  return raw.code.kind == Kind::Unreadable || raw.key.kind == Kind::Unreadable ||
         raw.name.kind == Kind::Unreadable;
}

KeyBinding ReadKeyBinding(int row, const RawBindingRow& raw, const KeyNaming& naming,
                          std::vector<BindingProblem>* problems) {
  const KeyBinding& fallback = DefaultKeyBinding(row);
  // A Code that could not be read may have been unset: the row's other absent values take
  // their defaults, as they would once the row was written.
  const bool unset = BindingRowIsUnset(raw) || raw.code.kind == Kind::Unreadable;
  RowProblems found(row, problems);
  KeyBinding binding;
  binding.Code = ReadCode(raw.code, fallback, &found);
  binding.Key = ReadKey(raw.key, unset, fallback, naming, &found);
  binding.Name = ReadName(raw.name, unset, fallback, &found);
  return binding;
}

uint32_t ReadMergeCode(const RawValue& raw, std::vector<BindingProblem>* problems) {
  // Any Dword is taken as it stands, 0 included, with no range check.
  if (raw.kind == Kind::Dword) return raw.dword;
  if (raw.kind != Kind::Absent) {
    // Filed as "LogFunc\MergeCode", with 0 given as the fallback.
    RowProblems(0, problems).Add(u"MergeCode", RowProblems::Unusable(raw, u"dword:XXXXXXXX"), u"0");
  }
  return 0;
}

}  // namespace zelb
