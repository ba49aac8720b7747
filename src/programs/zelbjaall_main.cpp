// zelbjaall LIST OUTPUT.ZBJ: builds a JAALL call-sign directory from a text list, one station a
// line (call, name, code; UTF-8 or Shift-JIS). The output is written whole or not at all.
#include <cstdio>
#include <string>

#include "diag/messages.h"
#include "platform/files.h"
#include "platform/unicode.h"
#include "platform/whole_file.h"
#include "refdata/jaall_writer.h"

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
  if (argc != 3) {
    std::fprintf(stderr,
                 "usage: zelbjaall LIST OUTPUT.ZBJ\n"
                 "  LIST: one station a line, \"call, name, code\" (commas or tabs), UTF-8 or Shift-JIS;\n"
                 "  blank lines and lines starting with # are skipped.\n");
    return 2;
  }
  const std::u16string listPath = zelb::PathFromUtf8(argv[1]);
  const std::u16string outputPath = zelb::PathFromUtf8(argv[2]);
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
  if (!zelb::WriteWholeFile(outputPath, directory)) {
    std::fprintf(stderr, "zelbjaall: cannot write %s: %s\n", argv[2], WhyInWords().c_str());
    return 1;
  }
  std::printf("zelbjaall: %s: %zu stations, %zu bytes\n", argv[2], list.stations.size(), directory.size());
  return 0;
}
