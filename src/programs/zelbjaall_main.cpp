// zelbjaall LIST OUTPUT.ZBJ [--force]: builds a JAALL call-sign directory from a text list, one
// station a line (call, name, code; UTF-8 or Shift-JIS). The output is written whole or not at
// all; it never replaces the list, a log or a file the settings name (but the directory), and
// another existing file only with --force.
#include <cstdio>
#include <string>

#include "diag/messages.h"
#include "platform/console_messages.h"
#include "platform/files.h"
#include "platform/unicode.h"
#include "platform/whole_file.h"
#include "refdata/jaall_writer.h"
#include "storage/output_file.h"

namespace {

std::string WhyInWords(uint32_t error = zelb::GetLastError()) {
  std::string words;
  (void)zelb::EncodeUtf8(zelb::ErrorReason(error), &words);
  return words;
}

// The file key: any value scrambles; one taken from the list keeps builds repeatable.
uint32_t KeyOfList(const std::string& bytes) {
  uint32_t hash = 2166136261u;
  for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
  return hash;
}

}  // namespace

int main(int argc, char** argv) {
  const bool force = argc == 4 && std::string(argv[3]) == "--force";
  if (argc != 3 && !force) {
    std::fprintf(stderr,
                 "usage: zelbjaall LIST OUTPUT.ZBJ [--force]\n"
                 "  LIST: one station a line, \"call, name, code\" (commas or tabs), UTF-8 or Shift-JIS;\n"
                 "  blank lines and lines starting with # are skipped;\n"
                 "  --force: replace an existing OUTPUT.ZBJ (never a log or a settings file).\n");
    return 2;
  }
  zelb::ShowMessagesOnStandardError("zelbjaall");
  const std::u16string listPath = zelb::PathFromUtf8(argv[1]);
  const std::u16string outputPath = zelb::PathFromUtf8(argv[2]);
  zelb::SettingsFileNames settings;
  if (zelb::ReadCommandLineSettings(&settings) != 0) return 1;
  // The directory the settings name is what this program makes: rebuilt in place like any
  // other existing output, with --force.
  settings.jaall.clear();
  std::string bytes;
  if (!zelb::ReadWholeFile(listPath, &bytes)) {
    std::fprintf(stderr, "zelbjaall: cannot read %s: %s\n", argv[1], WhyInWords().c_str());
    return 1;
  }
  const zelb::JaallList list = zelb::ParseJaallList(bytes);
  if (list.badLine != 0) {
    std::fprintf(stderr, "zelbjaall: %s line %u: %s; nothing written\n", argv[1], list.badLine, list.reason.c_str());
    return 1;
  }
  const std::string directory = zelb::BuildJaallDirectory(list.stations, KeyOfList(bytes));
  const zelb::ProtectedFile input[] = {{listPath, u"ディレクトリを作る一覧"}};
  if (zelb::WriteOutputFile(outputPath, directory, zelb::CommandLineOutputRules(settings, force), input) != 0) {
    return 1;
  }
  std::printf("zelbjaall: %s: %zu stations, %zu bytes\n", argv[2], list.stations.size(), directory.size());
  return 0;
}
