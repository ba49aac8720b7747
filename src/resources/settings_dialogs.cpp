// "環境設定" (126 landscape, 1215 portrait): a tab control over eight pages, each page a child
// dialog of the tab control placed under its row of tabs. Landscape fits 80 columns with its
// frame, portrait 30; in portrait the tabs take four rows.
#include <algorithm>
#include <utility>
#include <vector>

#include "resources/resources.h"
#include "resources/template_parts.h"

namespace zelb {
namespace {

using namespace tpl;

// The page's place inside the tab control, under the tabs.
struct PageFrame {
  int y, width, height;
};
// Landscape pages sit under one row of tabs (y 8); portrait pages sit under four rows (y 32). A
// page's bottom is y + height: 128 in landscape and 168 in portrait. Outer sizes the tab control
// from these sums.
constexpr PageFrame kLandscapePage{8, 304, 120};
constexpr PageFrame kPortraitPage{32, 112, 136};

// Every page gets x 0, an empty title and WS_CHILD, so its place is relative to the tab control
// that holds it. Callers pick only the id and the controls.
DialogTemplate Page(int id, bool portrait, std::vector<ControlTemplate> controls) {
  const PageFrame frame = portrait ? kPortraitPage : kLandscapePage;
  return {id, u"", 0, frame.y, frame.width, frame.height, WS_CHILD, std::move(controls)};
}

// The tab control spans the full width, down to the page bottom. The buttons sit one cell below
// it, and the dialog ends one cell lower. Landscape: tabs 128 high, buttons at 136, dialog 144.
// Portrait: tabs 168, buttons 176, dialog 184.
DialogTemplate Outer(bool portrait) {
  const int width = portrait ? 112 : 304;
  const int tabsHeight = portrait ? kPortraitPage.y + kPortraitPage.height : kLandscapePage.y + kLandscapePage.height;
  // The two buttons sit side by side across the centre line. In landscape, OK spans 120 to 144 and
  // Cancel spans 152 to 200. In portrait, OK spans 24 to 48 and Cancel spans 56 to 104.
  const int buttons = tabsHeight + 8;
  return {portrait ? DIALOG_SETTINGS_PORTRAIT : DIALOG_SETTINGS, u"環境設定", 0, 0, width, buttons + 8,
          WS_CAPTION | WS_SYSMENU,
          {
              {WC_TABCONTROL, u"", IDC_SETTINGS_TABS, 0, 0, width, tabsHeight, kTab, 0},
              Button(u"ＯＫ", IDC_OK, width / 2 - 32, buttons, 24, BS_DEFPUSHBUTTON),
              Button(u"キャンセル", IDC_CANCEL, width / 2, buttons, 48),
          }};
}

// Both layouts use the same control ids, so code that reads this page works with either one.
// Portrait puts each Remarks drop-down on its own row under its label, at the full 112 width. Its
// lists drop 6 rows (height 56) instead of 8 (height 72).
DialogTemplate DefaultPage(bool portrait) {
  if (portrait) {
    return Page(DIALOG_PAGE_DEFAULT_PORTRAIT, true,
                {
                    Static(u"Freq", -1, 0, 0, 32), DropDown(IDC_DEFAULT_FREQ, 36, 0, 76, 6),
                    Static(u"Mode", -1, 0, 8, 32), DropDown(IDC_DEFAULT_MODE, 36, 8, 76, 6),
                    Static(u"Remarks1", -1, 0, 16, 40), DropDown(IDC_DEFAULT_REMARKS1, 0, 24, 112, 6),
                    Static(u"Remarks2", -1, 0, 32, 40), DropDown(IDC_DEFAULT_REMARKS2, 0, 40, 112, 6),
                    Group(u"RST", 0, 56, 76, 24),
                    Static(u"His", -1, 4, 64, 12), Edit(IDC_DEFAULT_HIS, 16, 64, 20, ES_AUTOHSCROLL),
                    Static(u"My", -1, 40, 64, 8), Edit(IDC_DEFAULT_MY, 52, 64, 20, ES_AUTOHSCROLL),
                    Static(u"QSL", -1, 80, 64, 12), Edit(IDC_DEFAULT_QSL, 96, 64, 16, ES_AUTOHSCROLL),
                });
  }
  // The Remarks drop-downs run from x 40 to 300, which stays inside the 304 page.
  return Page(DIALOG_PAGE_DEFAULT, false,
              {
                  Static(u"Freq", -1, 4, 0, 32), DropDown(IDC_DEFAULT_FREQ, 40, 0, 80, 8),
                  Static(u"Mode", -1, 132, 0, 20), DropDown(IDC_DEFAULT_MODE, 156, 0, 80, 8),
                  Static(u"Remarks1", -1, 4, 16, 32), DropDown(IDC_DEFAULT_REMARKS1, 40, 16, 260, 8),
                  Static(u"Remarks2", -1, 4, 32, 32), DropDown(IDC_DEFAULT_REMARKS2, 40, 32, 260, 8),
                  Group(u"RST", 4, 48, 104, 24),
                  Static(u"His", -1, 12, 56, 12), Edit(IDC_DEFAULT_HIS, 28, 56, 24, ES_AUTOHSCROLL),
                  Static(u"My", -1, 60, 56, 8), Edit(IDC_DEFAULT_MY, 72, 56, 24, ES_AUTOHSCROLL),
                  Static(u"QSL", -1, 132, 56, 12), Edit(IDC_DEFAULT_QSL, 148, 56, 16, ES_AUTOHSCROLL),
              });
}

// Only the first radio button carries WS_GROUP and the tab stop. Tab therefore lands on the pair
// once, and the arrow keys move between Shown and Hidden.
DialogTemplate MenuPage(bool portrait) {
  if (portrait) {
    return Page(DIALOG_PAGE_MENU_PORTRAIT, true,
                {
                    Group(u"メニュー", 0, 0, 64, 32),
                    Radio(u"表示", IDC_MENU_SHOWN, 8, 8, 40, WS_GROUP | kTab),
                    Radio(u"非表示", IDC_MENU_HIDDEN, 8, 16, 48),
                    Help(u"【表示】メニューを表示します。\n【非表示】ログリストを広く使えます。[ALT]キーでメニューを選べます。",
                         0, 40, 112, 96),
                });
  }
  // The help text fills the page right of the group: from x 88 across 212 to 300, and the full 120
  // page height.
  return Page(DIALOG_PAGE_MENU, false,
              {
                  Group(u"Menu", 4, 0, 76, 32),
                  Radio(u"表示", IDC_MENU_SHOWN, 12, 8, 40, WS_GROUP | kTab),
                  Radio(u"非表示", IDC_MENU_HIDDEN, 12, 16, 48),
                  Help(u"メニューの表示・非表示の切り換えが行えます。\n【表示】メニューが表示されます。主にスタイラスを使用する方におすすめします。\n【非表示】メニューを表示しません。ログリストが多く表示できます。メニューの選択は[ALT]キーを押すことで選択できます。",
                       88, 0, 212, 120),
              });
}

// In portrait, the help starts at y 32 and is 104 high, so it reaches exactly the page bottom at
// 136.
DialogTemplate IndexPage(bool portrait) {
  if (portrait) {
    return Page(DIALOG_PAGE_INDEX_PORTRAIT, true,
                {
                    CheckBox(u"起動CK", IDC_OPT_SINGLE_INSTANCE, 0, 0, 40),
                    CheckBox(u"Index使用", IDC_OPT_USE_INDEX, 0, 8, 56),
                    CheckBox(u"Indexｷｬｯｼｭ", IDC_OPT_INDEX_CACHE, 0, 16, 60),
                    Help(u"【起動CK】二重起動を抑止します。ベースログに書き込むときは必ずチェック。\n【Index使用】インデクスでコールサイン検索を速くします。\n【Indexｷｬｯｼｭ】インデクスの作成が早くなります。",
                         0, 32, 112, 104),
                });
  }
  return Page(DIALOG_PAGE_INDEX, false,
              {
                  CheckBox(u"二重起動抑止", IDC_OPT_SINGLE_INSTANCE, 4, 0, 64),
                  Group(u"Index File", 4, 16, 76, 32),
                  CheckBox(u"Index使用", IDC_OPT_USE_INDEX, 8, 24, 56),
                  CheckBox(u"キャッシング", IDC_OPT_INDEX_CACHE, 8, 32, 64),
                  Help(u"【二重起動抑止】ZelbCEが二重起動しないように制御します。ベースログに交信情報を書き込む場合は必ずチェックしてください。\n【Index使用】ベースログのインデクスを作成し利用します。コールサイン検索が高速化されます。\n【キャッシング】インデクスのライトキャッシングを行います。インデクスの作成が早くなります",
                       88, 0, 212, 120),
              });
}

// Both layouts share one list of seven check boxes, one per row from y 0 to 48. Only the x offset
// and a few short captions and widths differ. The help text is appended after them.
DialogTemplate Option1Page(bool portrait) {
  const int x = portrait ? 0 : 4;
  std::vector<ControlTemplate> controls = {
      CheckBox(u"二重交信CK", IDC_OPT_DUP_CHECK, x, 0, 56),
      CheckBox(u"ログサーチ", IDC_OPT_LOG_SEARCH, x, 8, 56),
      CheckBox(u"タイム設定", IDC_OPT_SET_TIME, x, 16, 56),
      CheckBox(portrait ? u"ﾍﾞｰｽﾛｸﾞ更新" : u"ベースログ更新", IDC_OPT_BASE_LOG_UPDATE, x, 24, portrait ? 60 : 72),
      CheckBox(u"最終行移動抑止", IDC_OPT_NO_MOVE_LAST, x, 32, 72),
      CheckBox(u"降順表示", IDC_OPT_DESCENDING, x, 40, 48),
      CheckBox(u"DX局はUTC", IDC_OPT_DX_UTC, x, 48, 56),
  };
  // In portrait, the help goes under the last check box (row 48 ends at 56, help starts at 64).
  // Its height of 72 ends at the page bottom, 136.
  if (portrait) {
    controls.push_back(Help(u"【二重交信CK】追加ファイルで二重交信を調べます\n【ログサーチ】交信歴を検索します\n【タイム設定】現在時刻を設定します",
                            0, 64, 112, 72));
    return Page(DIALOG_PAGE_OPTION1_PORTRAIT, true, std::move(controls));
  }
  // In landscape, the help goes beside the check boxes: from x 84 across 216 to 300.
  controls.push_back(Help(u"【二重交信CK】追加ファイルに対しての二重交信チェックを行います\n【ログサーチ】交信ログ入力時、交信歴を検索します\n【タイム設定】現在時刻を自動的に設定します。\n【ベースログ更新】ベースログの更新が行えるようになります\n【最終行移動抑止】ログのリスト表示時、カーソルを最終行に移動しません。\n【降順表示】ログリストを降順表示します",
                          84, 0, 216, 120));
  return Page(DIALOG_PAGE_OPTION1, false, std::move(controls));
}

// Built the same way as Option1Page: one shared list of check boxes with the help appended.
DialogTemplate Option2Page(bool portrait) {
  const int x = portrait ? 0 : 4;
  std::vector<ControlTemplate> controls = {
      CheckBox(u"自動IME起動", IDC_OPT_AUTO_IME, x, 0, 60),
      CheckBox(portrait ? u"ﾃﾞｰﾀ更新確認" : u"データ更新確認", IDC_OPT_CONFIRM_UPDATE, x, 8, portrait ? 64 : 72),
      CheckBox(portrait ? u"ﾛｸﾞ情報ｺﾋﾟｰ" : u"ログ情報Copy", IDC_OPT_COPY_LOG_INFO, x, 16, portrait ? 60 : 64),
      CheckBox(portrait ? u"ﾛｸﾞ情報Remv" : u"ログ情報Remove", IDC_OPT_ALWAYS_COPY, x, 24, portrait ? 60 : 72),
      CheckBox(portrait ? u"W/C ｺｰﾄﾞ" : u"W/C コード表示", IDC_OPT_SHOW_WC, x, 32, portrait ? 48 : 72),
      CheckBox(u"全角半角変換", IDC_OPT_TO_HALFWIDTH, x, 40, 64),
      CheckBox(u"FirstJAALL検索", IDC_OPT_FIRST_JAALL, x, 48, 72),
  };
  if (portrait) {
    controls.push_back(Help(u"【自動IME起動】項目に合わせIMEを設定\n【ﾛｸﾞ情報ｺﾋﾟｰ】前回の名前,QTH,JCCをコピー\n【全角半角変換】全角を半角に",
                            0, 64, 112, 72));
    return Page(DIALOG_PAGE_OPTION2_PORTRAIT, true, std::move(controls));
  }
  controls.push_back(Help(u"【自動IME起動】入力項目に合わせて、ＩＭＥを自動設定します。\n【データ更新確認】確認ダイアログを使用します。\n【ログ情報Copy】情報が入力がない場合、前回の交信ログの名前,QTH,JCCをコピーします。\n【ログ情報Remove】ログ情報Copyを必ず行います。\n【W/Cコード表示】 W/Cの情報をＱＴＨ選択ダイアログに表示します。\n【全角半角変換】全角の入力データを半角にします。",
                          84, 0, 216, 120));
  return Page(DIALOG_PAGE_OPTION2, false, std::move(controls));
}

// Holds a single check box plus its help; the help's height is kept to the text it holds.
DialogTemplate Option3Page(bool portrait) {
  if (portrait) {
    return Page(DIALOG_PAGE_OPTION3_PORTRAIT, true,
                {
                    CheckBox(u"ﾌｧｰｽﾄｸﾘｱ", IDC_OPT_FIRST_CLEAR, 0, 0, 48),
                    Help(u"【ﾌｧｰｽﾄｸﾘｱ】初QSOでCALL以外をクリア", 0, 16, 112, 24),
                });
  }
  return Page(DIALOG_PAGE_OPTION3, false,
              {
                  CheckBox(u"ﾌｧｰｽﾄｸﾘｱ", IDC_OPT_FIRST_CLEAR, 4, 0, 48),
                  Help(u"【ﾌｧｰｽﾄｸﾘｱ】ファーストＱＳＯ時、CALL以外の項目をクリアします。\n", 84, 0, 216, 32),
              });
}

// There is one check box per id from IDC_CLEAR_FIRST to IDC_CLEAR_LAST: 14 of them, each captioned
// by the matching kCaptions entry. The array must hold at least as many captions as the range has
// ids.
DialogTemplate LogClearPage(bool portrait) {
  static constexpr const char16_t* kCaptions[] = {u"Calls",   u"Area",     u"Date/Time", u"HIS",      u"MY",
                                                  u"Freq",    u"Mode",     u"JCC/JCG",   u"GL",       u"QSL",
                                                  u"Name",    u"QTH",      u"Remarks1",  u"Remarks2"};
  // Landscape: four columns of 15 cells; portrait: two of 14, the second cut at the frame.
  const int columns = portrait ? 2 : 4;
  const int cellWidth = portrait ? 56 : 60;
  // This is a ceiling division of the 14 ids by the column count. Landscape gives (13 + 4) / 4 = 4
  // rows; portrait gives (13 + 2) / 2 = 7 rows.
  const int rows = (IDC_CLEAR_LAST - IDC_CLEAR_FIRST + columns) / columns;
  const int groupWidth = portrait ? 112 : 296;
  // The group box holds all rows plus a cell of margin above and below. That is 8 × 4 + 16 = 48
  // high in landscape and 72 in portrait.
  std::vector<ControlTemplate> controls = {Group(u"Log Item", portrait ? 0 : 4, 0, groupWidth, 8 * rows + 16)};
  for (int id = IDC_CLEAR_FIRST; id <= IDC_CLEAR_LAST; ++id) {
    const int index = id - IDC_CLEAR_FIRST;
    // Ids fill the grid row by row. For example, index 13 in landscape is column 1, row 3: x 72, y
    // 32.
    const int x = (portrait ? 4 : 12) + cellWidth * (index % columns);
    // Each width is capped so the box ends 4 units inside the group's right edge. The portrait
    // second column starts at x 60, so it gets 112 − 4 − 60 = 48 instead of 56. Landscape columns
    // always get the full 60.
    controls.push_back(CheckBox(kCaptions[index], id, x, 8 + 8 * (index / columns), std::min(cellWidth, groupWidth - 4 - x)));
  }
  // The help starts one cell below the group. That is y 56 in landscape and y 80 in portrait,
  // where its height of 136 − 80 = 56 fills the rest of the page.
  const int helpY = 8 * rows + 24;
  controls.push_back(Help(u"ログ入力ダイアログの「cleAr」で消される項目を設定します。", portrait ? 0 : 4, helpY,
                          groupWidth, portrait ? 136 - helpY : 16));
  return Page(portrait ? DIALOG_PAGE_LOG_CLEAR_PORTRAIT : DIALOG_PAGE_LOG_CLEAR, portrait, std::move(controls));
}

// Each row names the label text, the edit that holds the file name, and that edit's Browse button.
struct FileRow {
  const char16_t* label;
  int edit;
  int browse;
};
constexpr FileRow kFileRows[] = {
    {u"HAMLOG BAK", IDC_FILE_BASE_LOG, IDC_BROWSE_BASE_LOG},
    {u"Default FILE", IDC_FILE_DEFAULTS, IDC_BROWSE_DEFAULTS},
    {u"Master FILE", IDC_FILE_MASTER, IDC_BROWSE_MASTER},
    {u"Contest File", IDC_FILE_CONTEST, IDC_BROWSE_CONTEST},
    {u"JAALL.EMS", IDC_FILE_JAALL, IDC_BROWSE_JAALL},
};

// Landscape: label, name and button on one row; portrait: the label over name and button.
DialogTemplate FilesPage(bool portrait) {
  std::vector<ControlTemplate> controls;
  int y = 0;
  // Rows are laid out in the order of kFileRows. Landscape steps 16 per row, so the fifth row is
  // at y 64. Portrait steps 24 per row, so the fifth label is at 96 and its edit ends at 112,
  // within the 136 page.
  for (const FileRow& row : kFileRows) {
    if (portrait) {
      controls.push_back(Static(row.label, -1, 0, y, 112));
      controls.push_back(Edit(row.edit, 0, y + 8, 76, ES_AUTOHSCROLL));
      // The Browse button shares the edit's row and sits right of it: x 80 to 112 in portrait, 268
      // to 300 in landscape.
      controls.push_back(Button(u"Browse", row.browse, 80, y + 8, 32));
      y += 24;
    } else {
      controls.push_back(Static(row.label, -1, 4, y, 52));
      controls.push_back(Edit(row.edit, 60, y, 200, ES_AUTOHSCROLL));
      controls.push_back(Button(u"Browse", row.browse, 268, y, 32));
      y += 16;
    }
  }
  return Page(portrait ? DIALOG_PAGE_FILES_PORTRAIT : DIALOG_PAGE_FILES, portrait, std::move(controls));
}

}  // namespace

// All landscape templates are registered first, then all portrait ones: the outer dialog and its
// eight pages each time, eighteen in total. All nine templates of a pass are built before any of
// them is registered.
void RegisterSettingsDialogs() {
  for (const bool portrait : {false, true}) {
    for (const DialogTemplate& dialog : {Outer(portrait), DefaultPage(portrait), MenuPage(portrait), IndexPage(portrait),
                                         Option1Page(portrait), Option2Page(portrait), Option3Page(portrait),
                                         LogClearPage(portrait), FilesPage(portrait)}) {
      RegisterDialogTemplate(dialog);
    }
  }
}

}  // namespace zelb
