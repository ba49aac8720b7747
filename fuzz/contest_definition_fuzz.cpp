// Contest files are written by hand: any bytes must parse without fault, a failure must name a
// line of the file, and every action must name a real control with a string inside its line.
// The MASK patterns the file gives then run over the file's own text.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "contest/contest_definition.h"
#include "contest/contest_mask.h"
#include "text/convert.h"

namespace {

void CheckAction(const zelb::ContestAction& action, std::u16string_view sample) {
  if (action.kind != zelb::CONTEST_TITLE && zelb::FindContestControl(action.control) < 0) __builtin_trap();
  if (action.text.size() > zelb::kContestLineBytes - 2) __builtin_trap();
  if (action.kind == zelb::CONTEST_SEARCH && (action.slot < 0 || action.slot >= zelb::kContestSlotCount)) {
    __builtin_trap();
  }
  if (action.kind != zelb::CONTEST_MASK) return;
  const std::u16string pattern = zelb::WidenText(action.text);
  const std::u16string masked = zelb::ApplyContestMask(pattern, sample);
  if (masked.size() > pattern.size() + sample.size()) __builtin_trap();
}

void CheckList(const zelb::ContestActionList& list, std::u16string_view sample) {
  for (const zelb::ContestAction& action : list) CheckAction(action, sample);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  zelb::ContestDefinition definition;
  zelb::ContestSyntax syntax;
  const int result = zelb::ParseContestDefinition(bytes, &definition, &syntax);
  // A last line without its line feed is a line too.
  const auto lines = static_cast<uint32_t>(std::count(bytes.begin(), bytes.end(), '\n') +
                                           (!bytes.empty() && bytes.back() != '\n' ? 1 : 0));
  if (result != 0) {
    if (syntax.line == 0 || syntax.line > lines || syntax.error == zelb::CONTEST_SYNTAX_NONE) __builtin_trap();
    return 0;
  }
  if (syntax.line != 0) __builtin_trap();
  const std::u16string sample = zelb::WidenText(bytes.substr(0, 64));
  for (size_t row = 0; row < definition.controls.size(); ++row) {
    const auto& actions = definition.controls[row];
    if (!actions.refresh && !actions.commands.empty()) __builtin_trap();
    if (actions.refresh && actions.refresh->control != zelb::ContestControlTable[row].id) __builtin_trap();
    if (actions.refresh) CheckAction(*actions.refresh, sample);
    CheckList(actions.commands, sample);
  }
  CheckList(definition.init, sample);
  CheckList(definition.onReturn, sample);
  if (definition.title) CheckAction(*definition.title, sample);
  // A pattern of one "." per unit keeps the text as it is (pairs count once, so it is long enough).
  if (zelb::ApplyContestMask(std::u16string(sample.size(), u'.'), sample) != sample) __builtin_trap();
  return 0;
}
