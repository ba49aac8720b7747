// The contest dialog's search of the base log: a whole call greets the station, a part of one
// lists the calls that hold it on the SEARCH buttons.
#include <algorithm>
#include <cstring>
#include <string>

#include "contest/contest_actions.h"
#include "platform/ui/controls.h"
#include "resources/resources.h"
#include "shell/contest_state.h"
#include "shell/entry_dialog.h"
#include "shell/settings.h"
#include "storage/callsign_index.h"
#include "storage/index_file.h"
#include "storage/log_file.h"
#include "text/callsign_key.h"
#include "text/convert.h"

namespace zelb {
namespace {

constexpr size_t kExactLength = 6;
constexpr const char16_t* kFirstQso = u" First QSO";

bool IndexUsable(LogFile* base) { return (GetSettings().WinFlag & WF_USE_INDEX) != 0 && HasIndex(base); }

std::u16string CallOf(const QsoRecord& record) { return FieldToWide(record.bytes + FIELD_CALL.offset, FIELD_CALL.width); }

// A call in the base log only: the title says so, unless the add log holds it already.
void TellFirstQso(HWND dialog, const char* call, bool checkAddLog) {
  if (checkAddLog && (GetSettings().WinFlag & WF_DUP_CHECK) && CheckDuplicateTitle(dialog, call) != 0) return;
  SetWindowText(dialog, kFirstQso);
}

void GreetStation(HWND dialog, ContestState* state, const char* call, const QsoRecord& record) {
  if (!(GetSettings().WinFlag & WF_DUP_CHECK) || CheckDuplicateTitle(dialog, call) == 0) {
    SetWindowText(dialog, u" " + FieldToWide(record.bytes + FIELD_NAME.offset, FIELD_NAME.width) + u" さん");
  }
  PutFoundCall(state, CallOf(record));
  RefreshContestDialog(dialog, state->definition.get());
  if (state->flags & CONTEST_FILL_CODE) {
    SetDlgItemText(dialog, IDC_CONTEST_ECD1, FieldToWide(record.bytes + FIELD_CODE.offset, FIELD_CODE.width));
  }
}

void SearchExact(HWND dialog, ContestState* state, LogFile* base, const char* call) {
  QsoRecord record;
  if (IndexUsable(base)) {
    RowList* found = FindCallSign(base, call);
    const bool read = found != nullptr && GetRecord(base, static_cast<uint32_t>(found->rows[0]), &record) == 0;
    const bool hit = found != nullptr;
    FreeRowList(found);
    if (!hit) return TellFirstQso(dialog, call, true);
    if (!read) return;
  } else if (SearchByCall(SEARCH_EXACT | SEARCH_START, call, base, &record) != 0) {
    return TellFirstQso(dialog, call, false);
  }
  GreetStation(dialog, state, call, record);
}

// The rows the index gives for a part of a call: the suffix tree for a three-letter ending
// (the only length its keys can match), else the calls that contain the text.
bool IndexedRows(LogFile* base, const char* call, RowList** rows) {
  const size_t length = std::strlen(call);
  const bool suffix = (GetSettings().WinFlag & WF_SUFFIX_KEYS) && length == 3 &&
                      std::all_of(call, call + 3, [](char c) { return c >= 'A' && c <= 'Z'; });
  if (!suffix) {
    *rows = SearchCallSigns(SEARCH_CALL_CONTAINS, base, call);
    return true;
  }
  CallSignKey packed = 0;
  if (MakeCallSignKey(call, &packed, KEY_NORMAL) != 0) {
    ReportCallSignFailure(call);
    return false;
  }
  IndexKey key;
  key.tree = TREE_SUFFIX_KEYS;
  key.key = packed;
  *rows = FindKey(base, &key);
  return true;
}

void SearchPart(HWND dialog, ContestState* state, LogFile* base, const char* call) {
  QsoRecord record;
  if (IndexUsable(base)) {
    RowList* rows = nullptr;
    if (!IndexedRows(base, call, &rows)) return;
    if (rows == nullptr) return TellFirstQso(dialog, call, false);
    bool readAll = true;
    for (const RowList* block = rows; block != nullptr && readAll; block = block->next) {
      for (uint32_t i = 0; i < block->count; ++i) {
        if (GetRecord(base, static_cast<uint32_t>(block->rows[i]), &record) != 0) {
          readAll = false;
          break;
        }
        // Suffix keys stay when their QSO is deleted.
        if (record.bytes[kMarkOffset] != MARK_DELETED) PutFoundCall(state, CallOf(record));
      }
    }
    FreeRowList(rows);
    if (!readAll) return;
  } else {
    if (SearchByCall(SEARCH_CONTAINS | SEARCH_START, call, base, &record) != 0) return TellFirstQso(dialog, call, false);
    do {
      PutFoundCall(state, CallOf(record));
    } while (SearchByCall(SEARCH_CONTAINS | SEARCH_CONTINUE, call, base, &record) == 0);
  }
  RefreshContestDialog(dialog, state->definition.get());
}

}  // namespace

void SearchContestCall(HWND dialog, ContestState* state) {
  const std::u16string typed = GetDlgItemText(dialog, IDC_CONTEST_ECAL).substr(0, kExactLength);
  if (typed.empty()) return;
  ClearFoundCalls(state);
  RefreshContestDialog(dialog, state->definition.get());
  char call[kExactLength + 1] = {};
  (void)NarrowCallSign(typed.c_str(), call, sizeof call);  // the accepted part is searched
  LogFile* base = GetSettings().BaseLog;
  if (call[0] == '\0' || base == nullptr) {
    SetWindowText(dialog, kFirstQso);
    return;
  }
  if (std::strlen(call) == kExactLength) {
    SearchExact(dialog, state, base, call);
  } else {
    SearchPart(dialog, state, base, call);
  }
}

}  // namespace zelb
