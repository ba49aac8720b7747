#include "shell/reference_lookups.h"

#include "refdata/master_table.h"
#include "shell/settings.h"

namespace zelb {

std::u16string LookupPlaceName(const std::u16string& code) {
  std::u16string name;
  // A line that cannot be read was reported; the QTH stays as empty as for an unknown code.
  (void)LookupPlaceName(GetSettings().Master, code, &name);
  return name;
}

bool LookupJaall(const char* call, JaallResult* result) {
  // A name that could not be opened leaves no directory: such a lookup finds nothing.
  if (LookupJaall(GetSettings().JaAllDirectory, call, result) != 0) return false;
  result->qth = LookupPlaceName(result->code);
  return true;
}

}  // namespace zelb
