/*
 * Holds the eight default-value lists in one function-local state and changes them. Promotion
 * moves an existing entry to the head or inserts a new one there. The snapshot functions copy the
 * lists together with their fileMayBeReplaced flag, so that a cancel can swap them back. Each
 * insertion goes through InsertDefaultValue, which reports message 1 with an estimated byte count
 * when allocation fails or is injected to fail.
 */
#include "entry/default_values.h"

#include <new>

#include "diag/messages.h"
#include "entry/default_values_state.h"
#include "platform/memory.h"

namespace zelb {
namespace {

bool IsList(int list) { return list >= 0 && list < kDefaultListCount; }

// The bytes an entry asks for: the list's links, the string and its characters.
size_t EntryBytes(std::u16string_view text) {
  // This is only an estimate for message 1: two list links, the string object, and the text with
  // its terminator (a 4-character text adds 10 bytes).
  return 2 * sizeof(void*) + sizeof(std::u16string) + (text.size() + 1) * sizeof(char16_t);
}

}  // namespace

DefaultValueState& DefaultValues() {
  static DefaultValueState state;
  return state;
}

int InsertDefaultValue(DefaultValueList* list, DefaultValueList::iterator position, std::u16string_view text) {
  // An injected failure skips the emplace, so tests reach the same report as a real bad_alloc.
  if (!AllocationInjectedToFail()) {
    try {
      list->emplace(position, text);
      return 0;
    } catch (const std::bad_alloc&) {
    }
  }
  ReportMessage(MSG_NO_MEMORY, SEVERITY_ERROR, EntryBytes(text));
  return -1;
}

const DefaultValueList& GetDefaultValueList(int list) {
  static const DefaultValueList kNone;
  return IsList(list) ? DefaultValues().lists[list] : kNone;
}

const std::u16string* FirstDefaultValue(int list) {
  const DefaultValueList& values = GetDefaultValueList(list);
  return values.empty() ? nullptr : &values.front();
}

const std::u16string& DefaultsFileName() { return DefaultValues().fileName; }

int SetDefaultsFileName(std::u16string_view name) {
  DefaultValueState& state = DefaultValues();
  // The same name returns early and keeps fileMayBeReplaced; any other name clears it below.
  if (state.fileName == name) return 0;
  if (!name.empty() && AllocationInjectedToFail()) {
    ReportMessage(MSG_NO_MEMORY, SEVERITY_ERROR, (name.size() + 1) * sizeof(char16_t));
    return -1;
  }
  state.fileName.assign(name);
  // The lists are not what the new file holds.
  state.fileMayBeReplaced = false;
  return 0;
}

int PromoteDefaultValue(int list, std::u16string_view value) {
  if (!IsList(list)) return -1;
  DefaultValueList& values = DefaultValues().lists[list];
  for (auto entry = values.begin(); entry != values.end(); ++entry) {
    if (*entry == value) {
      // Splice relinks the existing entry without allocating, so promoting a value the list
      // already has cannot run out of memory.
      values.splice(values.begin(), values, entry);
      return 0;
    }
  }
  return InsertDefaultValue(&values, values.begin(), value);
}

void FreeDefaultLists() {
  for (DefaultValueList& values : DefaultValues().lists) values.clear();
}

int SnapshotDefaultLists() {
  // Any earlier snapshot is dropped first, and a failed copy discards the partial one, so
  // hasSnapshot is never true over an incomplete copy.
  DiscardDefaultSnapshot();
  DefaultValueState& state = DefaultValues();
  for (int list = 0; list < kDefaultListCount; ++list) {
    DefaultValueList& copy = state.snapshot[list];
    for (const std::u16string& value : state.lists[list]) {
      if (InsertDefaultValue(&copy, copy.end(), value) != 0) {
        DiscardDefaultSnapshot();
        return -1;
      }
    }
  }
  state.hasSnapshot = true;
  state.snapshotFileMayBeReplaced = state.fileMayBeReplaced;
  return 0;
}

void RestoreDefaultLists() {
  DefaultValueState& state = DefaultValues();
  if (!state.hasSnapshot) return;
  // Swapping hands the current lists to the snapshot slot, and DiscardDefaultSnapshot then empties
  // that slot.
  state.lists.swap(state.snapshot);
  state.fileMayBeReplaced = state.snapshotFileMayBeReplaced;
  DiscardDefaultSnapshot();
}

void DiscardDefaultSnapshot() {
  DefaultValueState& state = DefaultValues();
  for (DefaultValueList& values : state.snapshot) values.clear();
  state.hasSnapshot = false;
  state.snapshotFileMayBeReplaced = false;
}

void ResetDefaultValuesForTests() { DefaultValues() = DefaultValueState{}; }

}  // namespace zelb
