// The program's resources as data: menus 102 and 104, accelerator table 123 and the dialog
// templates, numbered as the rest of the program refers to them.
#pragma once
#include <vector>

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "resources/contest_controls.h"
#include "resources/entry_controls.h"

namespace zelb {

inline constexpr int MENU_LANDSCAPE = 102;
inline constexpr int MENU_PORTRAIT = 104;
inline constexpr int ACCELERATORS_MAIN = 123;

inline constexpr int DIALOG_ABOUT = 101;
inline constexpr int DIALOG_ABOUT_PORTRAIT = 147;
inline constexpr int DIALOG_DISPLAY_ITEMS = 106;
inline constexpr int DIALOG_DISPLAY_ITEMS_PORTRAIT = 148;
inline constexpr int DIALOG_CALL_SEARCH = 110;
inline constexpr int DIALOG_CALL_SEARCH_COMPACT = 149;
inline constexpr int DIALOG_PROGRESS = 137;
inline constexpr int DIALOG_INDEX_INFO = 155;
// The entry dialogs' four layouts (control ids in entry_controls.h).
inline constexpr int DIALOG_ENTRY_SMALL = 119;
inline constexpr int DIALOG_ENTRY_MEDIUM = 120;
inline constexpr int DIALOG_ENTRY_PSPC = 150;
inline constexpr int DIALOG_ENTRY_POCKETPOSTPET = 153;
// The value popup of an entry field: one list box that fills it.
inline constexpr int DIALOG_VALUE_POPUP = 139;
inline constexpr int IDC_VALUE_LIST = 1072;
// "入力ダイアログ設定": an entry slot's layout and whether its dialog keeps its place and opens at
// start.
// The contest entry dialog, whose buttons the contest file names.
inline constexpr int DIALOG_CONTEST = 140;
inline constexpr int DIALOG_CONTEST_PORTRAIT = 1225;

// The change export: which marks of the base log go to the add log.
inline constexpr int DIALOG_EXPORT = 143;
inline constexpr int IDC_EXPORT_ADDED = 1178;
inline constexpr int IDC_EXPORT_UPDATED = 1180;
inline constexpr int IDC_EXPORT_DELETED = 1181;

// The QTH selection: the search-key dialog and the QTH list, each in two layouts.
inline constexpr int DIALOG_QTH_KEY = 135;
inline constexpr int DIALOG_QTH_KEY_PORTRAIT = 1223;
inline constexpr int DIALOG_QTH_LIST = 136;
inline constexpr int DIALOG_QTH_LIST_PORTRAIT = 1224;
inline constexpr int IDC_QTH_LIST = 1079;
inline constexpr int IDC_QTH_CODE = 1081;        // the key dialog's code
inline constexpr int IDC_QTH_TEXT = 1211;        // reading initial, or the list's search text
inline constexpr int IDC_QTH_CITY = 1082;        // 1082-1086: 市 郡 区 町 村
inline constexpr int IDC_QTH_VILLAGE = 1086;
inline constexpr int IDC_QTH_BY_CODE = 1087;

inline constexpr int DIALOG_ENTRY_SLOT_SETTINGS = 145;
inline constexpr int IDC_SLOT_SMALL = 1208;
inline constexpr int IDC_SLOT_MEDIUM = 1209;
inline constexpr int IDC_SLOT_POCKETPOSTPET = 1234;
inline constexpr int IDC_SLOT_PSPC = 1214;
inline constexpr int IDC_SLOT_KEEP_POSITION = 1205;
inline constexpr int IDC_SLOT_OPEN_AT_START = 1207;

// The reorganisation's choice (144) and its progress window (152).
inline constexpr int DIALOG_REORGANISE = 144;
inline constexpr int IDC_REORGANISE_BASE = 1183;
inline constexpr int IDC_REORGANISE_ADD = 1185;
inline constexpr int IDC_REORGANISE_FORCED = 1176;
inline constexpr int DIALOG_REORGANISE_PROGRESS = 152;
inline constexpr int IDC_REORGANISE_PROGRESS_TEXT = 1228;
inline constexpr int IDC_REORGANISE_PROGRESS_BAR = 1227;

// Controls of the call-sign search dialog.
inline constexpr int IDC_SEARCH_CALL = 1024;
inline constexpr int IDC_SEARCH_CONTAINS = 1025;
inline constexpr int IDC_SEARCH_EXACT = 1026;
inline constexpr int IDC_SEARCH_PREFIX = 1162;
inline constexpr int IDC_SEARCH_CONTINUE = 1182;
// Controls of the display-items dialog.
inline constexpr int IDC_ITEMS_HIDDEN = 1006;
inline constexpr int IDC_ITEMS_SHOWN = 1007;
inline constexpr int IDC_ITEMS_SHOW = 1008;
inline constexpr int IDC_ITEMS_HIDE = 1009;
inline constexpr int IDC_ITEMS_UP = 1010;
inline constexpr int IDC_ITEMS_DOWN = 1011;
inline constexpr int IDC_ITEMS_CLEAR = 1012;

// Control ids of the progress window and the index information dialog.
inline constexpr int IDC_PROGRESS_TEXT = 1029;
inline constexpr int IDC_PROGRESS_BAR = 1030;
inline constexpr int IDC_INDEX_DATA_PAGES = 1151;
inline constexpr int IDC_INDEX_CACHE_PAGES = 1152;
inline constexpr int IDC_INDEX_USED = 1153;
inline constexpr int IDC_INDEX_FREE = 1154;
inline constexpr int IDC_INDEX_HITS = 1155;
inline constexpr int IDC_INDEX_REQUESTS = 1156;
inline constexpr int IDC_INDEX_CLEAR = 1157;

// Commands of the main window.
enum : uint16_t {
  IDM_NEW_ADD_LOG = 40001, IDM_EXIT = 40002, IDM_ABOUT = 40003, IDM_DISPLAY_ITEMS = 40004,
  IDM_OPEN_ADD_LOG = 40005, IDM_CALL_SEARCH = 40007, IDM_SHOW_BASE_LIST = 40008,
  IDM_SHOW_STOCKED = 40009, IDM_SHOW_ALL_ENTRIES = 40010, IDM_ENTRY_1 = 40011,
  IDM_ENTRY_2 = 40012, IDM_ENTRY_3 = 40013, IDM_REBUILD_INDEX = 40020, IDM_ENTRY_CONTEST = 40021,
  IDM_NEXT_LIST = 40022, IDM_SETTINGS = 40023, IDM_WC_MARKING = 40024, IDM_REORGANISE = 40026,
  IDM_CLOSE_ADD_LOG = 40027, IDM_BASE_LOG_OUTPUT = 40028, IDM_DELETE = 40029,
  IDM_FIRST_ROW = 40030, IDM_LAST_ROW = 40031, IDM_INDEX_INFO = 40032,
};

const Menu& MainMenu(bool portrait);
// The template of an entry slot's layout, from the top four bits of its LogFlag: 0x1 medium,
// 0xE PocketPostPet, 0xF PsPC, any other value small.
int EntryLayoutTemplate(uint32_t logFlag);
const std::vector<Accelerator>& MainAccelerators();
// Registers every dialog template with the dialog manager; registering again replaces them.
void RegisterProgramDialogs();
// The contest dialog's two layouts (RegisterProgramDialogs registers them too).
void RegisterContestDialogs();

}  // namespace zelb
