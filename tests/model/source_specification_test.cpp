/*
 * Checks how an action finds its data source: from its own fields, or from the document's defaults
 * while it has none of its own. The getters look through to the document, and
 * GetDataSourceDescription then fixes the values in the action, so a test must read the defaults
 * before that call and change them after it. Further tests cover actions without a document, and a
 * save and load in which the credentials are stored in changed form and read back as they were
 * set.
 */
#include "model/actions/source_specification.h"

#include <gtest/gtest.h>

#include "model/actions/change_actions.h"
#include "model/actions/custom_specification.h"
#include "model/actions/search_specification.h"
#include "model/actions/transaction_actions.h"
#include "tests/model/action_sections.h"

namespace velmo {
namespace {

using test::Bytes;

// The result is built from a C string, so it stops at the first NUL; a test about bytes after a
// NUL has to look at the character count instead.
std::string Text(const CData& text) {
  CText copy(text);
  return copy.GetString();
}

// The document's default data source, every text set.
void SetDefaults(TQueryDocument& document, const char* prefix) {
  // Joins prefix and field name, so "doc-" and "user" give "doc-user". Distinct values per field
  // expose a getter that reads its neighbour, and distinct prefixes tell one set of defaults from
  // a later one.
  auto set = [&](void (TQueryDocument::*setter)(const CText*), const char* what) {
    CText value((std::string(prefix) + what).c_str());
    (document.*setter)(&value);
  };
  // The host type takes no prefix: a second call with another prefix sets the same code again.
  document.SetHostType("oci "_cc);
  set(&TQueryDocument::SetDataSourceName, "name");
  set(&TQueryDocument::SetHost, "host");
  set(&TQueryDocument::SetDatabase, "db");
  set(&TQueryDocument::SetUser, "user");
  set(&TQueryDocument::SetPassword, "pass");
  set(&TQueryDocument::SetDBMS, "dbms");
  set(&TQueryDocument::SetDBMSUser, "dbmsuser");
  set(&TQueryDocument::SetDBMSPassword, "dbmspass");
  set(&TQueryDocument::SetDatabaseUser, "dbuser");
  set(&TQueryDocument::SetDatabasePassword, "dbpass");
}

using Getter = void (TSourceSpecification::*)(CText&) const;
// The suffixes must match those in SetDefaults, since the test builds each expected value from the
// prefix and this text.
constexpr std::pair<Getter, const char*> kServerFields[] = {
    {&TSourceSpecification::GetDataSourceName, "name"},
    {&TSourceSpecification::GetHost, "host"},
    {&TSourceSpecification::GetDatabase, "db"},
    {&TSourceSpecification::GetUser, "user"},
    {&TSourceSpecification::GetPassword, "pass"},
    {&TSourceSpecification::GetDBMS, "dbms"},
    {&TSourceSpecification::GetDBMSUser, "dbmsuser"},
    {&TSourceSpecification::GetDBMSPassword, "dbmspass"},
    {&TSourceSpecification::GetDatabaseUser, "dbuser"},
    {&TSourceSpecification::GetDatabasePassword, "dbpass"},
};

TEST(SourceSpecificationTest, DefaultDataSourceIsTheDocumentsUntilResolved) {
  TQueryDocument document;
  SetDefaults(document, "doc-");
  TSearchSpecification search;
  search.SetDocument(&document);
  search.SetDevelopmentUser("dev");
  // Nothing but the development user was set on the action, so each of these answers has to come
  // from the document.
  for (auto [get, what] : kServerFields) {
    CText value;
    (search.*get)(value);
    EXPECT_EQ(Text(value), std::string("doc-") + what);
  }
  // With true the getter looks through to the document's default; with false it gives the action's
  // own code, which is still the default marker here.
  EXPECT_EQ(search.GetHostType(true), "oci "_cc);
  EXPECT_EQ(search.GetHostType(false), kDefaultHost);

  // This call is the turning point: it replaces the default marker with the document's host type
  // and fills in the server fields, so the look-through checks have to come before it.
  TDataSourceDescription* description = search.GetDataSourceDescription();
  EXPECT_EQ(description->hostType, "oci "_cc);
  EXPECT_EQ(Text(description->user), "doc-user");
  EXPECT_EQ(Text(description->databasePassword), "doc-dbpass");
  EXPECT_TRUE(description->dataSourceName.IsEmpty()) << "the name is not copied";
  EXPECT_EQ(Text(description->developmentUser), "dev");

  // Resolved for good: later defaults no longer reach the action.
  SetDefaults(document, "new-");
  // SetDefaults has just set "oci " again, so without a different code here the host type check
  // below would pass even if the action still followed the document.
  document.SetHostType("odbc"_cc);
  CText user;
  search.GetUser(user);
  EXPECT_EQ(Text(user), "doc-user");
  EXPECT_EQ(search.GetHostType(true), "oci "_cc);
  CText name;
  search.GetDataSourceName(name);
  // The name was "doc-name" before resolving. Now the action no longer asks the document, and its
  // own name was never filled.
  EXPECT_TRUE(name.IsEmpty());
}

// The editor's copies of actions have no document; they answer their own fields and keep 'dflt'.
TEST(SourceSpecificationTest, WithoutADocumentTheActionAnswersItsOwnFields) {
  TCustomSpecification custom;
  custom.SetUser("own");
  CText user;
  custom.GetUser(user);
  EXPECT_EQ(Text(user), "own");
  EXPECT_EQ(custom.GetHostType(true), kDefaultHost);
  // Asking for the description without a document must not resolve anything: the host type stays
  // the default marker.
  EXPECT_EQ(custom.GetDataSourceDescription()->hostType, kDefaultHost);

  TQueryDocument document;
  SetDefaults(document, "doc-");
  custom.SetDocument(&document);
  std::unique_ptr<TQuerySpecification> copy = custom.Clone();
  // Cleared explicitly, so the result does not depend on whether Clone carries the document over.
  copy->SetDocument(nullptr);
  EXPECT_EQ(copy->GetDataSourceDescription()->hostType, kDefaultHost) << "still the default";
}

TEST(SourceSpecificationTest, CredentialsAreEncipheredAndSurvive) {
  auto begin = std::make_unique<TTransOpenSpecification>();
  begin->SetHostType("dal "_cc);
  using Setter = void (TSourceSpecification::*)(const CText&);
  // Each tag serves twice: as the code of the section that holds the credential, and as the end of
  // its value, such as "s-user" for "user".
  const std::tuple<Setter, Getter, const char*> credentials[] = {
      {&TSourceSpecification::SetUser, &TSourceSpecification::GetUser, "user"},
      {&TSourceSpecification::SetPassword, &TSourceSpecification::GetPassword, "pass"},
      {&TSourceSpecification::SetDBMSUser, &TSourceSpecification::GetDBMSUser, "dbmu"},
      {&TSourceSpecification::SetDBMSPassword, &TSourceSpecification::GetDBMSPassword, "dbmp"},
      {&TSourceSpecification::SetDatabaseUser, &TSourceSpecification::GetDatabaseUser, "dbun"},
      {&TSourceSpecification::SetDatabasePassword, &TSourceSpecification::GetDatabasePassword,
       "dbpw"},
      {&TSourceSpecification::SetDevelopmentUser, &TSourceSpecification::GetDevelopmentUser,
       "dusr"},
      {&TSourceSpecification::SetDevelopmentPassword, &TSourceSpecification::GetDevelopmentPassword,
       "dpas"},
      {&TSourceSpecification::SetDevelopmentDBMSUser, &TSourceSpecification::GetDevelopmentDBMSUser,
       "dmsu"},
      {&TSourceSpecification::SetDevelopmentDBMSPassword,
       &TSourceSpecification::GetDevelopmentDBMSPassword, "dmsp"},
      {&TSourceSpecification::SetDevelopmentDatabaseUser,
       &TSourceSpecification::GetDevelopmentDatabaseUser, "ddbu"},
      {&TSourceSpecification::SetDevelopmentDatabasePassword,
       &TSourceSpecification::GetDevelopmentDatabasePassword, "ddbp"},
  };
  for (auto [set, get, tag] : credentials)
    (begin.get()->*set)(CText((std::string("s-") + tag).c_str()));
  begin->SetDataSourceName("Shop");
  begin->SetHost("shopdsn");
  begin->SetDatabase("shop");
  begin->SetDBMS("Sybase");

  // A clone goes into the document, so begin keeps its own object. The image is used twice below,
  // once split into raw sections and once loaded.
  std::vector<uint8_t> image = test::SaveImage(*test::DocumentWith(begin->Clone()));
  test::SectionList sections = test::ActionSections(image, "A");
  EXPECT_EQ(
      test::Tags(sections),
      (std::vector<std::string>{"ilvl", "rber", "htyp", "dsrc", "host", "data", "user", "pass",
                                "dbms", "dbmu", "dbmp", "dbun", "dbpw", "dusr", "dpas", "dmsu",
                                "dmsp", "ddbu", "ddbp", "pare", "push", "expd"}));
  // The host is stored as plain text: seven characters and a closing NUL make the 8 bytes.
  EXPECT_EQ(test::Section(sections, "host"), Bytes(8).Text(0, "shopdsn").Get());
  TQueryDocument loaded;
  ASSERT_EQ(test::LoadImage(image, loaded), Status::Ok);
  auto* back = static_cast<TSourceSpecification*>(test::ActionA(loaded));
  for (auto [set, get, tag] : credentials) {
    std::string plain = std::string("s-") + tag;
    std::vector<uint8_t> stored = test::Section(sections, tag);
    // The stored form keeps the length: "s-user" has 6 characters and takes 7 bytes with the last
    // one, which the next comparison leaves out.
    EXPECT_EQ(stored.size(), plain.size() + 1) << tag;
    EXPECT_NE(std::string(stored.begin(), stored.end() - 1), plain) << tag << " is enciphered";
    CText value;
    (back->*get)(value);
    EXPECT_EQ(Text(value), plain) << tag;
  }
  EXPECT_EQ(back->GetHostType(false), "dal "_cc);
}

TEST(SourceSpecificationTest, CredentialsEndAtANul) {
  TDeleteSpecification action;
  CText withNul;
  // The length is given because the literal holds a NUL: "sa", the NUL and "rest" make 7 bytes.
  withNul.AssignBytes("sa\0rest", 7);
  action.SetPassword(withNul);
  action.SetHostType("odbc"_cc);
  CText password;
  action.GetPassword(password);
  // Only "sa" comes back. Comparing through Text would prove nothing, as it stops at the NUL by
  // itself.
  EXPECT_EQ(password.GetCharCount(), 2u);
}

}  // namespace
}  // namespace velmo
