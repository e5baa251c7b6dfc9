#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "editor/common/preferences_file.h"
#include "tests/support/gui/scripted_ui.h"

namespace velmo {
namespace {

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class PreferencesFileTest : public testing::Test {
 protected:
  void SetUp() override { test::ResetUserState(); }
  std::filesystem::path path = CPreferencesFile::DefaultPath();
};

TEST_F(PreferencesFileTest, MissingFileIsCreatedEmptyAndSettingsKeepTheirDefaults) {
  CPreferencesFile file;
  ASSERT_TRUE(file.Open());
  int16_t type = 5;
  EXPECT_FALSE(file.FindDword("TabS"_cc, &type).has_value());
  EXPECT_EQ(type, 0);
  file.CloseFile();
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(std::filesystem::file_size(path), 0u);
  EXPECT_EQ(path.filename().extension(), ".prf");
}

TEST_F(PreferencesFileTest, RecordsAreLittleEndianWithTheKeyReversed) {
  {
    CPreferencesFile file;
    ASSERT_TRUE(file.AppendBlob("SrvA"_cc, std::string("http://x\0", 9)));
  }
  std::string bytes = ReadAll(path);
  EXPECT_EQ(bytes, std::string("AvrS\x01\x00\x09\x00\x00\x00http://x\0", 19));
}

TEST_F(PreferencesFileTest, EachLookupFromTheStartFindsTheSettingWhereverItLies) {
  CPreferencesFile file;
  ASSERT_TRUE(file.AppendDword("TabS"_cc, 8));
  ASSERT_TRUE(file.AppendBlob("FntP"_cc, std::string(64, 'f')));
  file.Rewind();
  EXPECT_TRUE(file.FindBlob("FntP"_cc).has_value());
  EXPECT_FALSE(file.FindDword("TabS"_cc).has_value());  // scans forward only
  file.Rewind();
  int16_t type = 0;
  EXPECT_EQ(file.FindDword("TabS"_cc, &type), 8);
  EXPECT_EQ(type, 1);
}

TEST_F(PreferencesFileTest, RepeatedFindsEnumerateOneKey) {
  CPreferencesFile file;
  for (const char* name : {"one", "two", "three"}) {
    ASSERT_TRUE(file.AppendBlob("SNPT"_cc, name));
  }
  file.Rewind();
  std::vector<std::string> found;
  while (auto payload = file.FindBlob("SNPT"_cc)) found.push_back(*payload);
  EXPECT_EQ(found, (std::vector<std::string>{"one", "two", "three"}));
}

TEST_F(PreferencesFileTest, NamedBlobMatchesTheWholeNameExactlyAndTheLastOneWins) {
  CPreferencesFile file;
  ASSERT_TRUE(file.AppendBlob("FldT"_cc, NamedPayloadPrefix("t.col") + "first"));
  ASSERT_TRUE(file.AppendBlob("FldT"_cc, NamedPayloadPrefix("t.column") + "other"));
  ASSERT_TRUE(file.AppendBlob("FldT"_cc, NamedPayloadPrefix("T.col") + "case"));
  ASSERT_TRUE(file.AppendBlob("FldT"_cc, NamedPayloadPrefix("t.col") + "second"));
  EXPECT_EQ(file.FindNamedBlob("FldT"_cc, "t.col"), NamedPayloadPrefix("t.col") + "second");
  EXPECT_EQ(file.FindNamedBlob("FldT"_cc, "t.column"), NamedPayloadPrefix("t.column") + "other");
  EXPECT_FALSE(file.FindNamedBlob("FldT"_cc, "t.c").has_value());
}

TEST_F(PreferencesFileTest, DeletingReplacesTheFileAndKeepsEverythingElse) {
  CPreferencesFile file;
  ASSERT_TRUE(file.AppendBlob("FldT"_cc, NamedPayloadPrefix("a.x") + "X"));
  ASSERT_TRUE(file.AppendBlob("FldT"_cc, NamedPayloadPrefix("a.y") + "Y"));
  ASSERT_TRUE(file.AppendDword("TabS"_cc, 3));
  ASSERT_TRUE(file.DeleteNamedBlob("FldT"_cc, "a.x"));
  EXPECT_FALSE(file.FindNamedBlob("FldT"_cc, "a.x").has_value());
  EXPECT_TRUE(file.FindNamedBlob("FldT"_cc, "a.y").has_value());
  ASSERT_TRUE(file.DeleteKey("FldT"_cc));
  file.Rewind();
  EXPECT_FALSE(file.FindBlob("FldT"_cc).has_value());
  file.Rewind();
  EXPECT_EQ(file.FindDword("TabS"_cc), 3);
  // Nothing is left beside the file.
  for (const auto& entry : std::filesystem::directory_iterator(path.parent_path())) {
    EXPECT_EQ(entry.path(), path);
  }
}

TEST_F(PreferencesFileTest, AppendAfterADamagedRecordCutsTheDamageSoTheNewRecordIsFound) {
  {
    CPreferencesFile file;
    ASSERT_TRUE(file.AppendDword("TabS"_cc, 2));
  }
  {
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << std::string(
        "lbTm\x01\x00\xff\xff\xff\x7f"
        "cut",
        13);  // a length past the end
  }
  CPreferencesFile file;
  file.Rewind();
  EXPECT_FALSE(file.FindDword("Inde"_cc).has_value());
  ASSERT_TRUE(file.AppendDword("Inde"_cc, 1));
  file.Rewind();
  EXPECT_EQ(file.FindDword("TabS"_cc), 2);
  EXPECT_EQ(file.FindDword("Inde"_cc), 1);
  EXPECT_EQ(std::filesystem::file_size(path), 28u);
}

TEST_F(PreferencesFileTest, ShortNumberPayloadCountsAsAbsent) {
  CPreferencesFile file;
  ASSERT_TRUE(file.AppendBlob("TabS"_cc, "ab"));
  file.Rewind();
  int32_t tab_size = 4;
  if (auto value = file.FindDword("TabS"_cc)) tab_size = *value;
  EXPECT_EQ(tab_size, 4);
}

TEST_F(PreferencesFileTest, OldFileIsConvertedOrDeletedAsTheUserChooses) {
  auto old_file = CPreferencesFile::Directory() / "Velmo_Editor_Prefs";
  for (Answer answer : {Answer::kYes, Answer::kNo}) {
    std::filesystem::remove(path);
    std::ofstream(old_file, std::ios::binary) << std::string("TPNS\x01\x00\x01\x00\x00\x00x", 11);
    test::CScriptedUi::Get().QueueAnswer(answer);
    CPreferencesFile().ConvertOldFile();
    EXPECT_FALSE(std::filesystem::exists(old_file));
    EXPECT_EQ(std::filesystem::exists(path), answer == Answer::kYes);
  }
  ASSERT_EQ(test::CScriptedUi::Get().Messages().size(), 2u);
  EXPECT_TRUE(test::CScriptedUi::Get().Messages()[0].text.contains(QStringLiteral("2.02")));
  // Without an old file nothing is asked.
  CPreferencesFile().ConvertOldFile();
  EXPECT_EQ(test::CScriptedUi::Get().Messages().size(), 2u);
}

}  // namespace
}  // namespace velmo
