#include "frontend/terminal/decoder.h"

#include <algorithm>
#include <array>

#include "platform/ui/keys.h"
#include "platform/ui/window.h"
#include "platform/unicode.h"

namespace zelb {
namespace {

constexpr std::size_t kMaxSequence = 64;     // longer CSI and SS3 sequences are not keys
constexpr std::size_t kMaxString = 4096;     // OSC and DCS content kept for a re-read
constexpr std::size_t kMaxPaste = 1 << 20;   // a larger paste is cut, not buffered forever
constexpr std::string_view kPasteEnd = "\x1b[201~";
constexpr unsigned char kEsc = 0x1b;

// Emits a key event; the Alt of a preceding ESC is folded in here, once.
void EmitKey(Decoder& d, std::vector<TermEvent>& out, TermKey key, unsigned mods, char32_t ch = 0) {
  if (d.altPending) {
    mods |= kModAlt;
    d.altPending = false;
  }
  if (key == TermKey::Char) {
    if ((mods & (kModCtrl | kModAlt)) != 0 && ch >= U'A' && ch <= U'Z') {
      ch += 0x20;
      mods |= kModShift;
    } else if (mods == kModShift) {
      // Shift alone on a character key is already in the character itself.
      if (ch >= U'a' && ch <= U'z') {
        ch -= 0x20;
      }
      mods = 0;
    }
  }
  TermEvent e;
  e.kind = TermEventKind::Key;
  e.key = key;
  e.ch = key == TermKey::Char ? ch : 0;
  e.mods = mods;
  out.push_back(e);
}

void Emit(Decoder& d, std::vector<TermEvent>& out, TermEvent e) {
  d.altPending = false;
  out.push_back(std::move(e));
}

// A C0 control byte or DEL as the key that produces it.
void EmitControl(Decoder& d, std::vector<TermEvent>& out, unsigned char b, unsigned mods) {
  switch (b) {
    case 0:
      EmitKey(d, out, TermKey::Char, mods | kModCtrl, U' ');
      return;
    case 8:
    case 0x7f:
      EmitKey(d, out, TermKey::Backspace, mods);
      return;
    case 9:
      EmitKey(d, out, TermKey::Tab, mods);
      return;
    case 10:  // Ctrl+J, or Enter from a terminal that sends LF
    case 13:
      EmitKey(d, out, TermKey::Enter, mods);
      return;
    case kEsc:
      EmitKey(d, out, TermKey::Esc, mods);
      return;
    default:
      if (b <= 26) {
        EmitKey(d, out, TermKey::Char, mods | kModCtrl, U'a' + (b - 1));
      } else {
        EmitKey(d, out, TermKey::Char, mods | kModCtrl, char32_t{b} + 0x40);  // Ctrl+\ ] ^ _
      }
      return;
  }
}

void EmitChar(Decoder& d, std::vector<TermEvent>& out, char32_t ch) {
  if (ch >= 0x80 && ch < 0xA0) {  // C1 controls are no keys
    d.altPending = false;
    return;
  }
  EmitKey(d, out, TermKey::Char, 0, ch);
}

// The parameters of a CSI sequence: numbers separated by ';', each with ':' parts.
struct CsiParams {
  char prefix = 0;  // one of < = > ? or 0
  std::vector<std::vector<int>> values;
  bool intermediates = false;

  int At(std::size_t i, int fallback, std::size_t part = 0) const {
    if (i >= values.size() || part >= values[i].size() || values[i][part] < 0) return fallback;
    return values[i][part];
  }
};

CsiParams ParseParams(std::string_view body) {
  CsiParams p;
  if (!body.empty() && body[0] >= '<' && body[0] <= '?') {
    p.prefix = body[0];
    body.remove_prefix(1);
  }
  p.values.emplace_back(1, -1);
  for (char c : body) {
    if (c >= '0' && c <= '9') {
      int& v = p.values.back().back();
      v = std::min((v < 0 ? 0 : v) * 10 + (c - '0'), 9999999);
    } else if (c == ';') {
      p.values.emplace_back(1, -1);
    } else if (c == ':') {
      p.values.back().push_back(-1);
    } else if (c >= 0x20 && c <= 0x2f) {
      p.intermediates = true;
    }
  }
  return p;
}

// xterm and kitty send modifiers as 1 + bits (Shift 1, Alt 2, Ctrl 4, then Super, Hyper, Meta,
// Caps Lock and Num Lock, which we do not use).
unsigned ModsFromParam(int param) {
  if (param < 1) return 0;
  unsigned bits = static_cast<unsigned>(param - 1);
  return bits & (kModShift | kModAlt | kModCtrl);
}

// A key given by code point, as CSI k;m u and CSI 27;m;k ~ carry it.
void EmitCodeKey(Decoder& d, std::vector<TermEvent>& out, int code, unsigned mods) {
  struct Functional {
    int code;
    TermKey key;
    char32_t ch;
  };
  // Keypad keys of the kitty protocol.
  static constexpr Functional kKitty[] = {
      {57409, TermKey::Char, U'.'},     {57410, TermKey::Char, U'/'},   {57411, TermKey::Char, U'*'},
      {57412, TermKey::Char, U'-'},     {57413, TermKey::Char, U'+'},   {57414, TermKey::Enter, 0},
      {57415, TermKey::Char, U'='},     {57416, TermKey::Char, U','},   {57417, TermKey::Left, 0},
      {57418, TermKey::Right, 0},       {57419, TermKey::Up, 0},        {57420, TermKey::Down, 0},
      {57421, TermKey::PageUp, 0},      {57422, TermKey::PageDown, 0},  {57423, TermKey::Home, 0},
      {57424, TermKey::End, 0},         {57425, TermKey::Insert, 0},    {57426, TermKey::Delete, 0},
  };
  if (code < 0) {
    d.altPending = false;
  } else if (code == 13) {
    EmitKey(d, out, TermKey::Enter, mods);
  } else if (code == 9) {
    EmitKey(d, out, TermKey::Tab, mods);
  } else if (code == kEsc) {
    EmitKey(d, out, TermKey::Esc, mods);
  } else if (code == 8 || code == 0x7f) {
    EmitKey(d, out, TermKey::Backspace, mods);
  } else if (code < 0x20) {
    EmitControl(d, out, static_cast<unsigned char>(code), mods);
  } else if (code >= 57399 && code <= 57408) {
    EmitKey(d, out, TermKey::Char, mods, static_cast<char32_t>(U'0' + (code - 57399)));
  } else if (code >= 57344 && code <= 63743) {
    for (const Functional& f : kKitty) {
      if (f.code == code) {
        EmitKey(d, out, f.key, mods, f.ch);
        return;
      }
    }
    d.altPending = false;  // modifier keys, F13 and above, media keys
  } else if (!IsScalarValue(static_cast<char32_t>(code))) {
    d.altPending = false;
  } else {
    EmitKey(d, out, TermKey::Char, mods, static_cast<char32_t>(code));
  }
}

// The key of CSI n ~ (VT220 numbering).
bool TildeKey(int n, TermKey& key) {
  switch (n) {
    case 1: case 7: key = TermKey::Home; return true;
    case 2: key = TermKey::Insert; return true;
    case 3: key = TermKey::Delete; return true;
    case 4: case 8: key = TermKey::End; return true;
    case 5: key = TermKey::PageUp; return true;
    case 6: key = TermKey::PageDown; return true;
    case 11: key = TermKey::F1; return true;
    case 12: key = TermKey::F2; return true;
    case 13: key = TermKey::F3; return true;
    case 14: key = TermKey::F4; return true;
    case 15: key = TermKey::F5; return true;
    case 17: key = TermKey::F6; return true;
    case 18: key = TermKey::F7; return true;
    case 19: key = TermKey::F8; return true;
    case 20: key = TermKey::F9; return true;
    case 21: key = TermKey::F10; return true;
    case 23: key = TermKey::F11; return true;
    case 24: key = TermKey::F12; return true;
    default: return false;
  }
}

// The key of a letter-final sequence (CSI 1;m X and SS3 X).
bool LetterKey(char final, TermKey& key) {
  switch (final) {
    case 'A': key = TermKey::Up; return true;
    case 'B': key = TermKey::Down; return true;
    case 'C': key = TermKey::Right; return true;
    case 'D': key = TermKey::Left; return true;
    case 'H': key = TermKey::Home; return true;
    case 'F': key = TermKey::End; return true;
    case 'P': key = TermKey::F1; return true;
    case 'Q': key = TermKey::F2; return true;
    case 'R': key = TermKey::F3; return true;
    case 'S': key = TermKey::F4; return true;
    default: return false;
  }
}

void EmitMouse(Decoder& d, std::vector<TermEvent>& out, int code, int x, int y, bool pressed) {
  TermEvent e;
  e.kind = TermEventKind::Mouse;
  e.mods = ((code & 4) ? kModShift : 0) | ((code & 8) ? kModAlt : 0) | ((code & 16) ? kModCtrl : 0);
  e.motion = (code & 32) != 0;
  e.pressed = pressed;
  int low = code & 3;
  if ((code & 128) != 0) {
    e.button = MouseButton::None;  // the eighth to eleventh buttons
  } else if ((code & 64) != 0) {
    static constexpr MouseButton kWheel[] = {MouseButton::WheelUp, MouseButton::WheelDown,
                                             MouseButton::WheelLeft, MouseButton::WheelRight};
    e.button = kWheel[low];
  } else {
    static constexpr MouseButton kButtons[] = {MouseButton::Left, MouseButton::Middle,
                                               MouseButton::Right, MouseButton::None};
    e.button = kButtons[low];
  }
  e.col = std::max(x - 1, 0);
  e.row = std::max(y - 1, 0);
  Emit(d, out, std::move(e));
}

// Acts on a complete CSI sequence (body without ESC [ and the final byte).
void FinishCsi(Decoder& d, std::vector<TermEvent>& out, std::string_view body, char final) {
  if (body == "[") {  // Linux console F1 to F5: ESC [ [ A..E
    if (final >= 'A' && final <= 'E') {
      EmitKey(d, out, static_cast<TermKey>(static_cast<int>(TermKey::F1) + (final - 'A')), 0);
    } else {
      d.altPending = false;
    }
    return;
  }
  CsiParams p = ParseParams(body);
  if (p.prefix == '<' && (final == 'M' || final == 'm') && !p.intermediates) {
    EmitMouse(d, out, p.At(0, 0), p.At(1, 1), p.At(2, 1), final == 'M');
    return;
  }
  if (p.prefix == '?' && (final == 'u' || final == 'c') && !p.intermediates) {
    TermEvent e;
    e.kind = TermEventKind::Reply;
    e.reply = final == 'u' ? TermReply::KittyKeyboard : TermReply::DeviceAttributes;
    e.replyValue = p.At(0, 0);
    Emit(d, out, std::move(e));
    return;
  }
  if (p.prefix != 0 || p.intermediates) {
    d.altPending = false;  // a reply we did not ask for
    return;
  }
  TermKey key;
  switch (final) {
    case 'u': {
      if (p.At(1, 1, 1) == 3) {  // a release, should the terminal report them
        d.altPending = false;
        return;
      }
      EmitCodeKey(d, out, p.At(0, -1), ModsFromParam(p.At(1, 1)));
      return;
    }
    case '~':
    case '^':  // rxvt: Ctrl
    case '$':  // rxvt: Shift
    case '@': {  // rxvt: Ctrl+Shift
      int n = p.At(0, -1);
      unsigned mods = ModsFromParam(p.At(1, 1));
      mods |= final == '^' ? kModCtrl : final == '$' ? kModShift : final == '@' ? kModCtrl | kModShift : 0;
      if (n == 27 && final == '~' && p.values.size() >= 3) {
        EmitCodeKey(d, out, p.At(2, -1), mods);
      } else if (n == 200 && final == '~') {
        d.altPending = false;
        d.paste.clear();
        d.pasteMatched = 0;
        d.state = DecoderState::Paste;
      } else if (TildeKey(n, key)) {
        EmitKey(d, out, key, mods);
      } else {
        d.altPending = false;
      }
      return;
    }
    case 'Z':
      EmitKey(d, out, TermKey::Tab, ModsFromParam(p.At(1, 1)) | kModShift);
      return;
    case 'a': case 'b': case 'c': case 'd':  // rxvt: Shift+arrows
      if (body.empty()) {
        static constexpr TermKey kArrows[] = {TermKey::Up, TermKey::Down, TermKey::Right, TermKey::Left};
        EmitKey(d, out, kArrows[final - 'a'], kModShift);
      } else {
        d.altPending = false;
      }
      return;
    default:
      // The first number of a key is 1 (or absent); anything else, such as a cursor
      // position report, is no key.
      if (LetterKey(final, key) && p.At(0, 1) == 1) {
        EmitKey(d, out, key, ModsFromParam(p.At(1, 1)));
      } else {
        d.altPending = false;  // focus reports, keypad Begin and the like
      }
      return;
  }
}

// Acts on SS3 (ESC O) with an optional modifier number and its final byte. Returns false when
// the byte cannot end an SS3 key, so that ESC O was Alt+O.
bool FinishSs3(Decoder& d, std::vector<TermEvent>& out, std::string_view digits, char final) {
  unsigned mods = 0;
  if (!digits.empty()) {
    CsiParams p = ParseParams(digits);
    mods = ModsFromParam(p.At(p.values.size() - 1, 1));
  }
  TermKey key;
  if (LetterKey(final, key)) {
    EmitKey(d, out, key, mods);
    return true;
  }
  if (final >= 'a' && final <= 'd' && digits.empty()) {  // rxvt: Ctrl+arrows
    static constexpr TermKey kArrows[] = {TermKey::Up, TermKey::Down, TermKey::Right, TermKey::Left};
    EmitKey(d, out, kArrows[final - 'a'], kModCtrl);
    return true;
  }
  if (final == 'M') {  // keypad Enter, should the terminal keep the keypad in application mode
    EmitKey(d, out, TermKey::Enter, mods);
    return true;
  }
  return false;
}

void EndPaste(Decoder& d, std::vector<TermEvent>& out) {
  TermEvent e;
  e.kind = TermEventKind::Text;
  e.text = Utf8ToUtf32(d.paste);
  d.paste.clear();
  d.paste.shrink_to_fit();
  d.pasteMatched = 0;
  d.state = DecoderState::Ground;
  Emit(d, out, std::move(e));
}

void AppendPaste(Decoder& d, std::string_view bytes) {
  std::size_t room = kMaxPaste - std::min(kMaxPaste, d.paste.size());
  d.paste.append(bytes.substr(0, room));
}

// A string sequence that turns out not to be one (a control byte inside, or no end in time)
// was typed: ESC plus the introducer is Alt+letter, the rest is read again as input.
void ReparseString(Decoder& d, std::vector<TermEvent>& out) {
  std::string body = d.seq.substr(1);
  char intro = d.seq[0];
  bool overflow = d.seq.size() >= kMaxString;
  d.seq.clear();
  d.state = DecoderState::Ground;
  if (overflow) {
    d.altPending = false;  // too long to be typing
    return;
  }
  d.altPending = true;
  EmitKey(d, out, TermKey::Char, 0, static_cast<char32_t>(static_cast<unsigned char>(intro)));
  DecoderFeed(d, body, out);
}

// Processes one byte; returns false when the byte ended a sequence without being part of it
// and must be processed again in the new state.
bool Step(Decoder& d, unsigned char b, std::vector<TermEvent>& out) {
  switch (d.state) {
    case DecoderState::Ground:
      if (b == kEsc) {
        d.state = DecoderState::Escape;
      } else if (b < 0x20 || b == 0x7f) {
        EmitControl(d, out, b, 0);
      } else if (b < 0x80) {
        EmitChar(d, out, b);
      } else if (Utf8SequenceLength(b) == 0) {
        EmitChar(d, out, kReplacementCharacter);
      } else {
        d.seq.assign(1, static_cast<char>(b));
        d.state = DecoderState::Utf8;
      }
      return true;

    case DecoderState::Utf8:
      if (!Utf8Continues(d.seq, b)) {
        d.state = DecoderState::Ground;
        EmitChar(d, out, kReplacementCharacter);
        return false;
      }
      d.seq.push_back(static_cast<char>(b));
      if (d.seq.size() == Utf8SequenceLength(static_cast<unsigned char>(d.seq[0]))) {
        d.state = DecoderState::Ground;
        EmitChar(d, out, DecodeUtf8Char(d.seq).ch);
      }
      return true;

    case DecoderState::Escape:
      d.seq.clear();
      if (b == kEsc) {
        if (d.altPending) {
          EmitKey(d, out, TermKey::Esc, 0);  // ESC ESC ESC: Alt+Esc, then a new ESC
        } else {
          d.altPending = true;  // ESC ESC x: Alt with the key x
        }
      } else if (b == '[') {
        d.state = DecoderState::Csi;
      } else if (b == 'O') {
        d.state = DecoderState::Ss3;
      } else if (b == ']' || b == 'P' || b == 'X' || b == '^' || b == '_') {
        d.seq.assign(1, static_cast<char>(b));
        d.state = DecoderState::String;
      } else {
        d.altPending = true;
        d.state = DecoderState::Ground;
        return false;  // the byte is the key that Alt came with
      }
      return true;

    case DecoderState::Csi:
      if (d.seq.empty() && b == '[') {
        d.seq.push_back('[');
      } else if (b == '$' && !d.seq.empty() && d.seq.find_first_not_of("0123456789;") == std::string::npos) {
        d.state = DecoderState::Ground;  // rxvt's Shift+key: a number and '$'
        FinishCsi(d, out, d.seq, '$');
      } else if (b >= 0x20 && b <= 0x3f && d.seq != "[") {
        if (d.seq.size() >= kMaxSequence) {
          d.state = DecoderState::CsiSkip;
        }
        d.seq.push_back(static_cast<char>(b));
      } else if (b >= 0x40 && b <= 0x7e) {
        d.state = DecoderState::Ground;
        if (b == 'M' && d.seq.empty()) {
          d.state = DecoderState::MouseX10;
          return true;
        }
        FinishCsi(d, out, d.seq, static_cast<char>(b));
      } else {
        d.state = DecoderState::Ground;  // broken off: read the byte afresh
        d.altPending = false;
        return false;
      }
      return true;

    case DecoderState::CsiSkip:
      if (b >= 0x20 && b <= 0x3f) return true;
      d.state = DecoderState::Ground;
      d.altPending = false;
      return b >= 0x40 && b <= 0x7e;

    case DecoderState::Ss3:
      if ((b >= '0' && b <= '9') || b == ';') {
        if (d.seq.size() >= kMaxSequence) {
          d.state = DecoderState::CsiSkip;
        }
        d.seq.push_back(static_cast<char>(b));
        return true;
      }
      d.state = DecoderState::Ground;
      if (FinishSs3(d, out, d.seq, static_cast<char>(b))) return true;
      if (d.seq.empty()) {
        // Alt+Shift+o followed by an ordinary key.
        d.altPending = true;
        EmitKey(d, out, TermKey::Char, 0, U'O');
      } else {
        d.altPending = false;
      }
      return b >= 0x40 && b <= 0x7e && !d.seq.empty();

    case DecoderState::String:
      if (d.seq.size() > 1 && static_cast<unsigned char>(d.seq.back()) == kEsc) {
        if (b == '\\') {  // ST
          d.state = DecoderState::Ground;
          d.altPending = false;
          d.seq.clear();
          return true;
        }
        ReparseString(d, out);  // the ESC inside begins whatever follows
        return false;
      }
      if (b == 7) {  // BEL ends OSC
        d.state = DecoderState::Ground;
        d.altPending = false;
        d.seq.clear();
        return true;
      }
      if ((b < 0x20 && b != kEsc) || b == 0x7f) {
        ReparseString(d, out);
        return false;
      }
      if (d.seq.size() < kMaxString || b == kEsc) {
        d.seq.push_back(static_cast<char>(b));
      }
      return true;

    case DecoderState::MouseX10:
      d.seq.push_back(static_cast<char>(b));
      if (d.seq.size() == 3) {
        int code = static_cast<unsigned char>(d.seq[0]) - 32;
        int x = static_cast<unsigned char>(d.seq[1]) - 32;
        int y = static_cast<unsigned char>(d.seq[2]) - 32;
        d.state = DecoderState::Ground;
        bool release = (code & 3) == 3 && (code & 64) == 0;
        EmitMouse(d, out, code, x, y, !release);
        d.seq.clear();
      }
      return true;

    case DecoderState::Paste:
      if (b == static_cast<unsigned char>(kPasteEnd[d.pasteMatched])) {
        if (++d.pasteMatched == kPasteEnd.size()) EndPaste(d, out);
        return true;
      }
      if (d.pasteMatched > 0) {
        AppendPaste(d, kPasteEnd.substr(0, d.pasteMatched));
        d.pasteMatched = 0;
        return false;  // the byte may begin the end marker
      }
      AppendPaste(d, std::string_view(reinterpret_cast<const char*>(&b), 1));
      return true;
  }
  return true;
}

void AppendPrintable(std::string& s, char32_t c) {
  if (c < 0x20 || c == 0x7f) {
    static constexpr char kHex[] = "0123456789abcdef";
    s += "\\x";
    s.push_back(kHex[(c >> 4) & 0xF]);
    s.push_back(kHex[c & 0xF]);
  } else {
    AppendUtf8(c, &s);
  }
}

}  // namespace

void DecoderFeed(Decoder& decoder, std::string_view bytes, std::vector<TermEvent>& out) {
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    while (!Step(decoder, b, out)) {
    }
  }
}

bool DecoderPending(const Decoder& decoder) {
  return decoder.state != DecoderState::Ground && decoder.state != DecoderState::Paste;
}

void DecoderFlush(Decoder& d, std::vector<TermEvent>& out) {
  while (DecoderPending(d)) {
    DecoderState state = d.state;
    d.state = DecoderState::Ground;
    switch (state) {
      case DecoderState::Utf8:
        EmitChar(d, out, kReplacementCharacter);
        break;
      case DecoderState::Escape:
        EmitKey(d, out, TermKey::Esc, 0);
        break;
      case DecoderState::Csi:
      case DecoderState::Ss3:
        if (d.seq.empty()) {
          d.altPending = true;
          EmitKey(d, out, TermKey::Char, 0, state == DecoderState::Csi ? U'[' : U'O');
        } else {
          d.altPending = false;
        }
        break;
      case DecoderState::String:
        d.state = DecoderState::String;
        ReparseString(d, out);
        break;
      default:
        d.altPending = false;
        break;
    }
    d.seq.clear();
  }
}

uint32_t VirtualKeyOf(TermKey key) {
  switch (key) {
    case TermKey::Enter: return VK_RETURN;
    case TermKey::Esc: return VK_ESCAPE;
    case TermKey::Tab: return VK_TAB;
    case TermKey::Backspace: return VK_BACK;
    case TermKey::Insert: return VK_INSERT;
    case TermKey::Delete: return VK_DELETE;
    case TermKey::Home: return VK_HOME;
    case TermKey::End: return VK_END;
    case TermKey::PageUp: return VK_PRIOR;
    case TermKey::PageDown: return VK_NEXT;
    case TermKey::Up: return VK_UP;
    case TermKey::Down: return VK_DOWN;
    case TermKey::Left: return VK_LEFT;
    case TermKey::Right: return VK_RIGHT;
    default:
      if (key >= TermKey::F1 && key <= TermKey::F12) {
        return VK_F1 + static_cast<uint32_t>(key) - static_cast<uint32_t>(TermKey::F1);
      }
      return 0;
  }
}

uint32_t WindowModifiers(unsigned mods) {
  uint32_t out = 0;
  if (mods & kModShift) out |= MOD_SHIFT;
  if (mods & kModCtrl) out |= MOD_CONTROL;
  if (mods & kModAlt) out |= MOD_ALT;
  return out;
}

std::string DescribeEvent(const TermEvent& e) {
  std::string s;
  switch (e.kind) {
    case TermEventKind::Key:
      s = ModifierPrefix(WindowModifiers(e.mods));
      if (e.key != TermKey::Char) {
        s += VirtualKeyName(VirtualKeyOf(e.key));
      } else if (e.ch == U' ') {
        s += VirtualKeyName(VK_SPACE);
      } else {
        AppendPrintable(s, e.ch);
      }
      return s;
    case TermEventKind::Text:
      s = "Text(";
      for (char32_t c : e.text) AppendPrintable(s, c);
      return s + ")";
    case TermEventKind::Mouse: {
      static constexpr const char* kButtons[] = {"Left", "Middle", "Right", "None",
                                                 "WheelUp", "WheelDown", "WheelLeft", "WheelRight"};
      s = "Mouse(" + ModifierPrefix(WindowModifiers(e.mods));
      s += kButtons[static_cast<int>(e.button)];
      s += e.motion ? " move" : e.pressed ? " down" : " up";
      s += " " + std::to_string(e.col) + "," + std::to_string(e.row) + ")";
      return s;
    }
    case TermEventKind::Reply:
      return (e.reply == TermReply::KittyKeyboard ? "Reply(kitty " : "Reply(da ") +
             std::to_string(e.replyValue) + ")";
  }
  return s;
}

}  // namespace zelb
