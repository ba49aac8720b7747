#include "platform/ui/keys.h"
#include "platform/unicode.h"
#include "resources/resources.h"

namespace zelb {
namespace {

// An item shows the key of its command's first accelerator, so that no menu names a key the
// table does not have; a later accelerator of the same command is a stand-in and stays off the
// menus. "DEL", "Home" and "End" are written out: the list takes those keys itself, before any
// accelerator could.
MenuItem Item(const char16_t* text, uint16_t id) {
  for (const Accelerator& entry : MainAccelerators()) {
    if (entry.command == id) {
      return MenuItem{text + (u"\t" + DecodeUtf8Escaped(FormatKeyName(entry.key, entry.modifiers))), id, {}};
    }
  }
  return MenuItem{text, id, {}};
}
MenuItem Separator() { return MenuItem{}; }
MenuItem Popup(const char16_t* text, std::vector<MenuItem> items) { return MenuItem{text, 0, std::move(items)}; }

Menu LandscapeMenu() {
  return {
      Popup(u"ﾌｧｲﾙ(&F)", {Item(u"新規作成(&N)", IDM_NEW_ADD_LOG), Item(u"開く(&O)", IDM_OPEN_ADD_LOG),
                          Item(u"閉じる", IDM_CLOSE_ADD_LOG), Separator(), Item(u"ﾊﾞｰｼﾞｮﾝ情報", IDM_ABOUT),
                          Separator(), Item(u"終了", IDM_EXIT)}),
      Popup(u"編集(&E)", {Item(u"Call検索", IDM_CALL_SEARCH), Item(u"削除\tDEL", IDM_DELETE)}),
      Popup(u"表示(&V)", {Item(u"全件表示", IDM_SHOW_BASE_LIST), Item(u"表示項目", IDM_DISPLAY_ITEMS),
                          Item(u"Stock全表示", IDM_SHOW_ALL_ENTRIES), Separator(),
                          Item(u"ログ入力 - 1", IDM_ENTRY_1), Item(u"ログ入力 - 2", IDM_ENTRY_2),
                          Item(u"ログ入力 - 3", IDM_ENTRY_3), Separator(),
                          Item(u"ログ入力 - Contest", IDM_ENTRY_CONTEST)}),
      Popup(u"ﾂｰﾙ(&T)", {Item(u"環境設定", IDM_SETTINGS), Item(u"Index再構築", IDM_REBUILD_INDEX),
                         Item(u"W/C 書き込み", IDM_WC_MARKING), Item(u"Log File整理", IDM_REORGANISE),
                         Item(u"ベースログ出力", IDM_BASE_LOG_OUTPUT), Separator(),
                         Item(u"ADIF出力...", IDM_EXPORT_ADIF), Item(u"ADIF取込...", IDM_IMPORT_ADIF),
                         Item(u"Cabrillo出力...", IDM_CABRILLO_OUTPUT)}),
  };
}

Menu PortraitMenu() {
  return {
      Popup(u"メニュー(&M)",
            {Popup(u"ﾌｧｲﾙ(&F)", {Item(u"新規作成(&N)", IDM_NEW_ADD_LOG), Item(u"開く(&O)", IDM_OPEN_ADD_LOG),
                                 Item(u"閉じる", IDM_CLOSE_ADD_LOG)}),
             Popup(u"ﾂｰﾙ(&T)", {Item(u"環境設定", IDM_SETTINGS), Item(u"表示項目設定", IDM_DISPLAY_ITEMS),
                                Item(u"Index再構築", IDM_REBUILD_INDEX), Item(u"W/C 書き込み", IDM_WC_MARKING),
                                Item(u"Log File整理", IDM_REORGANISE), Item(u"ベースログ出力", IDM_BASE_LOG_OUTPUT),
                                Separator(), Item(u"ADIF出力...", IDM_EXPORT_ADIF),
                                Item(u"ADIF取込...", IDM_IMPORT_ADIF),
                                Item(u"Cabrillo出力...", IDM_CABRILLO_OUTPUT)}),
             Separator(), Item(u"Call検索", IDM_CALL_SEARCH), Separator(),
             Item(u"ﾊﾞｰｼﾞｮﾝ情報", IDM_ABOUT), Separator(), Item(u"終了", IDM_EXIT)}),
      Popup(u"ログ(&L)", {Item(u"ログ入力 - 1", IDM_ENTRY_1), Item(u"ログ入力 - 2", IDM_ENTRY_2),
                          Item(u"ログ入力 - 3", IDM_ENTRY_3),
                          Item(u"ログ入力 - Contest", IDM_ENTRY_CONTEST), Separator(),
                          Item(u"削除\tDEL", IDM_DELETE)}),
      Popup(u"表示(&V)", {Item(u"全件表示", IDM_SHOW_BASE_LIST), Item(u"先頭表示\tHome", IDM_FIRST_ROW),
                          Item(u"最終表示\tEnd", IDM_LAST_ROW), Item(u"Stock全表示", IDM_SHOW_ALL_ENTRIES)}),
  };
}

}  // namespace

const Menu& MainMenu(bool portrait) {
  static const Menu landscape = LandscapeMenu();
  static const Menu portraitMenu = PortraitMenu();
  return portrait ? portraitMenu : landscape;
}

const std::vector<Accelerator>& MainAccelerators() {
  static const std::vector<Accelerator> table = {
      {MOD_CONTROL, '0', IDM_ENTRY_CONTEST}, {MOD_CONTROL, '1', IDM_ENTRY_1},
      {MOD_CONTROL, '2', IDM_ENTRY_2},       {MOD_CONTROL, '3', IDM_ENTRY_3},
      {MOD_CONTROL, 'A', IDM_SHOW_BASE_LIST}, {MOD_CONTROL, 'F', IDM_CALL_SEARCH},
      {MOD_CONTROL, 'L', IDM_NEXT_LIST},      {MOD_CONTROL, 'W', IDM_SHOW_STOCKED},
      {MOD_ALT, 'P', IDM_INDEX_INFO},         {MOD_ALT, 'X', IDM_EXIT},
      // For terminals that cannot send Ctrl+digits. Only here, in the main loop: a dialog
      // with buttons of its own on Alt+digits (the QTH list) gets them first. After the
      // Ctrl+digits, so that the menus show those.
      {MOD_ALT, '0', IDM_ENTRY_CONTEST},     {MOD_ALT, '1', IDM_ENTRY_1},
      {MOD_ALT, '2', IDM_ENTRY_2},           {MOD_ALT, '3', IDM_ENTRY_3},
  };
  return table;
}

}  // namespace zelb
