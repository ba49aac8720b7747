// The loaded JCC/JCG master list. The master-file loader fills it; the settings only need to
// know which file it came from.
#pragma once
#include <string>

namespace zelb {

struct MasterTable {
  std::u16string path;  // the master file as it was opened
};

}  // namespace zelb
