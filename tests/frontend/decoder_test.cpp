/*
 * Tests the terminal input decoder, which turns raw bytes into key, text, mouse, paste and reply
 * events, against one table of byte strings and the event names they must produce. Every table
 * case runs three ways: fed whole, split at each byte boundary and byte by byte, and joined with
 * the other cases into one stream. Partial sequences must therefore wait for their remaining
 * bytes, and finished sequences must not swallow the bytes that follow. The decoder keeps its
 * state between DecoderFeed calls; DecoderFlush stands for the timeout passing, and DecoderPending
 * reports whether bytes are still held back. Further tests cover the lone Esc, slow and huge
 * pastes, and random garbage after which a known sequence must still decode.
 */
#include "frontend/terminal/decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace zelb {
namespace {

// Turns events into DescribeEvent strings so that expectations read as names such as "Ctrl+Up",
// "Mouse(Left down 9,4)" or "Text(abc)" rather than struct fields.
std::vector<std::string> Describe(const std::vector<TermEvent>& events) {
  std::vector<std::string> names;
  for (const TermEvent& e : events) names.push_back(DescribeEvent(e));
  return names;
}

// Feeds the pieces in turn, then lets the timeout pass.
std::vector<std::string> Decode(const std::vector<std::string>& pieces) {
  // Each call uses a fresh decoder, so no state carries over from one case to the next.
  Decoder decoder;
  std::vector<TermEvent> events;
  for (const std::string& piece : pieces) DecoderFeed(decoder, piece, events);
  // The flush comes only after the last piece, so a split sequence has to be joined across feeds
  // without help from the timeout. A lone ESC or a cut sequence is settled here, either as an
  // event or as nothing at all, as in "cut CSI at the end".
  DecoderFlush(decoder, events);
  // After the flush no bytes may stay held; this check runs for every case in every test that
  // calls Decode.
  EXPECT_FALSE(DecoderPending(decoder));
  return Describe(events);
}

// The explicit vector construction selects the piece-list overload; a bare Decode(bytes) would
// call this function again.
std::vector<std::string> Decode(const std::string& bytes) { return Decode(std::vector<std::string>{bytes}); }

// The name in what only labels failure messages. The bytes are a std::string so that an embedded
// NUL ("\0"s for Ctrl+Space) survives. An empty events list means the bytes must yield nothing.
struct Case {
  const char* what;
  std::string bytes;
  std::vector<std::string> events;
};

using namespace std::string_literals;

// Every key the program binds, in each encoding that carries it.
const std::vector<Case> kCases = {
    // Plain bytes and C0 controls.
    {"letters", "aZ", {"a", "Z"}},
    {"digits", "0123", {"0", "1", "2", "3"}},
    {"space", " ", {"Space"}},
    {"Enter", "\r", {"Enter"}},
    {"LF as Enter", "\n", {"Enter"}},
    {"Tab", "\t", {"Tab"}},
    {"Backspace DEL", "\x7f", {"Backspace"}},
    {"Backspace BS", "\x08", {"Backspace"}},
    {"lone Esc", "\x1b", {"Esc"}},
    {"Ctrl+A", "\x01", {"Ctrl+a"}},
    {"Ctrl+F", "\x06", {"Ctrl+f"}},
    {"Ctrl+L", "\x0c", {"Ctrl+l"}},
    {"Ctrl+W", "\x17", {"Ctrl+w"}},
    {"Ctrl+Q", "\x11", {"Ctrl+q"}},
    {"Ctrl+Z", "\x1a", {"Ctrl+z"}},
    {"Ctrl+Space", "\0"s, {"Ctrl+Space"}},
    {"Ctrl+backslash", "\x1c", {"Ctrl+\\"}},
    {"Ctrl+underscore", "\x1f", {"Ctrl+_"}},
    // UTF-8 text, including what an input method commits in one burst.
    {"kana", "あ", {"あ"}},
    {"committed word", "日本語", {"日", "本", "語"}},
    {"half-width kana", "ｱｲ", {"ｱ", "ｲ"}},
    {"emoji", "😀", {"😀"}},
    // ESC prefix: Alt.
    {"Alt+p", "\x1bp", {"Alt+p"}},
    {"Alt+x", "\x1bx", {"Alt+x"}},
    {"Alt+0", "\x1b" "0", {"Alt+0"}},
    {"Alt+Shift+x", "\x1bX", {"Alt+Shift+x"}},
    {"Alt+Shift+p (looks like DCS)", "\x1bP", {"Alt+Shift+p"}},
    {"Alt+Shift+o (looks like SS3)", "\x1bO", {"Alt+Shift+o"}},
    {"Alt+[", "\x1b[", {"Alt+["}},
    {"Alt+Shift+p then typing", "\x1bPab\r", {"Alt+Shift+p", "a", "b", "Enter"}},
    {"Alt+Shift+o then a key", "\x1bOz", {"Alt+Shift+o", "z"}},
    {"Ctrl+Alt+a", "\x1b\x01", {"Ctrl+Alt+a"}},
    {"Alt+Enter", "\x1b\r", {"Alt+Enter"}},
    {"Alt+Backspace", "\x1b\x7f", {"Alt+Backspace"}},
    {"Alt+kana", "\x1bあ", {"Alt+あ"}},
    {"Alt+Esc", "\x1b\x1b", {"Alt+Esc"}},
    {"Alt+Up as ESC ESC", "\x1b\x1b[A", {"Alt+Up"}},
    {"three ESC", "\x1b\x1b\x1b", {"Alt+Esc", "Esc"}},
    // CSI n ~ with and without modifiers.
    {"Home 1", "\x1b[1~", {"Home"}},
    {"Insert", "\x1b[2~", {"Insert"}},
    {"Delete", "\x1b[3~", {"Delete"}},
    {"End 4", "\x1b[4~", {"End"}},
    {"PageUp", "\x1b[5~", {"PageUp"}},
    {"PageDown", "\x1b[6~", {"PageDown"}},
    {"Home 7", "\x1b[7~", {"Home"}},
    {"End 8", "\x1b[8~", {"End"}},
    {"F1 to F4 (rxvt)", "\x1b[11~\x1b[12~\x1b[13~\x1b[14~", {"F1", "F2", "F3", "F4"}},
    {"F5 to F12", "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
     {"F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"}},
    {"Shift+Delete", "\x1b[3;2~", {"Shift+Delete"}},
    {"Ctrl+PageDown", "\x1b[6;5~", {"Ctrl+PageDown"}},
    {"Alt+F10", "\x1b[21;3~", {"Alt+F10"}},
    {"Ctrl+Alt+Shift+Insert", "\x1b[2;8~", {"Ctrl+Alt+Shift+Insert"}},
    // CSI X, CSI 1;m X and SS3.
    {"arrows CSI", "\x1b[A\x1b[B\x1b[C\x1b[D", {"Up", "Down", "Right", "Left"}},
    {"Home End CSI", "\x1b[H\x1b[F", {"Home", "End"}},
    {"arrows SS3", "\x1bOA\x1bOB\x1bOC\x1bOD", {"Up", "Down", "Right", "Left"}},
    {"Home End SS3", "\x1bOH\x1bOF", {"Home", "End"}},
    {"F1 to F4 SS3", "\x1bOP\x1bOQ\x1bOR\x1bOS", {"F1", "F2", "F3", "F4"}},
    {"Ctrl+Up", "\x1b[1;5A", {"Ctrl+Up"}},
    {"Shift+Left", "\x1b[1;2D", {"Shift+Left"}},
    {"Alt+Home", "\x1b[1;3H", {"Alt+Home"}},
    {"Ctrl+Alt+Shift+End", "\x1b[1;8F", {"Ctrl+Alt+Shift+End"}},
    {"Ctrl+F1", "\x1b[1;5P", {"Ctrl+F1"}},
    {"Shift+F4", "\x1b[1;2S", {"Shift+F4"}},
    {"Shift+F1 SS3 with modifier", "\x1bO2P", {"Shift+F1"}},
    {"Shift+Tab", "\x1b[Z", {"Shift+Tab"}},
    {"Ctrl+Shift+Tab", "\x1b[1;5Z", {"Ctrl+Shift+Tab"}},
    {"keypad Enter", "\x1bOM", {"Enter"}},
    {"Alt+Shift+o then p", "\x1bOp", {"Alt+Shift+o", "p"}},
    {"Linux console F1 F5", "\x1b[[A\x1b[[E", {"F1", "F5"}},
    {"rxvt Ctrl+Insert Shift+Delete", "\x1b[2^\x1b[3$", {"Ctrl+Insert", "Shift+Delete"}},
    {"rxvt Ctrl+Up Shift+Down", "\x1bOa\x1b[b", {"Ctrl+Up", "Shift+Down"}},
    // xterm modifyOtherKeys (also tmux with extended keys).
    {"mok Ctrl+0..3", "\x1b[27;5;48~\x1b[27;5;49~\x1b[27;5;50~\x1b[27;5;51~", {"Ctrl+0", "Ctrl+1", "Ctrl+2", "Ctrl+3"}},
    {"mok Ctrl+9", "\x1b[27;5;57~", {"Ctrl+9"}},
    {"mok Ctrl+W", "\x1b[27;5;119~", {"Ctrl+w"}},
    {"mok Alt+P Alt+X", "\x1b[27;3;112~\x1b[27;3;120~", {"Alt+p", "Alt+x"}},
    {"mok Ctrl+Shift+A capital", "\x1b[27;6;65~", {"Ctrl+Shift+a"}},
    {"mok Shift+1 is the character", "\x1b[27;2;33~", {"!"}},
    {"mok Ctrl+Enter", "\x1b[27;5;13~", {"Ctrl+Enter"}},
    {"mok Shift+Tab", "\x1b[27;2;9~", {"Shift+Tab"}},
    {"mok Ctrl+Esc", "\x1b[27;5;27~", {"Ctrl+Esc"}},
    {"mok Ctrl+Backspace", "\x1b[27;5;127~", {"Ctrl+Backspace"}},
    {"mok Ctrl+kana", "\x1b[27;5;12354~", {"Ctrl+あ"}},
    // CSI k;m u (kitty, foot, WezTerm, tmux csi-u).
    {"kitty Ctrl+0..3", "\x1b[48;5u\x1b[49;5u\x1b[50;5u\x1b[51;5u", {"Ctrl+0", "Ctrl+1", "Ctrl+2", "Ctrl+3"}},
    {"kitty Ctrl+A F L W", "\x1b[97;5u\x1b[102;5u\x1b[108;5u\x1b[119;5u", {"Ctrl+a", "Ctrl+f", "Ctrl+l", "Ctrl+w"}},
    {"kitty Alt+P Alt+X", "\x1b[112;3u\x1b[120;3u", {"Alt+p", "Alt+x"}},
    {"kitty Ctrl+Shift+a", "\x1b[97;6u", {"Ctrl+Shift+a"}},
    {"kitty Caps Lock ignored", "\x1b[97;69u", {"Ctrl+a"}},
    {"kitty Num Lock ignored", "\x1b[49;133u", {"Ctrl+1"}},
    {"kitty press event", "\x1b[49;5:1u", {"Ctrl+1"}},
    {"kitty release dropped", "\x1b[49;5:3u", {}},
    {"kitty Esc Enter Tab Backspace", "\x1b[27u\x1b[13u\x1b[9u\x1b[127u", {"Esc", "Enter", "Tab", "Backspace"}},
    {"kitty Shift+Tab", "\x1b[9;2u", {"Shift+Tab"}},
    {"kitty Ctrl+Space", "\x1b[32;5u", {"Ctrl+Space"}},
    {"kitty keypad Ctrl+0 and Enter", "\x1b[57399;5u\x1b[57414u", {"Ctrl+0", "Enter"}},
    {"kitty keypad Delete", "\x1b[57426u", {"Delete"}},
    {"kitty modifier key alone dropped", "\x1b[57441;2u", {}},
    {"kitty alternate key part", "\x1b[97:65;6u", {"Ctrl+Shift+a"}},
    // Mouse.
    {"SGR left press and release", "\x1b[<0;10;5M\x1b[<0;10;5m", {"Mouse(Left down 9,4)", "Mouse(Left up 9,4)"}},
    {"SGR right at the corner", "\x1b[<2;1;1M", {"Mouse(Right down 0,0)"}},
    {"SGR wheel", "\x1b[<64;3;4M\x1b[<65;3;4M", {"Mouse(WheelUp down 2,3)", "Mouse(WheelDown down 2,3)"}},
    {"SGR Ctrl+click", "\x1b[<16;3;4M", {"Mouse(Ctrl+Left down 2,3)"}},
    {"SGR drag and move", "\x1b[<32;3;4M\x1b[<35;5;4M", {"Mouse(Left move 2,3)", "Mouse(None move 4,3)"}},
    {"SGR large position", "\x1b[<0;300;120M", {"Mouse(Left down 299,119)"}},
    {"X10 press", "\x1b[M !!", {"Mouse(Left down 0,0)"}},
    {"X10 release", "\x1b[M#*%", {"Mouse(None up 9,4)"}},
    // Paste.
    {"paste", "\x1b[200~abc\x1b[201~", {"Text(abc)"}},
    {"paste Japanese", "\x1b[200~ＪＡ１ＡＢＣ 東京都\x1b[201~", {"Text(ＪＡ１ＡＢＣ 東京都)"}},
    {"paste with ESC and near-markers", "\x1b[200~a\x1b" "b\x1b[20x\x1b[201\x1b[201~z",
     {"Text(a\\x1bb\\x1b[20x\\x1b[201)", "z"}},
    {"paste with newlines", "\x1b[200~1\r\n2\x1b[201~", {"Text(1\\x0d\\x0a2)"}},
    {"paste with bad UTF-8", "\x1b[200~\xff\xe3\x81\x1b[201~", {"Text(\xEF\xBF\xBD\xEF\xBF\xBD)"}},
    {"empty paste", "\x1b[200~\x1b[201~", {"Text()"}},
    {"stray paste end", "\x1b[201~x", {"x"}},
    // Replies to our queries.
    {"kitty flags reply", "\x1b[?1u", {"Reply(kitty 1)"}},
    {"device attributes", "\x1b[?62;22c", {"Reply(da 62)"}},
    // Sequences that carry no key are swallowed whole.
    {"OSC with BEL", "\x1b]11;rgb:0000/0000/0000\x07x", {"x"}},
    {"OSC with ST", "\x1b]0;title\x1b\\x", {"x"}},
    {"DCS", "\x1bP1$r0m\x1b\\x", {"x"}},
    {"DECRPM", "\x1b[?1;2$yx", {"x"}},
    {"secondary DA", "\x1b[>41;320;0cx", {"x"}},
    {"focus reports", "\x1b[I\x1b[Ox", {"x"}},
    {"cursor position report", "\x1b[12;40Rx", {"x"}},
    {"unknown CSI", "\x1b[99~\x1b[5;5;5qx", {"x"}},
    // Broken input.
    {"lone continuation byte", "\x80", {"\xEF\xBF\xBD"}},
    {"invalid lead", "\xff" "a", {"\xEF\xBF\xBD", "a"}},
    {"cut character then ASCII", "\xe3\x81(", {"\xEF\xBF\xBD", "("}},
    {"cut character at the end", "\xe3\x81", {"\xEF\xBF\xBD"}},
    {"overlong", "\xc0\xaf", {"\xEF\xBF\xBD", "\xEF\xBF\xBD"}},
    {"surrogate", "\xed\xa0\x80", {"\xEF\xBF\xBD", "\xEF\xBF\xBD", "\xEF\xBF\xBD"}},
    {"beyond U+10FFFF", "\xf4\x90\x80\x80", {"\xEF\xBF\xBD", "\xEF\xBF\xBD", "\xEF\xBF\xBD", "\xEF\xBF\xBD"}},
    {"C1 control dropped", "\xc2\x9b" "a", {"a"}},
    {"CSI broken by a control", "\x1b[1;5\x01", {"Ctrl+a"}},
    {"CSI broken by ESC", "\x1b[1;5\x1b[B", {"Down"}},
    {"cut CSI at the end", "\x1b[1;", {}},
    {"overlong CSI", "\x1b[" + std::string(200, '1') + "Ax", {"x"}},
    {"overlong SS3", "\x1bO" + std::string(200, '1') + "Ax", {"x"}},
    {"huge numbers", "\x1b[99999999999999;99999999999u\x1b[99999999999999~x", {"x"}},
    {"kitty code out of range", "\x1b[1114112;5u\x1b[55296u", {}},
    {"SGR mouse without numbers", "\x1b[<M", {"Mouse(Left down 0,0)"}},
};

// Each case is fed in one piece and then flushed.
TEST(Decoder, DecodesEveryKeyAndSequence) {
  for (const Case& c : kCases) {
    EXPECT_EQ(Decode(c.bytes), c.events) << c.what;
  }
}

TEST(Decoder, SplitFeedsGiveTheSameEvents) {
  for (const Case& c : kCases) {
    // For n bytes this gives n-1 two-piece feeds. For example, "\x1b[A" cut at 1 feeds "\x1b" and
    // then "[A". No flush comes between the pieces, so the result must still be Up, not Esc
    // followed by "[" and "A".
    for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
      EXPECT_EQ(Decode({c.bytes.substr(0, cut), c.bytes.substr(cut)}), c.events) << c.what << " cut at " << cut;
    }
    // The finest split follows: every byte is fed as a separate string.
    std::vector<std::string> bytes;
    for (char b : c.bytes) bytes.emplace_back(1, b);
    EXPECT_EQ(Decode(bytes), c.events) << c.what << " byte by byte";
  }
}

TEST(Decoder, AllCasesInOneStreamGiveAllEvents) {
  // Each sequence must end where it ends: nothing leaks into the next one.
  std::string stream;
  std::vector<std::string> expected;
  for (const Case& c : kCases) {
    // Cases that wait for more input (a lone ESC, a cut sequence) only end by the timeout.
    Decoder probe;
    std::vector<TermEvent> ignored;
    DecoderFeed(probe, c.bytes, ignored);
    if (DecoderPending(probe)) continue;
    stream += c.bytes;
    expected.insert(expected.end(), c.events.begin(), c.events.end());
  }
  // The whole stream is flushed only once, at the end, so every case in it has to close by its own
  // bytes.
  EXPECT_EQ(Decode(stream), expected);
}

TEST(Decoder, LoneEscWaitsForTheTimeout) {
  Decoder decoder;
  std::vector<TermEvent> events;
  // A single ESC could still become Alt+key or the start of a sequence, so it produces nothing and
  // stays pending.
  DecoderFeed(decoder, "\x1b", events);
  EXPECT_TRUE(events.empty());
  EXPECT_TRUE(DecoderPending(decoder));
  // The flush settles the ESC as Esc. The x fed afterwards therefore stands alone.
  DecoderFlush(decoder, events);
  DecoderFeed(decoder, "x", events);
  EXPECT_EQ(Describe(events), (std::vector<std::string>{"Esc", "x"}));  // not Alt+x

  events.clear();
  // Without a flush between the feeds, the held ESC and the following x combine into Alt+x, and
  // nothing stays pending.
  DecoderFeed(decoder, "\x1b", events);
  DecoderFeed(decoder, "x", events);
  EXPECT_EQ(Describe(events), (std::vector<std::string>{"Alt+x"}));
  EXPECT_FALSE(DecoderPending(decoder));
}

TEST(Decoder, OpenPasteIsNotEndedByTheTimeout) {
  Decoder decoder;
  std::vector<TermEvent> events;
  DecoderFeed(decoder, "\x1b[200~line one\r", events);
  // An open paste does not count as pending. A caller that flushes on a timeout therefore does not
  // cut it off.
  EXPECT_FALSE(DecoderPending(decoder));
  // The flush in the middle of the paste must not release the carriage return as an Enter key.
  DecoderFlush(decoder, events);
  EXPECT_TRUE(events.empty());  // no Enter key escapes from a slow paste
  DecoderFeed(decoder, "line two\x1b[201~", events);
  ASSERT_EQ(events.size(), 1u);
  // The paste text keeps the carriage return as a character and joins both feeds into one event.
  EXPECT_EQ(events[0].text, U"line one\rline two");
}

TEST(Decoder, HugePasteIsCutAndStillEnds) {
  Decoder decoder;
  std::vector<TermEvent> events;
  DecoderFeed(decoder, "\x1b[200~", events);
  // Twenty blocks of 64 KiB make 1,310,720 bytes, more than the 1 MiB (1,048,576) the pasted text
  // is cut to.
  std::string block(64 * 1024, 'q');
  for (int i = 0; i < 20; ++i) DecoderFeed(decoder, block, events);
  // Even after the cut, the closing marker must still be recognised, so the z after it arrives as
  // a key and not as paste text.
  DecoderFeed(decoder, "\x1b[201~z", events);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].text.size(), 1u << 20);
  EXPECT_EQ(DescribeEvent(events[1]), "z");
}

TEST(Decoder, ResynchronisesAfterAnyGarbage) {
  // The fixed seed makes every round repeat exactly, so a failing round number can be reproduced.
  std::mt19937 random(12345);
  for (int round = 0; round < 2000; ++round) {
    // Each round uses 0 to 39 bytes of garbage.
    std::string garbage(random() % 40, '\0');
    for (char& b : garbage) {
      // Mostly bytes that build sequences, so that the states get exercised.
      static constexpr char kAlphabet[] = "\x1b[O]P<?;:0123456789~uAMm\x07\\\x80\xe3\xff\r";
      // Three draws in four take a byte from the alphabet, and the rest take any byte at all.
      // sizeof minus one leaves out the literal's terminating NUL.
      b = (random() % 4 != 0) ? kAlphabet[random() % (sizeof kAlphabet - 1)] : static_cast<char>(random());
    }
    Decoder decoder;
    std::vector<TermEvent> events;
    DecoderFeed(decoder, garbage, events);
    DecoderFlush(decoder, events);
    // While a paste is open, the probe sequence would be read as paste text, so such rounds are
    // skipped.
    if (decoder.state == DecoderState::Paste) continue;  // a paste opened by chance waits for its end
    events.clear();
    // After garbage and a flush, a complete Ctrl+Up must decode exactly, followed by a plain x.
    // This shows that the decoder is back in its ground state.
    DecoderFeed(decoder, "\x1b[1;5Ax", events);
    EXPECT_EQ(Describe(events), (std::vector<std::string>{"Ctrl+Up", "x"})) << "after round " << round;
  }
}

}  // namespace
}  // namespace zelb
