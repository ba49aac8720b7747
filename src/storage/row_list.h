// The rows an index search found: a chain of blocks of up to 16 row numbers.
#pragma once
#include <cstdint>

namespace zelb {

inline constexpr uint32_t kRowListBlockRows = 16;

struct RowList {
  RowList* next;
  uint32_t count;
  int32_t rows[kRowListBlockRows];
};

void FreeRowList(RowList* list);
// Rows in all blocks.
uint32_t RowListCount(const RowList* list);

// Appends rows block by block; a failed allocation (message 1) marks the whole answer failed.
struct RowListBuilder {
  RowList* head = nullptr;
  RowList* tail = nullptr;
  bool failed = false;
};
[[nodiscard]] int AddRow(RowListBuilder* builder, int32_t row);
// The collected list (null when empty or failed; a failed one is freed).
[[nodiscard]] RowList* FinishRowList(RowListBuilder* builder);
void DropRowList(RowListBuilder* builder);

}  // namespace zelb
