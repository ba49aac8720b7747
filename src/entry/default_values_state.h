// What default_values.cpp (the lists) and default_values_file.cpp (the file) share.
#pragma once
#include <string>
#include <string_view>

#include "entry/default_values_format.h"

namespace zelb {

struct DefaultValueState {
  DefaultValueLists lists;
  DefaultValueLists snapshot;
  bool hasSnapshot = false;
  std::u16string fileName;
  bool fileMayBeReplaced = false;  // invariant (1) of default_values.h
  bool snapshotFileMayBeReplaced = false;
};

DefaultValueState& DefaultValues();

// Puts a copy of `text` before `position`: 0, or -1 after message 1 when memory runs out.
[[nodiscard]] int InsertDefaultValue(DefaultValueList* list, DefaultValueList::iterator position,
                                     std::u16string_view text);

}  // namespace zelb
