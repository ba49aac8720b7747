#include "interchange/adif_reader.h"

#include <cctype>

namespace zelb {
namespace {

constexpr size_t kMaxNameBytes = 64;  // longer is no field name but text that holds a '<'
constexpr size_t kMaxLengthDigits = 9;
constexpr size_t kEndOfRecordBytes = 5;  // "<EOR>"

bool IsNameByte(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u > 0x20 && u < 0x7F && c != ':' && c != '<' && c != '>' && c != ',';
}

// One tag, from its '<' to its '>'.
struct Tag {
  std::string_view name;
  bool hasLength = false;
  size_t length = 0;
  size_t end = 0;  // offset just past the '>'
};

// Reads the tag starting at bytes[at] == '<'. Empty reason when it reads; else why not.
std::string ReadTag(std::string_view bytes, size_t at, Tag* tag) {
  size_t i = at + 1;
  const size_t nameStart = i;
  while (i < bytes.size() && IsNameByte(bytes[i]) && i - nameStart <= kMaxNameBytes) ++i;
  tag->name = bytes.substr(nameStart, i - nameStart);
  if (tag->name.empty() || tag->name.size() > kMaxNameBytes) return "'<' のあとにフィールド名がありません";
  if (i >= bytes.size()) return "タグの途中でファイルが終わっています";
  if (bytes[i] == '>') {
    tag->end = i + 1;
    return {};
  }
  if (bytes[i] != ':') return "フィールド名に使えない文字があります";
  ++i;
  size_t digits = 0;
  size_t length = 0;
  while (i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9') {
    if (++digits > kMaxLengthDigits) return "フィールドの長さが 9 桁を超えています";
    length = length * 10 + static_cast<size_t>(bytes[i] - '0');
    ++i;
  }
  if (digits == 0) return "フィールドの長さがありません";
  if (i < bytes.size() && bytes[i] == ':') {  // the data type, which the name already implies
    ++i;
    while (i < bytes.size() && IsNameByte(bytes[i]) && i - at <= 2 * kMaxNameBytes) ++i;
  }
  if (i >= bytes.size()) return "タグの途中でファイルが終わっています";
  if (bytes[i] != '>') return "タグが '>' で閉じていません";
  tag->hasLength = true;
  tag->length = length;
  tag->end = i + 1;
  return {};
}

// Offset just past the next <EOR> at or after `from` (any case), or npos.
size_t PastNextEndOfRecord(std::string_view bytes, size_t from) {
  for (size_t i = bytes.find('<', from); i != std::string_view::npos; i = bytes.find('<', i + 1)) {
    if (bytes.size() - i >= kEndOfRecordBytes && AdifNameIs(bytes.substr(i + 1, 3), "EOR") && bytes[i + 4] == '>') {
      return i + kEndOfRecordBytes;
    }
  }
  return std::string_view::npos;
}

std::string TagAt(size_t offset) { return std::to_string(offset) + " バイト目のタグ: "; }

}  // namespace

bool AdifNameIs(std::string_view name, std::string_view upperName) {
  if (name.size() != upperName.size()) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(name[i])) != upperName[i]) return false;
  }
  return true;
}

std::string_view AdifFieldData(const AdifRecord& record, std::string_view upperName) {
  for (const AdifField& field : record.fields) {
    if (AdifNameIs(field.name, upperName)) return field.data;
  }
  return {};
}

AdifDocument ParseAdif(std::string_view bytes) {
  AdifDocument document;
  AdifRecord current;
  bool started = false;  // current has a first tag
  bool hasCall = false;  // current has its CALL
  // Until the first <EOH> or <EOR>, what is read may be a header: free text there may hold a
  // '<' that opens no tag.
  bool inPreamble = true;
  size_t i = 0;
  auto refuse = [&](size_t offset, std::string reason) {
    document.refused.push_back({started ? current.offset : offset, std::move(reason)});
    current = {};
    started = false;
    hasCall = false;
  };
  // Reading goes on after the next <EOR>; what lies before it is counted as skipped.
  auto skipToEndOfRecord = [&](size_t from) {
    const size_t past = PastNextEndOfRecord(bytes, from);
    const size_t end = past == std::string_view::npos ? bytes.size() : past - kEndOfRecordBytes;
    document.skippedBytes += end - from;
    if (past != std::string_view::npos) ++document.endsOfRecord;
    return past;
  };
  while ((i = bytes.find('<', i)) != std::string_view::npos) {
    Tag tag;
    const std::string why = ReadTag(bytes, i, &tag);
    if (!why.empty()) {
      if (inPreamble) {
        ++i;
        continue;
      }
      refuse(i, TagAt(i) + why);
      i = skipToEndOfRecord(i);
      if (i == std::string_view::npos) break;
      continue;
    }
    if (!tag.hasLength) {
      if (AdifNameIs(tag.name, "EOH")) {
        if (inPreamble) {
          document.hasHeader = true;
          current = {};
          started = false;
          hasCall = false;
        }
        inPreamble = false;
      } else if (AdifNameIs(tag.name, "EOR")) {
        inPreamble = false;
        ++document.endsOfRecord;
        if (started) document.records.push_back(std::move(current));
        current = {};
        started = false;
        hasCall = false;
      }
      // Any other tag without data (<APP_LoTW_EOF>) carries nothing.
      i = tag.end;
      continue;
    }
    auto fieldAt = [&] { return TagAt(i) + "フィールド " + std::string(tag.name); };
    if (tag.length > bytes.size() - tag.end) {
      refuse(i, fieldAt() + " の長さ " + std::to_string(tag.length) + " バイトがファイルの終わりを越えています");
      i = skipToEndOfRecord(tag.end);
      if (i == std::string_view::npos) break;
      continue;
    }
    const std::string_view data = bytes.substr(tag.end, tag.length);
    // A length that runs over the record's own <EOR> would take the QSOs after it as text.
    const size_t endInData = PastNextEndOfRecord(data, 0);
    if (endInData != std::string_view::npos) {
      refuse(i, fieldAt() + " の長さ " + std::to_string(tag.length) + " バイトが <EOR> を越えています");
      i = skipToEndOfRecord(tag.end);
      continue;
    }
    if (tag.length > kMaxFieldBytes) {
      refuse(i, fieldAt() + " が " + std::to_string(tag.length) + " バイトあり、" + std::to_string(kMaxFieldBytes) +
                    " バイトを超えています");
      i = skipToEndOfRecord(tag.end + tag.length);
      if (i == std::string_view::npos) break;
      continue;
    }
    if (AdifNameIs(tag.name, "CALL")) {
      // A record whose <EOR> was lost would otherwise take the next QSO's fields as its own.
      if (hasCall) refuse(current.offset, "次の CALL の前に <EOR> がありません");
      hasCall = true;
    }
    if (!started) {
      current.offset = i;
      started = true;
    }
    current.fields.push_back({tag.name, data});
    i = tag.end + tag.length;
  }
  // Fields the file ends after without <EOR>: a record cut short (or a header without its
  // <EOH>); nothing to import either way, but the user hears of it.
  if (started) refuse(current.offset, "<EOR> の前にファイルが終わっています");
  return document;
}

}  // namespace zelb
