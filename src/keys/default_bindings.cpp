// The 31 rows as the first start writes them.
#include "keys/key_bindings.h"

#include "diag/messages.h"

namespace zelb {
namespace {

// One row of defaults in the compact form of kDefaultRows: the Code's class bits and number, the
// Key as a class bit with a capital letter or digit, and the name.
struct DefaultRow {
  uint32_t code;
  uint32_t key;
  const char16_t* name;
};

// Rows 4 to 8 name the fields whose value lists they select (5 HIS, 6 MY, 7 FREQ, 8 MODE,
// 11 QSL); rows 9 to 23 move to fields 1 to 15 in focus order.
constexpr DefaultRow kDefaultRows[kKeyBindingCount] = {
    {0x80000001, KEYCLASS_CTRL | 'F', u"コールサイン検索"},  // 1
    {0x80000002, KEYCLASS_CTRL | 'T', u"現在時刻設定"},  // 2
    {0x80000003, KEYCLASS_CTRL | 'Q', u"選択:ＱＴＨ"},  // 3
    {0x40000005, 0, u"選択:貴局ＲＳＴ"},  // 4
    {0x40000006, 0, u"選択:自局ＲＳＴ"},  // 5
    {0x40000007, 0, u"選択:周波数"},  // 6
    {0x40000008, 0, u"選択:電波形式"},  // 7
    {0x4000000B, 0, u"選択:ＱＳＬコード"},  // 8
    {0x20000001, KEYCLASS_ALT | 'C', u"移動:コールサイン"},  // 9
    {0x20000002, KEYCLASS_ALT | 'P', u"移動:エリア移動"},  // 10
    {0x20000003, KEYCLASS_ALT | 'D', u"移動:交信日付"},  // 11
    {0x20000004, KEYCLASS_ALT | 'T', u"移動:交信時間"},  // 12
    {0x20000005, KEYCLASS_ALT | 'H', u"移動:貴局ＲＳＴ"},  // 13
    {0x20000006, KEYCLASS_ALT | 'Y', u"移動:自局ＲＳＴ"},  // 14
    {0x20000007, KEYCLASS_ALT | 'F', u"移動:周波数"},  // 15
    {0x20000008, KEYCLASS_ALT | 'M', u"移動:電波形式"},  // 16
    {0x20000009, KEYCLASS_ALT | 'E', u"移動:ＪＣＣ/ＪＣＧ"},  // 17
    {0x2000000A, KEYCLASS_ALT | 'G', u"移動:グリッドロケート"},  // 18
    {0x2000000B, KEYCLASS_ALT | 'L', u"移動:ＱＳＬコード"},  // 19
    {0x2000000C, KEYCLASS_ALT | 'N', u"移動:名前"},  // 20
    {0x2000000D, KEYCLASS_ALT | 'Q', u"移動:運用場所"},  // 21
    {0x2000000E, KEYCLASS_ALT | 'R', u"移動:Remarks １"},  // 22
    {0x2000000F, KEYCLASS_ALT | 'K', u"移動:Remarks ２"},  // 23
    {0x80000004, KEYCLASS_CTRL | 'E', u"ログ環境定義"},  // 24
    {0x80000005, KEYCLASS_CTRL | '1', u"ログ入力ダイアログ１"},  // 25
    {0x80000006, KEYCLASS_CTRL | '2', u"ログ入力ダイアログ２"},  // 26
    {0x80000007, KEYCLASS_CTRL | '3', u"ログ入力ダイアログ３"},  // 27
    {0x80000008, KEYCLASS_ALT | 'S', u"入力データ登録"},  // 28
    {0x80000009, KEYCLASS_ALT | 'X', u"入力データ破棄"},  // 29
    {0x8000000A, KEYCLASS_ALT | 'A', u"入力データ消去"},  // 30
    {0x8000000B, KEYCLASS_CTRL | 'A', u"入力データALL消去"},  // 31
};

}  // namespace

// Built once, on the first call, by the static initializer. Each later call returns a reference
// into the same array, which stays valid for the whole run.
const KeyBinding& DefaultKeyBinding(int row) {
  static const std::array<KeyBinding, kKeyBindingCount> rows = [] {
    std::array<KeyBinding, kKeyBindingCount> built{};
    for (int i = 0; i < kKeyBindingCount; ++i) {
      built[i] = KeyBinding{kDefaultRows[i].code, kDefaultRows[i].key, kDefaultRows[i].name};
    }
    return built;
  }();
  // Any row outside 1 to 31 gets this empty binding (Code 0, Key 0, no name) instead of an
  // out-of-range index.
  static const KeyBinding none{};
  return row >= 1 && row <= kKeyBindingCount ? rows[row - 1] : none;
}

std::u16string KeyBindingPath(int row) {
  const MessageArg args[] = {MessageArg{int64_t{row}}};
  // Row 31 gives kKeyBindingsKey followed by "\0000001F", the path LoadRow opens or creates.
  return std::u16string(kKeyBindingsKey) + FormatMessageText(u"\\%08X", args, 1);
}

}  // namespace zelb
