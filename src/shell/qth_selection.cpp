/*
 * Runs the QTH pick over an entry dialog. An optional modal search-key dialog sets the mode and
 * text in the shared g_search. A modal list dialog then fills its list through RunQthSearch over
 * the master table, and its own buttons can search again. A picked row's line index is read back
 * from the master table and sent to the owner as ECMD_SET_QTH_CHOICE. Both dialogs route their
 * edits and list through QthControlProc, and the list dialog stores its position and column widths
 * in the settings when it closes.
 */
#include "shell/qth_selection.h"

#include <array>
#include <cstring>
#include <string>

#include "diag/messages.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "refdata/qth_search.h"
#include "resources/resources.h"
#include "shell/entry_dialog.h"
#include "shell/field_handlers.h"
#include "shell/settings.h"
#include "text/convert.h"

namespace zelb {
namespace {

constexpr size_t kSearchTextChars = 48;  // what a search reads of its text box
// Character limits for the key dialog's initial box, its code box and the list dialog's text box,
// each applied with EM_LIMITTEXT when its dialog starts.
constexpr int kKeyInitialLimit = 3;
constexpr int kKeyCodeLimit = 8;
constexpr int kListTextLimit = 14;
constexpr int kWcColumns = 15;
constexpr const char16_t* kBandCaptions[kWcColumns] = {u"19", u"35", u"7",  u"10", u"14", u"18", u"21", u"24",
                                                       u"28", u"50", u"14", u"43", u"12", u"24", u"56"};
// Alt with these keys presses the kind buttons and the code button, tested in this order.
constexpr std::array<std::pair<uint32_t, int>, 6> kAltButtons = {{
    {'1', IDC_QTH_CITY}, {'2', IDC_QTH_CITY + 1}, {'3', IDC_QTH_CITY + 2},
    {'4', IDC_QTH_CITY + 3}, {'5', IDC_QTH_VILLAGE}, {'C', IDC_QTH_BY_CODE},
}};

// What the operator searched for last, kept between openings.
QthSearch g_search;
// One selection at a time: a second request while one is open (a key press delivered inside
// its own dialog) does nothing.
bool g_open = false;

bool IsPortrait() { return (GetSettings().WinFlag & WF_PORTRAIT) != 0; }
bool ShowsMarks() { return (GetSettings().WinFlag & WF_SHOW_WC) != 0; }

std::u16string ControlText(HWND dialog, int id, size_t limit) {
  return GetWindowText(GetDlgItem(dialog, id)).substr(0, limit);
}

// The code button gives QTH_SEARCH_CODE; any other button gives QTH_SEARCH_CITY plus its offset
// from IDC_QTH_CITY, so IDC_QTH_CITY + 2 gives QTH_SEARCH_CITY + 2.
int ModeOfButton(int id) { return id == IDC_QTH_BY_CODE ? QTH_SEARCH_CODE : QTH_SEARCH_CITY + (id - IDC_QTH_CITY); }
bool IsSearchButton(int id) { return id >= IDC_QTH_CITY && id <= IDC_QTH_BY_CODE; }

// The text is cut to kSearchTextChars and the key and mask are derived from it; a key of 0 means
// the text gave no code, which RunSearch and PrefilledText treat as no code search.
void SetCodeText(const std::u16string& text) {
  g_search.codeText = text.substr(0, kSearchTextChars);
  g_search.codeKey = CodeKeyOfText(g_search.codeText);
  g_search.codeMask = CodeMaskOf(g_search.codeKey);
}

// The keys the edits and the list share in both dialogs.
LRESULT QthControlProc(HWND control, uint32_t message, WPARAM wParam, LPARAM lParam) {
  HWND dialog = DialogOf(control);
  switch (message) {
    case WM_SYSKEYDOWN:
      for (const auto& [key, button] : kAltButtons) {
        // A negative key state means the key is down; the first listed key found down wins.
        if (GetKeyState(key) >= 0) continue;
        // The press is the button's; the character its translation posted must not also reach
        // the dialog as a mnemonic.
        RemovePostedMessage(control, WM_SYSCHAR);
        SendMessage(GetDlgItem(dialog, button), BM_CLICK);
        return 0;
      }
      return 0;  // any other key with Alt goes nowhere
    case WM_SYSCHAR:
      return 0;
    case WM_SETFOCUS:
      // With the automatic input method on, a control opens the input method when it takes the
      // focus; the code box closes it.
      if (GetSettings().WinFlag & WF_AUTO_IME) SetInputMethodOpen(control, GetDlgCtrlID(control) != IDC_QTH_CODE);
      break;
    case WM_CHAR:
      if (GetDlgCtrlID(control) == IDC_QTH_CODE && wParam >= 0x40) return 0;  // digits only, in effect
      break;
    default:
      break;
  }
  // Anything not returned above goes on to the handler the control had before SubclassControl, or
  // to the default one when none was recorded.
  WindowProc previous = PreviousHandlerOf(control);
  return previous != nullptr ? CallWindowProc(previous, control, message, wParam, lParam)
                             : DefWindowProc(control, message, wParam, lParam);
}

void SubclassControls(HWND dialog, std::initializer_list<int> ids) {
  for (int id : ids) SubclassControl(dialog, GetDlgItem(dialog, id), QthControlProc);
}

void UnsubclassControls(HWND dialog, std::initializer_list<int> ids) {
  for (int id : ids) UnsubclassControl(GetDlgItem(dialog, id));
}

// ---- The search-key dialog ----------------------------------------------------------------

void TakeKeyChoice(HWND dialog, int button) {
  // The code button reads the code box and keeps its text; any other button reads only the initial
  // from the text box, leaving the earlier code text in g_search.
  g_search.mode = ModeOfButton(button);
  if (g_search.mode == QTH_SEARCH_CODE) {
    SetCodeText(ControlText(dialog, IDC_QTH_CODE, kSearchTextChars));
  } else {
    g_search.initial = InitialOfText(ControlText(dialog, IDC_QTH_TEXT, kSearchTextChars));
  }
}

intptr_t QthKeyProc(HWND dialog, uint32_t message, WPARAM wParam, LPARAM) {
  switch (message) {
    case WM_INITDIALOG:
      SendDlgItemMessage(dialog, IDC_QTH_TEXT, EM_LIMITTEXT, kKeyInitialLimit);
      SendDlgItemMessage(dialog, IDC_QTH_CODE, EM_LIMITTEXT, kKeyCodeLimit);
      // The mode starts as QTH_SEARCH_NONE, so a dialog that ends without a search button counts
      // as cancelled in ChooseSearchKey.
      g_search.mode = QTH_SEARCH_NONE;
      SubclassControls(dialog, {IDC_QTH_TEXT, IDC_QTH_CODE});
      SetFocus(GetDlgItem(dialog, IDC_QTH_TEXT));
      return 0;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (IsSearchButton(id)) {
        TakeKeyChoice(dialog, id);
        EndDialog(dialog, IDC_OK);
      } else if (id == IDC_CANCEL) {
        g_search.mode = QTH_SEARCH_NONE;
        EndDialog(dialog, IDC_CANCEL);
      }
      return 1;  // Enter alone does nothing
    }
    case WM_DESTROY:
      UnsubclassControls(dialog, {IDC_QTH_TEXT, IDC_QTH_CODE});
      return 0;
    default:
      return 0;
  }
}

// ---- The QTH list dialog ------------------------------------------------------------------

struct ListRun {
  HWND owner = nullptr;
  // Set by the first Pick, so a later OK or list notification before the dialog is gone neither
  // sends the line again nor ends the dialog twice.
  bool picked = false;
};

int ColumnCountShown() { return ShowsMarks() ? 2 + kWcColumns : 2; }

// Copies `width` bytes from `offset` into a NUL-ended buffer of kMasterNameWidth + 1 characters,
// so `width` must not exceed kMasterNameWidth.
std::u16string WidenedField(const char* line, size_t offset, size_t width) {
  char field[kMasterNameWidth + 1];
  std::memcpy(field, line + offset, width);
  field[width] = '\0';
  char16_t wide[kMasterNameWidth + 1] = {};
  TrimAndWiden(field, wide);
  return wide;
}

void AppendRow(HWND list, int32_t lineIndex, const char* line, WcMarkWord marks) {
  ListViewItem item;
  item.mask = LVIF_TEXT | LVIF_PARAM;
  // The new row's index is the current count, so rows are appended in the order the search reports
  // them.
  item.item = static_cast<int>(SendMessage(list, LVM_GETITEMCOUNT));
  item.text = WidenedField(line, 0, kMasterCodeWidth);
  item.param = lineIndex;
  const auto index = static_cast<int>(SendMessage(list, LVM_INSERTITEM, 0, reinterpret_cast<LPARAM>(&item)));
  if (index < 0) return;
  auto setCell = [&](int column, std::u16string text) {
    ListViewItem cell;
    cell.subItem = column;
    cell.text = std::move(text);
    SendMessage(list, LVM_SETITEMTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&cell));
  };
  setCell(1, WidenedField(line, kMasterNameOffset, kMasterNameWidth));
  if (!ShowsMarks()) return;
  for (int band = 0; band < kWcColumns; ++band) {
    // Band 0 tests bit 0x8000 and band 14 tests 0x0002; the high half of `marks` gives C, which
    // wins over the low half's W. With marks 0x80004000, band 0 shows C and band 1 shows W.
    const uint32_t bit = 0x8000u >> band;
    if ((marks >> 16) & bit) {
      setCell(2 + band, u"C");
    } else if (marks & bit) {
      setCell(2 + band, u"W");
    }
  }
}

void RunSearch(HWND dialog) {
  HWND list = GetDlgItem(dialog, IDC_QTH_LIST);
  // A code search with no usable code runs nothing; the focus goes to the text box so the operator
  // can type a code.
  if (g_search.mode == QTH_SEARCH_CODE && g_search.codeKey == 0) {
    SetFocus(GetDlgItem(dialog, IDC_QTH_TEXT));
    return;
  }
  RunQthSearch(GetSettings().Master, g_search,
               [list](int32_t lineIndex, const char* line, WcMarkWord marks) { AppendRow(list, lineIndex, line, marks); });
  SetFocus(list);
}

void SearchFromButton(HWND dialog, int button) {
  g_search.mode = ModeOfButton(button);
  std::u16string text = ControlText(dialog, IDC_QTH_TEXT, kSearchTextChars);
  const char16_t first = text.empty() ? u'\0' : text[0];
  // A text that starts with an ASCII digit turns any button into a code search. Full-width digits
  // are only converted in place when the setting asks, and the mode stays the button's.
  if (first >= u'0' && first <= u'9') {
    g_search.mode = QTH_SEARCH_CODE;
  } else if (first >= u'\uFF10' && first <= u'\uFF19' && (GetSettings().WinFlag & WF_TO_HALFWIDTH)) {
    ToHalfWidth(text.data());
  }
  if (g_search.mode == QTH_SEARCH_CODE) {
    SetCodeText(text);
  } else {
    g_search.initial = InitialOfText(text);
  }
  SendDlgItemMessage(dialog, IDC_QTH_LIST, LVM_DELETEALLITEMS);
  RunSearch(dialog);
}

void InsertColumns(HWND list) {
  const Settings& s = GetSettings();
  for (int column = 0; column < ColumnCountShown(); ++column) {
    // Column 0 is Code, column 1 is QTH, and each later column n takes band caption n - 2; every
    // width comes from that column's saved QTHiw entry.
    ListViewColumn header{column == 0 ? u"Code" : column == 1 ? u"QTH" : kBandCaptions[column - 2],
                          static_cast<int>(s.QTHiw[static_cast<size_t>(column)])};
    SendMessage(list, LVM_INSERTCOLUMN, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&header));
  }
  SendMessage(list, LVM_SETEXTENDEDSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
}

std::u16string PrefilledText() {
  // In code mode the saved text shows only when it gave a key. Otherwise a nonnegative initial
  // shows as one character counted from kFirstHiragana, so initial 2 shows the third character
  // from it.
  if (g_search.mode == QTH_SEARCH_CODE) return g_search.codeKey == 0 ? u"" : g_search.codeText;
  if (g_search.initial < 0) return u"";
  return std::u16string(1, static_cast<char16_t>(kFirstHiragana + g_search.initial));
}

void InitListDialog(HWND dialog) {
  const Settings& s = GetSettings();
  // QTHxy and QTHwh hold x and width in the high 16 bits and y and height in the low 16. The
  // int16_t casts bring back negative values, so a left edge of -10, stored as 0xFFF6, returns as
  // -10. kNoQthPosition keeps the dialog's own placement.
  if (s.QTHxy != kNoQthPosition) {
    MoveWindow(dialog, static_cast<int16_t>(s.QTHxy >> 16), static_cast<int16_t>(s.QTHxy & 0xFFFF),
               static_cast<int16_t>(s.QTHwh >> 16), static_cast<int16_t>(s.QTHwh & 0xFFFF));
  }
  InsertColumns(GetDlgItem(dialog, IDC_QTH_LIST));
  SubclassControls(dialog, {IDC_QTH_TEXT, IDC_QTH_LIST});
  SendDlgItemMessage(dialog, IDC_QTH_TEXT, EM_LIMITTEXT, kListTextLimit);
  SetWindowText(GetDlgItem(dialog, IDC_QTH_TEXT), PrefilledText());
  RunSearch(dialog);
}

// The selected row's line goes to the entry dialog; the dialog ends either way.
void Pick(HWND dialog, ListRun* run) {
  if (run->picked) return;
  run->picked = true;
  HWND list = GetDlgItem(dialog, IDC_QTH_LIST);
  const auto selected = static_cast<int>(SendMessage(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
  if (selected >= 0) {
    ListViewItem item;
    item.mask = LVIF_PARAM;
    item.item = selected;
    SendMessage(list, LVM_GETITEM, 0, reinterpret_cast<LPARAM>(&item));
    MasterTable* table = GetSettings().Master;
    char line[kMasterLineBuffer];
    // The line buffer is local and SendMessage delivers it synchronously, so the owner must copy
    // what it keeps. A failed seek or read, or an owner already closed, sends nothing.
    if (SeekMasterLine(table, static_cast<int32_t>(item.param)) == 0 && ReadMasterLine(table, line) == 0 &&
        IsWindow(run->owner)) {
      SendMessage(run->owner, WM_COMMAND, ECMD_SET_QTH_CHOICE, reinterpret_cast<LPARAM>(line));
    }
  }
  EndDialog(dialog, IDC_OK);
}

// Where the operator left the dialog and its columns, for the next opening and the settings.
void KeepListLayout(HWND dialog) {
  Settings& s = GetSettings();
  const Rect rect = GetWindowRect(dialog);
  s.QTHxy = (static_cast<uint32_t>(rect.left & 0xFFFF) << 16) | static_cast<uint32_t>(rect.top & 0xFFFF);
  s.QTHwh = (static_cast<uint32_t>(rect.Width() & 0xFFFF) << 16) | static_cast<uint32_t>(rect.Height() & 0xFFFF);
  HWND list = GetDlgItem(dialog, IDC_QTH_LIST);
  // Only the shown columns' widths are saved; while marks are hidden, the band widths keep their
  // earlier values.
  for (int column = 0; column < ColumnCountShown(); ++column) {
    s.QTHiw[static_cast<size_t>(column)] =
        static_cast<uint32_t>(SendMessage(list, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column)));
  }
}

intptr_t QthListProc(HWND dialog, uint32_t message, WPARAM wParam, LPARAM lParam) {
  auto* run = reinterpret_cast<ListRun*>(GetWindowData(dialog, 0));
  switch (message) {
    case WM_INITDIALOG:
      SetWindowData(dialog, 0, lParam);
      InitListDialog(dialog);
      return 0;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (IsSearchButton(id)) {
        SearchFromButton(dialog, id);
      } else if (id == IDC_OK) {
        Pick(dialog, run);
      } else if (id == IDC_CANCEL) {
        EndDialog(dialog, IDC_CANCEL);
      }
      return 1;
    }
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NotifyHeader*>(lParam);
      if (header->idFrom == IDC_QTH_LIST && (header->code == NM_DBLCLK || header->code == NM_RETURN)) {
        Pick(dialog, run);
        return 1;
      }
      return 0;
    }
    case WM_DESTROY:
      UnsubclassControls(dialog, {IDC_QTH_TEXT, IDC_QTH_LIST});
      KeepListLayout(dialog);
      return 0;
    default:
      return 0;
  }
}

bool ChooseSearchKey(HWND owner) {
  const int id = IsPortrait() ? DIALOG_QTH_KEY_PORTRAIT : DIALOG_QTH_KEY;
  // -1 means the dialog could not be made; a cancel leaves the mode QTH_SEARCH_NONE and returns
  // false as well.
  if (DialogBox(id, owner, QthKeyProc) == -1) {
    ReportMessage(MSG_DIALOG_FAILED, SEVERITY_ERROR);
    return false;
  }
  return g_search.mode != QTH_SEARCH_NONE;
}

void SelectQth(HWND owner, const std::u16string& code) {
  const Settings& s = GetSettings();
  g_search.area = kAnyArea;
  const bool keyDialog = (s.WinFlag & WF_QTH_KEY_DIALOG) != 0;
  if (!keyDialog) {
    // Without the key dialog every opening is a code search. The old key and mask are cleared so
    // that an empty `code` searches nothing rather than repeating the last code.
    g_search.mode = QTH_SEARCH_CODE;
    g_search.codeKey = 0;
    g_search.codeMask = 0;
    if (!code.empty()) SetCodeText(code);
  } else if (!ChooseSearchKey(owner)) {
    return;
  }
  // Only a code chosen in the key dialog searches all areas; every other search takes its area
  // from the entry dialog's fields 2 and 1.
  if (!(g_search.mode == QTH_SEARCH_CODE && keyDialog)) {
    g_search.area = CallAreaOf(EntryFieldText(owner, 2), EntryFieldText(owner, 1));
  }
  ListRun run{owner};
  const int id = IsPortrait() ? DIALOG_QTH_LIST_PORTRAIT : DIALOG_QTH_LIST;
  if (DialogBox(id, owner, QthListProc, reinterpret_cast<LPARAM>(&run)) == -1) {
    ReportMessage(MSG_DIALOG_FAILED, SEVERITY_ERROR);
  }
}

}  // namespace

void OpenQthSelection(HWND owner, const std::u16string& code) {
  if (g_open) return;
  g_open = true;
  SelectQth(owner, code);
  g_open = false;
}

const QthSearch& LastQthSearch() { return g_search; }

}  // namespace zelb
