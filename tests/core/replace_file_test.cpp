/*
 * Checks that replacing a file either puts the complete new contents in place or leaves the old
 * file as it was. Each test works in its own temporary folder, reads the target back and often
 * counts the folder's entries, because a leftover working file would show up there. Failures are
 * provoked from outside by a file-size limit and from inside by a writer callback.
 */
#include "core/replace_file.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/test_paths.h"

namespace velmo {
namespace {

namespace fs = std::filesystem;

class ReplaceFileTest : public testing::Test {
 protected:
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  size_t EntriesInFolder() const {
    return static_cast<size_t>(std::distance(fs::directory_iterator(folder_), {}));
  }

  test::TempFolder temp_{"velmo-replace"};
  // Built from temp_, so it must be declared after it.
  fs::path folder_ = temp_.path();
};

TEST_F(ReplaceFileTest, WritesNewAndReplacesOldKeepingPermissions) {
  fs::path file = folder_ / "doc.vaf";
  // The explicit length keeps the bytes behind the NUL; a plain literal would end at "first".
  ASSERT_EQ(ReplaceFile(file, std::string("first\0bytes", 11)), Status::Ok);
  EXPECT_EQ(Read(file), std::string("first\0bytes", 11));

  // The replacement must take over this mode from the file it replaces.
  ASSERT_EQ(chmod(file.c_str(), 0640), 0);
  ASSERT_EQ(ReplaceFile(file, "second"), Status::Ok);
  EXPECT_EQ(Read(file), "second");
  struct stat info {};
  ASSERT_EQ(stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(EntriesInFolder(), 1u);
}

TEST_F(ReplaceFileTest, FollowsASymbolicLink) {
  fs::path real = folder_ / "real.vaf";
  fs::path link = folder_ / "link.vaf";
  ASSERT_EQ(ReplaceFile(real, "old"), Status::Ok);
  // The target is relative, so it has to be resolved against the link's folder, not the working
  // directory.
  fs::create_symlink("real.vaf", link);
  ASSERT_EQ(ReplaceFile(link, "new"), Status::Ok);
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Read(real), "new");
}

TEST_F(ReplaceFileTest, FailedWriteLeavesTheOldFileWhole) {
  fs::path file = folder_ / "doc.vaf";
  ASSERT_EQ(ReplaceFile(file, "the old contents"), Status::Ok);

  // The disk refuses the new contents part way: a file-size limit makes the writes fail.
  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Going over the limit raises SIGXFSZ, which by default ends the process; ignored, the write
  // returns an error instead.
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  // Only the soft limit drops, so it can be raised again afterwards. 4096 bytes is well short of
  // the 100000 to be written.
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  Status status = ReplaceFile(file, std::string(100000, 'x'));
  // Limit and signal handler belong to the whole process, so they are put back before any check
  // can report.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  EXPECT_NE(status, Status::Ok);
  EXPECT_EQ(Read(file), "the old contents");
  EXPECT_EQ(EntriesInFolder(), 1u) << "the new file must not stay beside the old";
}

TEST_F(ReplaceFileTest, WriterFailureAbandonsTheReplacement) {
  fs::path file = folder_ / "doc.vaf";
  ASSERT_EQ(ReplaceFile(file, "kept"), Status::Ok);
  // The callback's own status comes back to the caller, and the "half" already written is
  // discarded.
  Status status = ReplaceFile(file, [](std::FILE* out) {
    std::fputs("half", out);
    return Status::NoMemory;
  });
  EXPECT_EQ(status, Status::NoMemory);
  EXPECT_EQ(Read(file), "kept");
  EXPECT_EQ(EntriesInFolder(), 1u);
}

TEST_F(ReplaceFileTest, ReportsWhyItCannotWrite) {
  EXPECT_EQ(ReplaceFile(folder_ / "missing" / "doc.vaf", "x"), Status::FileNotFound);
  EXPECT_EQ(ReplaceFile(folder_, "x"), Status::FileOpenFailed);  // a folder is not replaced
  EXPECT_EQ(ReplaceFile("", "x"), Status::NoFileName);
}

}  // namespace
}  // namespace velmo
