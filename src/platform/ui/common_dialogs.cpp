// Message boxes and the open and save file dialogs. With a front end attached they are modal
// dialogs built from the standard controls; otherwise (and in tests) answers are queued.
#include <algorithm>
#include <deque>
#include <filesystem>
#include <system_error>

#include "platform/files.h"
#include "platform/message_box.h"
#include "platform/ui/canvas.h"
#include "platform/ui/controls.h"
#include "platform/ui/window_internal.h"

namespace zelb {
namespace {

// `interactive` chooses between real dialogs and queued answers. FileDialog takes `fileAnswers`
// from the front. `recorded` keeps a copy of every request, in either mode.
struct CommonDialogState {
  bool interactive = false;
  std::deque<std::u16string> fileAnswers;
  std::vector<FileDialogRequest> recorded;
};

CommonDialogState& State() {
  static CommonDialogState state;
  return state;
}

// Template measures are in dialog units: 4 across and 8 down per cell.
constexpr int kUnitsPerColumn = 4;
constexpr int kUnitsPerRow = 8;

// Takes positions and sizes in cells and returns them in dialog units. For example, column 2, row
// 1 and 10×1 cells give x 8, y 8, width 40 and height 8.
ControlTemplate Control(const char16_t* className, std::u16string text, int id, int column, int row, int columns,
                        int rows, uint32_t style) {
  return {className, std::move(text), id, column * kUnitsPerColumn, row * kUnitsPerRow,
          columns * kUnitsPerColumn, rows * kUnitsPerRow, style, 0};
}

// Counts whole cells only; a partial cell at the edge is dropped.
int ScreenColumns() { return GetScreenRect().Width() / kPixelsPerColumn; }
int ScreenRows() { return GetScreenRect().Height() / kPixelsPerRow; }

// Centers in whole cells: a 40-column window on an 80-column screen starts at column 20. A window
// larger than the screen goes to 0 on that axis.
void CenterOnScreen(HWND window) {
  const Rect screen = GetScreenRect();
  const Rect rect = GetWindowRect(window);
  const int columns = rect.Width() / kPixelsPerColumn;
  const int rows = rect.Height() / kPixelsPerRow;
  const int x = std::max(0, (screen.Width() / kPixelsPerColumn - columns) / 2) * kPixelsPerColumn;
  const int y = std::max(0, (screen.Height() / kPixelsPerRow - rows) / 2) * kPixelsPerRow;
  MoveWindow(window, x, y, rect.Width(), rect.Height());
}

// ---- Message box ------------------------------------------------------------------------------

struct MessageBoxState {
  // `type` holds the MB_ flags given by the caller. `defaultId` is the id of the button that
  // starts with the focus.
  uint32_t type = 0;
  int defaultId = IDOK;
};

// Splits the text at '\n', dropping a trailing '\r', and cuts each line into pieces of at most
// `cells`. When CutToCells returns nothing for a non-empty line, one character is taken anyway, so
// the loop always moves on. An empty line, including the one after a final '\n', gives one empty
// string.
std::vector<std::u16string> WrapLines(const std::u16string& text, int cells) {
  std::vector<std::u16string> lines;
  size_t start = 0;
  // The `<=` lets an empty text, or the part after a final '\n', produce a line.
  while (start <= text.size()) {
    size_t end = text.find(u'\n', start);
    if (end == std::u16string::npos) end = text.size();
    std::u16string_view line(text.data() + start, end - start);
    if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
    do {
      std::u16string_view part = CutToCells(line, cells);
      if (part.empty() && !line.empty()) part = line.substr(0, 1);
      lines.emplace_back(part);
      line.remove_prefix(part.size());
    } while (!line.empty());
    start = end + 1;
  }
  return lines;
}

// Keeps the MessageBoxState pointer in window data slot 0 from WM_INITDIALOG onwards. The state
// lives on InteractiveMessageBox's stack until DialogBoxIndirect returns.
intptr_t MessageBoxProc(HWND dialog, uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowData(dialog, 0, lParam);
    const auto* state = reinterpret_cast<const MessageBoxState*>(lParam);
    CenterOnScreen(dialog);
    SendMessage(dialog, DM_SETDEFID, static_cast<WPARAM>(state->defaultId));
    SetFocus(GetDlgItem(dialog, state->defaultId));
    return 0;
  }
  if (message != WM_COMMAND) return 0;
  const auto* state = reinterpret_cast<const MessageBoxState*>(GetWindowData(dialog, 0));
  const int id = LOWORD(wParam);
  // IDCANCEL also arrives from Esc or the close box when there is no Cancel button.
  if (id == IDCANCEL && GetDlgItem(dialog, IDCANCEL) == nullptr) {
    // Esc or the close box: an OK box closes with OK; a Yes/No box needs an answer.
    if ((state->type & MB_TYPEMASK) == MB_OK) EndDialog(dialog, IDOK);
    return 1;
  }
  // Only ids of buttons that exist in this box end the dialog.
  if (GetDlgItem(dialog, id) != nullptr) EndDialog(dialog, id);
  return 1;
}

int InteractiveMessageBox(Window* owner, const std::u16string& text, const std::u16string& caption, uint32_t type) {
  std::vector<std::pair<int, std::u16string>> buttons;
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: buttons = {{IDOK, u"OK"}, {IDCANCEL, u"キャンセル"}}; break;
    case MB_YESNO: buttons = {{IDYES, u"はい(&Y)"}, {IDNO, u"いいえ(&N)"}}; break;
    case MB_YESNOCANCEL: buttons = {{IDYES, u"はい(&Y)"}, {IDNO, u"いいえ(&N)"}, {IDCANCEL, u"キャンセル"}}; break;
    default: buttons = {{IDOK, u"OK"}}; break;
  }
  // Allows at least 20 columns even on a narrow screen; the text is wrapped 4 cells narrower.
  const int maxColumns = std::max(20, ScreenColumns() - 2);
  const std::vector<std::u16string> lines = WrapLines(text, maxColumns - 4);
  int buttonColumns = 0;
  std::vector<int> widths;
  for (const auto& button : buttons) {
    // Each button is at least 8 cells, or its label plus 2, with a 2-cell gap counted after each.
    widths.push_back(std::max(8, TextCells(button.second) + 2));
    buttonColumns += widths.back() + 2;
  }
  // The width is the largest of the button row, the caption plus 2 and any line plus 4, capped at
  // `maxColumns`.
  int columns = std::max(buttonColumns, TextCells(caption) + 2);
  for (const auto& line : lines) columns = std::max(columns, TextCells(line) + 4);
  columns = std::min(columns, maxColumns);
  // Row 0 is blank, the text starts at row 1, one blank row follows it, and the buttons take the
  // last row.
  const int rows = static_cast<int>(lines.size()) + 3;

  DialogTemplate box{0, caption, 0, 0, columns * kUnitsPerColumn, rows * kUnitsPerRow, WS_CAPTION | WS_SYSMENU, {}};
  for (size_t i = 0; i < lines.size(); ++i) {
    box.controls.push_back(Control(WC_STATIC, lines[i], -1, 2, 1 + static_cast<int>(i), columns - 4, 1, SS_LEFT));
  }
  // Uses the MB_DEFBUTTON bits, clamped to the last button. MB_DEFBUTTON2 gives index 1; a larger
  // value on a two-button box also gives 1.
  const size_t defaultIndex = std::min(buttons.size() - 1, static_cast<size_t>((type >> 8) & 0xF));
  // Centers the button row, moved one column right.
  int column = std::max(0, (columns - buttonColumns) / 2) + 1;
  for (size_t i = 0; i < buttons.size(); ++i) {
    const uint32_t style = uint32_t{i == defaultIndex ? uint32_t{BS_DEFPUSHBUTTON} : uint32_t{BS_PUSHBUTTON}} | WS_TABSTOP |
                           (i == 0 ? uint32_t{WS_GROUP} : 0u);
    box.controls.push_back(Control(WC_BUTTON, buttons[i].second, buttons[i].first, column, rows - 1, widths[i], 1, style));
    column += widths[i] + 2;
  }
  MessageBoxState state{type, buttons[defaultIndex].first};
  const intptr_t result = DialogBoxIndirect(box, LiveWindow(owner), MessageBoxProc, reinterpret_cast<LPARAM>(&state));
  // A negative result, from a dialog that failed, is returned as 0.
  return result < 0 ? 0 : static_cast<int>(result);
}

// ---- File dialogs -----------------------------------------------------------------------------

enum : int { kIdFolder = 1091, kIdList = 1120, kIdName = 1152, kIdFilter = 1136 };
enum : uint32_t { OFN_PATHMUSTEXIST = 0x800, OFN_FILEMUSTEXIST = 0x1000 };

// `request` is the caller's and receives the chosen path on OK. `pattern` may come from a filter
// or from a typed wildcard. `entries` matches the list box row for row, so a list index is also an
// index into it.
struct FileDialogState {
  FileDialogRequest* request = nullptr;
  bool save = false;
  size_t filter = 0;  // the request's filter in use
  std::u16string folder;
  std::u16string pattern;
  std::vector<std::pair<std::u16string, bool>> entries;  // name, is a folder
};

// Only ASCII letters are folded; other characters must match exactly.
char16_t LowerAscii(char16_t ch) { return (ch >= u'A' && ch <= u'Z') ? static_cast<char16_t>(ch + 32) : ch; }

// A recursive match where '*' tries every remaining suffix and '?' takes any one character. For
// example, "*.txt" against "A.TXT": the '*' skips "A", then ".txt" matches ".TXT" with case
// folded.
bool MatchOne(std::u16string_view pattern, std::u16string_view name) {
  if (pattern.empty()) return name.empty();
  if (pattern[0] == u'*') {
    for (size_t skip = 0; skip <= name.size(); ++skip) {
      if (MatchOne(pattern.substr(1), name.substr(skip))) return true;
    }
    return false;
  }
  if (name.empty()) return false;
  if (pattern[0] != u'?' && LowerAscii(pattern[0]) != LowerAscii(name[0])) return false;
  return MatchOne(pattern.substr(1), name.substr(1));
}

// Patterns such as "*.TXT" or "*.txt;*.log", without regard to ASCII case; "*.*" takes every name.
bool MatchesPattern(const std::u16string& patterns, const std::u16string& name) {
  // The `<=` means an empty pattern string is still tried once; an empty pattern matches only an
  // empty name. For example, "*.txt;*.log" is tried as "*.txt", then "*.log".
  size_t start = 0;
  while (start <= patterns.size()) {
    size_t end = patterns.find(u';', start);
    if (end == std::u16string::npos) end = patterns.size();
    const std::u16string_view one(patterns.data() + start, end - start);
    if (one == u"*.*" || MatchOne(one, name)) return true;
    start = end + 1;
  }
  return false;
}

// "/a/b" gives "/a", "/a" gives "/", and a name without '/' gives an empty string.
std::u16string ParentFolder(const std::u16string& path) {
  const size_t slash = path.find_last_of(u'/');
  if (slash == std::u16string::npos) return {};
  return slash == 0 ? u"/" : path.substr(0, slash);
}

// An absolute name replaces the folder; a folder that is empty or ends in '/' gets no extra
// separator.
std::u16string JoinPath(const std::u16string& folder, const std::u16string& name) {
  if (!name.empty() && name[0] == u'/') return name;
  if (folder.empty() || folder.back() == u'/') return folder + name;
  return folder + u"/" + name;
}

bool IsFolder(const std::u16string& path) {
  std::error_code error;
  // An empty path, or any error while checking, counts as not a folder.
  return !path.empty() && std::filesystem::is_directory(PathToUtf8(path), error);
}

// Adds the extension only when the last path part has no dot. With "txt", "/d/x" becomes
// "/d/x.txt"; "/d.v/x" is extended too, because its dot comes before the slash; "/d/x.log" stays
// as it is.
std::u16string WithDefaultExtension(const std::u16string& path, const std::u16string& extension) {
  if (extension.empty()) return path;
  const size_t slash = path.find_last_of(u'/');
  const size_t dot = path.find_last_of(u'.');
  if (dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash)) return path;
  return path + u"." + extension;
}

// Rebuilds `entries` and the list together: ".." first except at "/", then the folders, which the
// pattern does not filter, then the matching files. Each group is sorted by code unit, and folders
// are shown with a trailing '/'. Listing stops at the first error, so an unreadable folder gives a
// short or empty list.
void FillList(HWND dialog, FileDialogState* state) {
  state->entries.clear();
  std::vector<std::u16string> folders;
  std::vector<std::u16string> files;
  std::error_code error;
  for (std::filesystem::directory_iterator it(PathToUtf8(state->folder), error), end; !error && it != end;
       it.increment(error)) {
    const std::u16string name = PathFromUtf8(it->path().filename().string());
    std::error_code kindError;
    // An entry whose kind cannot be read is treated as a file.
    if (it->is_directory(kindError)) {
      folders.push_back(name);
    } else if (MatchesPattern(state->pattern, name)) {
      files.push_back(name);
    }
  }
  std::sort(folders.begin(), folders.end());
  std::sort(files.begin(), files.end());
  if (state->folder != u"/") state->entries.emplace_back(u"..", true);
  for (const auto& name : folders) state->entries.emplace_back(name, true);
  for (const auto& name : files) state->entries.emplace_back(name, false);
  SendDlgItemMessage(dialog, kIdList, LB_RESETCONTENT);
  for (const auto& [name, folder] : state->entries) {
    const std::u16string shown = folder ? name + u"/" : name;
    SendDlgItemMessage(dialog, kIdList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
  }
  SetDlgItemText(dialog, kIdFolder, state->folder);
}

// ".." goes to the parent; any other name is joined, and an absolute path replaces the folder. An
// empty result becomes "/", and a trailing '/' is removed except on "/" itself.
void EnterFolder(HWND dialog, FileDialogState* state, const std::u16string& name) {
  std::u16string folder = name == u".." ? ParentFolder(state->folder) : JoinPath(state->folder, name);
  if (folder.empty()) folder = u"/";
  if (folder.size() > 1 && folder.back() == u'/') folder.pop_back();
  state->folder = folder;
  FillList(dialog, state);
}

std::u16string FilterCaption(const FileDialogState& state) {
  const auto& filters = state.request->filters;
  // When `filter` is out of range, as with no filters, the raw pattern is shown.
  if (state.filter >= filters.size()) return u"種類: " + state.pattern;
  return u"種類: " + filters[state.filter].first + u" (" + filters[state.filter].second + u")";
}

// Checked in order: a wildcard becomes the new filter, a folder is entered, and anything else is a
// file path that gets the default extension and is checked before the dialog ends.
void Accept(HWND dialog, FileDialogState* state) {
  std::u16string name = GetDlgItemText(dialog, kIdName);
  if (name.empty()) return;
  if (name.find_first_of(u"*?") != std::u16string::npos) {
    state->pattern = name;  // a typed wildcard becomes the filter
    SetDlgItemText(dialog, kIdName, u"");
    FillList(dialog, state);
    return;
  }
  std::u16string path = JoinPath(state->folder, name);
  if (IsFolder(path)) {
    SetDlgItemText(dialog, kIdName, u"");
    EnterFolder(dialog, state, path);
    return;
  }
  path = WithDefaultExtension(path, state->request->defaultExtension);
  // The folder must exist for both open and save; the file must exist only when opening with
  // OFN_FILEMUSTEXIST.
  const bool folderMissing = !IsFolder(ParentFolder(path));
  const bool fileMissing = !state->save && (state->request->flags & OFN_FILEMUSTEXIST) != 0 && !PathExists(path);
  if (folderMissing || fileMissing) {
    // The dialog stays open after the message, so the user can correct the name.
    ShowMessageBox(dialog, path + (folderMissing ? u"\nフォルダが見つかりません。" : u"\nファイルが見つかりません。"),
                   GetWindowText(dialog), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  state->request->fileName = path;
  EndDialog(dialog, IDOK);
}

intptr_t FileDialogProc(HWND dialog, uint32_t message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowData(dialog, 0, lParam);
    auto* state = reinterpret_cast<FileDialogState*>(lParam);
    CenterOnScreen(dialog);
    FillList(dialog, state);
    const std::u16string& initial = state->request->fileName;
    const size_t slash = initial.find_last_of(u'/');
    // Only the file part of the initial name goes into the edit box.
    SetDlgItemText(dialog, kIdName, slash == std::u16string::npos ? initial : initial.substr(slash + 1));
    SetFocus(GetDlgItem(dialog, kIdName));
    // Selects the whole name, so typing replaces it.
    SendDlgItemMessage(dialog, kIdName, EM_SETSEL, 0, -1);
    return 0;
  }
  if (message != WM_COMMAND) return 0;
  auto* state = reinterpret_cast<FileDialogState*>(GetWindowData(dialog, 0));
  const int id = LOWORD(wParam);
  const int code = HIWORD(wParam);
  // Returns the entry under the list's selection, or null when nothing is selected or the index is
  // past `entries`.
  const auto selected = [&]() -> const std::pair<std::u16string, bool>* {
    const LRESULT index = SendDlgItemMessage(dialog, kIdList, LB_GETCURSEL);
    if (index < 0 || static_cast<size_t>(index) >= state->entries.size()) return nullptr;
    return &state->entries[static_cast<size_t>(index)];
  };
  if (id == kIdList && code == LBN_SELCHANGE) {
    // Selecting a file copies its name into the edit box; selecting a folder leaves the box alone.
    if (const auto* entry = selected(); entry != nullptr && !entry->second) SetDlgItemText(dialog, kIdName, entry->first);
  } else if (id == kIdList && code == LBN_DBLCLK) {
    if (const auto* entry = selected(); entry != nullptr) {
      if (entry->second) {
        EnterFolder(dialog, state, entry->first);
      } else {
        SetDlgItemText(dialog, kIdName, entry->first);
        Accept(dialog, state);
      }
    }
  } else if (id == IDOK) {
    const auto* entry = selected();
    // Enter while the list has the focus on a folder opens that folder instead of accepting the
    // typed name.
    if (GetFocus() == GetDlgItem(dialog, kIdList) && entry != nullptr && entry->second) {
      EnterFolder(dialog, state, entry->first);
    } else {
      Accept(dialog, state);
    }
  } else if (id == kIdFilter && code == BN_CLICKED && !state->request->filters.empty()) {
    // Each press moves to the next kind of file ("All Files" among them), as a short list would.
    state->filter = (state->filter + 1) % state->request->filters.size();
    // Wraps around: with 3 filters, index 2 goes back to 0. Any typed pattern is replaced.
    state->pattern = state->request->filters[state->filter].second;
    SetDlgItemText(dialog, kIdFilter, FilterCaption(*state));
    FillList(dialog, state);
  } else if (id == IDCANCEL) {
    EndDialog(dialog, IDCANCEL);
  }
  // Every command is reported as handled.
  return 1;
}

bool InteractiveFileDialog(FileDialogRequest* request, bool save) {
  FileDialogState state;
  state.request = request;
  state.save = save;
  // `filterIndex` counts from 1, and values below 1 are treated as 1. An index past the filters
  // falls back to "*.*".
  state.filter = static_cast<size_t>(std::max(1, request->filterIndex) - 1);
  state.pattern = state.filter < request->filters.size() ? request->filters[state.filter].second : u"*.*";
  // Starts in the initial file's folder if it exists, otherwise in the current directory, and
  // falls back to "/" if that cannot be read.
  const std::u16string initialFolder = ParentFolder(request->fileName);
  if (IsFolder(initialFolder)) {
    state.folder = initialFolder;
  } else {
    std::error_code error;
    state.folder = PathFromUtf8(std::filesystem::current_path(error).string());
    if (error) state.folder = u"/";
  }
  // The dialog is 20 to 60 columns wide and 6 to 16 rows tall, and 2 smaller than the screen where
  // that fits.
  const int columns = std::min(std::max(20, ScreenColumns() - 2), 60);
  const int rows = std::min(std::max(6, ScreenRows() - 2), 16);
  DialogTemplate box{0, save ? u"名前を付けて保存" : u"開く", 0, 0, columns * kUnitsPerColumn, rows * kUnitsPerRow,
                     WS_CAPTION | WS_SYSMENU, {}};
  // From the top: the folder line, the list filling the middle, the name row, and a bottom row
  // with the filter button left and OK and Cancel right.
  box.controls = {
      Control(WC_STATIC, u"", kIdFolder, 0, 0, columns, 1, SS_LEFT),
      Control(WC_LISTBOX, u"", kIdList, 0, 1, columns, rows - 3, uint32_t{LBS_NOTIFY} | WS_TABSTOP | WS_VSCROLL | WS_GROUP),
      Control(WC_STATIC, u"ファイル名:", -1, 0, rows - 2, 11, 1, SS_LEFT),
      Control(WC_EDIT, u"", kIdName, 11, rows - 2, columns - 11, 1, uint32_t{ES_AUTOHSCROLL} | WS_TABSTOP | WS_GROUP),
      Control(WC_BUTTON, FilterCaption(state), kIdFilter, 0, rows - 1, std::max(8, columns - 24), 1,
              uint32_t{BS_PUSHBUTTON} | WS_TABSTOP | WS_GROUP),
      Control(WC_BUTTON, save ? u"保存" : u"開く", IDOK, columns - 23, rows - 1, 10, 1,
              uint32_t{BS_DEFPUSHBUTTON} | WS_TABSTOP | WS_GROUP),
      Control(WC_BUTTON, u"キャンセル", IDCANCEL, columns - 12, rows - 1, 12, 1, uint32_t{BS_PUSHBUTTON} | WS_TABSTOP),
  };
  // True only on IDOK, which Accept sends after writing `request->fileName`.
  return DialogBoxIndirect(box, request->owner, FileDialogProc, reinterpret_cast<LPARAM>(&state)) == IDOK;
}

// Every request is recorded first, in either mode. Without interactive dialogs, the next queued
// answer is used; an empty queue or an empty answer counts as Cancel, and any other answer gets
// the default extension.
bool FileDialog(FileDialogRequest* request, bool save) {
  if (request == nullptr) return false;
  CommonDialogState& common = State();
  common.recorded.push_back(*request);
  if (common.interactive) return InteractiveFileDialog(request, save);
  if (common.fileAnswers.empty()) return false;
  const std::u16string answer = common.fileAnswers.front();
  common.fileAnswers.pop_front();
  if (answer.empty()) return false;
  request->fileName = WithDefaultExtension(answer, request->defaultExtension);
  return true;
}

}  // namespace

bool GetOpenFileName(FileDialogRequest* request) { return FileDialog(request, false); }
bool GetSaveFileName(FileDialogRequest* request) { return FileDialog(request, true); }

void QueueFileDialogAnswer(const std::u16string& path) { State().fileAnswers.push_back(path); }
const std::vector<FileDialogRequest>& RecordedFileDialogs() { return State().recorded; }

// Clears both the recorded requests and any unused answers.
void ClearRecordedFileDialogs() {
  State().recorded.clear();
  State().fileAnswers.clear();
}

// Also swaps the message box presenter; switching off installs an empty presenter.
void SetInteractiveDialogs(bool interactive) {
  State().interactive = interactive;
  SetMessageBoxPresenter(interactive ? MessageBoxPresenter(InteractiveMessageBox) : MessageBoxPresenter());
}

bool InteractiveDialogs() { return State().interactive; }

// Returns to queued answers with nothing queued or recorded.
void ResetCommonDialogs() {
  if (State().interactive) SetInteractiveDialogs(false);
  ClearRecordedFileDialogs();
}

}  // namespace zelb
