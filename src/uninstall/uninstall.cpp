/*
 * Asks through a message box first and touches nothing on No; on Yes it deletes the numbered
 * binding keys, then their parent, then the settings key. The last delete alone decides between
 * Removed and Failed, and a failure is also shown in a second box.
 */
#include "uninstall/uninstall.h"

#include <cstdio>
#include <string>

#include "platform/message_box.h"
#include "platform/registry.h"

namespace zelb {
namespace {

constexpr const char16_t* kSettingsTree = u"Software\\mirvan\\ZelbCE";
constexpr const char16_t* kCaption = u"ZelbCE Uninstall";

// Formats `number` as eight upper-case hex digits under the LogFunc key, so 26 gives
// ...\LogFunc\0000001A; a negative number would print its two's-complement bits.
std::u16string BindingKey(int number) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "%08X", number);
  std::u16string name = std::u16string(kSettingsTree) + u"\\LogFunc\\";
  for (const char* c = hex; *c != '\0'; ++c) name += static_cast<char16_t>(*c);
  return name;
}

}  // namespace

UninstallResult RunUninstall() {
  if (ShowMessageBox(nullptr, u"ZelbCEのレジストリ情報を削除しますか？", kCaption, MB_YESNO) != IDYES) {
    return UninstallResult::Declined;
  }
  // The binding keys are numbered from 1; the first number missing ends them.
  for (int number = 1; RegDeleteKey(BindingKey(number)) == ERROR_SUCCESS; ++number) {
  }
  (void)RegDeleteKey(std::u16string(kSettingsTree) + u"\\LogFunc");
  // The parent's delete result was discarded above, so a leftover binding key surfaces only here,
  // as a failed delete of the settings key.
  if (RegDeleteKey(kSettingsTree) != ERROR_SUCCESS) {
    (void)ShowMessageBox(nullptr, u"レジストリ情報の削除に失敗しました。", kCaption, MB_YESNO);
    return UninstallResult::Failed;
  }
  return UninstallResult::Removed;
}

}  // namespace zelb
