// One contact as the Turbo HAMLOG backup text holds it: a 200-character line of fixed-width,
// space-padded Shift-JIS fields, the change mark where the CR stands, and the LF.
#pragma once
#include <cstddef>
#include <cstdint>

namespace zelb {

inline constexpr uint32_t kRecordBytes = 202;
inline constexpr uint32_t kMarkOffset = 200;
inline constexpr uint32_t kLineEndOffset = 201;

// Change marks at byte 200.
inline constexpr char MARK_PLAIN = '\r';    // unchanged, or any record of the add log
inline constexpr char MARK_ADDED = 'I';     // added to the base log by this program
inline constexpr char MARK_UPDATED = 'U';   // changed in the base log, or restored
inline constexpr char MARK_DELETED = 'D';   // deleted, kept until the next reorganisation

struct QsoRecord {
  char bytes[kRecordBytes];
  int32_t row;  // 0-based position in its log; not stored in the file
};

// Column numbers of the program's column table; ROWID is the row, not a stored field.
enum Column : int {
  COL_ROWID = 0, COL_CALL, COL_PCALL, COL_DATE, COL_TIME, COL_HIS, COL_MY, COL_FREQ, COL_MODE,
  COL_CODE, COL_GL, COL_QSL, COL_NAME, COL_QTH, COL_REMARKS1, COL_REMARKS2, COLUMN_COUNT
};

struct RecordColumn {
  const char16_t* name;     // field and registry value name
  const char16_t* caption;  // list header text
  int offset;               // byte offset in the record; -1 for ROWID
  int width;                // bytes
};

extern const RecordColumn kColumns[COLUMN_COUNT];

// Field positions by name, for code that builds or reads records.
struct FieldSpan {
  uint32_t offset;
  uint32_t width;
};
inline constexpr FieldSpan FIELD_CALL{0, 7};
inline constexpr FieldSpan FIELD_PCALL{7, 3};
inline constexpr FieldSpan FIELD_CODE{10, 6};
inline constexpr FieldSpan FIELD_GL{16, 6};
inline constexpr FieldSpan FIELD_FREQ{22, 7};
inline constexpr FieldSpan FIELD_MODE{29, 3};
inline constexpr FieldSpan FIELD_NAME{32, 12};
inline constexpr FieldSpan FIELD_QSL{44, 3};
inline constexpr FieldSpan FIELD_DATE{47, 6};
inline constexpr FieldSpan FIELD_TIME{53, 5};
inline constexpr FieldSpan FIELD_HIS{58, 3};
inline constexpr FieldSpan FIELD_MY{61, 3};
inline constexpr FieldSpan FIELD_QTH{64, 28};
inline constexpr FieldSpan FIELD_REMARKS1{92, 54};
inline constexpr FieldSpan FIELD_REMARKS2{146, 54};

// A record of 200 spaces, a CR and an LF, row 0.
void ClearRecord(QsoRecord* record);
// Byte 200 as handed out: 'D', 'I' and 'U' stay, anything else becomes 0.
char NormalisedMark(char stored);
// The byte to write back for a handed-out mark: 0 (a plain record) becomes CR again.
char StoredMark(char normalised);

}  // namespace zelb
