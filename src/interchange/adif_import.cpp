#include "interchange/adif_import.h"

#include <string>
#include <vector>

#include "diag/messages.h"
#include "interchange/duplicate_check.h"
#include "interchange/input_file.h"
#include "storage/whole_append.h"

namespace zelb {
namespace {

constexpr size_t kReasonsShown = 5;

}  // namespace

int ImportAdifFile(const std::u16string& path, LogFile* log, const AdifImportOptions& options,
                   AdifImportSummary* summary) {
  *summary = {};
  std::string bytes;
  if (!ReadInputFile(path, &bytes)) return -1;
  const AdifDocument document = ParseAdif(bytes);
  summary->refused = document.refused;
  struct Candidate {
    QsoRecord record;
    bool keyed;  // the record has a moment, so a key to compare
    bool shortened;
    QsoKey key;
  };
  std::vector<Candidate> candidates;
  candidates.reserve(document.records.size());
  std::vector<std::string> calls;
  calls.reserve(document.records.size());
  for (const AdifRecord& adif : document.records) {
    Candidate candidate;
    std::string reason;
    if (RecordOfAdif(adif, options, &candidate.record, &reason, &candidate.shortened) != 0) {
      summary->refused.push_back({adif.offset, std::move(reason)});
      continue;
    }
    candidate.record.bytes[kMarkOffset] = options.intoBaseLog ? MARK_ADDED : MARK_PLAIN;
    candidate.keyed = KeyOfRecord(candidate.record.bytes, &candidate.key);
    if (candidate.keyed) calls.push_back(candidate.key.call);
    candidates.push_back(std::move(candidate));
  }
  DuplicateCheck check;
  if (StartDuplicateCheck(&check, log, options.duplicateMinutes, calls) != 0) return -1;
  std::vector<QsoRecord> accepted;
  accepted.reserve(candidates.size());
  for (const Candidate& candidate : candidates) {
    if (candidate.keyed) {
      if (IsDuplicate(check, candidate.key)) {
        ++summary->duplicates;
        continue;
      }
      NoteAccepted(&check, candidate.key);
    }
    if (candidate.shortened) ++summary->shortened;
    accepted.push_back(candidate.record);
  }
  if (accepted.empty()) return 0;
  // All or none: a failure, a cancel or a kill leaves the log as it was.
  if (AppendRecordsWhole(log, accepted.data(), static_cast<uint32_t>(accepted.size()), ProgressTask::ImportAdif) != 0) {
    summary->shortened = 0;
    return -1;
  }
  summary->added = static_cast<uint32_t>(accepted.size());
  return 0;
}

std::string ImportReasonsText(const AdifImportSummary& summary) {
  std::string text;
  for (size_t i = 0; i < summary.refused.size() && i < kReasonsShown; ++i) {
    text += i == 0 ? ": " : "; ";
    text += "byte " + std::to_string(summary.refused[i].offset) + ": " + summary.refused[i].reason;
  }
  if (summary.refused.size() > kReasonsShown) {
    text += "; and " + std::to_string(summary.refused.size() - kReasonsShown) + " more";
  }
  if (summary.shortened != 0) text += " (" + std::to_string(summary.shortened) + " with a text cut to its field)";
  return text;
}

std::string ImportSummaryText(const AdifImportSummary& summary) {
  return std::to_string(summary.added) + " added, " + std::to_string(summary.duplicates) + " duplicates, " +
         std::to_string(summary.refused.size()) + " refused" + ImportReasonsText(summary);
}

}  // namespace zelb
