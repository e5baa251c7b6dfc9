#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/action_runtime.h"
#include "data/drivers/file_query_generator.h"
#include "model/actions/file_action.h"
#include "tests/data/generator_fixture.h"

namespace velmo {
namespace {

namespace fs = std::filesystem;
using test::FakeQueryRequest;

// Final, so that the fixture may make a fresh one in place.
class Request final : public FakeQueryRequest {};

using Rows = std::vector<std::vector<std::string>>;

class FileActionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "file-action-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }

  std::string PathOf(const std::string& name) const { return (folder_ / name).string(); }
  void Put(const std::string& name, const std::string& bytes) const {
    std::ofstream(PathOf(name), std::ios::binary) << bytes;
  }
  std::string Get(const std::string& name) const {
    std::ifstream in(PathOf(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // Builds and runs the action as the request engine does; answers Execute's status.
  Status Run(char mode, const std::string& fileName, const std::string& content,
             const std::vector<std::string>& variables = {}, CText* described = nullptr) {
    action_ = std::make_unique<TFileQuerySpecification>();
    action_->SetMode(mode);
    action_->SetFileName(fileName.c_str());
    action_->SetContent(CText(content.c_str()));
    for (const std::string& entry : variables) action_->AddVariable(CText(entry.c_str()));
    std::unique_ptr<TQueryGenerator> generator = CreateGenerator(*action_, &*request_, nullptr);
    EXPECT_NE(dynamic_cast<TFileQueryGenerator*>(generator.get()), nullptr);
    generator->BuildQuery();
    const Status status = generator->Execute();
    if (described != nullptr) generator->Describe(*described);
    EXPECT_FALSE(generator->IsReady());
    return status;
  }

  void Fresh() { request_.emplace(); }

  fs::path folder_;
  std::optional<Request> request_{std::in_place};
  std::unique_ptr<TFileQuerySpecification> action_;
};

TEST_F(FileActionTest, WritesReplacesAndAppendsEvaluatedContent) {
  request_->args["who"] = "world";
  const std::string path = PathOf("out.txt");
  CText described;
  EXPECT_EQ(Run('w', path, "hello <@ARG who>", {}, &described), Status::Ok);
  EXPECT_EQ(Get("out.txt"), "hello world");
  EXPECT_EQ(std::string(described.GetString()), "hello world (write to file: " + path + ")");

  EXPECT_EQ(Run('w', path, "two"), Status::Ok);
  EXPECT_EQ(Get("out.txt"), "two");
  EXPECT_EQ(Run('a', path, " three", {}, &described), Status::Ok);
  EXPECT_EQ(Get("out.txt"), "two three");
  EXPECT_EQ(std::string(described.GetString()), " three (append to file: " + path + ")");
  EXPECT_EQ(Run('a', PathOf("new.txt"), "x"), Status::Ok);
  EXPECT_EQ(Get("new.txt"), "x");
  EXPECT_TRUE(request_->errors.empty());
}

TEST_F(FileActionTest, CreateNeverTouchesAnExistingFile) {
  EXPECT_EQ(Run('e', PathOf("fresh.txt"), "new"), Status::Ok);
  EXPECT_EQ(Get("fresh.txt"), "new");

  Put("kept.txt", "precious");
  EXPECT_EQ(Run('e', PathOf("kept.txt"), "lost"), Status::DataSourceError);
  EXPECT_EQ(request_->errors, std::vector<int32_t>{-305});
  EXPECT_EQ(Get("kept.txt"), "precious");
}

TEST_F(FileActionTest, DeletesOnlyExistingFiles) {
  Put("gone.txt", "x");
  CText described;
  EXPECT_EQ(Run('d', PathOf("gone.txt"), "", {}, &described), Status::Ok);
  EXPECT_FALSE(fs::exists(PathOf("gone.txt")));
  EXPECT_EQ(std::string(described.GetString()), "delete: " + PathOf("gone.txt"));

  EXPECT_EQ(Run('d', PathOf("gone.txt"), ""), Status::DataSourceError);
  EXPECT_EQ(request_->errors, std::vector<int32_t>{-301});
  fs::create_directory(PathOf("folder"));
  EXPECT_EQ(Run('d', PathOf("folder"), ""), Status::DataSourceError);
  EXPECT_TRUE(fs::is_directory(PathOf("folder")));
}

TEST_F(FileActionTest, SwitchedOffModesLeaveTheDiskAlone) {
  struct Case {
    const char* setting;
    const char* value;
    char mode;
    bool refused;
  };
  const Case cases[] = {
      {"fileWriteSwitch", "off", 'w', true},   {"fileWriteSwitch", "OFF", 'a', true},
      {"fileWriteSwitch", "OFF", 'e', true},   {"fileWriteSwitch", "OFF", 'r', false},
      {"fileWriteSwitch", "Off", 'w', false},  {"fileReadSwitch", "off", 'r', true},
      {"fileReadSwitch", "off", 'd', false},   {"fileDeleteSwitch", "OFF", 'd', true},
      {"fileDeleteSwitch", "off", 'w', false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.setting) + "=" + c.value + " mode " + c.mode);
    Fresh();
    request_->config[c.setting] = c.value;
    const std::string name = c.mode == 'e' ? "absent.txt" : "target.txt";
    if (c.mode != 'e') Put(name, "before");
    const Status status = Run(c.mode, PathOf(name), "after", {"got"});
    if (c.refused) {
      EXPECT_EQ(status, Status::DataSourceError);
      EXPECT_EQ(request_->errors, std::vector<int32_t>{-401});
      EXPECT_EQ(fs::exists(PathOf(name)), c.mode != 'e');
      if (c.mode != 'e') EXPECT_EQ(Get(name), "before");
      EXPECT_TRUE(request_->assigned.empty());
    } else {
      EXPECT_EQ(status, Status::Ok);
      EXPECT_TRUE(request_->errors.empty());
    }
    std::error_code ignored;
    fs::remove(PathOf(name), ignored);
  }
}

TEST_F(FileActionTest, TemplatesCutTheFileIntoVariables) {
  struct Case {
    const char* file;
    const char* pattern;
    std::vector<std::string> expected;  // the local variables a, b in order
  };
  const Case cases[] = {
      {"a,b", "%V,%V", {"a", "b"}},
      {"Name: x;y;z", "Name: %V;%X;%V", {"x", "z"}},
      {"abcdef", "%0.3%V", {"abc", "def"}},
      {"abcdef", "%$.-2", {"ef"}},
      {"abcdef", "%$.-9", {"abcdef"}},
      {"abcdef", "%$.-0", {""}},
      {"abcdef", "%2.$", {"cdef"}},
      {"abcdef", "%9.$", {""}},
      {"abcdef", "%1.2%V", {"bc", "def"}},
      {"abcdef", "%$.5%V", {"", "abcdef"}},  // not a valid range: nothing read
      {"xaab1", "%Vab%V", {"xa", "1"}},      // the delimiter starts at the second 'a'
      {"head: 1|2", "head: %V|%V", {"1", "2"}},
      {"1 2", "%0.1 %V", {"1", "2"}},  // after a range the text before %V is looked for
      {"no match", "X%V", {""}},
      {"a;b;c", "%V;%V;%V;%V", {"a", "b"}},  // more directives than variables
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " on " + c.file);
    Fresh();
    Put("in.txt", c.file);
    EXPECT_EQ(Run('r', PathOf("in.txt"), c.pattern, {"a", "b"}), Status::Ok);
    EXPECT_TRUE(request_->errors.empty());
    std::vector<std::string> got;
    for (const char* name : {"local:a", "local:b"}) {
      if (request_->assigned.count(name) != 0) got.push_back(request_->assigned[name]);
    }
    EXPECT_EQ(got, c.expected);
  }
}

TEST_F(FileActionTest, ReadStoresTheFileAsItStandsWithScopeAndDescription) {
  request_->args["x"] = "EVALUATED";
  Put("in.txt", "<@ARG x>\"q\"\n");
  CText described;
  EXPECT_EQ(Run('r', PathOf("in.txt"), "%V", {"total scope=user"}, &described), Status::Ok);
  EXPECT_EQ(request_->assigned["USER:total"], "<@ARG x>\"q\"\n");
  EXPECT_EQ(std::string(described.GetString()),
            "<@ASSIGN NAME=total VALUE=\"<@ARG x>\"q\"\n\" SCOPE=USER> (read from file: " +
                PathOf("in.txt") + ")");
}

TEST_F(FileActionTest, ReadsArraysWithoutEvaluatingThem) {
  request_->args["x"] = "EVALUATED";
  Put("grid.txt", "1,2;3,4|<@ARG x>,\"b\";c,d|x;y;z|1,2;3");
  EXPECT_EQ(Run('r', PathOf("grid.txt"), "%V|%V|%V|%V",
                {"list ROWS=2 COLS=2 RDELIM=; CDELIM=,", "raw cols=2", "column ROWS=3 COLS=1",
                 "bad rows=2 cols=2"}),
            Status::Ok);
  EXPECT_EQ(request_->assignedArrays["local:list"], (Rows{{"1", "2"}, {"3", "4"}}));
  EXPECT_EQ(request_->assignedArrays["local:raw"], (Rows{{"<@ARG x>", "\"b\""}, {"c", "d"}}));
  EXPECT_EQ(request_->assignedArrays["local:column"], (Rows{{"x"}, {"y"}, {"z"}}));
  EXPECT_EQ(request_->assignedArrays.count("local:bad"), 0u);
  EXPECT_EQ(request_->errors, std::vector<int32_t>{-612});

  Fresh();
  Put("grid.txt", "a;;b");
  CText described;
  EXPECT_EQ(Run('r', PathOf("grid.txt"), "%V", {"d RDELIM=;; CDELIM=; ROWS=0"}, &described),
            Status::Ok);
  EXPECT_EQ(request_->errors, std::vector<int32_t>{-613});
  EXPECT_EQ(std::string(described.GetString()),
            "<@ASSIGN NAME=d VALUE=<@ARRAY   VALUE=\"a;;b\" RDELIM=;; CDELIM=;> SCOPE=local> "
            "(read from file: " +
                PathOf("grid.txt") + ")");
}

TEST_F(FileActionTest, ResolvesTheFileName) {
  struct Case {
    const char* path;
    const char* expected;
  };
  const Case cases[] = {
      {"data/x.txt", "/base/data/x.txt"}, {"data\\x.txt", "/base/data/x.txt"},
      {"./x.txt", "/base/x.txt"},         {".\\x.txt", "/base/x.txt"},
      {"../x.txt", "/base/../x.txt"},     {"/abs/x.txt", "/abs/x.txt"},
      {"\\abs\\x.txt", "/abs/x.txt"},     {"D:x.txt", "/base/D:x.txt"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(std::string(TFileQueryGenerator::NormalisePath(c.path, "/base/").GetString()),
              c.expected)
        << c.path;
  }

  request_->vars["name"] = "named.txt";
  const std::string quoted = "'" + PathOf("<@VAR name>") + "'";
  TFileQuerySpecification action;
  action.SetMode('w');
  action.SetFileName(quoted.c_str());
  action.SetContent("x");
  action.SetFileNameVariable("resolved");
  auto generator = CreateGenerator(action, &*request_, nullptr);
  generator->BuildQuery();
  EXPECT_EQ(generator->Execute(), Status::Ok);
  EXPECT_EQ(Get("named.txt"), "x");
  EXPECT_EQ(request_->assigned["doc:resolved"], PathOf("named.txt"));

  EXPECT_EQ(Run('w', "\"\"", "x"), Status::DataSourceError);
  EXPECT_EQ(request_->errors, std::vector<int32_t>{-306});
}

TEST_F(FileActionTest, CutsOverlongNamesAndOptions) {
  Put("in.txt", "v");
  const std::string name(600, 'n');
  const std::string scope(300, 's');
  EXPECT_EQ(Run('r', PathOf("in.txt"), "%V", {name + " SCOPE=" + scope}), Status::Ok);
  const std::string key = std::string(255, 'S') + ":" + std::string(511, 'n');
  EXPECT_EQ(request_->assigned[key], "v");
}

TEST_F(FileActionTest, ReportsAWriteThatFails) {
  ASSERT_TRUE(fs::exists("/dev/full"));
  EXPECT_EQ(Run('a', "/dev/full", "more than nothing"), Status::DataSourceError);
  EXPECT_EQ(request_->errors, std::vector<int32_t>{-101});

  Fresh();
  EXPECT_EQ(Run('w', PathOf("missing/x.txt"), "x"), Status::DataSourceError);
  EXPECT_EQ(request_->errors.size(), 1u);
}

TEST_F(FileActionTest, NeedsNoDataSource) {
  TFileQuerySpecification action;
  EXPECT_EQ(OpenDataSource(action, &*request_), nullptr);
  EXPECT_TRUE(AcceptsDataSource(action, nullptr, &*request_));
  test::FakeSource source;
  EXPECT_FALSE(AcceptsDataSource(action, &source, &*request_));
}

}  // namespace
}  // namespace velmo
