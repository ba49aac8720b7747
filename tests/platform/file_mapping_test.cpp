#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "platform/files.h"
#include "support/test_support.h"

namespace zelb {
namespace {

using test::ReadBytes;
using test::WriteBytes;

const uint64_t kPage = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));

class FileMappingTest : public testing::Test {
 protected:
  UniqueFile OpenMapped(const std::string& bytes) {
    WriteBytes(path_, bytes);
    UniqueFile file(FileOpen(test::Utf16(path_), ACCESS_READ_WRITE, SHARE_READ, FileDisposition::OpenExisting));
    EXPECT_TRUE(file && FileMapForReads(file.get()));
    return file;
  }
  // What a read at `offset` gives: the bytes, or "<failed>".
  static std::string ReadAt(PlatformFile* file, uint64_t offset, uint32_t n) {
    std::string bytes(n, '\0');
    uint32_t done = 0;
    if (!FileReadAt(file, offset, bytes.data(), n, &done)) return "<failed>";
    bytes.resize(done);
    return bytes;
  }
  static std::string Pattern(size_t n) {
    std::string bytes(n, '\0');
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>('a' + i % 23);
    return bytes;
  }

  test::TempDir dir_;
  std::string path_ = dir_.File("data.bin");
};

// The handle's own writes, appends far past the mapping's room and cuts, in a random mix:
// every read gives what the file holds.
TEST_F(FileMappingTest, ReadsFollowTheHandlesOwnWritesAndCuts) {
  std::string model = Pattern(3000);
  UniqueFile file = OpenMapped(model);
  ASSERT_TRUE(file);
  std::mt19937 random(7);
  auto below = [&random](uint64_t n) { return n == 0 ? 0 : random() % n; };
  for (int step = 0; step < 3000; ++step) {
    const uint64_t size = model.size();
    switch (below(5)) {
      case 0: {  // anywhere, a hole past the end included
        const uint64_t at = below(size + 300);
        const std::string bytes(1 + below(900), static_cast<char>('A' + step % 26));
        uint32_t done = 0;
        ASSERT_TRUE(FileWriteAt(file.get(), at, bytes.data(), static_cast<uint32_t>(bytes.size()), &done));
        if (at + bytes.size() > model.size()) model.resize(at + bytes.size(), '\0');
        model.replace(at, bytes.size(), bytes);
        break;
      }
      case 1: {  // a cut by a few records
        ASSERT_TRUE(FileSeek(file.get(), static_cast<int64_t>(size - below(std::min<uint64_t>(size, 700))),
                             SeekOrigin::Begin, nullptr));
        ASSERT_TRUE(FileSetEnd(file.get()));
        uint64_t end = 0;
        ASSERT_TRUE(FileSeek(file.get(), 0, SeekOrigin::Current, &end));
        model.resize(end);
        break;
      }
      default: {
        const uint64_t at = below(size + 500);
        const auto n = static_cast<uint32_t>(below(3 * kPage));
        ASSERT_EQ(ReadAt(file.get(), at, n), at < size ? model.substr(at, n) : "") << "step " << step;
        // An append through the file pointer, as the log writes its new rows.
        const std::string row(202, static_cast<char>('0' + step % 10));
        ASSERT_TRUE(FileSeek(file.get(), 0, SeekOrigin::End, nullptr));
        ASSERT_TRUE(FileWrite(file.get(), row.data(), 202, nullptr));
        model += row;
      }
    }
  }
  ASSERT_GT(model.size(), 2 * 64 * 1024u);  // past the room a mapping keeps for appends, twice
  EXPECT_EQ(ReadAt(file.get(), 0, static_cast<uint32_t>(model.size())), model);
  EXPECT_EQ(ReadBytes(path_), model);
}

// The seam injects read faults on a mapped handle exactly as on any other.
TEST_F(FileMappingTest, ReadFaultsReachMappedReads) {
  UniqueFile file = OpenMapped("abcdef");
  ASSERT_TRUE(file);
  InjectFileFault({.op = FileOp::Read, .error = ERROR_READ_FAULT, .skip = 1, .count = 2});
  std::string pattern;
  for (int i = 0; i < 4; ++i) pattern += ReadAt(file.get(), 0, 6) == "abcdef" ? 'o' : 'x';
  EXPECT_EQ(pattern, "oxxo");
}

// A file system that refuses mappings: the handle reads from the file as before.
TEST_F(FileMappingTest, AFileThatCannotBeMappedIsReadFromTheDescriptor) {
  WriteBytes(path_, "abcdef");
  UniqueFile file(FileOpen(test::Utf16(path_), ACCESS_READ_WRITE, SHARE_READ, FileDisposition::OpenExisting));
  ASSERT_TRUE(file);
  InjectFileFault({.op = FileOp::Map, .error = ERROR_NOT_READY});
  EXPECT_FALSE(FileMapForReads(file.get()));
  EXPECT_EQ(GetLastError(), ERROR_NOT_READY);
  EXPECT_EQ(ReadAt(file.get(), 2, 10), "cdef");
  ASSERT_TRUE(FileWriteAt(file.get(), 6, "gh", 2, nullptr));
  EXPECT_EQ(ReadAt(file.get(), 0, 10), "abcdefgh");
}

struct ChangeCase {
  const char* label;
  std::function<void(const std::string& path)> change;  // run by the other program
  std::string after;                                      // the file's bytes then
};

// Another program cuts, rewrites or lengthens the file under a mapped handle: nothing ends the
// program. A read may see zeros where the last page was cut until the handle asks the size;
// from then on every read gives what the file holds.
TEST_F(FileMappingTest, AnotherProgramChangingTheFileNeverEndsTheProgram) {
  const std::string before = Pattern(4 * kPage + 100);
  auto cutTo = [](uint64_t size) {
    return [size](const std::string& path) { std::filesystem::resize_file(path, size); };
  };
  const ChangeCase cases[] = {
      {"cut to nothing", cutTo(0), ""},
      {"cut inside the first page", cutTo(100), before.substr(0, 100)},
      {"cut at a page boundary", cutTo(2 * kPage), before.substr(0, 2 * kPage)},
      {"cut inside a later page", cutTo(3 * kPage - 7), before.substr(0, 3 * kPage - 7)},
      {"rewritten in place", [](const std::string& path) {
         std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
         out << std::string(kPage + 5, 'z');
       }, std::string(kPage + 5, 'z') + before.substr(kPage + 5)},
      {"lengthened", [](const std::string& path) { std::ofstream(path, std::ios::binary | std::ios::app) << "tail"; },
       before + "tail"},
  };
  for (const ChangeCase& c : cases) {
    SCOPED_TRACE(c.label);
    UniqueFile file = OpenMapped(before);
    ASSERT_TRUE(file);
    ASSERT_TRUE(test::InOtherProcess([&c, this] {
      c.change(path_);
      return true;
    }));
    ASSERT_EQ(ReadBytes(path_), c.after);
    for (uint64_t at = 0; at < before.size() + 10; at += kPage / 2 - 1) {
      const std::string got = ReadAt(file.get(), at, 300);
      ASSERT_NE(got, "<failed>") << at;
      const std::string held = at < c.after.size() ? c.after.substr(at, 300) : "";
      // The bytes the file holds, then at most zeros where it was cut.
      const size_t kept = std::min(got.size(), held.size());
      EXPECT_EQ(got.substr(0, kept), held) << at;
      EXPECT_EQ(got.substr(kept), std::string(got.size() - kept, '\0')) << at;
    }
    uint64_t size = 0;
    ASSERT_TRUE(FileSize(file.get(), &size));
    for (uint64_t at = 0; at < before.size() + 10; at += kPage / 2 - 1) {
      EXPECT_EQ(ReadAt(file.get(), at, 300), at < c.after.size() ? c.after.substr(at, 300) : "") << at;
    }
  }
}

}  // namespace
}  // namespace zelb
