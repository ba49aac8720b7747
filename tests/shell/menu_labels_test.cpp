// The key texts of menus 102 and 104 against accelerator table 123: a menu never names a key
// that does something else, and the texts stay as users know them.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/ui/keys.h"
#include "platform/unicode.h"
#include "resources/resources.h"

namespace zelb {
namespace {

// Every item with a command, in both menus, with its key text ("" for none).
void CollectLabels(const Menu& menu, std::multimap<uint16_t, std::string>* labels) {
  for (const MenuItem& item : menu) {
    CollectLabels(item.popup, labels);
    if (item.id == 0) continue;
    const size_t tab = item.text.find(u'\t');
    labels->emplace(item.id, tab == std::u16string::npos ? "" : EncodeUtf8Escaped(item.text.substr(tab + 1)));
  }
}

std::multimap<uint16_t, std::string> AllLabels() {
  std::multimap<uint16_t, std::string> labels;
  CollectLabels(MainMenu(false), &labels);
  CollectLabels(MainMenu(true), &labels);
  return labels;
}

TEST(MenuLabelsTest, EveryAcceleratorIsLabelledOnTheItemItTriggers) {
  const auto labels = AllLabels();
  const std::vector<Accelerator>& table = MainAccelerators();
  for (size_t i = 0; i < table.size(); ++i) {
    const Accelerator& entry = table[i];
    const std::string name = FormatKeyName(entry.key, entry.modifiers);
    const auto [first, last] = labels.equal_range(entry.command);
    for (auto it = first; it != last; ++it) {
      const std::string& label = it->second;
      uint32_t key = 0;
      uint32_t modifiers = 0;
      ASSERT_TRUE(ParseKeyName(label, &key, &modifiers)) << name << " on item " << entry.command;
      EXPECT_EQ(label, FormatKeyName(key, modifiers)) << name;
      // A stand-in (Alt+1 for terminals without Ctrl+1) leaves the text to an earlier key of
      // the same command.
      bool earlier = false;
      for (size_t j = 0; j < i; ++j) {
        earlier |= table[j].command == entry.command && table[j].key == key && table[j].modifiers == modifiers;
      }
      EXPECT_TRUE(label == name || earlier) << name << " shown as " << label;
    }
  }
}

// Commands on keys alone (Ctrl+L, Ctrl+W, Alt+P) have no item; DEL, Home and End are the
// list's own keys, with no accelerator.
TEST(MenuLabelsTest, TheKeyTextsAreThoseUsersKnow) {
  const std::map<uint16_t, std::string> expected = {
      {IDM_EXIT, "Alt+X"},          {IDM_CALL_SEARCH, "Ctrl+F"}, {IDM_DELETE, "DEL"},
      {IDM_SHOW_BASE_LIST, "Ctrl+A"}, {IDM_ENTRY_1, "Ctrl+1"},   {IDM_ENTRY_2, "Ctrl+2"},
      {IDM_ENTRY_3, "Ctrl+3"},      {IDM_ENTRY_CONTEST, "Ctrl+0"}, {IDM_FIRST_ROW, "Home"},
      {IDM_LAST_ROW, "End"},
  };
  for (const auto& [command, label] : AllLabels()) {
    const auto it = expected.find(command);
    EXPECT_EQ(label, it == expected.end() ? "" : it->second) << "item " << command;
  }
}

}  // namespace
}  // namespace zelb
