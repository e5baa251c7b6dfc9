/*
 * Exercises TDataFile at two levels: positioned reads and writes of raw bytes, and the texts,
 * lists and numbers stored on top of them. The round-trip tests write into an image opened with
 * OpenImage, copy its Bytes() into a second TDataFile and read from that one, so nothing
 * remembered by the writer can hide an encoding mistake. Opening, replacing and removing are
 * tested on real files in a TempFolder. Several tests also pin what an output argument holds after
 * a failed read.
 */
#include "model/data_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <thread>

#include "tests/model/model_fixture.h"

namespace velmo {
namespace {

using test::ReadFileBytes;
using test::TempFolder;
using test::WriteFileBytes;

std::vector<uint8_t> Image(std::string_view text) { return {text.begin(), text.end()}; }

// Takes the stored count and does not stop at a NUL, so a terminator wrongly kept as part of a
// text makes the comparison fail.
std::string Text(const CText& text) { return std::string(text.GetString(), text.GetCharCount()); }

TEST(DataFileTest, MemoryReadsStayInsideTheImage) {
  TDataFile file(Image("abcdef"));
  uint8_t buffer[8] = {};
  EXPECT_EQ(file.Seek("tag "_cc, 6), kSectionFileFailed);  // the end itself
  EXPECT_EQ(file.Seek("tag "_cc, -1), kSectionFileFailed);
  ASSERT_EQ(file.Seek("tag "_cc, 2), Status::Ok);
  // Neither failed read may move the position: the read of 4 after them still has to start at 2
  // and give "cdef".
  EXPECT_EQ(file.Read(5, buffer), kSectionFileFailed);
  EXPECT_EQ(file.Read(-1, buffer), kSectionFileFailed);
  EXPECT_EQ(file.Read(4, buffer), Status::Ok);  // up to the exact end
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), 4), "cdef");
  EXPECT_EQ(file.Write(1, buffer), kSectionFileFailed);
  EXPECT_EQ(file.Close(), Status::Ok);
}

TEST(DataFileTest, ShortReadOfAStreamFails) {
  TempFolder folder;
  WriteFileBytes(folder / "f", Image("abc"));
  TDataFile file;
  ASSERT_EQ(file.Open(folder / "f", TDataFile::kUpdate), Status::Ok);
  uint8_t buffer[8];
  ASSERT_EQ(file.Seek("tag "_cc, 0), Status::Ok);
  // Four bytes are asked of a three-byte file. Getting only some of them counts as a failure, not
  // as a shorter success.
  EXPECT_EQ(file.Read(4, buffer), kSectionFileFailed);
  EXPECT_EQ(file.Close(), Status::Ok);
}

TEST(DataFileTest, ScrambledWritesLeaveTheCallersBytesAndReadBack) {
  TDataFile file;
  file.OpenImage();
  file.SetScrambled(true);
  uint8_t bytes[] = {0x00, 0x01, 0x80, 0xFF, 'a'};
  ASSERT_EQ(file.WriteBytes("tag "_cc, 0, sizeof bytes, bytes), Status::Ok);
  // Scrambling must not be done in place, because the buffer belongs to the caller, who may go on
  // using it.
  EXPECT_EQ(bytes[1], 0x01);
  EXPECT_EQ(bytes[2], 0x80);
  std::vector<uint8_t> image(file.Bytes().begin(), file.Bytes().end());
  // Shows that the stored bytes really differ. Without this check the round trip below would also
  // pass if SetScrambled did nothing.
  EXPECT_NE(image[1], 0x01);
  TDataFile reader(image);
  reader.SetScrambled(true);
  uint8_t back[sizeof bytes];
  ASSERT_EQ(reader.ReadBytes("tag "_cc, 0, sizeof back, back), Status::Ok);
  EXPECT_EQ(0, memcmp(back, bytes, sizeof bytes));
}

TEST(DataFileTest, OpenReadsWholeFilesAndRefusesEmptyOnes) {
  TempFolder folder;
  WriteFileBytes(folder / "empty", {});
  WriteFileBytes(folder / "full", Image("xyz"));
  TDataFile file;
  // Each of these three failures must leave the object closed, or the Open of "full" after them
  // would be refused as a second open.
  EXPECT_EQ(file.Open(folder / "missing", TDataFile::kReadWhole), kSectionFileFailed);
  EXPECT_EQ(file.Open(folder / "empty", TDataFile::kReadWhole), kSectionFileFailed);
  EXPECT_EQ(file.Open("", TDataFile::kReadWhole), kSectionFileFailed);
  ASSERT_EQ(file.Open(folder / "full", TDataFile::kReadWhole), Status::Ok);
  EXPECT_EQ(file.GetSize(), 3);
  EXPECT_EQ(file.Open(folder / "full", TDataFile::kReadWhole), kSectionFileFailed);  // open
  EXPECT_EQ(file.Close(), Status::Ok);
}

TEST(DataFileTest, CreatingModesReplaceTheFileOnClose) {
  for (int32_t mode : {0, 2, 5, 7}) {
    TempFolder folder;
    WriteFileBytes(folder / "f", Image("old contents"));
    TDataFile file;
    ASSERT_EQ(file.Open(folder / "f", mode), Status::Ok) << mode;
    ASSERT_EQ(file.WriteBytes("tag "_cc, 0, 3, "new"), Status::Ok);
    EXPECT_EQ(ReadFileBytes(folder / "f"), Image("old contents")) << "nothing before Close";
    EXPECT_EQ(file.Close(), Status::Ok);
    // The old file is replaced, not overwritten from its start: that would leave "new contents"
    // here.
    EXPECT_EQ(ReadFileBytes(folder / "f"), Image("new")) << mode;
  }
}

TEST(DataFileTest, AnAbandonedOrUnwritableSaveLeavesTheOldFileWhole) {
  TempFolder folder;
  WriteFileBytes(folder / "f", Image("old"));
  {
    TDataFile file;
    ASSERT_EQ(file.Open(folder / "f", TDataFile::kWriteRead), Status::Ok);
    ASSERT_EQ(file.WriteBytes("tag "_cc, 0, 3, "new"), Status::Ok);
    // After Abandon, Close reports an error even though the write itself succeeded, and the target
    // keeps its old bytes.
    file.Abandon();
    EXPECT_NE(file.Close(), Status::Ok);
  }
  EXPECT_EQ(ReadFileBytes(folder / "f"), Image("old"));

  {
    TDataFile file;
    ASSERT_EQ(file.Open(folder / "f", TDataFile::kWriteRead), Status::Ok);
    std::vector<uint8_t> large(4096, 'x');
    ASSERT_EQ(file.WriteBytes("tag "_cc, 0, 4096, large.data()), Status::Ok);
    // The limit comes after the successful write, so the failure has to show up in Close, when
    // 4096 bytes meet a limit of 1024.
    test::FileSizeLimit full(1024);
    EXPECT_NE(file.Close(), Status::Ok);
  }
  EXPECT_EQ(ReadFileBytes(folder / "f"), Image("old"));
  TDataFile nowhere;
  // A folder that does not exist is already reported by Open, before the caller has written
  // anything.
  EXPECT_NE(nowhere.Open(folder / "no-folder" / "f", TDataFile::kWriteRead), Status::Ok);
}

TEST(DataFileTest, ModificationTimeFollowsEdits) {
  TempFolder folder;
  EXPECT_EQ(TDataFile::GetModificationTime(folder / "missing"), 0);
  WriteFileBytes(folder / "f", Image("a"));
  int64_t first = TDataFile::GetModificationTime(folder / "f");
  EXPECT_GT(first, 0);
  // Modification times are in nanoseconds, so the division gives whole seconds. Adding 10 puts the
  // new time clearly after the first without sleeping, and UTIME_OMIT leaves the access time
  // alone.
  struct timespec later[2] = {{0, UTIME_OMIT}, {first / 1'000'000'000 + 10, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, (folder / "f").c_str(), later, 0), 0);
  EXPECT_GT(TDataFile::GetModificationTime(folder / "f"), first);
  EXPECT_EQ(TDataFile::Remove(folder / "f"), Status::Ok);
  EXPECT_NE(TDataFile::Remove(folder / "f"), Status::Ok);
}

TEST(DiskFileTest, TextsReadBackWithOrWithoutTheirNul) {
  TDataFile file;
  file.OpenImage();
  int32_t position = 0, size = 0;
  struct Case {
    const char* text;
    bool withNul;
    int32_t size;
  };
  // The size reported by WriteText includes the NUL when one is written, so an empty text takes 1
  // byte or none.
  const Case cases[] = {{"abc", true, 4}, {"abc", false, 3}, {"", true, 1}, {"", false, 0}};
  std::vector<std::pair<int32_t, int32_t>> sections;
  for (const Case& c : cases) {
    ASSERT_EQ(file.WriteText("text"_cc, position, size, CText(c.text), c.withNul), Status::Ok);
    EXPECT_EQ(size, c.size) << c.text << c.withNul;
    sections.emplace_back(position, size);
    position += size;
  }
  TDataFile reader(std::vector<uint8_t>(file.Bytes().begin(), file.Bytes().end()));
  // The sections lie back to back as (0, 4), (4, 3), (7, 1) and (8, 0). The last one starts at the
  // very end of the 8-byte image, and ReadText still has to accept it because its size is 0.
  for (size_t i = 0; i < sections.size(); ++i) {
    CText text("stale");
    ASSERT_EQ(reader.ReadText("text"_cc, sections[i].first, sections[i].second, text), Status::Ok);
    EXPECT_EQ(Text(text), cases[i].text);
  }
  CText text("stale");
  EXPECT_EQ(reader.ReadText("text"_cc, 0, 1000, text), kSectionFileFailed);
  EXPECT_TRUE(text.IsEmpty());
}

TEST(DiskFileTest, TextListsKeepEmptyTextsAndRefuseImpossibleCounts) {
  TDataFile file;
  file.OpenImage();
  int32_t size = 0;
  ASSERT_EQ(file.WriteTextList("argu"_cc, 0, size, {CText("a"), CText(), CText("bc")}), Status::Ok);
  // A 4-byte count, then each text with its NUL: "a" takes 2 bytes, the empty text 1 and "bc" 3.
  EXPECT_EQ(size, 4 + 2 + 1 + 3);
  int32_t emptySize = 0;
  ASSERT_EQ(file.WriteTextList("argu"_cc, size, emptySize, {}), Status::Ok);
  EXPECT_EQ(emptySize, 4);

  std::vector<uint8_t> image(file.Bytes().begin(), file.Bytes().end());
  TDataFile reader(image);
  std::vector<CText> texts;
  ASSERT_EQ(reader.ReadTextList("argu"_cc, 0, size, texts), Status::Ok);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(Text(texts[0]), "a");
  EXPECT_EQ(Text(texts[1]), "");
  EXPECT_EQ(Text(texts[2]), "bc");

  // A count above the texts present, and a last text without its NUL.
  for (std::vector<uint8_t> bad : {std::vector<uint8_t>{0, 0, 0, 3, 'a', 0, 'b', 0},
                                   std::vector<uint8_t>{0, 0, 0, 1, 'a', 'b'},
                                   std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0}}) {
    TDataFile damaged(bad);
    std::vector<CText> out;
    EXPECT_NE(damaged.ReadTextList("argu"_cc, 0, static_cast<int32_t>(bad.size()), out),
              Status::Ok);
    // No partial list comes out: the first image holds two complete texts before it falls short of
    // its count of 3, and neither is returned.
    EXPECT_TRUE(out.empty());
  }
}

TEST(DiskFileTest, NumbersAreBigEndianAndSizesAreChecked) {
  TDataFile file;
  file.OpenImage();
  int32_t size = 0;
  ASSERT_EQ(file.WriteLong("push"_cc, 0, size, 0x01020304), Status::Ok);
  EXPECT_EQ(size, 4);
  EXPECT_EQ(std::vector<uint8_t>(file.Bytes().begin(), file.Bytes().end()),
            (std::vector<uint8_t>{1, 2, 3, 4}));
  TDataFile reader(std::vector<uint8_t>{1, 2, 3, 4, 5});
  // A number is 4 bytes whatever size the section map gives, as long as they are in the file.
  for (int32_t size : {8, 4, 2, 0}) {
    int32_t value = 0;
    EXPECT_EQ(reader.ReadLong("push"_cc, 0, size, value), Status::Ok) << size;
    EXPECT_EQ(value, 0x01020304) << size;
  }
  int32_t value = 7;
  // Only 3 bytes remain from position 2, so the number does not fit, although the given size of 2
  // would. The value stays 7, whereas a failed ReadText empties its output.
  EXPECT_EQ(reader.ReadLong("push"_cc, 2, 2, value), kSectionFileFailed);
  EXPECT_EQ(value, 7);
  CData data;
  EXPECT_EQ(reader.ReadData("data"_cc, 0, INT32_MAX, data), kSectionFileFailed);  // no allocation
  // A start of -4 plus 4 bytes ends at 0, so checking the end alone would let this through.
  EXPECT_EQ(reader.ReadData("data"_cc, -4, 4, data), kSectionFileFailed);
}

TEST(DiskFileTest, NormalizeFilePathDropsLeadingSeparators) {
  // Leading separators of either kind are dropped only when something else follows. A path of
  // nothing but separators keeps its length and has each one turned into a backslash.
  const std::pair<const char*, const char*> cases[] = {
      {"//a/b\\c", "a\\b\\c"}, {"/\\/", "\\\\\\"}, {"a/b", "a\\b"}, {"", ""}, {"\\x", "x"}};
  for (auto [in, out] : cases) {
    CText path(in);
    NormalizeFilePath(path);
    EXPECT_EQ(Text(path), out) << in;
  }
}

}  // namespace
}  // namespace velmo
