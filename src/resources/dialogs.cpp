// Dialog templates in dialog units (a cell is 4 units across and 8 down). Layouts are drawn for
// a terminal: every control sits on whole cells.
#include "resources/resources.h"

namespace zelb {
namespace {

constexpr uint32_t kTab = WS_TABSTOP;

ControlTemplate Static(const char16_t* text, int id, int x, int y, int width, uint32_t style = SS_LEFT) {
  return {WC_STATIC, text, id, x, y, width, 8, style, 0};
}
ControlTemplate Button(const char16_t* text, int id, int x, int y, int width, uint32_t style = BS_PUSHBUTTON) {
  return {WC_BUTTON, text, id, x, y, width, 8, style | kTab, 0};
}
ControlTemplate Edit(int id, int x, int y, int width, uint32_t style) {
  return {WC_EDIT, u"", id, x, y, width, 8, style | kTab | WS_BORDER, 0};
}
ControlTemplate ListBox(int id, int x, int y, int width, int height) {
  return {WC_LISTBOX, u"", id, x, y, width, height, LBS_NOTIFY | kTab | WS_VSCROLL | WS_BORDER, 0};
}
ControlTemplate Group(const char16_t* text, int x, int y, int width, int height) {
  return {WC_BUTTON, text, -1, x, y, width, height, BS_GROUPBOX, 0};
}
ControlTemplate Progress(int id, int x, int y, int width) { return {WC_PROGRESS, u"", id, x, y, width, 8, 0, 0}; }

DialogTemplate About(int id, bool portrait) {
  const int width = portrait ? 112 : 160;
  return {id, u"ﾊﾞｰｼﾞｮﾝ情報", 0, 0, width, 48, WS_CAPTION | WS_SYSMENU,
          {
              {WC_STATIC, u"", 122, 4, 8, 8, 8, SS_ICON, 0},
              Static(u"Zelbook for WindowsCE", -1, 16, 8, width - 20),
              Static(u"Version 1.08", -1, 16, 16, width - 20),
              Button(u"OK", IDC_OK, width / 2 - 12, 32, 24, BS_DEFPUSHBUTTON),
          }};
}

DialogTemplate DisplayItems(int id, bool portrait) {
  if (portrait) {
    return {id, u"ログ項目設定", 0, 0, 112, 168, WS_CAPTION | WS_SYSMENU,
            {
                Static(u"非表示項目", -1, 4, 0, 60),
                ListBox(IDC_ITEMS_HIDDEN, 4, 8, 76, 56),
                Button(u"↑", IDC_ITEMS_SHOW, 84, 16, 24),
                Button(u"↓", IDC_ITEMS_HIDE, 84, 32, 24),
                Static(u"表示項目", -1, 4, 64, 60),
                ListBox(IDC_ITEMS_SHOWN, 4, 72, 76, 64),
                Button(u"↑", IDC_ITEMS_UP, 84, 80, 24),
                Button(u"↓", IDC_ITEMS_DOWN, 84, 96, 24),
                Button(u"CLR", IDC_ITEMS_CLEAR, 84, 112, 24),
                Button(u"登録", IDC_OK, 16, 144, 32, BS_DEFPUSHBUTTON),
                Button(u"破棄", IDC_CANCEL, 60, 144, 32),
            }};
  }
  return {id, u"ログ項目設定", 0, 0, 200, 112, WS_CAPTION | WS_SYSMENU,
          {
              Static(u"非表示項目", -1, 4, 0, 60),
              ListBox(IDC_ITEMS_HIDDEN, 4, 8, 72, 96),
              Button(u"→", IDC_ITEMS_SHOW, 80, 24, 20),
              Button(u"←", IDC_ITEMS_HIDE, 80, 40, 20),
              Static(u"表示項目", -1, 104, 0, 60),
              ListBox(IDC_ITEMS_SHOWN, 104, 8, 72, 96),
              Button(u"↑", IDC_ITEMS_UP, 180, 24, 16),
              Button(u"↓", IDC_ITEMS_DOWN, 180, 40, 16),
              Button(u"CLR", IDC_ITEMS_CLEAR, 80, 64, 20),
              Button(u"登録", IDC_OK, 176, 72, 24, BS_DEFPUSHBUTTON),
              Button(u"破棄", IDC_CANCEL, 176, 88, 24),
          }};
}

DialogTemplate CallSearch() {
  return {DIALOG_CALL_SEARCH, u"コールサイン検索", 0, 8, 144, 40, WS_VISIBLE | WS_CAPTION | WS_SYSMENU,
          {
              Static(u"Call", -1, 4, 0, 16),
              Edit(IDC_SEARCH_CALL, 24, 0, 40, ES_UPPERCASE | ES_AUTOHSCROLL),
              Button(u"完全検索", IDC_SEARCH_EXACT, 4, 8, 40, BS_DEFPUSHBUTTON),
              Button(u"部分検索", IDC_SEARCH_CONTAINS, 48, 8, 40),
              Button(u"先頭検索", IDC_SEARCH_PREFIX, 92, 8, 40),
              Group(u"Option", 4, 16, 64, 24),
              {WC_BUTTON, u"継続", IDC_SEARCH_CONTINUE, 12, 24, 40, 8, BS_AUTOCHECKBOX | kTab, 0},
          }};
}

DialogTemplate CompactCallSearch() {
  // 28 cells, so that with its frame it fits a portrait screen of 30 columns. A button needs its
  // caption plus two brackets: "<完>" is four cells; nine cells of edit hold eight characters
  // and the caret.
  return {DIALOG_CALL_SEARCH_COMPACT, u"コールサイン検索", 0, 8, 112, 8, WS_VISIBLE | WS_CAPTION | WS_SYSMENU,
          {
              Edit(IDC_SEARCH_CALL, 0, 0, 36, ES_UPPERCASE | ES_AUTOHSCROLL),
              Button(u"完", IDC_SEARCH_EXACT, 40, 0, 16, BS_DEFPUSHBUTTON),
              Button(u"部", IDC_SEARCH_CONTAINS, 60, 0, 16),
              Button(u"先", IDC_SEARCH_PREFIX, 80, 0, 16),
              {WC_BUTTON, u"", IDC_SEARCH_CONTINUE, 100, 0, 12, 8, BS_AUTOCHECKBOX | kTab, 0},
          }};
}

DialogTemplate ProgressWindow() {
  return {DIALOG_PROGRESS, u"Create Index", 0, 0, 160, 32, WS_VISIBLE | WS_CAPTION,
          {
              Static(u"Execute ...", IDC_PROGRESS_TEXT, 4, 0, 152),
              Progress(IDC_PROGRESS_BAR, 4, 16, 152),
          }};
}

DialogTemplate IndexInfo() {
  const char16_t* labels[] = {u"Data\tPage", u"Cache\tPage", u"Used\tBuff",
                              u"Free\tBuff", u"HitPG\tBuff", u"ReqPG\tBuff"};
  const int ids[] = {IDC_INDEX_DATA_PAGES, IDC_INDEX_CACHE_PAGES, IDC_INDEX_USED,
                     IDC_INDEX_FREE, IDC_INDEX_HITS, IDC_INDEX_REQUESTS};
  DialogTemplate dialog{DIALOG_INDEX_INFO, u"Index情報", 0, 0, 120, 72, WS_CAPTION | WS_SYSMENU, {}};
  for (int i = 0; i < 6; ++i) {
    dialog.controls.push_back(Static(labels[i], -1, 4, i * 8, 48));
    dialog.controls.push_back(Static(u"0", ids[i], 56, i * 8, 56, SS_RIGHT));
  }
  dialog.controls.push_back(Button(u"Clear", IDC_INDEX_CLEAR, 4, 56, 32));
  dialog.controls.push_back(Button(u"OK", IDC_OK, 44, 56, 32, BS_DEFPUSHBUTTON));
  dialog.controls.push_back(Button(u"Cancel", IDC_CANCEL, 84, 56, 32));
  return dialog;
}

DialogTemplate RecordView() {
  static const char16_t* const kCaptions[] = {u"Call", u"/p", u"Date", u"Time", u"His RST", u"My RST",
                                               u"Freq", u"Mode", u"JCC/JCG", u"G･L", u"QSL", u"Name",
                                               u"QTH", u"Remarks1", u"Remarks2"};
  DialogTemplate dialog{DIALOG_RECORD_VIEW, u"QSO", 0, 0, 264, 136, WS_CAPTION | WS_SYSMENU, {}};
  for (int i = 0; i < 15; ++i) {
    dialog.controls.push_back(Static(kCaptions[i], -1, 4, i * 8, 36));
    dialog.controls.push_back(Static(u"", IDC_RECORD_FIELD + i + 1, 44, i * 8, 216));
  }
  dialog.controls.push_back(Button(u"OK", IDC_OK, 116, 124, 32, BS_DEFPUSHBUTTON));
  return dialog;
}

}  // namespace

void RegisterProgramDialogs() {
  for (const DialogTemplate& dialog :
       {About(DIALOG_ABOUT, false), About(DIALOG_ABOUT_PORTRAIT, true),
        DisplayItems(DIALOG_DISPLAY_ITEMS, false), DisplayItems(DIALOG_DISPLAY_ITEMS_PORTRAIT, true),
        CallSearch(), CompactCallSearch(), ProgressWindow(), IndexInfo(), RecordView()}) {
    RegisterDialogTemplate(dialog);
  }
}

}  // namespace zelb
