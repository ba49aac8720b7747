// The search the contest dialog runs as the operator types part of a call (contains, through
// the base log's index), against SQLite's LIKE '%part%' over the same rows:
//   contest_search  "dialog": the part set into ECAL of the contest dialog, whose change runs
//                   the search and fills the six found-call buttons; "storage": the calls it
//                   makes (SearchCallSigns in contains mode, GetRecord of each row); "sqlite":
//                   SELECT id, call FROM qso WHERE call LIKE '%part%', every row's call read.
#pragma once
#include <cstdint>

namespace zelb::bench {

// Register after the entry steps: the contest dialog opens at the first of these runs. Before
// any is timed, every part must give the same rows in our index and SQLite, and the dialog's
// buttons the calls of those rows; else the run stops with exit status 1, saying where.
void RegisterContestSearch(uint32_t records);

}  // namespace zelb::bench
