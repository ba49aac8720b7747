#include "shell/rig_follow.h"

#include "entry/entry_fields.h"
#include "platform/registry.h"
#include "platform/ui/dialog.h"
#include "platform/unicode.h"
#include "rig/rig_notation.h"
#include "rig/rig_poller.h"
#include "shell/entry_dialog.h"
#include "shell/entry_dialogs.h"
#include "shell/settings.h"

namespace zelb {
namespace {

constexpr int kFreqField = 7;
constexpr int kModeField = 8;

struct RigFollow {
  RigSettings settings;
  bool connectedShown = false;  // the state the titles show
};

RigFollow g_follow;

// "RigModel" (DWORD, absent: 0, no rig) and "RigPort" (text, absent or blank: hamlib's default
// port of the model). They are read only: a user sets them in the registry file.
RigSettings ReadRigSettings() {
  RigSettings settings;
  RegKeyHolder holder;
  if (RegOpenKey(kSettingsKey, &holder.key) != ERROR_SUCCESS) {
    holder.key = nullptr;
    return settings;
  }
  uint32_t model = 0;
  if (RegQueryDword(holder.key, u"RigModel", &model) == ERROR_SUCCESS) settings.model = model;
  char16_t port[kMaxNameChars];
  uint32_t bytes = sizeof port;
  if (RegQueryString(holder.key, u"RigPort", port, &bytes) == ERROR_SUCCESS) {
    std::u16string text(port, bytes / sizeof(char16_t));
    const size_t end = text.find_last_not_of(u' ');
    text.resize(end == std::u16string::npos ? 0 : end + 1);
    settings.port = EncodeUtf8Escaped(text);
  }
  return settings;
}

bool Follows(const EntryDialogInfo& entry) {
  return g_follow.settings.model != 0 && entry.kind == ENTRY_NEW && EntrySettingsSlot(entry) < kEntrySlotCount - 1;
}

// The radio's text, unless it has none or the operator is typing in that field.
void SetFromRig(HWND dialog, int fieldNumber, const std::u16string& text) {
  if (text.empty()) return;
  const EntryField* field = EntryFieldByNumber(fieldNumber);
  if (field == nullptr || GetFocus() == GetDlgItem(dialog, field->control)) return;
  if (EntryFieldText(dialog, fieldNumber) != text) SetEntryField(dialog, fieldNumber, text);
}

}  // namespace

void StartRigFollow(HWND mainWindow) {
  g_follow = {};
  g_follow.settings = ReadRigSettings();
  if (g_follow.settings.model == 0) return;
  // A worker that cannot start leaves the rig "off" in the titles; the program goes on.
  (void)StartRigPoller(g_follow.settings, mainWindow, WM_RIG_CHANGED);
}

void StopRigFollow() { StopRigPoller(); }

void OnRigChanged() {
  const bool connected = LatestRigState().connected;
  const bool titlesChange = connected != g_follow.connectedShown;
  g_follow.connectedShown = connected;
  for (EntryDialogInfo* entry = FirstEntryDialog(); entry != nullptr; entry = entry->next) {
    if (!Follows(*entry)) continue;
    if (titlesChange) RefreshEntryTitle(entry->window);
    FollowRigInDialog(entry);
  }
}

void FollowRigInDialog(EntryDialogInfo* entry) {
  if (entry == nullptr || !Follows(*entry)) return;
  const RigState state = LatestRigState();
  if (!state.connected) return;
  SetFromRig(entry->window, kFreqField, FreqTextOfHertz(state.hertz));
  SetFromRig(entry->window, kModeField, ModeTextOfRigMode(state.mode));
}

std::u16string RigTitleMark(const EntryDialogInfo& entry) {
  return Follows(entry) && !g_follow.connectedShown ? kRigOffMark : u"";
}

}  // namespace zelb
