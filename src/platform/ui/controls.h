// The standard and common controls: class names, styles, messages and notifications.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/window.h"

namespace zelb {

inline constexpr const char16_t* WC_STATIC = u"STATIC";
inline constexpr const char16_t* WC_BUTTON = u"BUTTON";
inline constexpr const char16_t* WC_EDIT = u"EDIT";
inline constexpr const char16_t* WC_LISTBOX = u"LISTBOX";
inline constexpr const char16_t* WC_COMBOBOX = u"COMBOBOX";
inline constexpr const char16_t* WC_LISTVIEW = u"SysListView32";
inline constexpr const char16_t* WC_TABCONTROL = u"SysTabControl32";
inline constexpr const char16_t* WC_PROGRESS = u"msctls_progress32";
inline constexpr const char16_t* WC_COMMANDBAR = u"CommandBar";

// Registers every control class (idempotent).
void RegisterControlClasses();

// Styles are plain constants, so they combine with the WS_ styles without enum mixing.
// ---- Static -------------------------------------------------------------------------------
inline constexpr uint32_t SS_LEFT = 0x0;
inline constexpr uint32_t SS_CENTER = 0x1;
inline constexpr uint32_t SS_RIGHT = 0x2;
inline constexpr uint32_t SS_ICON = 0x3;
inline constexpr uint32_t SS_BLACKRECT = 0x4;

// ---- Buttons ------------------------------------------------------------------------------
inline constexpr uint32_t BS_PUSHBUTTON = 0x0;
inline constexpr uint32_t BS_DEFPUSHBUTTON = 0x1;
inline constexpr uint32_t BS_AUTOCHECKBOX = 0x3;
inline constexpr uint32_t BS_AUTORADIOBUTTON = 0x9;
inline constexpr uint32_t BS_GROUPBOX = 0x7;
inline constexpr uint32_t BS_TYPEMASK = 0xF;
enum : uint32_t { BM_GETCHECK = 0x00F0, BM_SETCHECK = 0x00F1, BM_SETSTYLE = 0x00F4, BM_CLICK = 0x00F5 };
enum : uint16_t { BN_CLICKED = 0 };
enum : WPARAM { BST_UNCHECKED = 0, BST_CHECKED = 1 };

// ---- Edit ---------------------------------------------------------------------------------
inline constexpr uint32_t ES_LEFT = 0x0;
inline constexpr uint32_t ES_UPPERCASE = 0x8;
inline constexpr uint32_t ES_AUTOHSCROLL = 0x80;
inline constexpr uint32_t ES_READONLY = 0x800;
enum : uint32_t { EM_GETSEL = 0x00B0, EM_SETSEL = 0x00B1, EM_LIMITTEXT = 0x00C5, EM_REPLACESEL = 0x00C2 };
enum : uint16_t {
  EN_SETFOCUS = 0x0100, EN_KILLFOCUS = 0x0200, EN_CHANGE = 0x0300, EN_UPDATE = 0x0400,
  EN_MAXTEXT = 0x0501,
};

// ---- List box -----------------------------------------------------------------------------
inline constexpr uint32_t LBS_NOTIFY = 0x1;
enum : uint32_t {
  LB_ADDSTRING = 0x0180, LB_INSERTSTRING = 0x0181, LB_DELETESTRING = 0x0182,
  LB_RESETCONTENT = 0x0184, LB_SETCURSEL = 0x0186, LB_GETCURSEL = 0x0188, LB_GETTEXT = 0x0189,
  LB_GETTEXTLEN = 0x018A, LB_GETCOUNT = 0x018B, LB_GETITEMDATA = 0x0199, LB_SETITEMDATA = 0x019A,
};
enum : uint16_t { LBN_SELCHANGE = 1, LBN_DBLCLK = 2 };
inline constexpr LRESULT LB_ERR = -1;

// ---- Combo box (drop-down: an edit part and a list) ------------------------------------------
inline constexpr uint32_t CBS_DROPDOWN = 0x2;
enum : uint32_t {
  CB_ADDSTRING = 0x0143, CB_DELETESTRING = 0x0144, CB_GETCOUNT = 0x0146, CB_GETCURSEL = 0x0147,
  CB_GETLBTEXT = 0x0148, CB_INSERTSTRING = 0x014A, CB_RESETCONTENT = 0x014B, CB_SETCURSEL = 0x014E,
  CB_SHOWDROPDOWN = 0x014F, CB_LIMITTEXT = 0x0141,
};
enum : uint16_t { CBN_SELCHANGE = 1, CBN_EDITCHANGE = 5, CBN_DROPDOWN = 7 };

// ---- Notifications (WM_NOTIFY) ----------------------------------------------------------------
struct NotifyHeader {
  HWND from = nullptr;
  int idFrom = 0;
  uint32_t code = 0;
};
enum : uint32_t {
  NM_RETURN = 0xFFFFFFFC,     // -4
  NM_DBLCLK = 0xFFFFFFFD,     // -3
  NM_CLICK = 0xFFFFFFFE,      // -2
  LVN_KEYDOWN = 0xFFFFFF5B,   // -155
  LVN_GETDISPINFO = 0xFFFFFF4F,  // -177
  LVN_ODCACHEHINT = 0xFFFFFF61,  // -159
  LVN_ODFINDITEM = 0xFFFFFF34,   // -204
  LVN_ITEMCHANGED = 0xFFFFFF9B,  // -101
  HDN_ENDTRACK = 0xFFFFFEBB,     // -325
  TCN_SELCHANGE = 0xFFFFFDD9,    // -551
  TCN_SELCHANGING = 0xFFFFFDD8,  // -552
};

// ---- List view (report mode) -----------------------------------------------------------------
inline constexpr uint32_t LVS_REPORT = 0x0001;
inline constexpr uint32_t LVS_SINGLESEL = 0x0004;
inline constexpr uint32_t LVS_SHOWSELALWAYS = 0x0008;
inline constexpr uint32_t LVS_OWNERDATA = 0x1000;
inline constexpr uint32_t LVS_EX_FULLROWSELECT = 0x20;
enum : uint32_t { LVIF_TEXT = 0x1, LVIF_IMAGE = 0x2, LVIF_PARAM = 0x4, LVIF_STATE = 0x8 };
enum : uint32_t { LVIS_FOCUSED = 0x1, LVIS_SELECTED = 0x2 };
enum : uint32_t { LVNI_ALL = 0x0, LVNI_SELECTED = 0x2 };

struct ListViewColumn {
  std::u16string text;
  int width = 0;  // pixels
};
struct ListViewItem {
  uint32_t mask = 0;
  int item = 0;
  int subItem = 0;
  std::u16string text;
  LPARAM param = 0;
  uint32_t state = 0;
  uint32_t stateMask = 0;
};
// LVN_GETDISPINFO: the parent fills in what `mask` asks for.
struct ListViewDisplayInfo {
  NotifyHeader header;
  uint32_t mask = 0;
  int item = 0;
  int subItem = 0;
  char16_t* text = nullptr;
  int textMax = 0;
  int image = 0;
  LPARAM param = 0;
  uint32_t state = 0;
};
struct ListViewKeyDown {
  NotifyHeader header;
  uint16_t virtualKey = 0;
};
struct ListViewCacheHint {
  NotifyHeader header;
  int from = 0;
  int to = 0;
};
// LVN_ODFINDITEM (the user typed `text`): the parent answers the index to select, -1 for none.
struct ListViewFindItem {
  NotifyHeader header;
  int start = 0;  // the focused item
  std::u16string text;
};
struct HeaderNotify {  // HDN_ENDTRACK: idFrom is the header's id, not the list's
  NotifyHeader header;
  int item = 0;
  int width = 0;
};

enum : uint32_t {
  LVM_GETITEMCOUNT = 0x1004,
  LVM_GETITEM = 0x1005,            // lParam: ListViewItem* (item, subItem, mask in; values out)
  LVM_SETITEM = 0x1006,            // lParam: const ListViewItem*
  LVM_INSERTITEM = 0x1007,         // lParam: const ListViewItem*; returns the index
  LVM_DELETEITEM = 0x1008,
  LVM_DELETEALLITEMS = 0x1009,
  LVM_GETNEXTITEM = 0x100C,        // wParam: start (-1), lParam: LVNI_*; returns index or -1
  LVM_ENSUREVISIBLE = 0x1013,
  LVM_GETCOLUMNWIDTH = 0x101D,
  LVM_SETCOLUMNWIDTH = 0x101E,     // wParam: column, lParam: width
  LVM_GETTOPINDEX = 0x1027,
  LVM_GETCOUNTPERPAGE = 0x1028,
  LVM_SETITEMSTATE = 0x102B,       // wParam: index (-1 all), lParam: const ListViewItem*
  LVM_SETITEMTEXT = 0x102E,        // wParam: index, lParam: const ListViewItem* (subItem, text)
  LVM_SETITEMCOUNT = 0x102F,
  LVM_SETEXTENDEDSTYLE = 0x1036,
  LVM_INSERTCOLUMN = 0x101B,       // wParam: index, lParam: const ListViewColumn*
  LVM_DELETECOLUMN = 0x101C,
  LVM_GETCOLUMNCOUNT = 0x10F0,     // ours: number of columns
  LVM_GETCELLTEXT = 0x10F1,        // ours (tests): wParam index, lParam ListViewItem* with subItem
  LVM_DRAGCOLUMN = 0x10F2,         // ours (tests, mouse): wParam column, lParam new width
};

// ---- Tab control ------------------------------------------------------------------------------
enum : uint32_t { TCM_GETCURSEL = 0x130B, TCM_SETCURSEL = 0x130C, TCM_INSERTITEM = 0x133E,
                  TCM_GETITEMCOUNT = 0x1304 };  // TCM_INSERTITEM: wParam index, lParam const char16_t*

// ---- Progress bar -----------------------------------------------------------------------------
enum : uint32_t { PBM_SETRANGE = 0x0401, PBM_SETPOS = 0x0402, PBM_STEPIT = 0x0405,
                  PBM_SETSTEP = 0x0404, PBM_GETPOS = 0x0408 };  // SETRANGE: lParam = MAKE(low, high)

// ---- Menus and the command bar ----------------------------------------------------------------
struct MenuItem {
  std::u16string text;  // "" with id 0 and no popup: a separator; '\t' separates the key text
  uint16_t id = 0;
  std::vector<MenuItem> popup;
};
using Menu = std::vector<MenuItem>;  // the menu bar's popups

// Creates the command bar (id `id`) at the top of `parent` with the menu bar and a close button
// that sends WM_CLOSE to the parent; choosing an item sends WM_COMMAND(id) to the parent.
HWND CreateCommandBar(HWND parent, int id, const Menu& menu);
int CommandBarHeight(HWND commandBar);
// Opens the menu bar for the keyboard (F10, Alt alone).
void OpenCommandBarMenu(HWND commandBar);
// For the message loop: F10 and Alt+a title's mnemonic open the menu of the command bar of the
// message window's top-level window (or of its owner). True when the message was taken.
bool TranslateCommandBarMessage(const Message& message);

}  // namespace zelb
