// zelbdemo FOLDER: makes a demo folder with a base log and a settings file pointing at it,
// so that ZELBCE_HOME=FOLDER zelbce starts on a working logbook.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "platform/files.h"
#include "platform/registry.h"
#include "programs/demo_log.h"
#include "shell/settings.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zelbdemo FOLDER\n");
    return 2;
  }
  const std::string folder = argv[1];
  if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
    std::fprintf(stderr, "zelbdemo: cannot create %s: %s\n", folder.c_str(), std::strerror(errno));
    return 1;
  }
  const std::string logPath = folder + "/BACKUP.TXT";
  const std::string bytes = zelb::demo::MakeDemoLog({.records = 3000, .seed = 7});
  if (FILE* out = std::fopen(logPath.c_str(), "wb")) {
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if (std::fclose(out) != 0 || !written) {
      std::fprintf(stderr, "zelbdemo: cannot write %s\n", logPath.c_str());
      return 1;
    }
  } else {
    std::fprintf(stderr, "zelbdemo: cannot create %s: %s\n", logPath.c_str(), std::strerror(errno));
    return 1;
  }

  // A first start writes every default; then the base log is filled in.
  zelb::SetRegistryFilePath(folder + "/registry.reg");
  if (zelb::LoadSettings() != 0) return 1;
  const std::u16string wideLog = zelb::PathFromUtf8(logPath);
  zelb::HKEY key = nullptr;
  if (zelb::RegCreateKey(zelb::kSettingsKey, &key) != zelb::ERROR_SUCCESS ||
      zelb::RegSetString(key, u"BakFile", wideLog.c_str(), static_cast<uint32_t>(wideLog.size() * 2)) !=
          zelb::ERROR_SUCCESS ||
      zelb::RegCloseKey(key) != zelb::ERROR_SUCCESS) {
    std::fprintf(stderr, "zelbdemo: cannot write %s/registry.reg\n", folder.c_str());
    return 1;
  }
  std::printf("zelbdemo: made %s (3000 QSOs) and its settings\n", logPath.c_str());
  return 0;
}
