/*
 * Checks how ConfigFile reads, changes and writes a text file of named stanzas, one of which is
 * the directory that lists others by name. A test puts bytes into a file in its own folder, reads
 * them, edits stanzas in memory, writes, and then compares the file's bytes or reads it again. The
 * engine log's messages are collected on the way, which tells a logged failure from a silent one.
 * A written file has its keys sorted, a blank line after each stanza and no comments.
 */
#include "engine/config/config_file.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/engine_log.h"
#include "core/lists.h"
#include "tests/support/test_paths.h"

namespace velmo {
namespace {

namespace fs = std::filesystem;

// A global, so that the log's hook, a lambda without captures, can reach it. SetUp() empties it
// for each test.
std::vector<std::string> g_messages;

// A folder of its own for each test, with the engine log's messages collected.
class ConfigFileTest : public testing::Test {
 protected:
  void SetUp() override {
    path_ = folder_ / "velmo.ini";
    sink_ = std::tmpfile();
    g_logDescriptor = fileno(sink_);
    g_engineLog.hook = [](const char*, const char* message, intptr_t) {
      g_messages.emplace_back(message);
    };
    g_messages.clear();
    // Logging goes on last, when the descriptor and the hook are in place. TearDown() turns it off
    // first, before it closes the file behind the descriptor.
    g_logEnabled = 1;
  }
  void TearDown() override {
    g_logEnabled = 0;
    g_engineLog.hook = nullptr;
    g_logDescriptor = STDERR_FILENO;
    std::fclose(sink_);
  }

  // Binary mode lets line ends and null bytes through unchanged. The stream is a temporary that
  // closes at the end of the statement, so the file is complete when the test reads it.
  void Put(const std::string& text) { std::ofstream(path_, std::ios::binary) << text; }
  std::string File() const {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  unsigned Mode() const {
    struct stat info {};
    EXPECT_EQ(stat(path_.c_str(), &info), 0);
    // Keeps the permission bits and drops the file type, so the result compares with plain values
    // such as 0600.
    return info.st_mode & 07777;
  }

  // Must stay above folder_: members are initialised in the order of their declaration, and
  // folder_ takes its path from here.
  test::TempFolder temp_{"velmo-config"};
  fs::path folder_ = temp_.path();
  fs::path path_;
  std::FILE* sink_ = nullptr;
};

// Spare is listed without having a stanza, and Other has a stanza without being listed. The saving
// and merging tests build on both.
constexpr const char* kServerFile =
    "[Servers]\n"
    "Main=\n"
    "Spare=\n"
    "\n"
    "; the main server\n"
    "[Main]\n"
    "mailServer=smtp.example.com\n"
    "configPasswd=secret\n"
    "\n"
    "[Other]\n"
    "keep=as it is\n";

TEST_F(ConfigFileTest, ReadsStanzasKeysAndValues) {
  Put("[Servers]\r\n"
      "Main=\r\n"
      "\r\n"
      "[Main\\]\n"
      "  key with blanks = value with blanks \n"
      "\tlines=one\\ntwo\\rthree\\\\four\\x\\\n"
      "same=first\n"
      "same=second\n"
      "\n"
      "[Empty]");
  ConfigFile config(path_, "servers");
  ASSERT_TRUE(config.Read());
  ASSERT_EQ(config.GetStanzaCount(), 3u);

  // Stanza names are found in any case, as is the directory, asked for above as "servers".
  Stanza* main = config.FindStanza("MAIN\\");
  ASSERT_NE(main, nullptr);
  // Only the blanks at the start of the line are skipped. Those around the equals sign belong to
  // the key and the value.
  EXPECT_STREQ(main->FindValue("key with blanks "), " value with blanks ");
  // \n, \r and a double backslash are decoded. An unknown escape such as \x and a single backslash
  // at the end stay as they are.
  EXPECT_STREQ(main->FindValue("lines"), "one\ntwo\rthree\\four\\x\\");
  // Of a repeated key the first value counts, and the case of a key matters here, unlike that of a
  // stanza name.
  EXPECT_STREQ(main->FindValue("same"), "first");
  EXPECT_EQ(main->FindValue("Same"), nullptr);

  // Six bytes hold "first" and its end exactly. A longer value is cut to five characters, and a
  // missing key gives null but still empties the buffer.
  char out[6];
  EXPECT_STREQ(main->GetValue("same", out, sizeof out), "first");
  EXPECT_STREQ(main->GetValue("lines", out, sizeof out), "one\nt");
  EXPECT_EQ(main->GetValue("missing", out, sizeof out), nullptr);
  EXPECT_STREQ(out, "");

  EXPECT_EQ(config.GetDirectoryEntryCount(), 1u);
  std::string name;
  EXPECT_TRUE(config.GetDirectoryEntryName(0, &name));
  EXPECT_EQ(name, "Main");
  EXPECT_FALSE(config.GetDirectoryEntryName(1, &name));
  // The entry names a stanza that is missing: not an error.
  EXPECT_EQ(config.GetEntryStanza(0), nullptr);
  EXPECT_NE(config.GetReadFileTime(), 0);
  EXPECT_EQ(config.GetStanzaAt(2)->Attributes().GetCount(), 0u);
}

TEST_F(ConfigFileTest, ASyntaxErrorIsLoggedAndKeepsWhatCameBefore) {
  struct Case {
    const char* text;
    const char* message;
    // Stanzas that were complete before the error; the one being read is lost. In the last case
    // [a] ends at its blank line and counts, while [b] is still open when [c] stands where a key
    // is expected.
    uint32_t stanzas;
  };
  const Case cases[] = {
      // A comment line ends the stanza, so the next line stands where a header should.
      {"[a]\nk=v\n; note\nx=y\n", "Expected a data source name(2)", 1},
      {"[a]  \nk=v\n", "Expected a newline(2)", 0},
      {"[a]\nk\n", "Expected an '='(3)", 0},
      {"[a]\nk;=v\n", "Expected an '='(3)", 0},
      {"[a]\n=v\n", "Expected a key(6)", 0},
      {"k=v\n", "Expected a data source name(2)", 0},
      {"[a]\n\n[b]\nk=v\n[c]\n", "Expected a key(4)", 1},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.text);
    Put(test.text);
    g_messages.clear();
    ConfigFile config(path_, "Servers");
    EXPECT_FALSE(config.Read());
    EXPECT_EQ(g_messages, std::vector<std::string>{test.message});
    EXPECT_EQ(config.GetStanzaCount(), test.stanzas);
  }
}

TEST_F(ConfigFileTest, AMissingFileOrFolderIsAFailureNotAnExit) {
  ConfigFile missing(path_, "Servers");
  EXPECT_FALSE(missing.Read());
  EXPECT_TRUE(g_messages.empty());

  Put("");
  ConfigFile empty(path_, "Servers");
  EXPECT_FALSE(empty.Read());

  ConfigFile nowhere(folder_ / "gone" / "velmo.ini", "Servers");
  EXPECT_FALSE(nowhere.Read());
  // One message in all for the three reads; the missing file alone had logged none.
  EXPECT_EQ(g_messages.size(), 1u);
  EXPECT_EQ(nowhere.Write(false), Status::FileNotFound);
  EXPECT_FALSE(fs::exists(folder_ / "gone"));
}

TEST_F(ConfigFileTest, WritesSortedEscapedAndWithoutComments) {
  Put(kServerFile);
  ConfigFile config(path_, "Servers");
  ASSERT_TRUE(config.Read());
  Stanza* main = config.FindStanza("main");
  // Set() tells "A" from "a", so both are kept. In byte order the capital comes first: A, a, b,
  // then the keys from the file.
  main->Attributes().Set("b", "2");
  main->Attributes().Set("A", "line\nbreak\\");
  main->Attributes().Set("a", "");
  ASSERT_EQ(config.Write(false), Status::Ok);
  EXPECT_EQ(
      File(),
      "[Servers]\nMain=\nSpare=\n\n"
      "[Main]\nA=line\\nbreak\\\\\na=\nb=2\nconfigPasswd=secret\nmailServer=smtp.example.com\n\n"
      "[Other]\nkeep=as it is\n\n");

  ConfigFile again(path_, "Servers");
  ASSERT_TRUE(again.Read());
  EXPECT_STREQ(again.FindStanza("Main")->FindValue("A"), "line\nbreak\\");
}

TEST_F(ConfigFileTest, BytesSurviveASave) {
  // The length is needed because the text holds null bytes, where a plain C string would end: 5
  // bytes for the header line, 10 for the entry and 1 for the blank line.
  const std::string file("[b\xe9]\n\0key=\xff\\r\0\n\n", 16);
  Put(file);
  ConfigFile config(path_, "Servers");
  ASSERT_TRUE(config.Read());
  ASSERT_EQ(config.Write(false), Status::Ok);
  EXPECT_EQ(File(), file);
}

TEST_F(ConfigFileTest, ANewFileIsTheOwnersAndAnOldOneKeepsItsMode) {
  ConfigFile config(path_, "Servers");
  AttributeList attributes;
  (void)attributes.Add("configPasswd", "secret");
  config.AddStanza(config.NewStanza("Servers", {}), false);
  // The last argument enters the stanza in the directory, which is why "Main=" appears under
  // [Servers]. The directory itself is added without it.
  config.AddStanza(config.NewStanza("Main", attributes), true);
  ASSERT_EQ(config.Write(false), Status::Ok);
  EXPECT_EQ(Mode(), 0600u);
  EXPECT_EQ(File(), "[Servers]\nMain=\n\n[Main]\nconfigPasswd=secret\n\n");

  // The second write meets an existing file and must keep that file's mode, not go back to 0600.
  ASSERT_EQ(chmod(path_.c_str(), 0640), 0);
  ASSERT_EQ(config.Write(false), Status::Ok);
  EXPECT_EQ(Mode(), 0640u);
}

TEST_F(ConfigFileTest, AFailedWriteLeavesTheOldFileWhole) {
  Put(kServerFile);
  ConfigFile config(path_, "Servers");
  ASSERT_TRUE(config.Read());
  // 100000 bytes are far above the limit of 4096 set below, so the write must fail part of the
  // way.
  config.FindStanza("Main")->Attributes().Set("big", std::string(100000, 'x').c_str());

  rlimit saved{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Going over the limit raises SIGXFSZ, which ends the process by default. When it is ignored,
  // the write fails with an error instead.
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 4096;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  Status status = config.Write(false);
  Status saving = config.SaveStanza("Main");
  // The limit is restored before any check, as the test's own output may go to a file too. Only
  // the soft limit was lowered, so it may be raised again.
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);

  EXPECT_NE(status, Status::Ok);
  EXPECT_NE(saving, Status::Ok);
  EXPECT_EQ(File(), kServerFile);
  // The settings file is alone in the folder: no partly written file is left beside it.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), {}), 1);
}

TEST_F(ConfigFileTest, SavingAStanzaKeepsEveryOtherAsTheFileHasIt) {
  Put(kServerFile);
  ConfigFile config(path_, "Servers");
  ASSERT_TRUE(config.Read());
  config.FindStanza("Main")->Attributes().Set("mailPort", "2525");
  config.FindStanza("Other")->Attributes().Set("keep", "changed in memory only");

  // Someone edits the file meanwhile.
  std::string edited = kServerFile;
  edited += "added=by hand\n";
  Put(edited);
  // Only Main comes from memory. The rest is taken from the file as it is now, so the line added
  // by hand stays and the change to "keep" is not written.
  ASSERT_EQ(config.SaveStanza("main"), Status::Ok);
  EXPECT_EQ(File(),
            "[Servers]\nMain=\nSpare=\n\n"
            "[Main]\nconfigPasswd=secret\nmailPort=2525\nmailServer=smtp.example.com\n\n"
            "[Other]\nadded=by hand\nkeep=as it is\n\n");

  // A stanza that the file lacks is appended and listed.
  AttributeList attributes;
  (void)attributes.Add("cache", "true");
  config.AddStanza(config.NewStanza("Third", attributes), true);
  ASSERT_EQ(config.SaveStanza("Third"), Status::Ok);
  ConfigFile saved(path_, "Servers");
  ASSERT_TRUE(saved.Read());
  EXPECT_EQ(saved.GetDirectoryEntryCount(), 3u);
  ASSERT_NE(saved.GetEntryStanza(2), nullptr);
  EXPECT_STREQ(saved.GetEntryStanza(2)->FindValue("cache"), "true");
  EXPECT_STREQ(saved.FindStanza("Other")->FindValue("added"), "by hand");

  fs::remove(path_);
  // Saving one stanza needs the file for all the others, so it fails and doesn't create a new one.
  EXPECT_EQ(config.SaveStanza("Main"), Status::ConfigWriteFailed);
  EXPECT_FALSE(fs::exists(path_));
}

TEST_F(ConfigFileTest, AMergingWriteJoinsTheFileAsItIsNow) {
  Put(kServerFile);
  ConfigFile config(path_, "Servers");
  ASSERT_TRUE(config.Read());
  config.FindStanza("Main")->Attributes().Set("mailPort", "2525");
  AttributeList spare;
  (void)spare.Add("cache", "false");
  config.AddStanza(config.NewStanza("Spare", spare), false);
  // An entry without a stanza is logged, yet the merge succeeds. The count of three below is Main,
  // Spare and Ghost.
  config.FindStanza("Servers")->Attributes().Set("Ghost", "");

  std::string edited = kServerFile;
  edited += "added=by hand\n";
  Put(edited);
  g_messages.clear();
  ASSERT_EQ(config.Write(true), Status::Ok);
  EXPECT_EQ(g_messages,
            std::vector<std::string>{"There is no stanza for directory entry \"Ghost\""});
  ConfigFile merged(path_, "Servers");
  ASSERT_TRUE(merged.Read());
  EXPECT_STREQ(merged.FindStanza("Main")->FindValue("mailPort"), "2525");
  EXPECT_STREQ(merged.FindStanza("Other")->FindValue("added"), "by hand");
  EXPECT_STREQ(merged.FindStanza("Spare")->FindValue("cache"), "false");
  EXPECT_EQ(merged.GetDirectoryEntryCount(), 3u);
}

TEST_F(ConfigFileTest, ASettingIsUpdatedWhateverTheCaseOfItsKey) {
  AttributeList list;
  (void)list.Add("mailServer", "old");
  EXPECT_FALSE(list.Add("mailServer", "again"));
  // Add() refuses only an exact repeat of a key, so two spellings can stand side by side.
  EXPECT_TRUE(list.Add("MAILSERVER", "exact keys differ"));

  // Update() ignores case and sets both spellings. It returns false when nothing changes, and adds
  // a key that is missing.
  EXPECT_TRUE(list.Update("MAILSERVER", "new"));
  EXPECT_STREQ(list.FindValue("mailServer"), "new");
  EXPECT_STREQ(list.FindValue("MAILSERVER"), "new");
  EXPECT_FALSE(list.Update("mailserver", "new"));
  EXPECT_TRUE(list.Update("CACHE", "true"));
  ASSERT_EQ(list.GetCount(), 3u);
  EXPECT_STREQ(list.GetAt(2).GetKey(), "CACHE");
  EXPECT_THROW((void)list.GetAt(3), EndOfListError);

  // Keys sort by their bytes, an absent key first.
  EXPECT_TRUE(Attribute(nullptr, "x") < Attribute("", "y"));
  EXPECT_FALSE(Attribute("a", "") < Attribute(nullptr, ""));
  EXPECT_TRUE(Attribute("Z", "") < Attribute("a", ""));
  // Bytes compare as unsigned: as a signed char, 0xE9 would be negative and sort before "a".
  EXPECT_TRUE(Attribute("a", "") < Attribute("\xe9", ""));
  EXPECT_EQ(Attribute("k", nullptr).Value(), "");
}

}  // namespace
}  // namespace velmo
