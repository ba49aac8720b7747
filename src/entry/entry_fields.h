// The fifteen fields of an entry dialog and everything that is per field: control, caption,
// record field, limits, case, folding, input method, editing class, default-value list, clear
// bit and focus bar. The dialogs, the field editing and the key bindings all read this table.
//
// The entry layer's convention: an operation returns 0 when it did its work and -1 when it did
// not, after reporting the cause once through ReportMessage (a lookup may return 1 for "nothing
// there"); callers pass the -1 on without a second message. The table, the record mapping and
// the default-values format are pure: they report nothing.
#pragma once
#include <cstdint>

#include "storage/qso_record.h"

namespace zelb {

inline constexpr int kEntryFieldCount = 15;

// A set of fields: field n is bit 1 << (n - 1), in every mask and in the ClrFlag setting.
using FieldMask = uint32_t;
inline constexpr uint32_t CF_CALL = 0x0001;
inline constexpr uint32_t CF_AREA = 0x0002;  // the portable designator, /P
inline constexpr uint32_t CF_DATE = 0x0004;
inline constexpr uint32_t CF_TIME = 0x0008;
inline constexpr uint32_t CF_HIS = 0x0010;
inline constexpr uint32_t CF_MY = 0x0020;
inline constexpr uint32_t CF_FREQ = 0x0040;
inline constexpr uint32_t CF_MODE = 0x0080;
inline constexpr uint32_t CF_CODE = 0x0100;
inline constexpr uint32_t CF_GL = 0x0200;
inline constexpr uint32_t CF_QSL = 0x0400;
inline constexpr uint32_t CF_NAME = 0x0800;
inline constexpr uint32_t CF_QTH = 0x1000;
inline constexpr uint32_t CF_REMARKS1 = 0x2000;
inline constexpr uint32_t CF_REMARKS2 = 0x4000;
inline constexpr FieldMask kAllFields = 0x7FFF;

// How typing in a field behaves (the field editing gives each class its keys).
enum class FieldClass { CallSign, ShortText, DateTime, Number, Code, FreeText };

inline constexpr int kNoDefaultList = -1;

struct EntryField {
  int number;               // 1 to 15, the place in the focus order
  int control;              // the edit's id in every layout
  const char16_t* caption;  // its capital letter is the default Alt key of the field
  FieldSpan record;         // where the field lies in the 202-byte record
  int limit;                // characters typing may enter: the record width in bytes
  int read;                 // characters RecordFromFields reads, terminator included
  bool upperCase;           // the edit turns typed letters into capitals
  bool folds;               // full-width letters and digits become ASCII (with WF_TO_HALFWIDTH)
  bool opensInputMethod;    // focusing opens the input method (with WF_AUTO_IME), else closes it
  FieldClass editClass;
  int defaultList;          // DefaultList whose head fills the field, or kNoDefaultList
  FieldMask clearBit;
  int focusBar;             // the bar shown under the field while it has the focus
};

extern const EntryField kEntryFields[kEntryFieldCount];

// The field of a number 1 to 15 or of an edit control id; null for any other.
const EntryField* EntryFieldByNumber(int number);
const EntryField* EntryFieldByControl(int control);

}  // namespace zelb
