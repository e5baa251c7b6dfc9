/*
 * Drives variable reads, writes and purges through the fixture's server and checks the returned
 * status, the errors gathered by the request and the value read back. Each test builds on its own
 * earlier calls: a value set on one line decides which scope answers on a later one, so the
 * statements cannot be reordered freely. The second fixture adds a configuration file on disk and
 * loads one of its stanzas into the server, so that a write to the system scope can be followed
 * through the password check and the value check into the file.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/variables/array.h"
#include "engine/config/config_file.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/test_paths.h"

namespace velmo::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;
namespace fs = std::filesystem;

class VariablesTest : public EngineTest {
 protected:
  // The request is a parameter so that a test can let two requests work against the one server.
  Status Set(TRequestContext& who, const char* name, const char* scope, const std::string& value) {
    CText nameText(name);
    CText scopeText(scope);
    return server.SetVariable(&who, nameText, scopeText, MakeText(value), nullptr);
  }
  Status Set(const char* name, const char* scope, const std::string& value) {
    return Set(request, name, scope, value);
  }
  // The text alone does not show how a read ended, since a refused read gives "" just as an empty
  // value does; pass status where the difference matters.
  std::string Get(TRequestContext& who, const char* name, const char* scope,
                  Status* status = nullptr) {
    CText scopeText(scope);
    CText out;
    const Status result = server.GetVariableText(&who, name, scopeText, out);
    if (status != nullptr) *status = result;
    return std::string(TextView(out));
  }
  std::string Get(const char* name, const char* scope, Status* status = nullptr) {
    return Get(request, name, scope, status);
  }
  // Writes to the store without going through the server's SetVariable, so a test can plant values
  // that call would refuse. The ASSERT ends only this helper on failure, and the test goes on.
  void StoreDirectly(VariableHeapStore& store, const CText& key, const char* name,
                     const char* value) {
    TWin32MutexLock lock(&store.GetMutex());
    ASSERT_EQ(store.SetScalar(nullptr, name, key.GetString(), value,
                              static_cast<int32_t>(std::strlen(value))),
              StoreResult::Done);
  }
};

TEST_F(VariablesTest, AReadWithoutScopeTriesTheRequestsScopesInOrder) {
  ASSERT_EQ(Set("x", "user", "U"), Status::Ok);
  ASSERT_EQ(Set("x", "local", "L"), Status::Ok);
  // Both scopes hold x, and local is tried before user.
  EXPECT_EQ(Get("x", ""), "L");
  // A scope can be written before the name with a dollar sign, and "usr" is accepted for "user".
  EXPECT_EQ(Get("user$x", ""), "U");
  EXPECT_EQ(Get("x", "usr"), "U");
  // "doc" reaches the variable that was set as "local", so the next read falls through to the user
  // scope.
  ASSERT_EQ(server.PurgeVariable(&request, "x", "doc"), Status::Ok);
  EXPECT_EQ(Get("x", ""), "U");

  // A setting is read from the system scope only when no scope of the request has the name.
  EXPECT_EQ(Get("dateFormat", ""), "%Y-%m-%d");
  ASSERT_EQ(Set("dateFormat", "local", "%d.%m.%Y"), Status::Ok);
  CText format;
  request.GetDateFormat(format);
  EXPECT_STREQ(format.GetString(), "%d.%m.%Y");

  // A cookie the client sent does not change a setting, and cannot be set as one.
  TestRequest other(server);
  // Planted directly because setting a setting's name in the cookie scope is refused, as the last
  // line of this test checks.
  StoreDirectly(server.LocalStore(), other.GetCookieKey(), "timeformat", "%I");
  StoreDirectly(server.LocalStore(), other.GetCookieKey(), "plain", "cookie value");
  // format still holds "%d.%m.%Y" from above, so the match proves that the getter wrote the system
  // value.
  other.GetTimeFormat(format);
  EXPECT_STREQ(format.GetString(), "%H:%M:%S");
  EXPECT_EQ(Get(other, "plain", ""), "cookie value");
  EXPECT_EQ(Set(other, "timeFormat", "cookie", "%I"), Status::ConfigInCookieScope);
}

TEST_F(VariablesTest, TwoUsersKeepTheirVariablesApart) {
  TestRequest second(server);
  ASSERT_EQ(Set(request, "cart", "user", "first's"), Status::Ok);
  ASSERT_EQ(Set(second, "cart", "user", "second's"), Status::Ok);
  EXPECT_EQ(Get(request, "cart", ""), "first's");
  EXPECT_EQ(Get(second, "cart", ""), "second's");
  // A named scope is searched alone: the user variable of the same name does not answer for local.
  EXPECT_EQ(Get(second, "cart", "local"), "");
}

TEST_F(VariablesTest, TheDefaultScopeServesReadsAndWrites) {
  // From here on a call without a scope also reaches the variables filed under K1 in the shared
  // store.
  ASSERT_EQ(server.SetSystemVariable("DefaultScope", "K1"), Status::Ok);
  StoreDirectly(server.SharedStore(), "K1", "y", "from K1");
  EXPECT_EQ(Get("y", ""), "from K1");
  // The empty scope sends the write to K1 and not to the request's local scope, which the two
  // reads below tell apart.
  ASSERT_EQ(Set("z", "", "new"), Status::Ok);
  EXPECT_EQ(Get("z", "K1"), "new");
  EXPECT_EQ(Get("z", "local"), "");
}

TEST_F(VariablesTest, ScopesThatCannotBeUsedAreErrors) {
  CText name("x");
  CText scope("domain");
  std::unique_ptr<Variable> found;
  VariableStore* store = nullptr;
  // The returned status is the general one; the specific cause, NoDomainScope, goes to the
  // request's error list checked at the end.
  EXPECT_EQ(server.FindVariable(&request, name, scope, &found, &store), Status::InvalidVariableKey);
  EXPECT_EQ(Set("notASetting", "sys", "1"), Status::SystemScopeConfigOnly);
  // Purging with an empty name must not clear the settings; the read below finds the date format
  // still there.
  EXPECT_EQ(server.PurgeVariable(&request, "", "system"), Status::PurgeSystemScope);
  EXPECT_EQ(Get("dateFormat", "system"), "%Y-%m-%d");
  // A cell of an array that does not exist.
  EXPECT_EQ(Set("nothere[1,1]", "local", "v"), Status::SubscriptOutOfRange);
  EXPECT_EQ(Set("", "local", "v"), Status::InvalidVariableName);
  EXPECT_EQ(Set("local$__javaScriptContext", "", "v"), Status::InvalidVariableName);
  // The list is exact and in call order: each of the six refused calls adds one error, and the
  // successful read of dateFormat adds none.
  EXPECT_THAT(
      request.ErrorNumbers(),
      ElementsAre(ErrorNumber(Status::NoDomainScope), ErrorNumber(Status::SystemScopeConfigOnly),
                  ErrorNumber(Status::PurgeSystemScope), ErrorNumber(Status::SubscriptOutOfRange),
                  ErrorNumber(Status::InvalidVariableName),
                  ErrorNumber(Status::InvalidVariableName)));
}

TEST_F(VariablesTest, NoRequestReadsTheConfigurationPassword) {
  ASSERT_EQ(server.SetSystemVariable("configPasswd", "secret"), Status::Ok);
  // The pairs vary letter case, the scope's short form, a missing scope, a scope prefix and a
  // subscript, since each could slip past a plain comparison of names.
  for (const auto& [name, scope] : std::vector<std::pair<const char*, const char*>>{
           {"configPasswd", "system"},
           {"CONFIGPASSWD", "sys"},
           {"configPasswd", ""},
           {"sys$configPasswd", ""},
           {"configPasswd[1,1]", "system"},
       }) {
    Status status = Status::Ok;
    EXPECT_EQ(Get(name, scope, &status), "") << name << " " << scope;
    EXPECT_EQ(status, Status::ConfigPasswordHidden) << name << " " << scope;
  }
  // The variable object and the raw data are further ways to the value, so they have to refuse as
  // the text read does.
  EXPECT_EQ(request.GetVariable("configPasswd", "system"), nullptr);
  std::string data;
  CText scope("system");
  EXPECT_EQ(server.GetVariableData(&request, "configPasswd", scope, data),
            Status::ConfigPasswordHidden);
  EXPECT_EQ(data, "");
}

class ConfigurationTest : public VariablesTest {
 protected:
  // Runs before each test body. The file must be written before it is read, and read before its
  // stanza is handed to the server. The attributes are then set without a request, so this step
  // needs no password.
  ConfigurationTest() {
    path = dir / "velmo.ini";
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // Read opens the file.
    std::ofstream(path) << "[Servers]\nMain=\nOther=\n\n[Main]\nloggingLevel=NoLogging\n"
                           "configPasswd=secret\n\n[Other]\nloggingLevel=LogLevel4\n";
    file = std::make_unique<ConfigFile>(path, "Servers");
    EXPECT_TRUE(file->Read());
    server.SetConfiguration(file.get(), "Main");
    for (const Attribute& attribute : file->FindStanza("Main")->Attributes()) {
      EXPECT_EQ(server.SetSystemVariable(attribute.GetKey(), MakeText(attribute.Value())),
                Status::Ok);
    }
  }

  // Gives the raw text for checks on how a key is spelled, which FindValue cannot show because it
  // ignores case.
  std::string FileText() {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // A request offers the password as its own user variable configPasswd; writes to the system
  // scope are judged by it.
  void GivePassword(TRequestContext& who, const char* password) {
    ASSERT_EQ(Set(who, "configPasswd", "user", password), Status::Ok);
  }

  // Must stay above dir, which is initialised from its path.
  test::TempFolder temp_{"velmo-config"};
  fs::path dir = temp_.path();
  fs::path path;
  std::unique_ptr<ConfigFile> file;
};

TEST_F(ConfigurationTest, ASettingNeedsThePasswordAndSurvivesAReload) {
  EXPECT_EQ(Set("loggingLevel", "system", "LogLevel3"), Status::WrongConfigPassword);
  GivePassword(request, "wrong");
  EXPECT_EQ(Set("loggingLevel", "system", "LogLevel3"), Status::WrongConfigPassword);
  EXPECT_EQ(server.GetLoggingLevel(), 0);

  GivePassword(request, "secret");
  // With the right password the value is checked next: the call returns BadArrayString, while the
  // last error on the request is InvalidValue.
  EXPECT_EQ(Set("loggingLevel", "system", "Loud"), Status::BadArrayString);
  EXPECT_EQ(request.ErrorNumbers().back(), ErrorNumber(Status::InvalidValue));
  ASSERT_EQ(Set("loggingLevel", "sys", "LogLevel3"), Status::Ok);
  EXPECT_EQ(server.GetLoggingLevel(), 3);
  ASSERT_EQ(Set("cacheSize", "system", "1000"), Status::Ok);

  // Only the server's stanza changes, its keys updated in place.
  ConfigFile reloaded(path, "Servers");
  ASSERT_TRUE(reloaded.Read());
  EXPECT_STREQ(reloaded.FindStanza("Main")->FindValue("loggingLevel"), "LogLevel3");
  // The stanza had no cacheSize at first, so this key was added; it is found here under another
  // letter case.
  EXPECT_STREQ(reloaded.FindStanza("Main")->FindValue("CACHESIZE"), "1000");
  EXPECT_STREQ(reloaded.FindStanza("Other")->FindValue("loggingLevel"), "LogLevel4");
  EXPECT_THAT(FileText(), Not(HasSubstr("LOGGINGLEVEL")));

  ASSERT_EQ(Set("loggingLevel", "system", "NoLogging"), Status::Ok);
  EXPECT_EQ(server.stopLogging, 1);
}

TEST_F(ConfigurationTest, AReferenceValueIsCheckedLikeAnyOther) {
  // A client's text that looks like a reference is no key to the system scope.
  EXPECT_EQ(Set("configPasswd", "system", "<@__REF name=x userref=k>"),
            Status::WrongConfigPassword);
  EXPECT_EQ(Set("dateFormat", "system", "<@__REF name=configpasswd userref=system>"),
            Status::WrongConfigPassword);

  GivePassword(request, "secret");
  CText reference;
  std::unique_ptr<Variable> list;
  {
    // DeclareArray works on the store itself, so the mutex is taken here, and the block releases
    // it before the calls below go through the server.
    TWin32MutexLock lock(&server.LocalStore().GetMutex());
    ASSERT_EQ(
        server.LocalStore().DeclareArray(&list, "list", request.GetLocalKey().GetString(), 2, 1),
        StoreResult::Done);
  }
  request.MakeVariableReference(reference, *list);
  // The password is right and the reference is the request's own, yet an array is no logging
  // level.
  EXPECT_EQ(Set("loggingLevel", "system", std::string(TextView(reference))),
            Status::BadArrayString);
  // Elsewhere the request's own reference copies the array.
  ASSERT_EQ(Set("copy", "local", std::string(TextView(reference))), Status::Ok);
  std::unique_ptr<Variable> copy = request.GetVariable("copy", "local");
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->AsArray(), nullptr);
  EXPECT_EQ(copy->AsArray()->GetRows(), 2U);
  // Another request's text of it is just text.
  TestRequest other(server);
  ASSERT_EQ(Set(other, "copy", "local", std::string(TextView(reference))), Status::Ok);
  EXPECT_EQ(Get(other, "copy", "local"), std::string(TextView(reference)));
}

TEST_F(ConfigurationTest, SettingsAreCheckedAndWrittenInTheirStoredForm) {
  GivePassword(request, "secret");
  // The rows run in order on one server, so a later row replaces an earlier value: dataSourceLife
  // ends as 48, not 331. Accepted values may be stored changed: "  EURO " loses its spaces and is
  // cut to "EUR", and "010" is read as decimal 10. The stored column is compared only where the
  // status is Ok.
  const struct {
    const char* name;
    const char* value;
    Status status;
    const char* stored;
  } cases[] = {
      {"cacheSize", "1e3", Status::BadArrayString, ""},
      {"cacheSize", "1000", Status::Ok, "1000"},
      {"itemBufferSize", "0", Status::BadArrayString, ""},
      {"dataSourceLife", "9999999", Status::Ok, "331"},
      {"dataSourceLife", "48", Status::Ok, "48"},
      {"currencyChar", "  EURO ", Status::Ok, "EUR"},
      {"decimalChar", ",.", Status::Ok, ","},
      {"variableTimeout", "-5", Status::BadArrayString, ""},
      {"variableTimeout", "soon", Status::BadArrayString, ""},
      {"variableTimeout", "010", Status::Ok, "10"},
      {"stripChars", "maybe", Status::BadArrayString, ""},
      {"stripChars", "FALSE", Status::Ok, "FALSE"},
      {"debugMode", "loud", Status::BadArrayString, ""},
      {"variableTimeoutTrigger", "1", Status::BadArrayString, ""},
      {"userKey", "", Status::BadArrayString, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Set(c.name, "system", c.value), c.status) << c.name << "=" << c.value;
    if (c.status == Status::Ok) EXPECT_EQ(Get(c.name, "system"), c.stored) << c.name;
  }
  EXPECT_EQ(server.GetCacheSize(), 1000);
  EXPECT_EQ(server.GetDataSourceLife(), 48U);
  // The accepted variableTimeout of 10 reaches the store as 600, sixty times the setting.
  EXPECT_EQ(server.SharedStore().GetDefaultTimeout(), 600);

  // A new user key template takes effect at once for a request that used the old one.
  ASSERT_EQ(server.SetSystemVariable("userKey", "<@VAR a>"), Status::Ok);
  TestRequest keyed(server);
  ASSERT_EQ(Set(keyed, "a", "local", "A1"), Status::Ok);
  ASSERT_EQ(Set(keyed, "b", "local", "B2"), Status::Ok);
  GivePassword(keyed, "secret");
  CText key;
  // Read once before the template changes, so that a key kept from the old template would show up
  // in the second read.
  keyed.GetUserKey(key);
  EXPECT_STREQ(key.GetString(), "A1");
  ASSERT_EQ(Set(keyed, "userKey", "system", "<@VAR b>"), Status::Ok);
  keyed.GetUserKey(key);
  EXPECT_STREQ(key.GetString(), "B2");

  ASSERT_EQ(Set("cache", "system", "false"), Status::Ok);
  EXPECT_FALSE(server.IsCaching());
}

}  // namespace
}  // namespace velmo::test
