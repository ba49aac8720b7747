// The search the contest dialog runs as the operator types part of a call (contains, through
// the base log's index), against SQLite's LIKE '%part%' over the same rows:
//   contest_search  "dialog": the part set into ECAL of the contest dialog, whose change runs
//                   the search and fills the six found-call buttons; "storage": the calls it
//                   makes (SearchCallSigns in contains mode, GetRecord of each row); "sqlite":
//                   SELECT id, call FROM qso WHERE call LIKE '%part%', every row's call read.
#pragma once
#include <cstdint>

#include "entry_fixture.h"

namespace zelb::bench {

// Every part gives the same rows in our index and SQLite, and the dialog's buttons show the
// calls those rows give; says on stderr where not.
bool ContestSearchesAgree(const EntryFixture& fixture);

void RegisterContestSearch(uint32_t records);

}  // namespace zelb::bench
