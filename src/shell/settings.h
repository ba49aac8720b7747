// The one settings record: options, remembered file names, list layout and the program's
// shared run-time objects, loaded from and saved to the registry key Software\mirvan\ZelbCE.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "entry/entry_fields.h"
#include "storage/qso_record.h"
#include "storage/settings_files.h"

namespace zelb {

struct LogFile;
struct MasterTable;
struct JaallDirectory;
struct Window;

// WinFlag
inline constexpr uint32_t WF_MENU_HIDDEN = 0x00000001;
inline constexpr uint32_t WF_DUP_CHECK = 0x00000002;
inline constexpr uint32_t WF_LOG_SEARCH = 0x00000004;
inline constexpr uint32_t WF_USE_INDEX = 0x00000008;
inline constexpr uint32_t WF_INDEX_CACHE = 0x00000010;
inline constexpr uint32_t WF_AUTO_IME = 0x00000020;
inline constexpr uint32_t WF_CONFIRM_UPDATE = 0x00000040;
inline constexpr uint32_t WF_COPY_LOG_INFO = 0x00000080;
inline constexpr uint32_t WF_SUFFIX_KEYS = 0x00000100;
inline constexpr uint32_t WF_SHOW_WC = 0x00000200;
inline constexpr uint32_t WF_TO_HALFWIDTH = 0x00000400;
inline constexpr uint32_t WF_SINGLE_INSTANCE = 0x00000800;
inline constexpr uint32_t WF_SET_TIME = 0x00001000;
inline constexpr uint32_t WF_NO_MOVE_LAST = 0x00002000;
inline constexpr uint32_t WF_QTH_KEY_DIALOG = 0x00004000;
inline constexpr uint32_t WF_BASE_LOG_UPDATE = 0x00010000;
inline constexpr uint32_t WF_ROW_CACHE = 0x00020000;
inline constexpr uint32_t WF_DESCENDING = 0x00040000;
inline constexpr uint32_t WF_DX_UTC = 0x00080000;
inline constexpr uint32_t WF_PORTRAIT = 0x00100000;
inline constexpr uint32_t WF_COMPACT_SEARCH = 0x00200000;
inline constexpr uint32_t WF_WC_ASK_SOURCE = 0x00400000;
inline constexpr uint32_t WF_FIRST_JAALL = 0x01000000;
inline constexpr uint32_t kDefaultWinFlag = 0x00011EFE;

// TmpFlag
inline constexpr uint32_t TF_SEARCH_CONTINUE = 0x1;
inline constexpr uint32_t TF_FIRST_CLEAR = 0x2;
inline constexpr uint32_t TF_ALWAYS_COPY = 0x4;

// ClrFlag holds a FieldMask: the CF_ bits of entry/entry_fields.h.

// LogFlag of an entry slot
inline constexpr uint32_t LF_OPEN_AT_START = 0x00000001;
inline constexpr uint32_t LF_KEEP_POSITION = 0x00000002;
inline constexpr uint32_t LF_LAYOUT_MASK = 0xF0000000;
inline constexpr uint32_t LAYOUT_SMALL = 0x00000000;
inline constexpr uint32_t LAYOUT_MEDIUM = 0x10000000;
inline constexpr uint32_t LAYOUT_POCKETPOSTPET = 0xE0000000;
inline constexpr uint32_t LAYOUT_PSPC = 0xF0000000;

inline constexpr int kQthColumnCount = 17;
inline constexpr int kEntrySlotCount = 4;  // slots 1-3 persisted, slot 4 for record dialogs
inline constexpr uint32_t kNoQthPosition = 0xFFFFFFFF;
inline constexpr size_t kMaxNameChars = 255;  // longest file name a name value may hold

struct ColumnLayout {
  int8_t position = 0;  // 0 hidden, else 1..16
  int16_t width = 0;    // pixels
};

struct EntrySlot {
  uint32_t LogFlag = 0;
  int32_t LogLocX = 0;
  int32_t LogLocY = 0;
};

struct Settings {
  uint32_t Version = 0;
  int32_t ClientWidth = 0;
  int32_t ClientHeight = 0;
  int32_t CommandBarHeight = 0;
  uint32_t WinFlag = 0;
  uint32_t TmpFlag = 0;
  uint32_t DbgFlag = 0;
  uint32_t ClrFlag = 0;
  uint32_t DefPage = 0;
  int32_t RowCache = 0;
  uint32_t QTHxy = 0;
  uint32_t QTHwh = 0;
  std::array<uint32_t, kQthColumnCount> QTHiw{};
  Window* SearchDialog = nullptr;
  // The "DefFile" value is the default-values file's name, held with its lists
  // (DefaultsFileName, entry/default_values.h); the file itself is open only while it is read
  // or written.
  std::u16string PreviousDefFile;  // owned copy while the settings dialog is open
  std::u16string MstFile;
  std::u16string Contest;
  std::u16string JaAll;
  LogFile* BaseLog = nullptr;
  LogFile* AddLog = nullptr;
  MasterTable* Master = nullptr;
  JaallDirectory* JaAllDirectory = nullptr;
  std::array<ColumnLayout, COLUMN_COUNT> Columns{};
  std::array<EntrySlot, kEntrySlotCount> EntrySlots{};
  uint32_t ShownColumnCount = 0;
  std::array<uint8_t, COLUMN_COUNT> ColumnOrder{};
  char DeletedMark = 0;
};

// The process-wide record; created zero-filled on first use.
Settings& GetSettings();
// Drops the record (closing nothing) so that tests start from a fresh one.
void ResetSettingsForTests();

[[nodiscard]] int LoadSettings();
[[nodiscard]] int SaveSettings();
// The exit writes the layout last: a failure is told and ends there.
int SaveLayout();

// Copies the options the storage layer works with (row cache, index buffers, write caching,
// suffix keys); called after loading and after the settings dialog.
void ApplyStorageOptions(const Settings& settings);
// Recomputes ShownColumnCount and ColumnOrder from Columns.
void RebuildColumnOrder(Settings& settings);
// The path of the loaded master file, or empty; the master-file code fills it in.
std::u16string LoadedMasterPath(const Settings& settings);

}  // namespace zelb
