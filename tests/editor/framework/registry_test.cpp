/*
 * Exercises the registry, which keeps its keys and typed values in a text file, by writing through
 * a CRegistry and reading back through the same object or a second one on the same file. The
 * fixture clears the user state first, so each test starts without values from another. One test
 * writes the file by hand to see how damaged lines are read.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "editor/framework/registry.h"
#include "tests/support/gui/scripted_ui.h"

namespace velmo {
namespace {

constexpr std::string_view kKey = "SOFTWARE\\Nordwick\\Velmo3\\3.0\\Editor";

class RegistryTest : public testing::Test {
 protected:
  void SetUp() override { test::ResetUserState(); }
  std::filesystem::path file = CRegistry::UserFile();
};

TEST_F(RegistryTest, ValuesSurviveAReloadByteForByte) {
  // Takes in the zero byte, line feeds, quotes and backslashes, which a text format of quoted
  // lines cannot store as they are.
  std::string every_byte;
  for (int i = 0; i < 256; ++i) every_byte.push_back(static_cast<char>(i));
  {
    // The inner scope destroys this registry before the second one reads the file.
    CRegistry registry(file);
    ASSERT_TRUE(registry.SetDword(kKey, "WordWrap", 1));
    // The length 7 is given because the name holds a zero byte; without it the name would end
    // after "m".
    ASSERT_TRUE(registry.SetString(kKey, std::string("n\"a]m\0e", 7), every_byte));
    ASSERT_TRUE(
        registry.SetBinary(std::string(kKey) + "\\Workspace Manager\\[x]", "Layout", every_byte));
  }
  CRegistry again(file);
  EXPECT_EQ(again.GetDword(kKey, "WordWrap"), 1u);
  EXPECT_EQ(again.GetString(kKey, std::string("n\"a]m\0e", 7)), every_byte);
  EXPECT_EQ(again.GetBinary(std::string(kKey) + "\\Workspace Manager\\[x]", "Layout"), every_byte);
}

TEST_F(RegistryTest, NamesIgnoreCaseAndEitherSeparator) {
  CRegistry registry(file);
  ASSERT_TRUE(registry.SetDword(kKey, "ShowHelpDialog", 0));
  EXPECT_EQ(registry.GetDword("software/nordwick/VELMO3/3.0/editor/", "showhelpdialog"), 0u);
  // The keys along the path exist too, although a value was set only in the deepest one.
  EXPECT_TRUE(registry.KeyExists("Software\\Nordwick"));
  EXPECT_EQ(registry.SubKeys("SOFTWARE\\Nordwick\\Velmo3"), std::vector<std::string>{"3.0"});
}

TEST_F(RegistryTest, TypesDoNotMix) {
  CRegistry registry(file);
  ASSERT_TRUE(registry.SetString(kKey, "WordWrap", "1"));
  EXPECT_FALSE(registry.GetDword(kKey, "WordWrap").has_value());
  EXPECT_FALSE(registry.GetBinary(kKey, "WordWrap").has_value());
}

TEST_F(RegistryTest, FileIsPrivateToTheUser) {
  CRegistry registry(file);
  ASSERT_TRUE(registry.SetDword(kKey, "WordWrap", 1));
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  // The mask drops the file type bits; 0600 leaves reading and writing to the owner alone.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(RegistryTest, DamagedLinesLoseOnlyThemselves) {
  // An ofstream does not create directories, so the folder has to exist first.
  std::filesystem::create_directories(file.parent_path());
  // The temporary stream closes at the end of the statement, so the text is in the file before the
  // registry reads it.
  std::ofstream(file) << "[SOFTWARE\\Nordwick]\n"
                         "\"Good\"=dword:0000002a\n"
                         "\"Bad\"=dword:zz\n"
                         "\"Cut\"=string:\"unterminated\n"
                         "garbage \x01\x02 line\n"
                         "[broken\n"
                         "\"Orphan\"=dword:00000001\n"
                         "[Next]\n"
                         "\"Text\"=string:\"a\\x0ab\"\n";
  CRegistry registry(file);
  EXPECT_EQ(registry.GetDword("SOFTWARE\\Nordwick", "Good"), 42u);
  EXPECT_FALSE(registry.GetValue("SOFTWARE\\Nordwick", "Bad").has_value());
  EXPECT_FALSE(registry.GetValue("SOFTWARE\\Nordwick", "Cut").has_value());
  // After the broken key line the value belongs to no key; it must not fall to the key before it.
  EXPECT_FALSE(registry.GetValue("SOFTWARE\\Nordwick", "Orphan").has_value());
  // The escape takes two hex digits: \x0ab in the file is a line feed followed by "b".
  EXPECT_EQ(registry.GetString("Next", "Text"), "a\nb");
}

TEST_F(RegistryTest, DeleteKeyTakesItsSubkeys) {
  CRegistry registry(file);
  ASSERT_TRUE(registry.SetDword("A\\B\\C", "x", 1));
  ASSERT_TRUE(registry.SetDword("A\\Bee", "y", 2));
  // "A\Bee" begins with the same letters as "A\B" but is no subkey of it, so matching must stop at
  // a separator.
  EXPECT_TRUE(registry.DeleteKey("a\\b"));
  EXPECT_FALSE(registry.KeyExists("A\\B\\C"));
  EXPECT_EQ(registry.GetDword("A\\Bee", "y"), 2u);
}

}  // namespace
}  // namespace velmo
