/*
 * Holds the table of the fifteen entry fields, with the field numbered n at index n - 1. It offers
 * two lookups: by number, which is a direct index, and by control id, which is a scan. In every
 * row, read is twice the limit plus 2 (a limit of 7 gives 16), so a text cut to read - 1
 * characters still has room for two bytes per character. Each row's focus bar id comes from Bar
 * and its number.
 */
#include "entry/entry_fields.h"

#include "entry/default_values_format.h"
#include "resources/entry_controls.h"

namespace zelb {

namespace {
// The bar ids are consecutive from IDC_ENTRY_FOCUS_BAR: field 1 gets IDC_ENTRY_FOCUS_BAR itself,
// and field 15 gets the id 14 above it.
constexpr int Bar(int number) { return IDC_ENTRY_FOCUS_BAR + number - 1; }
}  // namespace

// clang-format off
const EntryField kEntryFields[kEntryFieldCount] = {
  // no  control               caption     record          lim read upper  fold   ime    class                   list            clear        bar
    {1,  IDC_ENTRY_CALL,     u"Calls",    FIELD_CALL,      7, 16, true,  true,  false, FieldClass::CallSign,  kNoDefaultList, CF_CALL,     Bar(1)},
    {2,  IDC_ENTRY_PCALL,    u"/P",       FIELD_PCALL,     3,  8, true,  true,  false, FieldClass::ShortText, kNoDefaultList, CF_AREA,     Bar(2)},
    {3,  IDC_ENTRY_DATE,     u"Date",     FIELD_DATE,      6, 14, true,  true,  false, FieldClass::DateTime,  kNoDefaultList, CF_DATE,     Bar(3)},
    {4,  IDC_ENTRY_TIME,     u"Time",     FIELD_TIME,      5, 12, true,  true,  false, FieldClass::DateTime,  kNoDefaultList, CF_TIME,     Bar(4)},
    {5,  IDC_ENTRY_HIS,      u"His",      FIELD_HIS,       3,  8, true,  true,  false, FieldClass::Number,    DEFAULT_RSTH,   CF_HIS,      Bar(5)},
    {6,  IDC_ENTRY_MY,       u"mY",       FIELD_MY,        3,  8, true,  true,  false, FieldClass::Number,    DEFAULT_RSTM,   CF_MY,       Bar(6)},
    {7,  IDC_ENTRY_FREQ,     u"Freq",     FIELD_FREQ,      7, 16, true,  true,  false, FieldClass::Number,    DEFAULT_FREQ,   CF_FREQ,     Bar(7)},
    {8,  IDC_ENTRY_MODE,     u"Mode",     FIELD_MODE,      3,  8, true,  true,  false, FieldClass::ShortText, DEFAULT_MODE,   CF_MODE,     Bar(8)},
    {9,  IDC_ENTRY_CODE,     u"codE",     FIELD_CODE,      6, 14, true,  true,  false, FieldClass::Code,      kNoDefaultList, CF_CODE,     Bar(9)},
    {10, IDC_ENTRY_GL,       u"G/l",      FIELD_GL,        6, 14, true,  true,  false, FieldClass::ShortText, kNoDefaultList, CF_GL,       Bar(10)},
    {11, IDC_ENTRY_QSL,      u"qsL",      FIELD_QSL,       3,  8, false, true,  false, FieldClass::ShortText, DEFAULT_QSL,    CF_QSL,      Bar(11)},
    {12, IDC_ENTRY_NAME,     u"hisName",  FIELD_NAME,     12, 26, false, false, true,  FieldClass::FreeText,  kNoDefaultList, CF_NAME,     Bar(12)},
    {13, IDC_ENTRY_QTH,      u"Qth",      FIELD_QTH,      28, 58, false, false, true,  FieldClass::FreeText,  kNoDefaultList, CF_QTH,      Bar(13)},
    {14, IDC_ENTRY_REMARKS1, u"Remarks1", FIELD_REMARKS1, 54, 110, false, false, true, FieldClass::FreeText,  DEFAULT_REM1,   CF_REMARKS1, Bar(14)},
    {15, IDC_ENTRY_REMARKS2, u"remarKs2", FIELD_REMARKS2, 54, 110, false, false, true, FieldClass::FreeText,  DEFAULT_REM2,   CF_REMARKS2, Bar(15)},
};
// clang-format on

const EntryField* EntryFieldByNumber(int number) {
  // Direct indexing is correct only while the rows stay in number order. With that order, 15 gives
  // index 14, and 0 or 16 gives null.
  return number >= 1 && number <= kEntryFieldCount ? &kEntryFields[number - 1] : nullptr;
}

const EntryField* EntryFieldByControl(int control) {
  for (const EntryField& field : kEntryFields) {
    // Returns the first row whose control matches, or null if none does.
    if (field.control == control) return &field;
  }
  return nullptr;
}

}  // namespace zelb
