// Turns the bytes a terminal sends into key, text and mouse events. Pure: no I/O, no clock.
// The caller feeds whatever it read and, when no byte has come for a short while and
// DecoderPending says so, calls DecoderFlush (that is how a lone Esc differs from Alt+x).
//
// Keys that legacy terminals cannot send, and the keys a window system can take instead:
//   Ctrl+0, Ctrl+1, Ctrl+9  arrive as the plain digit        -> use Alt+0, Alt+1, Alt+9
//   Ctrl+2                  arrives as NUL (Ctrl+Space)      -> use Alt+2
//   Ctrl+3                  arrives as ESC (an Esc key)      -> use Alt+3
//   Ctrl+4..Ctrl+8          arrive as Ctrl+\ ] ^ _ and DEL   -> use Alt+4..Alt+8
// Only xterm's modifyOtherKeys (CSI 27;m;k~) and CSI k;m u (kitty, foot, WezTerm, tmux with
// extended keys) carry Ctrl+digits; the decoder reports those as Ctrl plus the digit.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zelb {

enum class TermKey : std::uint8_t {
  Char,  // a character key: TermEvent::ch
  Enter,
  Esc,
  Tab,
  Backspace,
  Insert,
  Delete,
  Home,
  End,
  PageUp,
  PageDown,
  Up,
  Down,
  Left,
  Right,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
};

// Modifier bits of key and mouse events.
constexpr unsigned kModShift = 1;
constexpr unsigned kModAlt = 2;
constexpr unsigned kModCtrl = 4;

enum class TermEventKind : std::uint8_t {
  Key,       // key, ch, mods
  Text,      // text: a bracketed paste, delivered whole
  Mouse,     // button, pressed, motion, col, row, mods
  Reply,     // a terminal's answer to a query: reply (see below), never user input
};

enum class MouseButton : std::uint8_t { Left, Middle, Right, None, WheelUp, WheelDown, WheelLeft, WheelRight };

// What a Reply event answers.
enum class TermReply : std::uint8_t {
  KittyKeyboard,     // CSI ? flags u: the terminal speaks the kitty keyboard protocol
  DeviceAttributes,  // CSI ? ... c: the primary device attributes
};

struct TermEvent {
  TermEventKind kind = TermEventKind::Key;
  // Key. Character keys come as TermKey::Char with the character in ch. With Ctrl or Alt a
  // letter is always lower case (Shift in mods says whether it was a capital); typed text
  // without Ctrl or Alt comes as the character itself with mods 0, one event per character,
  // whatever the terminal's input method committed.
  TermKey key = TermKey::Char;
  char32_t ch = 0;
  unsigned mods = 0;
  // Text.
  std::u32string text;
  // Mouse: 0-based cell; wheel "presses" have no release.
  MouseButton button = MouseButton::None;
  bool pressed = false;
  bool motion = false;
  int col = 0;
  int row = 0;
  // Reply.
  TermReply reply = TermReply::DeviceAttributes;
  int replyValue = 0;  // the kitty flags

  friend bool operator==(const TermEvent&, const TermEvent&) = default;
};

// How long to wait after a lone ESC (or a cut sequence) before calling DecoderFlush. Terminals
// send a whole sequence in one write; a person cannot type ESC and the next key this fast.
constexpr int kDecoderTimeoutMs = 50;

enum class DecoderState : std::uint8_t {
  Ground,
  Utf8,       // inside a multi-byte character
  Escape,     // after ESC
  Csi,        // after ESC [
  CsiSkip,    // inside an over-long CSI sequence, dropped up to its final byte
  Ss3,        // after ESC O
  String,     // inside OSC, DCS, APC, PM or SOS, up to BEL or ESC backslash
  MouseX10,   // after ESC [ M: three raw bytes follow
  Paste,      // between ESC [ 200 ~ and ESC [ 201 ~
};

struct Decoder {
  DecoderState state = DecoderState::Ground;
  std::string seq;          // bytes of the sequence or character being collected
  bool altPending = false;  // an ESC came before the sequence being collected
  std::string paste;        // raw bytes of a paste in progress
  std::size_t pasteMatched = 0;  // bytes of the end marker seen so far
};

// Decodes bytes, appending the finished events to out. Bytes may be split anywhere between
// calls; the events are the same however the stream is cut.
void DecoderFeed(Decoder& decoder, std::string_view bytes, std::vector<TermEvent>& out);

// True when a timeout would change the meaning of what is held back: a lone ESC, an
// unfinished character or sequence. An open paste waits for its end marker instead.
bool DecoderPending(const Decoder& decoder);

// Ends what is held back: a lone ESC becomes Esc, ESC [ and ESC O become Alt+[ and Alt+O,
// an unfinished character U+FFFD, an unfinished sequence is dropped.
void DecoderFlush(Decoder& decoder, std::vector<TermEvent>& out);

// The window system's view of a key event: the virtual key of a key other than TermKey::Char
// (0 for that), and the modifiers as MOD_SHIFT, MOD_CONTROL and MOD_ALT.
uint32_t VirtualKeyOf(TermKey key);
uint32_t WindowModifiers(unsigned mods);

// Readable name of an event ("Ctrl+Shift+a", "Alt+F4", "Text(...)", "Mouse(...)") for tests and
// logs. Keys are named as the window system names them; a character key by its character.
std::string DescribeEvent(const TermEvent& event);

}  // namespace zelb
