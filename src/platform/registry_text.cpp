/*
 * Parses registry-export text into a tree of RegNode keys holding RegValue entries, and writes
 * such a tree back as text. Each ; comment stays attached to the key or value line it stands
 * above, so a round trip keeps it in place. ParseRegistryText walks the file line by line. It
 * hands [key] lines to ParseKeyLine, which finds or creates the path's nodes and makes the last
 * one current, and value lines to ParseValueLine, which adds to that current key.
 * SerializeRegistry walks the tree depth first and writes each string either quoted or as hex(1):
 * bytes, in a form the parser reads back. Names match through RegNamesEqual, so names differing
 * only in case are one entry.
 */
#include "platform/registry_text.h"

#include <cstdio>

#include "platform/unicode.h"

namespace zelb {
namespace {

constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kRoot = "HKEY_LOCAL_MACHINE";

// Folds ASCII A–Z, Latin-1 0xC0–0xDE except the multiplication sign 0xD7, and full-width A–Z to
// the code unit 32 higher; every other code unit compares exactly.
char16_t FoldCase(char16_t c) {
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);  // Latin-1
  if (c >= 0xFF21 && c <= 0xFF3A) return static_cast<char16_t>(c + 32);          // full width
  return c;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Compares byte by byte through FoldCase; it is used only for the fixed words HKEY_LOCAL_MACHINE,
// dword: and hex(1):.
bool EqualsAsciiNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(static_cast<unsigned char>(a[i])) != FoldCase(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// Returns -1 for a non-hex character, which callers test in order to refuse the line.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads a quoted text starting at s[*pos] == '"'; *pos ends after the closing quote.
bool ParseQuoted(std::string_view s, size_t* pos, std::u16string* out, std::string* reason) {
  std::string raw;
  size_t i = *pos + 1;
  for (; i < s.size() && s[i] != '"'; ++i) {
    if (s[i] != '\\') {
      raw.push_back(s[i]);
      continue;
    }
    if (i + 1 >= s.size() || (s[i + 1] != '\\' && s[i + 1] != '"')) {
      *reason = "a backslash inside quotes must be written as \\\\ (or \\\" for a quote)";
      return false;
    }
    raw.push_back(s[++i]);
  }
  if (i >= s.size()) {
    *reason = "the text has no closing quote";
    return false;
  }
  // The text is decoded only after unescaping, so an escape never splits a UTF-8 sequence.
  if (!DecodeUtf8(raw, out)) {
    *reason = "the text is not valid UTF-8";
    return false;
  }
  *pos = i + 1;
  return true;
}

// REG_SZ written as little-endian UTF-16 bytes: "hex(1):41,00,42,00".
bool ParseHexText(std::string_view s, std::u16string* out, std::string* reason) {
  // Example: "41,00, 42,00" gives bytes 41 00 42 00 and the text AB. Blanks around bytes are
  // allowed and empty input gives empty text. A trailing comma is refused by the i + 1 == s.size()
  // test.
  std::vector<unsigned char> bytes;
  size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && IsBlank(s[i])) ++i;
    if (i + 2 > s.size() || HexDigit(s[i]) < 0 || HexDigit(s[i + 1]) < 0) {
      *reason = "hex data must be two-digit hexadecimal bytes separated by commas";
      return false;
    }
    bytes.push_back(static_cast<unsigned char>(HexDigit(s[i]) * 16 + HexDigit(s[i + 1])));
    i += 2;
    while (i < s.size() && IsBlank(s[i])) ++i;
    if (i < s.size()) {
      if (s[i] != ',' || i + 1 == s.size()) {
        *reason = "hex data must be two-digit hexadecimal bytes separated by commas";
        return false;
      }
      ++i;
    }
  }
  // An odd last byte is half a character: the text keeps its whole characters.
  bytes.resize(bytes.size() & ~size_t{1});
  out->clear();
  for (size_t k = 0; k < bytes.size(); k += 2) {
    // Each pair is low byte then high byte, matching what SerializeNode writes.
    out->push_back(static_cast<char16_t>(bytes[k] | (bytes[k + 1] << 8)));
  }
  return true;
}

bool ParseKeyLine(std::string_view line, RegNode* root, RegNode** current, std::string* reason) {
  // The caller passes only lines starting with '[', so the name lies between the first and last
  // characters.
  if (line.size() < 2 || line.back() != ']') {
    *reason = "a key line must end with ]";
    return false;
  }
  std::string_view body = line.substr(1, line.size() - 2);
  if (!body.empty() && body.front() == '-') {
    *reason = "deleting a key with [-...] is not supported; remove its lines instead";
    return false;
  }
  std::u16string wide;
  if (!DecodeUtf8(body, &wide)) {
    *reason = "the key name is not valid UTF-8";
    return false;
  }
  // Splits on every backslash: [HKEY_LOCAL_MACHINE\Software\Foo] gives HKEY_LOCAL_MACHINE,
  // Software and Foo. A doubled or trailing backslash makes an empty part, which the loop below
  // refuses.
  std::vector<std::u16string> parts;
  size_t start = 0;
  while (true) {
    const size_t slash = wide.find(u'\\', start);
    parts.push_back(wide.substr(start, slash == std::u16string::npos ? slash : slash - start));
    if (slash == std::u16string::npos) break;
    start = slash + 1;
  }
  std::string first;
  EncodeUtf8(parts[0], &first);
  if (!EqualsAsciiNoCase(first, kRoot)) {
    *reason = "only keys under HKEY_LOCAL_MACHINE are kept here";
    return false;
  }
  // Walks from the root, finding each part without regard to case or creating it. A key written
  // twice in the file therefore merges into one node, and [HKEY_LOCAL_MACHINE] alone makes the
  // root current. The 255 limit counts UTF-16 code units.
  RegNode* node = root;
  for (size_t k = 1; k < parts.size(); ++k) {
    if (parts[k].empty() || parts[k].size() > 255 || !IsWritableRegName(parts[k])) {
      *reason = "a key name is empty, too long or holds a control character";
      return false;
    }
    RegNode* child = FindRegChild(*node, parts[k]);
    if (!child) {
      node->children.push_back(std::make_unique<RegNode>());
      child = node->children.back().get();
      child->name = parts[k];
    }
    node = child;
  }
  *current = node;
  return true;
}

bool ParseValueLine(std::string_view line, RegNode* current, std::string* comments, std::string* reason) {
  if (!current) {
    *reason = "a value comes before the first [key] line";
    return false;
  }
  // The name stays empty for @, and a quoted "" name also gives the empty name, so both address
  // the same value.
  RegValue value;
  size_t pos = 0;
  if (line[0] == '@') {
    pos = 1;
  } else if (!ParseQuoted(line, &pos, &value.name, reason)) {
    return false;
  }
  while (pos < line.size() && IsBlank(line[pos])) ++pos;
  if (pos >= line.size() || line[pos] != '=') {
    *reason = "the value name must be followed by =";
    return false;
  }
  std::string_view data = Trim(line.substr(pos + 1));
  if (data == "-") {
    *reason = "deleting a value with =- is not supported; remove its line instead";
    return false;
  }
  // Quoted data must end at its closing quote; trailing text is refused rather than ignored.
  if (!data.empty() && data.front() == '"') {
    size_t end = 0;
    if (!ParseQuoted(data, &end, &value.text, reason)) return false;
    if (end != data.size()) {
      *reason = "unexpected text after the closing quote";
      return false;
    }
  } else if (data.size() >= 6 && EqualsAsciiNoCase(data.substr(0, 6), "dword:")) {
    const std::string_view digits = data.substr(6);
    // Exactly 8 digits are required, so dword:1 is refused and the value cannot overflow. Example:
    // dword:0000002a gives 42.
    if (digits.size() != 8) {
      *reason = "a dword needs exactly 8 hexadecimal digits";
      return false;
    }
    uint32_t v = 0;
    for (char c : digits) {
      const int d = HexDigit(c);
      if (d < 0) {
        *reason = "a dword needs exactly 8 hexadecimal digits";
        return false;
      }
      v = v * 16 + static_cast<uint32_t>(d);
    }
    value.isDword = true;
    value.dword = v;
  } else if (data.size() >= 7 && EqualsAsciiNoCase(data.substr(0, 7), "hex(1):")) {
    if (!ParseHexText(data.substr(7), &value.text, reason)) return false;
  } else {
    *reason = "only \"text\", dword:XXXXXXXX and hex(1): values are understood";
    return false;
  }
  // Comments gathered since the last key or value line belong to this value. The buffer is then
  // emptied for the next one, and on a repeated name the earlier line's comments come first.
  value.comments = std::move(*comments);
  comments->clear();
  if (RegValue* existing = FindRegValue(*current, value.name)) {
    value.comments = existing->comments + value.comments;
    *existing = std::move(value);  // a repeated name: the last line counts
  } else {
    current->values.push_back(std::move(value));
  }
  return true;
}

// Escapes only backslash and quote, the two escapes ParseQuoted accepts.
void AppendQuoted(std::u16string_view text, std::string* out) {
  std::string utf8;
  EncodeUtf8(text, &utf8);
  out->push_back('"');
  for (char c : utf8) {
    if (c == '\\' || c == '"') out->push_back('\\');
    out->push_back(c);
  }
  out->push_back('"');
}

// Control characters have no quoted form: a newline would split the line, and ParseQuoted has no
// escape for them. Text that EncodeUtf8 rejects cannot be written as UTF-8 at all. Either case
// sends the text to hex(1):.
bool NeedsHex(std::u16string_view text) {
  std::string ignored;
  for (char16_t c : text) {
    if (c < 0x20 || c == 0x7F) return true;
  }
  return !EncodeUtf8(text, &ignored);
}

void SerializeNode(const RegNode& node, const std::string& path, std::string* out) {
  // The root's comments are not written here; SerializeRegistry puts them after all keys.
  if (!path.empty()) *out += node.comments;
  // Every non-root key gets a line even when it is empty, so empty keys survive a round trip. The
  // root gets [HKEY_LOCAL_MACHINE] only when it holds values.
  if (!path.empty() || !node.values.empty()) {
    *out += "[";
    *out += kRoot;
    *out += path;
    *out += "]\n";
    for (const RegValue& v : node.values) {
      *out += v.comments;
      if (v.name.empty()) {
        *out += "@";
      } else {
        AppendQuoted(v.name, out);
      }
      *out += "=";
      if (v.isDword) {
        char digits[16];
        // %08x gives the exactly 8 digits the parser demands, for example 42 becomes
        // dword:0000002a.
        std::snprintf(digits, sizeof digits, "%08x", v.dword);
        *out += "dword:";
        *out += digits;
      } else if (NeedsHex(v.text)) {
        *out += "hex(1):";
        for (size_t k = 0; k < v.text.size(); ++k) {
          char bytes[8];
          // Each code unit becomes its low byte then its high byte: u"A\n" gives
          // hex(1):41,00,0a,00. The longest piece, ",xx,xx", is 6 characters plus the terminator
          // and fits the 8-byte buffer.
          std::snprintf(bytes, sizeof bytes, "%s%02x,%02x", k ? "," : "", v.text[k] & 0xFF,
                        v.text[k] >> 8);
          *out += bytes;
        }
      } else {
        AppendQuoted(v.text, out);
      }
      *out += "\n";
    }
    *out += "\n";
  }
  // Children are written depth first in their stored order, each path extended by a backslash and
  // the child's name.
  for (const auto& child : node.children) {
    std::string name;
    EncodeUtf8(child->name, &name);
    SerializeNode(*child, path + "\\" + name, out);
  }
}

}  // namespace

// Lengths must match first, since FoldCase maps one code unit to one.
bool RegNamesEqual(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

RegNode* FindRegChild(RegNode& node, std::u16string_view name) {
  for (auto& child : node.children) {
    if (RegNamesEqual(child->name, name)) return child.get();
  }
  return nullptr;
}

RegValue* FindRegValue(RegNode& node, std::u16string_view name) {
  for (RegValue& v : node.values) {
    if (RegNamesEqual(v.name, name)) return &v;
  }
  return nullptr;
}

// Key names have no hex form, so a name with control characters, or one EncodeUtf8 rejects, could
// not be written back and is refused.
bool IsWritableRegName(std::u16string_view name) {
  for (char16_t c : name) {
    if (c < 0x20 || c == 0x7F) return false;
  }
  std::string ignored;
  return EncodeUtf8(name, &ignored);
}

bool ParseRegistryText(std::string_view bytes, RegNode* root, RegParseError* error) {
  // A leading UTF-8 byte order mark is dropped.
  if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
  bool sawHeader = false;
  RegNode* current = nullptr;
  std::string comments;  // waiting for the key or value line they stand above
  int lineNumber = 0;
  size_t pos = 0;
  // Splits on '\n' and removes one trailing '\r', so both kinds of line end parse.
  while (pos < bytes.size()) {
    size_t end = bytes.find('\n', pos);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view raw = bytes.substr(pos, end - pos);
    pos = end + 1;
    ++lineNumber;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    // Stays at the first physical line, so an error in joined hex data names the line where that
    // value starts.
    const int firstLine = lineNumber;
    std::string joined;
    std::string_view line = Trim(raw);
    // A comment is a line of its own, whatever it holds (even "=hex" and a backslash).
    if (!line.empty() && line.front() == ';') {
      // Kept as it is written back: without the carriage returns a line end would lose.
      std::string_view comment = line;
      while (comment.back() == '\r' || IsBlank(comment.back())) comment.remove_suffix(1);
      // Comments before the header are dropped. After it they wait in comments for the next key or
      // value line.
      if (sawHeader) comments.append(comment).append("\n");
      continue;
    }
    // Long hex data may go on over several lines, each but the last ending in a backslash.
    if (line.find("=hex") != std::string_view::npos && !line.empty() && line.back() == '\\') {
      // Joining ends at the first line without a trailing backslash or at the end of the bytes;
      // each backslash is removed before appending.
      joined.assign(line.substr(0, line.size() - 1));
      while (!joined.empty() && pos < bytes.size()) {
        end = bytes.find('\n', pos);
        if (end == std::string_view::npos) end = bytes.size();
        std::string_view next = bytes.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        if (!next.empty() && next.back() == '\r') next.remove_suffix(1);
        next = Trim(next);
        const bool more = !next.empty() && next.back() == '\\';
        joined.append(more ? next.substr(0, next.size() - 1) : next);
        if (!more) break;
      }
      line = joined;
    }

    if (line.empty()) continue;
    std::string reason;
    bool understood = false;
    if (!sawHeader) {
      // The header must be the first non-blank, non-comment line and must match exactly, case
      // included.
      understood = sawHeader = line == kHeader;
      if (!understood) reason = "the first line must be \"Windows Registry Editor Version 5.00\"";
    } else if (line.front() == '[') {
      understood = ParseKeyLine(line, root, &current, &reason);
      if (understood) {
        // Pending comments stand above this key line and join its node's comments.
        current->comments += comments;
        comments.clear();
      }
    } else if (line.front() == '"' || line.front() == '@') {
      understood = ParseValueLine(line, current, &comments, &reason);
    } else {
      reason = "a line must be a [key], a \"name\"=value, a ; comment or blank";
    }
    // Parsing stops at the first line not understood, and root keeps whatever earlier lines added.
    if (!understood) {
      error->line = firstLine;
      error->text = SanitizeUtf8(raw);
      error->reason = reason;
      return false;
    }
  }
  // Comments after the last key or value go to the root and are written last. Input that is empty,
  // or holds only blank and comment lines, returns true without a header.
  root->comments += comments;
  return true;
}

std::string SerializeRegistry(const RegNode& root) {
  // Output begins with the header and a blank line, as the parser requires the header first.
  std::string out(kHeader);
  out += "\n\n";
  SerializeNode(root, "", &out);
  if (!root.comments.empty()) out += root.comments;
  return out;
}

}  // namespace zelb
