// The single-line edit: typing, limits, upper case, selection, scrolling, notifications.
#include "platform/ui/controls_fixture.h"

namespace zelb::test {
namespace {

// Id of the edit under test. Count keeps only notices carrying it, so a second control made with
// another id is ignored.
constexpr int kEditId = 1024;

// One input step. A nonzero key means a key press with its modifiers; a key of 0 means the string
// in text is typed. The test loops choose Key or Type on that basis.
struct Step {
  uint32_t key = 0;  // a key, or 0 for text
  uint32_t modifiers = 0;
  std::u16string text;
};
Step K(uint32_t key, uint32_t modifiers = 0) { return {key, modifiers, {}}; }
Step T(std::u16string text) { return {0, 0, std::move(text)}; }

class EditTest : public ControlsTest {
 protected:
  // Places the edit at cell (2, 2), `cells` wide and one row tall, always with ES_AUTOHSCROLL.
  // ScreenText(2, 2, 10) in the scroll test reads exactly this area.
  HWND MakeEdit(uint32_t style = 0, int cells = 20) {
    return Make(WC_EDIT, u"", ES_AUTOHSCROLL | WS_TABSTOP | style, kEditId, 2, 2, cells, 1);
  }
  static std::pair<uint32_t, uint32_t> Selection(HWND edit) {
    // Both ends start at 99, so a control that never writes them gives (99, 99) instead of a
    // plausible 0.
    uint32_t start = 99;
    uint32_t end = 99;
    SendMessage(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
  }
  static int Count(uint16_t code) {
    int n = 0;
    // Counts only WM_COMMAND notices from kEditId that carry the given code.
    for (const auto& h : Heard()) n += h.message == WM_COMMAND && h.code == code && h.id == kEditId ? 1 : 0;
    return n;
  }
};

TEST_F(EditTest, TypingAndEditingKeys) {
  struct Case {
    const char* name;
    std::u16string initial;
    uint32_t style;
    int limit;  // 0: none set
    // The selection set with EM_SETSEL before the steps run. A selEnd of -1 selects to the end, so
    // "select all then type" replaces all six characters.
    int selStart, selEnd;
    std::vector<Step> steps;
    std::u16string text;
    uint32_t start, end;
    int maxText;  // EN_MAXTEXT count
  };
  const Case cases[] = {
      {"plain", u"", 0, 0, 0, 0, {T(u"abc")}, u"abc", 3, 3, 0},
      {"upper case", u"", ES_UPPERCASE, 0, 0, 0, {T(u"jr1abc/p ｊａ")}, u"JR1ABC/P ＪＡ", 11, 11, 0},
      {"limit stops typing", u"", 0, 3, 0, 0, {T(u"abcd")}, u"abc", 3, 3, 1},
      {"limit allows a replacement", u"ABC", 0, 3, 1, 2, {T(u"x")}, u"AxC", 2, 2, 0},
      {"typing replaces the selection", u"JA1XYZ", 0, 0, 2, 6, {T(u"9")}, u"JA9", 3, 3, 0},
      {"select all then type", u"JA1XYZ", 0, 0, 0, -1, {T(u"7K")}, u"7K", 2, 2, 0},
      {"backspace", u"ABC", 0, 0, 3, 3, {K(VK_BACK), K(VK_BACK)}, u"A", 1, 1, 0},
      {"backspace at the start", u"ABC", 0, 0, 0, 0, {K(VK_BACK)}, u"ABC", 0, 0, 0},
      {"backspace removes the selection", u"ABCD", 0, 0, 1, 3, {K(VK_BACK)}, u"AD", 1, 1, 0},
      {"delete", u"ABC", 0, 0, 0, 0, {K(VK_DELETE)}, u"BC", 0, 0, 0},
      {"delete at the end", u"ABC", 0, 0, 3, 3, {K(VK_DELETE)}, u"ABC", 3, 3, 0},
      {"caret keys", u"ABCD", 0, 0, 4, 4,
       {K(VK_LEFT), K(VK_LEFT), T(u"x"), K(VK_HOME), T(u"y"), K(VK_END), T(u"z"), K(VK_RIGHT)},
       u"yABxCDz", 7, 7, 0},
      {"left collapses a selection", u"ABCD", 0, 0, 1, 3, {K(VK_LEFT), T(u"-")}, u"A-BCD", 2, 2, 0},
      {"shift extends", u"ABCD", 0, 0, 4, 4, {K(VK_LEFT, MOD_SHIFT), K(VK_LEFT, MOD_SHIFT), T(u"Z")}, u"ABZ", 3, 3, 0},
      {"control characters are not text", u"AB", 0, 0, 2, 2, {T(u"\x01\t\r\x1b")}, u"AB", 2, 2, 0},
      {"read-only", u"AB", ES_READONLY, 0, 2, 2, {T(u"c"), K(VK_BACK)}, u"AB", 2, 2, 0},
      {"surrogate pair as one", u"A\U0001F600", 0, 0, 3, 3, {K(VK_BACK)}, u"A", 1, 1, 0},
  };
  // Worked cases: in "caret keys" the caret goes 4, 2, then x gives ABxCD with the caret at 3,
  // Home, y (1), End (6), z (7), and Right at the end stays at 7. In "surrogate pair as one" the
  // caret starts at 3 because U+1F600 takes two UTF-16 units, and one backspace removes both.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HWND edit = MakeEdit(c.style);
    SetWindowText(edit, c.initial);
    // Zero means no limit, so EM_LIMITTEXT is sent only for a positive limit.
    if (c.limit > 0) SendMessage(edit, EM_LIMITTEXT, static_cast<WPARAM>(c.limit));
    SetFocus(edit);
    SendMessage(edit, EM_SETSEL, static_cast<WPARAM>(c.selStart), c.selEnd);
    // Cleared after the setup so that notices from SetWindowText and focusing do not count toward
    // EN_MAXTEXT.
    Heard().clear();
    for (const Step& step : c.steps) {
      if (step.key != 0) Key(step.key, step.modifiers);
      else Type(step.text);
    }
    EXPECT_EQ(GetWindowText(edit), c.text);
    EXPECT_EQ(Selection(edit), std::make_pair(c.start, c.end));
    EXPECT_EQ(Count(EN_MAXTEXT), c.maxText);
    DestroyWindow(edit);
  }
}

// With a limit of 2, "ab" gives two EN_UPDATE/EN_CHANGE pairs and "c" gives only EN_MAXTEXT.
// SetWindowText then gives one more pair, and moving the focus gives EN_KILLFOCUS, which is the
// expected order below.
TEST_F(EditTest, NotificationsGoToTheParentInOrder) {
  HWND edit = MakeEdit();
  // A second edit with its own id, used only to take the focus away.
  HWND other = Make(WC_EDIT, u"", WS_TABSTOP, kEditId + 1, 2, 4, 10, 1);
  SendMessage(edit, EM_LIMITTEXT, 2);
  Heard().clear();
  SetFocus(edit);
  Type(u"ab");
  Type(u"c");  // over the limit
  SetWindowText(edit, u"abcdef");  // the program's text ignores the limit
  SetFocus(other);
  std::vector<uint16_t> codes;
  for (const auto& h : Heard()) {
    if (h.message == WM_COMMAND && h.id == kEditId) codes.push_back(static_cast<uint16_t>(h.code));
  }
  const std::vector<uint16_t> expected = {EN_SETFOCUS, EN_UPDATE,  EN_CHANGE, EN_UPDATE, EN_CHANGE,
                                          EN_MAXTEXT,  EN_UPDATE, EN_CHANGE, EN_KILLFOCUS};
  EXPECT_EQ(codes, expected);
  EXPECT_EQ(GetWindowText(edit), u"abcdef");
  // Four units hold three characters and the terminator, so "abcdef" comes back as "abc" with a
  // count of 3.
  char16_t buffer[4];
  EXPECT_EQ(GetWindowTextLimited(edit, buffer, 4), 3);
  EXPECT_EQ(std::u16string(buffer), u"abc");
  EXPECT_EQ(SendMessage(edit, WM_GETDLGCODE), DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS);
}

TEST_F(EditTest, TextSetByTheProgramKeepsItsCase) {
  HWND edit = MakeEdit(ES_UPPERCASE);
  SetWindowText(edit, u"ja1abc");
  EXPECT_EQ(GetWindowText(edit), u"ja1abc");
  // Setting the text leaves an empty selection at 0, and ES_UPPERCASE leaves the program's text as
  // given.
  EXPECT_EQ(Selection(edit), std::make_pair(0u, 0u));
  SendMessage(edit, EM_SETSEL, 0, -1);
  EXPECT_EQ(Selection(edit), std::make_pair(0u, 6u));
  // A start of -1 collapses the selection; the test checks only that both ends match.
  SendMessage(edit, EM_SETSEL, static_cast<WPARAM>(-1), 0);
  EXPECT_EQ(Selection(edit).first, Selection(edit).second);
}

TEST_F(EditTest, ScrollsToKeepTheCaretInView) {
  struct Case {
    std::u16string typed;
    std::vector<Step> then;
    std::u16string shown;  // the edit's 10 cells
  };
  // The caret needs a free cell after the last character. After 15 letters the view starts at G,
  // so nine letters and one blank fill the 10 cells. The six full-width characters take 12 cells,
  // so the view keeps the last four (8 cells) plus two blanks. The last case deletes A to F from
  // the start, leaving GHIJKLMNO shown from the left.
  const Case cases[] = {
      {u"ABCDEFGHIJKLMNO", {}, u"GHIJKLMNO "},
      {u"ABCDEFGHIJKLMNO", {K(VK_HOME)}, u"ABCDEFGHIJ"},
      {u"ABCDEFGHIJKLMNO", {K(VK_HOME), K(VK_END)}, u"GHIJKLMNO "},
      {u"日本語日本語", {}, u"語日本語  "},
      {u"ABCDEFGHIJKLMNO", {K(VK_HOME), K(VK_DELETE), K(VK_DELETE), K(VK_DELETE), K(VK_DELETE), K(VK_DELETE),
                             K(VK_DELETE)}, u"GHIJKLMNO "},
  };
  // An indexed loop, so SCOPED_TRACE can name the failing case by its number.
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(i);
    HWND edit = MakeEdit(0, 10);
    SetFocus(edit);
    Type(c.typed);
    for (const Step& step : c.then) Key(step.key, step.modifiers);
    EXPECT_EQ(ScreenText(2, 2, 10), c.shown);
    DestroyWindow(edit);
  }
}

}  // namespace
}  // namespace zelb::test
