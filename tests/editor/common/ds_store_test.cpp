#include <gtest/gtest.h>

#include "editor/common/archive.h"
#include "editor/common/catalog.h"
#include "editor/common/ds_pref.h"
#include "editor/common/ds_registry.h"
#include "editor/framework/registry.h"
#include "tests/support/gui/scripted_ui.h"

namespace velmo {
namespace {

constexpr const char* kOracleKey = "SOFTWARE\\Nordwick\\Velmo3\\3.0\\Editor\\DataSources\\Oracle";

CDSPref FullDefinition() {
  CDSPref pref;
  pref.SetTypeCode(kOracleSource);
  for (int i = 0; i < kDSTextCount; ++i) {
    pref.SetText(static_cast<DSText>(i), "text" + std::to_string(i));
  }
  return pref;
}

class DataSourceRegistryTest : public testing::Test {
 protected:
  void SetUp() override { test::ResetUserState(); }
  TDSrcRegistry registry_{"Oracle"};
  CRegistry& store_ = CRegistry::User();
};

TEST_F(DataSourceRegistryTest, WrittenDefinitionReadsBackWithPasswordsEnciphered) {
  CDSPref written = FullDefinition();
  written.SetText(DSText::kPassword, "se;cret");
  written.SetText(DSText::kDeployPassword, "");
  // Longer than any fixed buffer: read back whole.
  written.SetText(DSText::kHost, std::string(300, 'h'));
  written.SetLoginPrompt(false);
  written.SetSameDeployCredentials(true);
  ASSERT_EQ(registry_.Write("Sales", written), RegStatus::kOk);

  const std::string key = std::string(kOracleKey) + "\\Sales";
  EXPECT_EQ(store_.GetDword(key, "HostType"), kOracleSource.Value());
  EXPECT_EQ(store_.GetDword(key, "REMEMBER"), 1u);
  EXPECT_EQ(store_.GetDword(key, "DEPLOYMENT"), 0u);
  EXPECT_NE(store_.GetString(key, "PWD"), "se;cret");
  EXPECT_EQ(store_.GetString(key, "SRVPWD"), "");
  EXPECT_EQ(store_.GetString(key, "UID"), "text2");
  // The settings file never holds the password in the clear.
  store_.Reload();
  EXPECT_EQ(store_.Serialize().find("se;cret"), std::string::npos);

  CDSPref read;
  ASSERT_EQ(registry_.Read("Sales", &read), RegStatus::kOk);
  written.SetText(DSText::kName, "");
  for (int i = 0; i < kDSTextCount; ++i) {
    EXPECT_EQ(read.Text(static_cast<DSText>(i)), written.Text(static_cast<DSText>(i))) << i;
  }
  EXPECT_EQ(read.TypeCode(), kOracleSource);
  EXPECT_FALSE(read.LoginPrompt());
  EXPECT_TRUE(read.SameDeployCredentials());

  CDSBasicInfoArray listed;
  registry_.List(listed);
  ASSERT_EQ(listed.GetCount(), 1u);
  EXPECT_EQ(listed.GetObjectAt(0)->GetName(), "Sales");
  EXPECT_EQ(listed.GetObjectAt(0)->GetDescription(), "");
}

TEST_F(DataSourceRegistryTest, MissingValuesEmptyTextsButKeepHostDatabaseTypeAndFlags) {
  const std::string key = std::string(kOracleKey) + "\\Half";
  ASSERT_TRUE(store_.SetString(key, "HostName", "new host"));
  ASSERT_TRUE(store_.SetString(key, "UID", "scott"));
  CDSPref read = FullDefinition();
  read.SetLoginPrompt(false);
  EXPECT_EQ(registry_.Read("Half", &read), RegStatus::kNotFound);  // no DEPLOYMENT value
  EXPECT_EQ(read.TypeCode(), kOracleSource);  // HostType missing: type and host stay
  EXPECT_EQ(read.GetHost(), "text1");
  EXPECT_EQ(read.GetDatabase(), "text4");
  EXPECT_EQ(read.GetUser(), "scott");
  EXPECT_EQ(read.GetPassword(), "");
  EXPECT_EQ(read.GetDeployUser(), "");
  EXPECT_FALSE(read.LoginPrompt());
  EXPECT_EQ(registry_.Read("", &read), RegStatus::kInvalidName);
  EXPECT_EQ(registry_.Write("", read), RegStatus::kInvalidName);
}

TEST_F(DataSourceRegistryTest, NamesNeverReachOtherKeys) {
  CDSPref pref = FullDefinition();
  for (const char* name : {"Data Sources", "a\\b", "a/b", "a%5Cb", "data sources"}) {
    pref.SetText(DSText::kHost, std::string("host of ") + name);
    ASSERT_EQ(registry_.Write(name, pref), RegStatus::kOk) << name;
  }
  for (const char* name : {"Data Sources", "a\\b", "a/b", "a%5Cb"}) {
    CDSPref read;
    ASSERT_EQ(registry_.Read(name, &read), RegStatus::kOk) << name;
    EXPECT_EQ(read.GetHost(), std::string("host of ") +
                                  (std::string(name) == "Data Sources" ? "data sources" : name));
  }
  CDSBasicInfoArray listed;
  registry_.List(listed);
  EXPECT_EQ(listed.GetCount(), 4u);  // "Data Sources" and "data sources" are one name

  EXPECT_EQ(registry_.Delete("a\\b"), RegStatus::kOk);
  CDSPref gone;
  EXPECT_EQ(registry_.Read("a\\b", &gone), RegStatus::kNotFound);
  CDSPref kept;
  EXPECT_EQ(registry_.Read("a/b", &kept), RegStatus::kOk);
  EXPECT_EQ(registry_.Delete("a\\b"), RegStatus::kNotFound);
}

TEST(DataSourceArchiveTest, DefinitionRoundTripsAndOlderSchemasReadTheirOwnForm) {
  CDSPref written = FullDefinition();
  CArchive out;
  written.Serialize(out);
  // Type, five texts, five more: passwords enciphered.
  EXPECT_EQ(out.Bytes().find("text3"), std::string::npos);

  CDSPref read;
  CArchive in(out.Bytes());
  read.Serialize(in);
  ASSERT_TRUE(in.Ok());
  EXPECT_EQ(in.Remaining(), 0u);
  for (DSText field : {DSText::kName, DSText::kHost, DSText::kPassword, DSText::kDatabasePassword,
                       DSText::kDBMSPassword, DSText::kDBMSName}) {
    EXPECT_EQ(read.Text(field), written.Text(field));
  }
  EXPECT_EQ(read.GetDeployUser(), "");  // deployment credentials are not stored

  // Schema 13: six items only, the rest untouched.
  CArchive old;
  old.WriteInt32(kDalSource.Value());
  for (const char* text : {"n", "h", "d", "plain", "u"}) old.WriteString(text);
  old.WriteString("next object");
  CArchive oldIn(old.Bytes());
  oldIn.SetSchema(13);
  CDSPref fromOld;
  fromOld.Serialize(oldIn);
  EXPECT_EQ(fromOld.GetPassword(), "plain");  // below 16 as it stands
  EXPECT_EQ(fromOld.GetUser(), "u");
  EXPECT_EQ(fromOld.GetDBMSName(), "");
  EXPECT_EQ(oldIn.ReadString(), "next object");

  // A cut archive fails instead of inventing texts.
  CArchive cut(out.Bytes().substr(0, 12));
  CDSPref partial;
  partial.Serialize(cut);
  EXPECT_FALSE(cut.Ok());
}

TEST(DataSourceArchiveTest, TableRoundTripsWithColumnsAndSixteenBitFlags) {
  CTableInfo table;
  table.SetName("orders");
  table.SetOwner("sales");
  table.SetType("TABLE");
  for (const char* name : {"id", "total"}) {
    auto column = std::make_unique<CColumnInfo>();
    column->SetName(name);
    column->SetTable("orders");
    column->SetDataType(static_cast<int32_t>("long"_cc.Value()));
    column->SetLength(4);
    column->SetNullsAllowed(0x10001);
    column->SetPrimaryKey(1);
    column->SetTitle(std::string("Title ") + name);
    table.Columns().AppendObject(std::move(column));
  }
  CArchive out;
  table.Serialize(out);
  CTableInfo read;
  CArchive in(out.Bytes());
  read.Serialize(in);
  ASSERT_TRUE(in.Ok());
  EXPECT_EQ(read.GetQualifiedName(), "sales.orders");
  EXPECT_EQ(read.GetType(), "TABLE");
  ASSERT_EQ(read.Columns().GetCount(), 2u);
  const CColumnInfo* total = read.Columns().GetObjectAt(1);
  EXPECT_EQ(total->GetName(), "total");
  EXPECT_EQ(total->GetTitle(), "Title total");
  EXPECT_EQ(total->GetDataType(), static_cast<int32_t>("long"_cc.Value()));
  EXPECT_EQ(total->NullsAllowed(), 1);  // its low 16 bits
  EXPECT_EQ(total->IsPrimaryKey(), 1);

  // A count that the bytes cannot back reads no column.
  std::string damaged = out.Bytes().substr(0, 4 + 6 + 4 + 5 + 4 + 5);
  damaged += std::string("\xff\xff\xff\x7f", 4);
  CArchive bad(damaged);
  CTableInfo none;
  none.Serialize(bad);
  EXPECT_FALSE(bad.Ok());
  EXPECT_TRUE(none.Columns().IsEmpty());
}

}  // namespace
}  // namespace velmo
