/*
 * Reads the whole file, parses it, and turns each parsed record into a log record with
 * RecordOfAdif, adding the mapping's refusals after the parser's own. Duplicates are handled in
 * two passes. The calls of all keyed candidates are gathered first so StartDuplicateCheck can be
 * set up once. Then each candidate is tested in file order, and each accepted key is noted in the
 * check before the next test. Only the accepted records reach AppendRecordsWhole, in a single
 * call. The two text functions build the Japanese report from the summary.
 */
#include "interchange/adif_import.h"

#include <string>
#include <vector>

#include "diag/messages.h"
#include "interchange/duplicate_check.h"
#include "interchange/input_file.h"
#include "platform/unicode.h"
#include "storage/callsign_index.h"
#include "storage/index_file.h"
#include "storage/progress.h"
#include "storage/whole_append.h"
#include "text/convert.h"

namespace zelb {
namespace {

constexpr size_t kReasonsShown = 5;
constexpr size_t kReplacementsShown = 3;

}  // namespace

int ImportAdifFile(const std::u16string& path, LogFile* log, const AdifImportOptions& options,
                   AdifImportSummary* summary) {
  *summary = {};
  std::string bytes;
  if (!ReadInputFile(path, &bytes)) return -1;
  const AdifDocument document = ParseAdif(bytes);
  // Not one record: no ADIF (random bytes, another format), a header alone, or a file cut
  // before the <EOR> of its first QSO.
  if (document.records.empty() && (document.refused.empty() || document.endsOfRecord == 0)) {
    // This is also reached when records were refused but no <EOR> was read. With refusals and at
    // least one <EOR>, the import goes on and returns 0 with added 0, so the reasons are shown.
    ReportMessage(MSG_ADIF_NO_RECORD, SEVERITY_ERROR, path);
    return -1;
  }
  // The parser's refusals come first. The mapping's refusals are appended below, so the list is
  // not in one file order overall.
  summary->refused = document.refused;
  summary->skippedBytes = document.skippedBytes;
  struct Candidate {
    QsoRecord record;
    bool keyed;  // the record has a moment, so a key to compare
    AdifRecordNotes notes;
    size_t offset;
    QsoKey key;
  };
  std::vector<Candidate> candidates;
  candidates.reserve(document.records.size());
  std::vector<std::string> calls;
  calls.reserve(document.records.size());
  for (const AdifRecord& adif : document.records) {
    Candidate candidate;
    std::string reason;
    candidate.offset = adif.offset;
    if (RecordOfAdif(adif, options, &candidate.record, &reason, &candidate.notes) != 0) {
      summary->refused.push_back({adif.offset, std::move(reason)});
      continue;
    }
    // This overwrites the mark byte RecordOfAdif left on every candidate, so 'I' is given only
    // when importing into the base log.
    candidate.record.bytes[kMarkOffset] = options.intoBaseLog ? MARK_ADDED : MARK_PLAIN;
    // A record without a key never goes through IsDuplicate and is accepted as it stands.
    candidate.keyed = KeyOfRecord(candidate.record.bytes, &candidate.key);
    if (candidate.keyed) calls.push_back(candidate.key.call);
    candidates.push_back(std::move(candidate));
  }
  DuplicateCheck check;
  // On failure, the summary keeps the refusals already copied, and added stays 0.
  if (StartDuplicateCheck(&check, log, options.duplicateMinutes, calls) != 0) return -1;
  std::vector<QsoRecord> accepted;
  accepted.reserve(candidates.size());
  for (const Candidate& candidate : candidates) {
    if (candidate.keyed) {
      // The key is tested before it is noted. A candidate is therefore compared with what the
      // check was started with and with the keys noted for earlier candidates in this file.
      if (IsDuplicate(check, candidate.key)) {
        ++summary->duplicates;
        continue;
      }
      NoteAccepted(&check, candidate.key);
    }
    if (candidate.notes.shortened) ++summary->shortened;
    if (candidate.notes.replaced != 0) {
      ++summary->replaced;
      // Counting goes on past the list. For example, five replaced records list three, and the
      // text adds "ほか".
      if (summary->replacements.size() < kReplacementsShown) {
        summary->replacements.push_back({candidate.offset, candidate.notes.replaced});
      }
    }
    accepted.push_back(candidate.record);
  }
  // Every record was refused or duplicated: 0, and the log is not touched.
  if (accepted.empty()) return 0;
  // All or none: a failure, a cancel or a kill leaves the log as it was.
  if (AppendRecordsWhole(log, accepted.data(), static_cast<uint32_t>(accepted.size()), ProgressTask::ImportAdif) != 0) {
    // Nothing was added, so these notes about added records are cleared. The duplicates and
    // refusals stay as counted.
    summary->shortened = 0;
    summary->replaced = 0;
    summary->replacements.clear();
    return -1;
  }
  summary->added = static_cast<uint32_t>(accepted.size());
  return 0;
}

std::string ImportReasonsText(const AdifImportSummary& summary) {
  // The counts first: a message box cuts a long text at its end, where the reasons stand.
  std::string notes;
  // For example, shortened 2 gives "（2 件は文字をフィールドの幅で切りました）".
  if (summary.shortened != 0) notes += "（" + std::to_string(summary.shortened) + " 件は文字をフィールドの幅で切りました）";
  if (summary.replaced != 0) {
    notes += "\n" + std::to_string(summary.replaced) + " 件の交信で保存できない文字を ? にしました:";
    for (const AdifReplacement& replacement : summary.replacements) {
      std::string character;
      (void)EncodeUtf8(CharacterForMessage(replacement.character), &character);
      notes += " " + character + "（" + std::to_string(replacement.offset) + " バイト目）";
    }
    // The list holds at most three entries, so a larger count means some were left out.
    if (summary.replaced > summary.replacements.size()) notes += " ほか";
  }
  if (summary.skippedBytes != 0) {
    notes += "\n読めない部分 " + std::to_string(summary.skippedBytes) + " バイトを次の <EOR> まで読み飛ばしました";
  }
  std::string reasons;
  // At most five reasons are shown. Seven refusals give five reasons, then "; ほか 2 件".
  for (size_t i = 0; i < summary.refused.size() && i < kReasonsShown; ++i) {
    if (i != 0) reasons += "; ";
    reasons += std::to_string(summary.refused[i].offset) + " バイト目: " + summary.refused[i].reason;
  }
  if (summary.refused.size() > kReasonsShown) {
    reasons += "; ほか " + std::to_string(summary.refused.size() - kReasonsShown) + " 件";
  }
  if (reasons.empty()) return notes;
  // With no notes the reasons follow the counts after ": ". Otherwise they go on their own line
  // under "拒否: ".
  return notes.empty() ? ": " + reasons : notes + "\n拒否: " + reasons;
}

std::string ImportSummaryText(const AdifImportSummary& summary) {
  // For example: "追加 3件、重複 1件、拒否 0件", followed by whatever ImportReasonsText returns.
  return "追加 " + std::to_string(summary.added) + "件、重複 " + std::to_string(summary.duplicates) + "件、拒否 " +
         std::to_string(summary.refused.size()) + "件" + ImportReasonsText(summary);
}

}  // namespace zelb
