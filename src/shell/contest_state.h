// What one open contest dialog keeps: its contest file's definition and the calls the last
// search found, shown on the buttons that SEARCH names.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "contest/contest_definition.h"
#include "platform/ui/window.h"

namespace zelb {

inline constexpr uint32_t CONTEST_FILL_CODE = 1;  // an exact hit puts the QSO's code into ECD1
inline constexpr size_t kContestSlotChars = 6;

struct ContestState {
  uint32_t flags = CONTEST_FILL_CODE;
  std::unique_ptr<ContestDefinition> definition;
  int foundCount = 0;
  std::array<SearchSlot, kContestSlotCount> slots;
};

// Slot 0 takes the latest call; a call already shown is not shown twice; six at most.
void PutFoundCall(ContestState* state, const std::u16string& call);
void ClearFoundCalls(ContestState* state);

// FSER: the base log searched for ECAL, exactly for six characters, else for calls containing it.
void SearchContestCall(HWND dialog, ContestState* state);
// FREG: the contact built from the dialog appended to the add log (asked for when none is
// open) and synced to the disk. 0, or -1 when nothing was stored (told where it failed).
int RegisterContestQso(HWND dialog);

}  // namespace zelb
