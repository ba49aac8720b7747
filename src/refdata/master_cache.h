// The master cache on disk: trusting, writing and updating it. Used by the master loader.
#pragma once
#include "refdata/master_table.h"

namespace zelb {

// Fills table->index from the cache when it is current for table's master file written at
// `fileTime`: true. False when it is missing, stale, foreign or damaged (a failing read is
// reported, the rest is silent); the tables are then emptied for a build.
bool ReadMasterCache(MasterTable* table, uint64_t fileTime);

// Writes the built tables as the cache; a failure is reported and leaves cacheComplete unset.
void WriteMasterCache(MasterTable* table, uint64_t fileTime);

}  // namespace zelb
