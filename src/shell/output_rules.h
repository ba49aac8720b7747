// What a menu's output may not replace: the open logs and every file the settings name, with
// a question before any other existing file is replaced (storage/output_file.h).
#pragma once
#include "storage/output_file.h"

namespace zelb {

OutputRules MenuOutputRules();

}  // namespace zelb
