/*
 * Lists the files the settings name or imply, each with its Japanese description, and reads those
 * names from the program's registry key. Derived index and cache names are added only beside a
 * file that is named, and Add skips unset names.
 */
#include "storage/settings_files.h"

#include "platform/files.h"
#include "platform/registry.h"
#include "text/convert.h"

namespace zelb {
namespace {

constexpr size_t kLongestName = 255;

void Add(std::vector<ProtectedFile>* files, const std::u16string& path, const char16_t* what) {
  if (!path.empty()) files->push_back({path, what});
}

// A name value as the program takes it at start; empty when it is not set.
std::u16string ReadName(HKEY key, const char16_t* name) {
  char16_t buffer[kLongestName + 1];
  // The size offered is in bytes and one character short of the buffer; afterwards `bytes` is
  // taken as the value's length.
  uint32_t bytes = static_cast<uint32_t>(kLongestName * sizeof(char16_t));
  if (RegQueryString(key, name, buffer, &bytes) != ERROR_SUCCESS) return {};
  std::u16string value(buffer, bytes / sizeof(char16_t));
  // A value whose length covers its terminator, or any text after it, is cut at the first NUL.
  if (const size_t nul = value.find(u'\0'); nul != std::u16string::npos) value.resize(nul);
  return value.empty() || value[0] == u' ' ? std::u16string() : value;
}

}  // namespace

std::vector<ProtectedFile> FilesOfSettings(const SettingsFileNames& names) {
  std::vector<ProtectedFile> files;
  Add(&files, names.baseLog, u"ベースログ（BakFile）");
  if (!names.baseLog.empty()) {
    Add(&files, ReplaceExtensionOf(names.baseLog, u"ZBI"), u"ベースログのインデクスファイル（*.ZBI）");
  }
  Add(&files, names.addLog, u"追加ログ");
  if (!names.addLog.empty()) {
    // The add log keeps no index, but its name's *.ZBI may be the base log's or be taken for one.
    Add(&files, ReplaceExtensionOf(names.addLog, u"ZBI"), u"追加ログの名前のインデクスファイル（*.ZBI）");
  }
  Add(&files, names.master, u"マスターファイル（MstFile）");
  if (!names.master.empty()) {
    Add(&files, ReplaceExtensionOf(names.master, u"ZBM"), u"マスターファイルのキャッシュ（*.ZBM）");
  }
  Add(&files, names.jaall, u"JAALLファイル（JaAll）");
  Add(&files, names.contest, u"コンテストファイル（Contest）");
  Add(&files, names.defaults, u"既定値ファイル（DefFile）");
  Add(&files, names.settingsFile, u"設定ファイル（registry.reg）");
  return files;
}

uint32_t ReadSettingsFileNames(SettingsFileNames* names) {
  *names = SettingsFileNames{};
  // The settings file is named before the key is opened, so it is listed even when the key is
  // missing or cannot be opened.
  names->settingsFile = PathFromUtf8(RegistryFilePath());
  RegKeyHolder holder;
  const WinError opened = RegOpenKey(kSettingsKey, &holder.key);
  // A missing key or path means no settings have been saved yet: every other name stays empty and
  // the call succeeds.
  if (opened == ERROR_FILE_NOT_FOUND || opened == ERROR_PATH_NOT_FOUND) {
    holder.key = nullptr;
    return ERROR_SUCCESS;  // no settings yet: nothing they name
  }
  if (opened != ERROR_SUCCESS) {
    holder.key = nullptr;
    return opened;
  }
  names->baseLog = ReadName(holder.key, u"BakFile");
  names->defaults = ReadName(holder.key, u"DefFile");
  names->master = ReadName(holder.key, u"MstFile");
  names->contest = ReadName(holder.key, u"Contest");
  names->jaall = ReadName(holder.key, u"JaAll");
  return ERROR_SUCCESS;
}

}  // namespace zelb
