// Dialog templates in dialog units (a cell is 4 units across and 8 down). Layouts are drawn for
// a terminal: every control sits on whole cells.
#include "resources/resources.h"
#include "resources/template_parts.h"

namespace zelb {
namespace {

using namespace tpl;

// Portrait is 112 units (28 cells) wide, landscape 160 (40 cells). The text rows take the width
// less 20, and the OK button is centred by starting 12 units left of the middle. For example, 160
// / 2 - 12 = 68 places the 24-unit button from 68 to 92, and in portrait it runs from 44 to 68.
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

// Both layouts move entries between a hidden and a shown list box. Portrait stacks the two lists
// and uses up and down arrows for show and hide. Landscape puts them side by side, so show and
// hide become right and left arrows. The up and down pair beside the shown list reorders it in
// both layouts.
DialogTemplate DisplayItems(int id, bool portrait) {
  // Portrait column: 4 + 76 for the list, a 4-unit gap, then 24-unit buttons from 84 to 108,
  // inside the 112-unit width.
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
  // Landscape: two 72-unit lists at 4 and 104, with the 20-unit show, hide and CLR buttons between
  // them at 80. The reorder arrows are at 180, and OK and Cancel are stacked at 176.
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

// Opens already visible and one cell down (y 8). The continue option is a check box inside the
// Option group frame, and 完全検索 is the default button, so Enter runs an exact search.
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

// Only one cell high: every control sits on y 0. Tracing the row gives the edit 0 to 36, then the
// buttons at 40, 60 and 80 (16 each, with 4-unit gaps), then the caption-less check box 100 to
// 112. That ends exactly at the 112-unit width.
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

// Without WS_SYSMENU the caption has no close button. The text and the bar carry real ids instead
// of -1, so they can be found by id after the dialog is created.
DialogTemplate ProgressWindow() {
  return {DIALOG_PROGRESS, u"Create Index", 0, 0, 160, 32, WS_VISIBLE | WS_CAPTION,
          {
              Static(u"Execute ...", IDC_PROGRESS_TEXT, 4, 0, 152),
              Progress(IDC_PROGRESS_BAR, 4, 16, 152),
          }};
}

// Six label and value rows, one cell each, followed by a button row.
DialogTemplate IndexInfo() {
  // The labels and the ids are parallel arrays read by the same index. Both must keep six entries,
  // as the loop below counts to 6 by hand.
  const char16_t* labels[] = {u"Data\tPage", u"Cache\tPage", u"Used\tBuff",
                              u"Free\tBuff", u"HitPG\tBuff", u"ReqPG\tBuff"};
  // These value statics start showing "0" and are right-aligned.
  const int ids[] = {IDC_INDEX_DATA_PAGES, IDC_INDEX_CACHE_PAGES, IDC_INDEX_USED,
                     IDC_INDEX_FREE, IDC_INDEX_HITS, IDC_INDEX_REQUESTS};
  DialogTemplate dialog{DIALOG_INDEX_INFO, u"Index情報", 0, 0, 120, 72, WS_CAPTION | WS_SYSMENU, {}};
  // Row i sits at y i * 8, so the rows fill y 0 to 47, and the buttons go on the free row at 56.
  // The label is 48 wide at x 4; the value runs from 56 to 112, inside the 120-unit width.
  for (int i = 0; i < 6; ++i) {
    dialog.controls.push_back(Static(labels[i], -1, 4, i * 8, 48));
    dialog.controls.push_back(Static(u"0", ids[i], 56, i * 8, 56, SS_RIGHT));
  }
  // Three 32-unit buttons at 4, 44 and 84, each 8 units apart, ending at 116.
  dialog.controls.push_back(Button(u"Clear", IDC_INDEX_CLEAR, 4, 56, 32));
  dialog.controls.push_back(Button(u"OK", IDC_OK, 44, 56, 32, BS_DEFPUSHBUTTON));
  dialog.controls.push_back(Button(u"Cancel", IDC_CANCEL, 84, 56, 32));
  return dialog;
}

// 28 cells across, so that it fits a portrait screen too.
DialogTemplate ExportDialog() {
  // Each check box is 104 wide from x 4, which leaves a 4-unit margin on the right within 112.
  return {DIALOG_EXPORT, u"データ出力", 0, 8, 112, 48, WS_CAPTION | WS_SYSMENU,
          {
              CheckBox(u"追加された交信ログ", IDC_EXPORT_ADDED, 4, 0, 104),
              CheckBox(u"更新された交信ログ", IDC_EXPORT_UPDATED, 4, 8, 104),
              CheckBox(u"削除された交信ログ", IDC_EXPORT_DELETED, 4, 16, 104),
              Button(u"出力開始", IDC_OK, 8, 32, 40, BS_DEFPUSHBUTTON),
              Button(u"ｷｬﾝｾﾙ", IDC_CANCEL, 60, 32, 40),
          }};
}

// The kind buttons of the QTH dialogs; `numbered` gives them their Alt+digit captions.
void AddQthButtons(DialogTemplate* dialog, bool numbered, const char16_t* codeCaption, int x, int y, int rowWidth) {
  // Row 0 holds the plain captions and row 1 the captions with the &1 to &5 mnemonics. `numbered`
  // chooses the row.
  const char16_t* kinds[2][5] = {{u"市", u"郡", u"区", u"町", u"村"},
                                 {u"市(&1)", u"郡(&2)", u"区(&3)", u"町(&4)", u"村(&5)"}};
  // A numbered caption needs 28 units, a plain one 16. Five buttons plus 4-unit gaps advance `at`
  // by 160 or 100.
  const int kindWidth = numbered ? 28 : 16;
  int at = x;
  for (int i = 0; i < 5; ++i) {
    // IDC_QTH_CITY + i relies on the five kind ids being consecutive, in the order 市, 郡, 区, 町, 村.
    dialog->controls.push_back(Button(kinds[numbered ? 1 : 0][i], IDC_QTH_CITY + i, at, y, kindWidth));
    at += kindWidth + 4;
  }
  // A caption starting with '&' gets a 24-unit button, any other caption 32.
  const int codeWidth = codeCaption[0] == u'&' ? 24 : 32;
  // Landscape key dialog: at = 4 + 160 = 164, and 164 + 24 = 188 is within 4 + 200, so the code
  // button stays on the row. Portrait key dialog: at = 104, and 104 + 32 = 136 is more than 108,
  // so the button wraps to x 4, 10 units lower.
  if (at + codeWidth > x + rowWidth) {  // a narrow dialog puts the code button on its own row
    at = x;
    y += 10;
  }
  dialog->controls.push_back(Button(codeCaption, IDC_QTH_BY_CODE, at, y, codeWidth));
}

// Portrait stacks each label above its edit. Landscape puts the edits beside the labels at x 104,
// which leaves room for the kind buttons on one row.
DialogTemplate QthKeyDialog(bool portrait) {
  if (portrait) {
    DialogTemplate dialog{DIALOG_QTH_KEY_PORTRAIT, u"JCC/JCG", 0, 8, 112, 64, WS_CAPTION | WS_SYSMENU,
                          {Static(u"頭文字による検索", -1, 4, 0, 104), Edit(IDC_QTH_TEXT, 4, 8, 40, ES_AUTOHSCROLL),
                           Static(u"都道府県コードによる検索", -1, 4, 20, 104),
                           Edit(IDC_QTH_CODE, 4, 28, 40, ES_AUTOHSCROLL)}};
    // Plain kind captions with the コード caption. That combination always wraps the code button to a
    // second row, at y 52.
    AddQthButtons(&dialog, false, u"コード", 4, 42, 104);
    return dialog;
  }
  DialogTemplate dialog{DIALOG_QTH_KEY, u"JCC/JCG", 0, 8, 208, 40, WS_CAPTION | WS_SYSMENU,
                        {Static(u"頭文字による検索", -1, 4, 0, 96), Edit(IDC_QTH_TEXT, 104, 0, 24, ES_AUTOHSCROLL),
                         Static(u"都道府県コードによる検索", -1, 4, 10, 96),
                         Edit(IDC_QTH_CODE, 104, 10, 40, ES_AUTOHSCROLL)}};
  // Numbered kinds with "&Code": 4 + 160 + 24 = 188 fits within 204, so everything is one row at y
  // 24.
  AddQthButtons(&dialog, true, u"&Code", 4, 24, 200);
  return dialog;
}

// The list fills the rest; the dialog may be moved and sized to where the operator left it.
DialogTemplate QthListDialog(bool portrait) {
  // A single-selection report view that keeps its selection visible while it lacks the focus, and
  // is reached by Tab.
  constexpr uint32_t kListStyle = LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_VSCROLL | kTab;
  if (portrait) {
    DialogTemplate dialog{DIALOG_QTH_LIST_PORTRAIT, u"JCC/JCG", 0, 8, 112, 152, WS_CAPTION | WS_SYSMENU,
                          {Edit(IDC_QTH_TEXT, 4, 0, 60, ES_AUTOHSCROLL)}};
    // Plain kinds from x 4: 104 + 24 is more than 108, so "&Code" wraps to y 20. The list then
    // starts at y 32, below both rows.
    AddQthButtons(&dialog, false, u"&Code", 4, 10, 104);
    // 32 + 120 = 152, the dialog's full height, and the list spans the full 112 width.
    dialog.controls.push_back({WC_LISTVIEW, u"", IDC_QTH_LIST, 0, 32, 112, 120, kListStyle, 0});
    return dialog;
  }
  DialogTemplate dialog{DIALOG_QTH_LIST, u"JCC/JCG", 0, 8, 256, 120, WS_CAPTION | WS_SYSMENU,
                        {Edit(IDC_QTH_TEXT, 4, 0, 56, ES_AUTOHSCROLL)}};
  // Starting at x 64 after the 56-unit edit: 64 + 160 + 24 = 248 is within 252, so the edit and
  // all six buttons share the first row. The list starts at y 10 and fills 10 + 110 = 120.
  AddQthButtons(&dialog, true, u"&Code", 64, 0, 188);
  dialog.controls.push_back({WC_LISTVIEW, u"", IDC_QTH_LIST, 0, 10, 256, 110, kListStyle, 0});
  return dialog;
}

// Sized and placed by the popup itself when it opens, after its items.
DialogTemplate ValuePopup() {
  // A bare popup with no caption. Its list box covers the whole 60 by 56 template before the popup
  // sizes itself.
  return {DIALOG_VALUE_POPUP, u"", 0, 0, 60, 56, WS_POPUP,
          {ListBox(IDC_VALUE_LIST, 0, 0, 60, 56)}};
}

// 28 cells across, so that it fits a portrait screen of 30 columns with its frame.
DialogTemplate EntrySlotSettings() {
  // Radio buttons and check boxes both take one 8-unit cell. Only the style tells them apart.
  auto Choice = [](const char16_t* text, int id, int x, int y, int width, uint32_t style) {
    return ControlTemplate{WC_BUTTON, text, id, x, y, width, 8, style, 0};
  };
  constexpr uint32_t kRadio = BS_AUTORADIOBUTTON;
  // Check boxes carry kTab themselves. The radio group gets kTab only on its first button, so Tab
  // stops once in the group.
  constexpr uint32_t kCheck = BS_AUTOCHECKBOX | kTab;
  // WS_GROUP on the first check box ends the radio group, and WS_GROUP on the OK button starts the
  // next group.
  return {DIALOG_ENTRY_SLOT_SETTINGS, u"入力ダイアログ設定", 0, 0, 112, 72, WS_CAPTION | WS_SYSMENU,
          {
              Group(u"タイプ", 4, 0, 104, 48),
              // One group: arrows move among the four, Tab goes on to the check boxes.
              Choice(u"小型", IDC_SLOT_SMALL, 12, 8, 72, kRadio | WS_GROUP | kTab),
              Choice(u"中型", IDC_SLOT_MEDIUM, 12, 16, 72, kRadio),
              Choice(u"PocketPostPet", IDC_SLOT_POCKETPOSTPET, 12, 24, 72, kRadio),
              Choice(u"PsPC", IDC_SLOT_PSPC, 12, 32, 72, kRadio),
              Choice(u"位置保存", IDC_SLOT_KEEP_POSITION, 4, 48, 52, kCheck | WS_GROUP),
              Choice(u"起動表示", IDC_SLOT_OPEN_AT_START, 60, 48, 48, kCheck),
              Button(u"設定", IDC_OK, 12, 64, 36, BS_DEFPUSHBUTTON | WS_GROUP),
              Button(u"取り消し", IDC_CANCEL, 56, 64, 48),
          }};
}

// Two check boxes pick the files to reorganise, and a third, outside the group frame, forces it.
DialogTemplate Reorganise() {
  auto Check = [](const char16_t* text, int id, int x, int y, int width) {
    return ControlTemplate{WC_BUTTON, text, id, x, y, width, 8, BS_AUTOCHECKBOX | kTab, 0};
  };
  // The opening static is two cells high (16) because its text has an explicit line break.
  return {DIALOG_REORGANISE, u"データ整理", 0, 0, 112, 76, WS_CAPTION | WS_SYSMENU,
          {
              ControlTemplate{WC_STATIC, u"データを整理するファイルを\n選択してください", -1, 4, 0, 104, 16, SS_LEFT, 0},
              Group(u"整理対象", 4, 16, 104, 28),
              Check(u"Base Log File", IDC_REORGANISE_BASE, 12, 24, 88),
              Check(u"Add Log File", IDC_REORGANISE_ADD, 12, 32, 88),
              Check(u"強制整理", IDC_REORGANISE_FORCED, 4, 48, 60),
              Button(u"開始", IDC_OK, 12, 64, 36, BS_DEFPUSHBUTTON | WS_GROUP),
              Button(u"終了", IDC_CANCEL, 60, 64, 36),
          }};
}

// Same shape as ProgressWindow: visible at once, with no close button and with addressable text
// and bar ids.
DialogTemplate ReorganiseProgress() {
  return {DIALOG_REORGANISE_PROGRESS, u"Log整理処理", 0, 0, 160, 32, WS_VISIBLE | WS_CAPTION,
          {
              Static(u"Adjustment. ", IDC_REORGANISE_PROGRESS_TEXT, 4, 0, 152),
              Progress(IDC_REORGANISE_PROGRESS_BAR, 4, 16, 152),
          }};
}

// ---- Entry dialogs ---------------------------------------------------------------------------
// The four layouts place the same controls differently; each row of the table below is one
// control with its text and place in each layout (template 120 has the places of 119, in a
// larger type), so that the layouts are read side by side. The handheld's font, ＭＳ ゴシック
// in 9 or 10 points, has no counterpart here: the terminal's cells are the type.

struct Place {
  // Height is kept apart from the cell size: edits take 10 or 12 and buttons up to 12, so the rows
  // of the entry layouts are not whole cells.
  int x, y, width, height;  // width 0: the layout has no such control
};

// kEntryColumns is the count that sizes the text and place arrays. The order must match the
// table's columns: 119/120, 150, 153.
enum EntryColumn { kSmall, kPsPc, kPocket, kEntryColumns };

// One row per control. A column whose place is kNone leaves the control out of that layout, and
// only there may its text be nullptr.
struct EntryControl {
  const char16_t* className;
  int id;
  uint32_t style;
  const char16_t* text[kEntryColumns];
  Place place[kEntryColumns];
  int bar = 0;  // the focus bar right under this field (its place and width, 3 units high)
};

constexpr uint32_t kLabel = SS_LEFT;
// Call sign-like fields force upper case. QSL, name, QTH and the remarks take kTextEdit and keep
// the case as typed.
constexpr uint32_t kUpperEdit = ES_UPPERCASE | ES_AUTOHSCROLL | WS_BORDER | kTab;
constexpr uint32_t kTextEdit = ES_AUTOHSCROLL | WS_BORDER | kTab;
constexpr uint32_t kPush = BS_PUSHBUTTON | kTab;
// Shown while its field has the focus; the dialog hides every bar when it opens.
constexpr uint32_t kFocusBar = SS_BLACKRECT | WS_DISABLED;
constexpr Place kNone{0, 0, 0, 0};

// Field numbers count from 1. BarOf(1) is IDC_ENTRY_FOCUS_BAR itself and BarOf(15) is 14 ids
// further on, so the bar ids must stay free as one run of 15.
constexpr int BarOf(int field) { return IDC_ENTRY_FOCUS_BAR + field - 1; }

// clang-format off
const EntryControl kEntryControls[] = {
  // class     id                    style       texts (119/120, 150, 153)               119/120              150                  153
  {WC_STATIC, -1,                   kLabel,     {u"Calls", u"Calls", u"Calls"},         {{3, 0, 30, 8},      {3, 0, 30, 8},       {3, 0, 30, 8}}},
  {WC_EDIT,   IDC_ENTRY_CALL,       kUpperEdit, {u"", u"", u""},                        {{3, 8, 30, 10},     {3, 8, 30, 10},      {3, 8, 30, 10}},     BarOf(1)},
  {WC_STATIC, -1,                   kLabel,     {u"/", u"/", u"/"},                     {{33, 9, 3, 8},      {33, 9, 3, 8},       {33, 9, 4, 8}}},
  {WC_STATIC, -1,                   kLabel,     {u"/P", u"/P", u"/P"},                  {{38, 0, 13, 8},     {38, 0, 13, 8},      {38, 0, 13, 8}}},
  {WC_EDIT,   IDC_ENTRY_PCALL,      kUpperEdit, {u"", u"", u""},                        {{38, 8, 17, 10},    {38, 8, 17, 10},     {38, 8, 17, 10}},    BarOf(2)},
  {WC_STATIC, -1,                   kLabel,     {u"Date", u"Date", u"Date"},            {{55, 0, 25, 8},     {55, 0, 25, 8},      {55, 0, 25, 8}}},
  {WC_EDIT,   IDC_ENTRY_DATE,       kUpperEdit, {u"", u"", u""},                        {{55, 8, 30, 10},    {55, 8, 30, 10},     {55, 8, 30, 10}},    BarOf(3)},
  {WC_STATIC, -1,                   kLabel,     {u"Time", u"Time", u"Time"},            {{85, 0, 26, 8},     {85, 0, 26, 8},      {85, 0, 26, 8}}},
  {WC_EDIT,   IDC_ENTRY_TIME,       kUpperEdit, {u"", u"", u""},                        {{85, 8, 26, 10},    {85, 8, 26, 10},     {85, 8, 26, 10}},    BarOf(4)},
  {WC_STATIC, -1,                   kLabel,     {u"His", u"His", u"His"},               {{111, 0, 13, 8},    {111, 0, 13, 8},     {111, 0, 13, 8}}},
  {WC_EDIT,   IDC_ENTRY_HIS,        kUpperEdit, {u"", u"", u""},                        {{111, 8, 17, 10},   {111, 8, 18, 10},    {111, 8, 17, 10}},   BarOf(5)},
  {WC_STATIC, -1,                   kLabel,     {u"mY", u"mY", u"mY"},                  {{128, 0, 10, 8},    {130, 0, 10, 8},     {128, 0, 10, 8}}},
  {WC_EDIT,   IDC_ENTRY_MY,         kUpperEdit, {u"", u"", u""},                        {{128, 8, 17, 10},   {129, 8, 18, 10},    {128, 8, 17, 10}},   BarOf(6)},
  {WC_STATIC, -1,                   kLabel,     {u"Freq", u"Freq", u"Freq"},            {{145, 0, 20, 8},    {3, 22, 20, 8},      {3, 22, 20, 8}}},
  {WC_EDIT,   IDC_ENTRY_FREQ,       kUpperEdit, {u"", u"", u""},                        {{145, 8, 30, 10},   {3, 30, 30, 10},     {3, 30, 30, 10}},    BarOf(7)},
  {WC_STATIC, -1,                   kLabel,     {u"Mode", u"Mode", u"Mode"},            {{175, 0, 19, 8},    {33, 22, 19, 8},     {33, 22, 19, 8}}},
  {WC_EDIT,   IDC_ENTRY_MODE,       kUpperEdit, {u"", u"", u""},                        {{175, 8, 20, 10},   {33, 30, 20, 10},    {33, 30, 20, 10}},   BarOf(8)},
  {WC_STATIC, -1,                   kLabel,     {u"codE", u"codE", u"codE"},            {{195, 0, 28, 8},    {53, 22, 28, 8},     {53, 22, 18, 8}}},
  {WC_EDIT,   IDC_ENTRY_CODE,       kUpperEdit, {u"", u"", u""},                        {{195, 8, 30, 10},   {53, 30, 30, 10},    {53, 30, 30, 10}},   BarOf(9)},
  {WC_STATIC, -1,                   kLabel,     {u"G/l", u"G/l", u"G/l"},               {{225, 0, 20, 8},    {83, 22, 20, 8},     {83, 22, 20, 8}}},
  {WC_EDIT,   IDC_ENTRY_GL,         kUpperEdit, {u"", u"", u""},                        {{225, 8, 20, 10},   {83, 30, 20, 10},    {83, 30, 20, 10}},   BarOf(10)},
  {WC_STATIC, -1,                   kLabel,     {u"qsL", u"qsL", u"qsL"},               {{245, 0, 17, 8},    {103, 22, 17, 8},    {103, 22, 17, 8}}},
  {WC_EDIT,   IDC_ENTRY_QSL,        kTextEdit,  {u"", u"", u""},                        {{245, 8, 17, 10},   {103, 30, 17, 10},   {103, 30, 17, 10}},  BarOf(11)},
  {WC_STATIC, -1,                   kLabel,     {u"hisName", u"Name", u"Name"},         {{3, 21, 34, 8},     {7, 45, 30, 10},     {3, 45, 18, 8}}},
  {WC_EDIT,   IDC_ENTRY_NAME,       kTextEdit,  {u"", u"", u""},                        {{40, 21, 60, 10},   {40, 45, 60, 12},    {21, 45, 60, 10}}},
  {WC_BUTTON, IDC_ENTRY_QTH_BUTTON, kPush,      {u"Qth", u"QTH", u"Qth"},               {{103, 21, 20, 10},  {5, 62, 25, 10},     {82, 45, 20, 10}}},
  {WC_EDIT,   IDC_ENTRY_QTH,        kTextEdit,  {u"", u"", u""},                        {{125, 21, 105, 10}, {40, 62, 110, 12},   {102, 45, 78, 10}}},
  {WC_STATIC, -1,                   kLabel,     {u"Remarks1", nullptr, u"Rmk1"},        {{3, 34, 35, 8},     kNone,               {3, 60, 18, 8}}},
  {WC_EDIT,   IDC_ENTRY_REMARKS1,   kTextEdit,  {u"", u"", u""},                        {{40, 34, 190, 10},  {0, 79, 150, 12},    {21, 60, 158, 10}}},
  {WC_STATIC, -1,                   kLabel,     {u"remarKs2", nullptr, u"rmK2"},        {{3, 47, 35, 8},     kNone,               {3, 75, 18, 8}}},
  {WC_EDIT,   IDC_ENTRY_REMARKS2,   kTextEdit,  {u"", u"", u""},                        {{40, 47, 190, 10},  {0, 96, 150, 12},    {21, 75, 157, 10}}},
  {WC_BUTTON, IDC_ENTRY_SAVE,       kPush,      {u"Save", u"Save", u"Save"},            {{235, 45, 27, 12},  {105, 113, 35, 11},  {150, 30, 27, 12}}},
  {WC_BUTTON, IDC_ENTRY_STOCK,      kPush,      {u"Stock", u"Stock", u"Stock"},         {{235, 33, 27, 12},  {35, 113, 25, 10},   {150, 16, 27, 12}}},
  {WC_BUTTON, IDC_ENTRY_NEXT,       kPush,      {nullptr, u"Next", nullptr},            {kNone,              {60, 113, 20, 10},   kNone}},
  {WC_BUTTON, IDC_ENTRY_BACK,       kPush,      {nullptr, u"Back", nullptr},            {kNone,              {80, 113, 20, 10},   kNone}},
  {WC_BUTTON, IDC_ENTRY_CLEAR,      kPush,      {u"cleAr", u"cleAr", u"cleAr"},         {{235, 21, 27, 12},  {5, 113, 25, 10},    {150, 2, 27, 12}}},
  // The bars of NAME, QTH and the remarks also run under their labels and the Qth button.
  {WC_STATIC, BarOf(12),            kFocusBar,  {u"", u"", u""},                        {{3, 31, 97, 3},     {3, 57, 97, 3},      {3, 55, 78, 3}}},
  {WC_STATIC, BarOf(13),            kFocusBar,  {u"", u"", u""},                        {{103, 31, 127, 3},  {3, 74, 147, 3},     {82, 55, 97, 3}}},
  {WC_STATIC, BarOf(14),            kFocusBar,  {u"", u"", u""},                        {{3, 44, 227, 3},    {0, 91, 150, 3},     {3, 70, 175, 3}}},
  {WC_STATIC, BarOf(15),            kFocusBar,  {u"", u"", u""},                        {{3, 57, 227, 3},    {0, 108, 150, 3},    {3, 85, 175, 3}}},
};
// clang-format on

DialogTemplate EntryLayout(int id, EntryColumn column, int width, int height) {
  // Every entry layout shares the caption "Log" and the popup style. Only the id, the size and the
  // table column differ.
  DialogTemplate dialog{id, u"Log", 0, 0, width, height, WS_POPUP | WS_CAPTION | WS_SYSMENU, {}};
  // The controls are added in table order, and Tab follows that order. Moving a row in
  // kEntryControls therefore changes the tab sequence.
  for (const EntryControl& control : kEntryControls) {
    const Place& place = control.place[column];
    // Width 0 is the only test for leaving a control out. A row with kNone in this column is
    // skipped here, and so is its bar below.
    if (place.width == 0) continue;
    dialog.controls.push_back({control.className, control.text[column], control.id, place.x, place.y,
                               place.width, place.height, control.style, 0});
  }
  // Bars are added in a second pass, after every other control, so none of them falls between two
  // fields in the tab order.
  for (const EntryControl& control : kEntryControls) {
    const Place& field = control.place[column];
    if (control.bar == 0 || field.width == 0) continue;
    // The bar takes the field's x and width and starts just under it. For example, CALL in the
    // small column is {3, 8, 30, 10}, so its bar is {3, 18, 30, 3}. Bars 12 to 15 are not derived
    // this way: they are rows of their own in the table.
    dialog.controls.push_back({WC_STATIC, u"", control.bar, field.x, field.y + field.height, field.width, 3, kFocusBar, 0});
  }
  return dialog;
}

}  // namespace

// The braced list builds every template first; the loop then registers each one in list order.
void RegisterProgramDialogs() {
  // Small and medium share the kSmall column and differ only in id and width (265 against 267).
  for (const DialogTemplate& dialog :
       {About(DIALOG_ABOUT, false), About(DIALOG_ABOUT_PORTRAIT, true),
        DisplayItems(DIALOG_DISPLAY_ITEMS, false), DisplayItems(DIALOG_DISPLAY_ITEMS_PORTRAIT, true),
        CallSearch(), CompactCallSearch(), ProgressWindow(), IndexInfo(), ValuePopup(), EntrySlotSettings(),
        ExportDialog(), QthKeyDialog(false), QthKeyDialog(true), QthListDialog(false), QthListDialog(true),
        EntryLayout(DIALOG_ENTRY_SMALL, kSmall, 265, 60), EntryLayout(DIALOG_ENTRY_MEDIUM, kSmall, 267, 60),
        EntryLayout(DIALOG_ENTRY_PSPC, kPsPc, 152, 126), EntryLayout(DIALOG_ENTRY_POCKETPOSTPET, kPocket, 182, 89),
        Reorganise(), ReorganiseProgress()}) {
    RegisterDialogTemplate(dialog);
  }
  // Contest and settings dialogs are registered after these, by their own functions.
  RegisterContestDialogs();
  RegisterSettingsDialogs();
}

// Maps a log's flag word to the template id of its entry dialog.
int EntryLayoutTemplate(uint32_t logFlag) {
  // Only the top four bits choose. For example, 0xE0000000 >> 28 = 0xE selects the PocketPostPet
  // layout, and any value outside 0x1, 0xE and 0xF (0 included) falls to the small one.
  switch (logFlag >> 28) {
    case 0x1: return DIALOG_ENTRY_MEDIUM;
    case 0xE: return DIALOG_ENTRY_POCKETPOSTPET;
    case 0xF: return DIALOG_ENTRY_PSPC;
    default: return DIALOG_ENTRY_SMALL;
  }
}

}  // namespace zelb
