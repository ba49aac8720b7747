/*
 * Builds, counts and frees chains of row blocks. AddRow fills the tail block and chains a new one
 * when there is none or the tail holds 16 rows. After one failed allocation the builder takes no
 * more rows, and FinishRowList frees what it gathered and returns null.
 */
#include "storage/row_list.h"

#include "diag/messages.h"
#include "platform/memory.h"

namespace zelb {

void FreeRowList(RowList* list) {
  while (list != nullptr) {
    RowList* next = list->next;
    FreeBlock(list);
    list = next;
  }
}

uint32_t RowListCount(const RowList* list) {
  uint32_t count = 0;
  for (; list != nullptr; list = list->next) count += list->count;
  return count;
}

int AddRow(RowListBuilder* builder, int32_t row) {
  if (builder->failed) return -1;
  if (builder->tail == nullptr || builder->tail->count == kRowListBlockRows) {
    auto* block = static_cast<RowList*>(AllocBlock(sizeof(RowList)));
    if (block == nullptr) {
      ReportMessage(MSG_NO_MEMORY, SEVERITY_ERROR, sizeof(RowList));
      builder->failed = true;
      return -1;
    }
    block->next = nullptr;
    block->count = 0;
    if (builder->tail != nullptr) builder->tail->next = block;
    else builder->head = block;
    builder->tail = block;
  }
  builder->tail->rows[builder->tail->count++] = row;
  return 0;
}

RowList* FinishRowList(RowListBuilder* builder) {
  if (builder->failed) {
    DropRowList(builder);
    return nullptr;
  }
  RowList* list = builder->head;
  // Emptying the builder hands the chain to the caller, so a later DropRowList cannot free it.
  builder->head = builder->tail = nullptr;
  return list;
}

void DropRowList(RowListBuilder* builder) {
  FreeRowList(builder->head);
  builder->head = builder->tail = nullptr;
}

}  // namespace zelb
