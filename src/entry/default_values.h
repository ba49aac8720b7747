// The operator's default values: eight lists (frequencies, modes, remarks, reports, QSL marks),
// most recently chosen first, kept for the whole run and in the default-values file named by
// the "DefFile" setting. The head of a list fills its field when an entry dialog opens and when
// the field is cleared; the lists fill the fields' value popups and the settings dialog's
// Default page, which snapshots them when it opens and restores them on cancel.
//
// Invariant: (1) the file is written over only while the lists hold everything it said (after
// a load that took every line, or after this program wrote it), or when there is no file; a
// file that was not read whole stays as it is, so that nothing the user saved is lost.
#pragma once
#include <string>
#include <string_view>

#include "entry/default_values_format.h"

namespace zelb {

// A list's entries from head to tail (or back); an empty list for a number of no list.
const DefaultValueList& GetDefaultValueList(int list);
// The head's text: the field's default. Null when the list is empty.
const std::u16string* FirstDefaultValue(int list);
// The file the lists are kept in; empty when none is set.
const std::u16string& DefaultsFileName();

// Binds the lists to another file (the same name changes nothing; an empty one leaves none).
// 0, or -1 after message 1 when memory runs out.
[[nodiscard]] int SetDefaultsFileName(std::u16string_view name);
// Binds the lists to `name` and replaces them with what the file holds.
//  0: read (a line whose bytes are no text is left out, and said once with its line number);
//  1: there is no such file (GetLastError says 2 or 3): a file the next save makes; the lists
//     stay, and nothing is said, since only the caller knows whether the file was expected;
// -1: the file could not be read, or is no text file, or memory ran out: said once, the
//     lists stay as they were.
[[nodiscard]] int LoadDefaultsFile(const std::u16string& name);
// Writes the lists to the bound file: a new file beside it, then moved over it, so a failure
// leaves the old file whole. 0 (also when no file is bound), or -1 after a message (2 or 5, or
// 1212 when invariant (1) keeps the file).
[[nodiscard]] int SaveDefaultsFile();
// Puts `value` at the head of a list: moved there when the list has it, else a new entry.
// 0, or -1 after message 1 when memory runs out (or for a number of no list, unsaid).
[[nodiscard]] int PromoteDefaultValue(int list, std::u16string_view value);
// Empties the eight lists.
void FreeDefaultLists();
// Keeps a copy of the lists (and of whether their file may be written) for RestoreDefaultLists.
// 0, or -1 after message 1, with no snapshot then.
[[nodiscard]] int SnapshotDefaultLists();
// Puts the snapshot back in place of the lists; nothing without a snapshot.
void RestoreDefaultLists();
void DiscardDefaultSnapshot();

// Lists, snapshot and file name as at the start of a run.
void ResetDefaultValuesForTests();

}  // namespace zelb
