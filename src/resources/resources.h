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

// "環境設定": the settings dialog, its tab control and eight pages (landscape / portrait).
inline constexpr int DIALOG_SETTINGS = 126;
inline constexpr int DIALOG_SETTINGS_PORTRAIT = 1215;
inline constexpr int IDC_SETTINGS_TABS = 1052;
inline constexpr int DIALOG_PAGE_DEFAULT = 127;
inline constexpr int DIALOG_PAGE_DEFAULT_PORTRAIT = 1216;
inline constexpr int DIALOG_PAGE_MENU = 129;
inline constexpr int DIALOG_PAGE_MENU_PORTRAIT = 1218;
inline constexpr int DIALOG_PAGE_INDEX = 130;
inline constexpr int DIALOG_PAGE_INDEX_PORTRAIT = 1219;
inline constexpr int DIALOG_PAGE_OPTION1 = 131;
inline constexpr int DIALOG_PAGE_OPTION1_PORTRAIT = 1220;
inline constexpr int DIALOG_PAGE_OPTION2 = 132;
inline constexpr int DIALOG_PAGE_OPTION2_PORTRAIT = 1221;
inline constexpr int DIALOG_PAGE_OPTION3 = 146;
inline constexpr int DIALOG_PAGE_OPTION3_PORTRAIT = 1222;
inline constexpr int DIALOG_PAGE_LOG_CLEAR = 1227;
inline constexpr int DIALOG_PAGE_LOG_CLEAR_PORTRAIT = 1228;
inline constexpr int DIALOG_PAGE_FILES = 128;
inline constexpr int DIALOG_PAGE_FILES_PORTRAIT = 1217;
// The Default page: value drop-downs and edits.
inline constexpr int IDC_DEFAULT_REMARKS1 = 1056;
inline constexpr int IDC_DEFAULT_REMARKS2 = 1057;
inline constexpr int IDC_DEFAULT_FREQ = 1058;
inline constexpr int IDC_DEFAULT_MODE = 1059;
inline constexpr int IDC_DEFAULT_HIS = 1060;
inline constexpr int IDC_DEFAULT_MY = 1061;
inline constexpr int IDC_DEFAULT_QSL = 1062;
// The Menu page's radio buttons.
inline constexpr int IDC_MENU_SHOWN = 1075;
inline constexpr int IDC_MENU_HIDDEN = 1076;
// Check boxes of the option pages.
inline constexpr int IDC_OPT_SINGLE_INSTANCE = 1147;
inline constexpr int IDC_OPT_USE_INDEX = 1096;
inline constexpr int IDC_OPT_INDEX_CACHE = 1097;
inline constexpr int IDC_OPT_DUP_CHECK = 1094;
inline constexpr int IDC_OPT_LOG_SEARCH = 1095;
inline constexpr int IDC_OPT_SET_TIME = 1150;
inline constexpr int IDC_OPT_BASE_LOG_UPDATE = 1163;
inline constexpr int IDC_OPT_NO_MOVE_LAST = 1166;
inline constexpr int IDC_OPT_DESCENDING = 1204;
inline constexpr int IDC_OPT_DX_UTC = 1206;
inline constexpr int IDC_OPT_AUTO_IME = 1098;
inline constexpr int IDC_OPT_CONFIRM_UPDATE = 1099;
inline constexpr int IDC_OPT_COPY_LOG_INFO = 1101;
inline constexpr int IDC_OPT_ALWAYS_COPY = 1187;
inline constexpr int IDC_OPT_SHOW_WC = 1146;
inline constexpr int IDC_OPT_TO_HALFWIDTH = 1149;
inline constexpr int IDC_OPT_FIRST_JAALL = 1151;
inline constexpr int IDC_OPT_FIRST_CLEAR = 1186;
// LogClear: 1263 CALL ... 1276 REMARKS2, in field order with DATE and TIME on one box.
inline constexpr int IDC_CLEAR_FIRST = 1263;
inline constexpr int IDC_CLEAR_LAST = 1276;
// The Files page: each name's edit and its Browse button.
inline constexpr int IDC_FILE_BASE_LOG = 1063;
inline constexpr int IDC_FILE_DEFAULTS = 1068;
inline constexpr int IDC_FILE_MASTER = 1070;
inline constexpr int IDC_FILE_CONTEST = 1071;
inline constexpr int IDC_FILE_JAALL = 1210;
inline constexpr int IDC_BROWSE_BASE_LOG = 1064;
inline constexpr int IDC_BROWSE_DEFAULTS = 1065;
inline constexpr int IDC_BROWSE_MASTER = 1066;
inline constexpr int IDC_BROWSE_CONTEST = 1067;
inline constexpr int IDC_BROWSE_JAALL = 1212;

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
  IDM_EXPORT_ADIF = 40040, IDM_IMPORT_ADIF = 40041,
  IDM_CABRILLO_OUTPUT = 40050,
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

// The settings dialog and its pages (settings_dialogs.cpp); part of RegisterProgramDialogs.
void RegisterSettingsDialogs();

}  // namespace zelb
