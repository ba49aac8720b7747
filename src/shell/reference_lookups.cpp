#include "shell/reference_lookups.h"

#include "platform/message_box.h"

namespace zelb {

std::u16string LookupPlaceName(const std::u16string&) { return {}; }

bool LookupJaall(const char*, JaallResult*) { return false; }

void OpenQthSelection(HWND dialog, const std::u16string&) {
  ShowMessageBox(dialog, u"「選択:ＱＴＨ」はまだ使えません (not yet)", u"ZelbCE", MB_OK);
}

}  // namespace zelb
