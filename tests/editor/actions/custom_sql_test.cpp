#include <gtest/gtest.h>

#include "core/text.h"
#include "editor/actions/custom_sql_editor.h"
#include "model/actions/custom_specification.h"

namespace velmo::test {
namespace {

void Set(TCustomSpecification& spec, const char* sql, const char* max, const char* start) {
  CText text(sql);
  spec.SetSQL(&text);
  text = CText(max);
  spec.SetMaxMatches(&text);
  text = CText(start);
  spec.SetStartRow(&text);
}

std::string Get(const TCustomSpecification& spec, void (TCustomSpecification::*get)(CData&) const) {
  CText text;
  (spec.*get)(text);
  return std::string(text.GetString(), text.GetCharCount());
}

TEST(CustomSql, StartRowsShowAsTheyRunAndUnchangedTextsKeepTheirBytes) {
  struct Case {
    const char *start, *shown;
  } const cases[] = {{"", "1"},    {"0", "1"},   {" 000 ", "1"},
                     {"05", "05"}, {"12", "12"}, {"<@ARG s>", "<@ARG s>"}};
  for (const Case& c : cases) {
    TCustomSpecification spec;
    Set(spec, "SELECT *\rFROM caf\xE9", "", c.start);
    CCustomSqlTexts loaded = LoadCustomSqlTexts(spec);
    EXPECT_EQ(loaded.start_row.toStdString(), c.shown) << c.start;
    EXPECT_EQ(loaded.sql.count(u'\n'), 1);
    StoreCustomSqlTexts(loaded, loaded, spec);
    EXPECT_EQ(Get(spec, &TCustomSpecification::GetStartRow), c.start);
    EXPECT_EQ(Get(spec, &TCustomSpecification::GetSQL), "SELECT *\rFROM caf\xE9");
  }
}

TEST(CustomSql, ChangedTextsAreStoredWithCRLineEndsAndNoLengthLimit) {
  TCustomSpecification spec;
  Set(spec, "SELECT 1", "10", "1");
  CCustomSqlTexts loaded = LoadCustomSqlTexts(spec);
  CCustomSqlTexts now = loaded;
  now.sql = QStringLiteral("SELECT a\nFROM t");
  now.max_matches = QString(300, u'9');
  StoreCustomSqlTexts(loaded, now, spec);
  EXPECT_EQ(Get(spec, &TCustomSpecification::GetSQL), "SELECT a\rFROM t");
  EXPECT_EQ(Get(spec, &TCustomSpecification::GetMaxMatches), std::string(300, '9'));
  EXPECT_EQ(Get(spec, &TCustomSpecification::GetStartRow), "1");
}

}  // namespace
}  // namespace velmo::test
