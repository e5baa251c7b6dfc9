/*
 * Converts real files in a temporary folder and compares the bytes left under the original name
 * and under the .old backup name. Answers to the message boxes are queued before each call,
 * because ConvertTextFiles asks for them while it runs; its return value is the number of files
 * converted. The failure tests check that a file which could not be converted is still there under
 * its own name.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "editor/shell/convert_text_file.h"
#include "tests/editor/shell/file_bytes.h"
#include "tests/support/gui/scripted_ui.h"

namespace velmo {
namespace {

namespace fs = std::filesystem;

using test::ReadBytes;
using test::WriteBytes;

class ConvertTextFileTest : public testing::Test {
 protected:
  void SetUp() override {
    test::ResetUserState();
    ASSERT_TRUE(dir_.isValid());
    root_ = fs::path(dir_.path().toStdString());
  }
  void TearDown() override { EXPECT_TRUE(test::CScriptedUi::Get().Done()); }

  test::CScriptedUi& ui = test::CScriptedUi::Get();
  QTemporaryDir dir_;
  fs::path root_;
};

TEST_F(ConvertTextFileTest, BackupNameUsesTheDotOfTheFileName) {
  // Only the last extension is replaced, so page.x.html becomes page.x.old. A dot in a folder name
  // does not count, nor does the leading dot of .profile; both of those names get .old appended.
  EXPECT_EQ(BackupPath("/a/page.htm"), fs::path("/a/page.old"));
  EXPECT_EQ(BackupPath("/a/page.x.html"), fs::path("/a/page.x.old"));
  EXPECT_EQ(BackupPath("/site.v2/page"), fs::path("/site.v2/page.old"));
  EXPECT_EQ(BackupPath("/a/.profile"), fs::path("/a/.profile.old"));
}

TEST_F(ConvertTextFileTest, TheOriginalIsKeptAsBackupAndTheConvertedTextTakesItsName) {
  WriteBytes(root_ / "site.v2/page.htm", "<p><@QUERYDOC></p>\r\n");
  // The one answer is for the closing message with the count; a conversion without trouble asks
  // nothing else.
  ui.QueueAnswer(Answer::kOk);
  EXPECT_EQ(ConvertTextFiles({root_ / "site.v2/page.htm"}, nullptr), 1);
  EXPECT_EQ(ReadBytes(root_ / "site.v2/page.old"), "<p><@QUERYDOC></p>\r\n");
  EXPECT_EQ(ReadBytes(root_ / "site.v2/page.htm"), "<p><@APPFILE></p>\r\n");
  EXPECT_TRUE(ui.Messages().back().text.startsWith(QStringLiteral("1 text file(s) converted")));
}

TEST_F(ConvertTextFileTest, TheConvertedFileKeepsTheOriginalsPermissions) {
  using fs::perms;
  // These are the modes 0600, 0644 and 0750. A newly made file gets its mode from the process's
  // umask, and no single default could match all three.
  for (perms mode :
       {perms::owner_read | perms::owner_write,
        perms::owner_read | perms::owner_write | perms::group_read | perms::others_read,
        perms::owner_all | perms::group_read | perms::group_exec}) {
    SCOPED_TRACE(static_cast<int>(mode));
    fs::path page = root_ / "page.htm";
    WriteBytes(page, "<@QUERYDOC>");
    fs::permissions(page, mode);
    ui.QueueAnswer(Answer::kOk);
    EXPECT_EQ(ConvertTextFiles({page}, nullptr), 1);
    EXPECT_EQ(ReadBytes(page), "<@APPFILE>");
    EXPECT_EQ(fs::status(page).permissions(), mode);
    // The backup has to go before the next round, because a taken .old name stops the conversion.
    fs::remove(root_ / "page.old");
  }
}

TEST_F(ConvertTextFileTest, ATakenBackupNameStopsTheBatchAndChangesNothing) {
  // Both names map to a.old. The first file is converted and takes it, the second finds it taken,
  // so the result is 1 and the count message still follows the error.
  WriteBytes(root_ / "a.htm", "<@QUERYDOC>");
  WriteBytes(root_ / "a.txt", "<@QUERYDOC>");
  ui.QueueAnswer(Answer::kOk);  // a.txt's backup is taken by a.htm's
  ui.QueueAnswer(Answer::kOk);  // the count
  EXPECT_EQ(ConvertTextFiles({root_ / "a.htm", root_ / "a.txt"}, nullptr), 1);
  ASSERT_EQ(ui.Messages().size(), 2u);
  EXPECT_EQ(ui.Messages()[0].text,
            QStringLiteral("A file called a.old already exists. The conversion cannot continue."));
  EXPECT_EQ(ReadBytes(root_ / "a.txt"), "<@QUERYDOC>");
  EXPECT_EQ(ReadBytes(root_ / "a.old"), "<@QUERYDOC>");
}

TEST_F(ConvertTextFileTest, AFileThatCannotBeConvertedGetsItsNameBack) {
  WriteBytes(root_ / "empty.htm", "");
  ui.QueueAnswer(Answer::kOk);
  EXPECT_EQ(ConvertTextFiles({root_ / "empty.htm"}, nullptr), 0);
  // The failure message is the last one shown, so no count follows when nothing was converted.
  EXPECT_TRUE(ui.Messages().back().text.startsWith(QStringLiteral("Unable to open source")));
  EXPECT_TRUE(fs::exists(root_ / "empty.htm"));
  EXPECT_FALSE(fs::exists(root_ / "empty.old"));

  // A destination that cannot be written: the folder is read-only once the backup is made.
  if (geteuid() == 0) return;  // permissions do not stop root
  WriteBytes(root_ / "ro/page.htm", "<@QUERYDOC>");
  // A folder without write permission lets no entry be created, renamed or removed, while the page
  // in it can still be read.
  fs::permissions(root_ / "ro", fs::perms::owner_read | fs::perms::owner_exec);
  ui.QueueAnswer(Answer::kOk);
  EXPECT_EQ(ConvertTextFiles({root_ / "ro/page.htm"}, nullptr), 0);
  // Write permission is given back so that the temporary directory can delete its contents at the
  // end.
  fs::permissions(root_ / "ro", fs::perms::owner_all);
  EXPECT_EQ(ReadBytes(root_ / "ro/page.htm"), "<@QUERYDOC>");
}

}  // namespace
}  // namespace velmo
