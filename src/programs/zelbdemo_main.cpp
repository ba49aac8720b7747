// zelbdemo FOLDER: makes a demo folder with a base log, a default-values file, the JCC/JCG
// master file, a JAALL directory and a settings file pointing at them, so that
// ZELBCE_HOME=FOLDER zelbce starts on a working logbook.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "entry/default_values.h"
#include "platform/files.h"
#include "platform/registry.h"
#include "programs/demo_log.h"
#include "refdata/jaall_writer.h"
#include "refdata/master_table.h"
#include "shell/settings.h"

namespace {

// What a Japanese operator keys in most: the head of each list is the field's default.
struct DemoDefaults {
  zelb::DefaultList list;
  std::vector<std::u16string> values;  // most recent first
};

const DemoDefaults kDemoDefaults[] = {
    {zelb::DEFAULT_FREQ, {u"7", u"14", u"21", u"50", u"144", u"430", u"3.5"}},
    {zelb::DEFAULT_MODE, {u"SSB", u"CW", u"FM", u"FT8"}},
    {zelb::DEFAULT_RSTH, {u"59", u"599", u"-10"}},
    {zelb::DEFAULT_RSTM, {u"59", u"599", u"-10"}},
    {zelb::DEFAULT_QSL, {u"J", u"N", u"E"}},
    // Offered in both remarks popups, never filled in by themselves.
    {zelb::DEFAULT_REMK, {u"移動運用", u"QRP 5W", u"ﾃｽﾄ", u"QSL via bureau"}},
};

// Writes a file of the demo folder; false after saying why.
bool WriteWhole(const std::string& path, const std::string& bytes) {
  FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) {
    std::fprintf(stderr, "zelbdemo: cannot create %s: %s\n", path.c_str(), std::strerror(errno));
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  if (std::fclose(out) != 0 || !written) {
    std::fprintf(stderr, "zelbdemo: cannot write %s\n", path.c_str());
    return false;
  }
  return true;
}

// The demo's default-values file, written as the program writes it.
bool WriteDemoDefaults(const std::u16string& path) {
  for (const DemoDefaults& defaults : kDemoDefaults) {
    for (auto value = defaults.values.rbegin(); value != defaults.values.rend(); ++value) {
      if (zelb::PromoteDefaultValue(defaults.list, *value) != 0) return false;
    }
  }
  return zelb::SetDefaultsFileName(path) == 0 && zelb::SaveDefaultsFile() == 0;
}

// A file that comes with the sources (the JARL list, the contest files), copied byte for byte.
bool CopyDataFile(const char* source, const std::string& target) {
  FILE* in = std::fopen(source, "rb");
  if (in == nullptr) return false;
  std::string bytes;
  char buffer[8192];
  for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;) bytes.append(buffer, got);
  const bool read = std::ferror(in) == 0;
  std::fclose(in);
  FILE* out = std::fopen(target.c_str(), "wb");
  if (!read || out == nullptr) {
    if (out != nullptr) std::fclose(out);
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  return std::fclose(out) == 0 && written;
}

}  // namespace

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
  if (!WriteWhole(logPath, bytes)) return 1;

  // The demo's JAALL directory, built from its list as zelbjaall builds it.
  const std::string listPath = folder + "/JAALL.txt";
  const std::string jaallPath = folder + "/JAALL.ZBJ";
  const std::string listText = zelb::demo::MakeDemoJaallList({.records = 3000, .seed = 7});
  const zelb::JaallList list = zelb::ParseJaallList(listText);
  if (list.badLine != 0) {
    std::fprintf(stderr, "zelbdemo: JAALL list line %u: %s\n", list.badLine, list.reason.c_str());
    return 1;
  }
  if (!WriteWhole(listPath, listText) || !WriteWhole(jaallPath, zelb::BuildJaallDirectory(list.stations, 7))) return 1;

  const std::u16string defaultsPath = zelb::PathFromUtf8(folder + "/ZelbCE.ZBE");
  if (!WriteDemoDefaults(defaultsPath)) {
    std::fprintf(stderr, "zelbdemo: cannot write %s/ZelbCE.ZBE\n", folder.c_str());
    return 1;
  }

  const std::string masterPath = folder + "/master.txt";
  if (!CopyDataFile(ZELB_DEMO_MASTER, masterPath)) {
    std::fprintf(stderr, "zelbdemo: cannot copy %s to %s\n", ZELB_DEMO_MASTER, masterPath.c_str());
    return 1;
  }
  // Its cache built now, so that the demo's first start is as quick as any later one.
  zelb::MasterTable* master = zelb::LoadMasterFile(zelb::PathFromUtf8(masterPath));
  if (master == nullptr) return 1;
  zelb::CloseMasterFile(master);

  // Two contest files to run or to start one's own from; the first is the one Ctrl+0 opens.
  const std::string contestPath = folder + "/ALLJA1.ZBC";
  for (const char* name : {"ALLJA1.ZBC", "PREF.ZBC"}) {
    const std::string source = std::string(ZELB_DEMO_CONTESTS) + "/" + name;
    if (!CopyDataFile(source.c_str(), folder + "/" + name)) {
      std::fprintf(stderr, "zelbdemo: cannot copy %s to %s\n", source.c_str(), folder.c_str());
      return 1;
    }
  }

  // A first start writes every default; then the base log and the default values are filled in.
  zelb::SetRegistryFilePath(folder + "/registry.reg");
  if (zelb::LoadSettings() != 0) return 1;
  const std::u16string wideLog = zelb::PathFromUtf8(logPath);
  zelb::HKEY key = nullptr;
  auto setName = [&key](const char16_t* name, const std::u16string& value) {
    return zelb::RegSetString(key, name, value.c_str(), static_cast<uint32_t>(value.size() * 2)) == zelb::ERROR_SUCCESS;
  };
  if (zelb::RegCreateKey(zelb::kSettingsKey, &key) != zelb::ERROR_SUCCESS || !setName(u"BakFile", wideLog) ||
      !setName(u"DefFile", defaultsPath) || !setName(u"JaAll", zelb::PathFromUtf8(jaallPath)) ||
      !setName(u"MstFile", zelb::PathFromUtf8(masterPath)) || !setName(u"Contest", zelb::PathFromUtf8(contestPath)) ||
      zelb::RegCloseKey(key) != zelb::ERROR_SUCCESS) {
    std::fprintf(stderr, "zelbdemo: cannot write %s/registry.reg\n", folder.c_str());
    return 1;
  }
  std::printf("zelbdemo: made %s (3000 QSOs), its default values, the master file with its cache, a JAALL "
              "directory of %zu stations (%s first worked there), two contest files and its settings\n",
              logPath.c_str(), list.stations.size(), zelb::demo::kDemoDirectoryOnlyCall);
  return 0;
}
