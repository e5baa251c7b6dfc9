/*
 * Checks that the data-source actions lose nothing when they are cloned, saved and loaded. Fill
 * gives an action values unlike its defaults, and Dump turns the action into a list of text lines,
 * so two actions can be compared line by line. The test first compares a filled action with a
 * fresh one, then expects the same lines from its clone and from the action loaded out of the
 * saved image. Fill and Dump have to be extended together: a field that is missing from Dump is
 * not checked at all.
 */
#include <gtest/gtest.h>

#include "model/actions/builder_groups.h"
#include "model/actions/change_actions.h"
#include "model/actions/custom_specification.h"
#include "model/actions/search_specification.h"
#include "model/actions/transaction_actions.h"
#include "tests/model/action_sections.h"

namespace velmo {
namespace {

// Every stored field of the data-source actions, one line each, so that a field that a clone or a
// save and load drops shows as the line that differs.
using Lines = std::vector<std::string>;

std::string Str(const CData& text) { return CText(text).GetString(); }

// Gives the number of records, a colon and the stored bytes in hex: one record that begins with
// the byte 'a' (0x61) starts as "1:61". Going through Encode means that just the fields the layout
// stores are compared.
template <class Record>
std::string Records(const RecordLayout<Record>& layout, const std::vector<Record>& records) {
  std::string out = std::to_string(records.size()) + ":";
  // One buffer serves all records, as each takes exactly the size of the layout.
  std::vector<uint8_t> bytes(static_cast<size_t>(layout.size));
  for (const Record& record : records) {
    layout.Encode(record, bytes.data());
    for (uint8_t byte : bytes) {
      out += "0123456789abcdef"[byte >> 4];
      out += "0123456789abcdef"[byte & 15];
    }
  }
  return out;
}

// A format equal to a default-made one becomes the word "zero", so an unset format is easy to spot
// in a failure. The pointer must not be null.
std::string Format(const TPageFormatRecord* format) {
  return *format == TPageFormatRecord{}
             ? "zero"
             : Records(kPageFormatLayout, std::vector<TPageFormatRecord>{*format});
}

// The tests are separate ifs and not an else chain, because an action can match more than one type
// and then gets the lines of each. Lines are compared by position, so their number and order may
// depend on the type of the action but not on its values.
Lines Dump(TQuerySpecification& action) {
  Lines lines;
  auto* source = dynamic_cast<TSourceSpecification*>(&action);
  // An action without a data source gives an empty list, and two empty lists compare as equal. The
  // dump says something only about source actions.
  if (source == nullptr) return lines;
  const TDataSourceDescription& d = *source->GetDataSourceDescription();
  lines.push_back("htyp " + d.hostType.ToString());
  // These lines carry one common label, so a differing line is identified by its place in this
  // list. Fill numbers the fields in the same order: "f3" is the third, the database.
  for (const CText* text :
       {&d.dataSourceName, &d.host, &d.database, &d.user, &d.password, &d.dbms, &d.dbmsUser,
        &d.dbmsPassword, &d.databaseUser, &d.databasePassword, &d.developmentUser,
        &d.developmentPassword, &d.developmentDBMSUser, &d.developmentDBMSPassword,
        &d.developmentDatabaseUser, &d.developmentDatabasePassword}) {
    lines.push_back(std::string("description ") + text->GetString());
  }
  if (auto* s = dynamic_cast<TSearchSpecification*>(&action)) {
    std::string tables = "tabl";
    // The names are joined with spaces, so a lost name or a changed order alters the line.
    for (const CText& table : s->Tables()) tables += std::string(" ") + table.GetString();
    lines.push_back(tables);
    lines.push_back("cols " + Records(kColumnInfoLayout, *s->GetColumnInfoArray()));
    lines.push_back("slct " + Records(kSearchColumnLayout, *s->GetSelectColumnArray()));
    lines.push_back("crit " + Records(kCriteriaLayout, *s->GetCriteriaArray()));
    lines.push_back("have " + Records(kCriteriaLayout, s->Having()));
    lines.push_back("join " + Records(kJoinCriteriaLayout, *s->GetJoinArray()));
    lines.push_back("ordr " + Records(kOrderInfoLayout, s->OrderBy()));
    lines.push_back("grup " + Records(kColumnReferenceLayout, s->GroupBy()));
    CText text;
    s->GetMaxMatches(text);
    lines.push_back("maxm " + Str(text));
    s->GetStartRow(text);
    lines.push_back("strr " + Str(text));
    lines.push_back("totr " + std::to_string(s->GetCountTotalRows()));
    lines.push_back("rdro " + std::to_string(s->GetDistinct()));
  }
  if (auto* d = dynamic_cast<TDeleteSpecification*>(&action)) {
    lines.push_back("cmit " + std::to_string(d->GetCommit()));
  }
  // The value list is dumped for whatever derives from the insert type, not just for one type
  // code.
  if (auto* i = dynamic_cast<TInsertSpecification*>(&action)) {
    lines.push_back("valu " + Records(kValueLayout, i->Values()));
  }
  if (auto* c = dynamic_cast<TCustomSpecification*>(&action)) {
    CText text;
    c->GetSQL(text);
    lines.push_back("cust " + Str(text));
    c->GetMaxMatches(text);
    lines.push_back("maxm " + Str(text));
    c->GetStartRow(text);
    lines.push_back("strr " + Str(text));
  }
  if (auto* t = dynamic_cast<TTransOpenSpecification*>(&action)) {
    lines.push_back("ilvl " + std::to_string(t->GetIsolationLevel()));
    lines.push_back("rber " + std::to_string(t->GetRollbackOnError()));
  }
  if (auto* t = dynamic_cast<TTransCloseSpecification*>(&action)) {
    lines.push_back("eact " + std::to_string(t->GetEndAction()));
  }
  if (auto* g = dynamic_cast<TSearchGroupSpecification*>(&action)) {
    CJoinInfoArray joins;
    g->GetJoins(joins);
    lines.push_back("join " + Records(kGroupJoinLayout, joins));
    g->GetDeleteJoins(joins);
    lines.push_back("dltj " + Records(kGroupDeleteJoinLayout, joins));
    CSearchColumnInfoArray search;
    g->GetSearchColumns(search);
    lines.push_back("scit " + Records(kSearchColumnInfoLayout, search));
    CFieldValueInfoArray choices;
    g->GetSearchFieldValues(choices);
    lines.push_back("sfvt " + Records(kFieldValueInfoLayout, choices));
    CListColumnInfoArray list;
    g->GetListColumns(list);
    lines.push_back("lcit " + Records(kListColumnInfoLayout, list));
    CSortColumnInfoArray sort;
    g->GetListSort(sort);
    lines.push_back("lsrt " + Records(kSortColumnLayout, sort));
    CDetailColumnInfoArray detail;
    g->GetDetailColumns(detail);
    lines.push_back("dcit " + Records(kDetailColumnInfoLayout, detail));
    g->GetDetailFieldValues(choices);
    lines.push_back("dfvt " + Records(kFieldValueInfoLayout, choices));
    using GetHtml = void (TSearchGroupSpecification::*)(CData&) const;
    // The getters share one signature and are called through member pointers. The lines are all
    // labelled "html", so the position in the list tells which text differs; the setters in Fill
    // follow the same order.
    for (GetHtml get : {&TSearchGroupSpecification::GetSearchHeaderHTML,
                        &TSearchGroupSpecification::GetSearchFooterHTML,
                        &TSearchGroupSpecification::GetSearchNoResultsHTML,
                        &TSearchGroupSpecification::GetListHeaderHTML,
                        &TSearchGroupSpecification::GetListFooterHTML,
                        &TSearchGroupSpecification::GetDetailHeaderHTML,
                        &TSearchGroupSpecification::GetDetailFooterHTML,
                        &TSearchGroupSpecification::GetDeleteResponseHTML,
                        &TSearchGroupSpecification::GetUpdateResponseHTML}) {
      // A new text for each getter, so that nothing left from the previous one can show up in this
      // line.
      CText html;
      (g->*get)(html);
      lines.push_back("html " + Str(html));
    }
    using GetText = void (TSearchGroupSpecification::*)(CText&) const;
    // The last two entries, the row limit and the delete table, are no button titles but have the
    // same signature.
    for (GetText get :
         {&TSearchGroupSpecification::GetSearchButtonTitle,
          &TSearchGroupSpecification::GetSearchResetButtonTitle,
          &TSearchGroupSpecification::GetSaveButtonTitle,
          &TSearchGroupSpecification::GetDetailResetButtonTitle,
          &TSearchGroupSpecification::GetDeleteButtonTitle, &TSearchGroupSpecification::GetMaxRows,
          &TSearchGroupSpecification::GetDeleteTable}) {
      CText text;
      (g->*get)(text);
      lines.push_back("text " + Str(text));
    }
    // The three formats are separate lines, which shows a mix-up between the pages as well as a
    // loss.
    lines.push_back("spgf " + Format(g->GetSearchPageFormat()));
    lines.push_back("lpgf " + Format(g->GetListPageFormat()));
    lines.push_back("dpgf " + Format(g->GetDetailPageFormat()));
    lines.push_back("mpgs " + std::to_string(g->GetShowMultiplePages()));
    lines.push_back("adel " + std::to_string(g->GetAllowDelete()));
  }
  if (auto* g = dynamic_cast<TInsertGroupSpecification*>(&action)) {
    TInsertColumnInfoArray columns;
    g->GetInsertColumns(columns);
    lines.push_back("icol " + Records(kInsertColumnLayout, columns));
    TFieldValueInfoArray values;
    g->GetFieldValues(values);
    lines.push_back("fval " + Records(kFieldValueLayout, values));
    lines.push_back("frmt " + Format(g->GetPageFormat()));
    CText text;
    g->GetHeaderHTML(text);
    lines.push_back("head " + Str(text));
    g->GetFooterHTML(text);
    lines.push_back("foot " + Str(text));
    g->GetResponseHTML(text);
    lines.push_back("resp " + Str(text));
    g->GetSaveButtonTitle(text);
    lines.push_back("sbtn " + Str(text));
    g->GetResetButtonTitle(text);
    lines.push_back("rbtn " + Str(text));
  }
  return lines;
}

// A record whose every byte is its own, so that no field keeps its default.
template <class Record>
Record Filled(const RecordLayout<Record>& layout, uint8_t seed) {
  std::vector<uint8_t> bytes(static_cast<size_t>(layout.size));
  // The bytes run through the letters from a place set by the seed: seed 1 starts "bcd", and seed
  // 24 gives "yza". No byte is zero, and neighbours differ, so a field read from the wrong offset
  // shows. Seeds that are 26 apart would give the same record.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>('a' + (seed + i) % 26);
  Record record;
  // The record is built from its stored form, so a member that the layout doesn't cover keeps its
  // default and has to be set by hand.
  layout.Decode(bytes, record);
  return record;
}

// Works on source actions only: the reference cast throws std::bad_cast for others, where Dump
// would return an empty list. Each value set here must differ from the default, or the first check
// of the test fails.
void Fill(TQuerySpecification& action) {
  auto& source = dynamic_cast<TSourceSpecification&>(action);
  TDataSourceDescription d;
  d.hostType = "odbc"_cc;
  // Numbers the fields from "f1" to "f16". As no two are equal, swapped fields are noticed and not
  // only lost ones.
  int n = 0;
  for (CText* text :
       {&d.dataSourceName, &d.host, &d.database, &d.user, &d.password, &d.dbms, &d.dbmsUser,
        &d.dbmsPassword, &d.databaseUser, &d.databasePassword, &d.developmentUser,
        &d.developmentPassword, &d.developmentDBMSUser, &d.developmentDBMSPassword,
        &d.developmentDatabaseUser, &d.developmentDatabasePassword}) {
    *text = ("f" + std::to_string(++n)).c_str();
  }
  source.SetDataSourceDescription(d);
  CText text("<@ARG x>");
  if (auto* s = dynamic_cast<TSearchSpecification*>(&action)) {
    std::vector<CText> tables{"emp", "hr.dept"};
    // The setters take addresses of locals that are gone when Fill returns, while Dump reads the
    // action later. They have to copy what they are given.
    s->SetTables(&tables);
    CColumnInfoArray columns{Filled(kColumnInfoLayout, 1)};
    s->SetColumnInfo(&columns);
    CSearchColumnArray select{Filled(kSearchColumnLayout, 2)};
    s->SetSelectColumns(&select);
    // Two different records, so that the count and the order are checked as well as the content.
    CCriteriaArray criteria{Filled(kCriteriaLayout, 3), Filled(kCriteriaLayout, 4)};
    s->SetCriteria(&criteria);
    CCriteriaArray having{Filled(kCriteriaLayout, 5)};
    s->SetHaving(&having);
    CJoinCriteriaArray joins{Filled(kJoinCriteriaLayout, 6)};
    s->SetJoins(&joins);
    COrderInfoArray order{Filled(kOrderInfoLayout, 7)};
    s->SetOrderBy(&order);
    CColumnReferenceArray group{Filled(kColumnReferenceLayout, 8)};
    s->SetGroupBy(&group);
    s->SetMaxMatches(&text);
    // Unlike the text used for the maximum, so that an exchange of the two fields would show.
    CText start("2");
    s->SetStartRow(&start);
    s->SetCountTotalRows(1);
    s->SetDistinct(1);
  }
  // Zero is the value that differs here, since a fresh action already has the commit flag set.
  if (auto* d = dynamic_cast<TDeleteSpecification*>(&action)) d->SetCommit(0);
  if (auto* i = dynamic_cast<TInsertSpecification*>(&action)) {
    CValueArray values{Filled(kValueLayout, 9), Filled(kValueLayout, 10)};
    i->SetValues(&values);
  }
  if (auto* c = dynamic_cast<TCustomSpecification*>(&action)) {
    // The carriage return inside the statement must come through a save and load unchanged.
    CText sql("SELECT 1\rFROM t");
    c->SetSQL(&sql);
    c->SetMaxMatches(&text);
    c->SetStartRow(&text);
  }
  if (auto* t = dynamic_cast<TTransOpenSpecification*>(&action)) {
    t->SetIsolationLevel(TTransOpenSpecification::kReadUncommitted);
    // Set to 0 for the same reason as the commit flag: a fresh action has another value.
    t->SetRollbackOnError(0);
  }
  if (auto* t = dynamic_cast<TTransCloseSpecification*>(&action)) {
    t->SetEndAction(TTransCloseSpecification::kRollback);
  }
  if (auto* g = dynamic_cast<TSearchGroupSpecification*>(&action)) {
    // The same-table flag of 'join' records is not stored; the delete joins keep it.
    TJoinCriteriaRecord join = Filled(kGroupJoinLayout, 11);
    CJoinInfoArray joins{join};
    g->SetJoins(&joins);
    // Changed only after the first list was set, so the flag is on in the delete joins alone.
    join.sameTable = 1;
    CJoinInfoArray deleteJoins{join};
    g->SetDeleteJoins(&deleteJoins);
    CSearchColumnInfoArray search{Filled(kSearchColumnInfoLayout, 12)};
    g->SetSearchColumns(&search);
    CFieldValueInfoArray choices{Filled(kFieldValueInfoLayout, 13)};
    g->SetSearchFieldValues(&choices);
    CListColumnInfoArray list{Filled(kListColumnInfoLayout, 14)};
    g->SetListColumns(&list);
    CSortColumnInfoArray sort{Filled(kSortColumnLayout, 15)};
    g->SetListSort(&sort);
    CDetailColumnInfoArray detail{Filled(kDetailColumnInfoLayout, 16)};
    g->SetDetailColumns(&detail);
    // Another seed than the search choices, which use the same record type; otherwise a mix-up of
    // the two lists would go unseen.
    CFieldValueInfoArray detailChoices{Filled(kFieldValueInfoLayout, 17)};
    g->SetDetailFieldValues(&detailChoices);
    using SetHtml = void (TSearchGroupSpecification::*)(const CData&);
    // Runs on through both loops below: the nine HTML texts become "<P>1</P>" to "<P>9</P>", and
    // the seven plain texts "t10" to "t16".
    int k = 0;
    for (SetHtml set : {&TSearchGroupSpecification::SetSearchHeaderHTML,
                        &TSearchGroupSpecification::SetSearchFooterHTML,
                        &TSearchGroupSpecification::SetSearchNoResultsHTML,
                        &TSearchGroupSpecification::SetListHeaderHTML,
                        &TSearchGroupSpecification::SetListFooterHTML,
                        &TSearchGroupSpecification::SetDetailHeaderHTML,
                        &TSearchGroupSpecification::SetDetailFooterHTML,
                        &TSearchGroupSpecification::SetDeleteResponseHTML,
                        &TSearchGroupSpecification::SetUpdateResponseHTML}) {
      (g->*set)(CText(("<P>" + std::to_string(++k) + "</P>").c_str()));
    }
    using SetText = void (TSearchGroupSpecification::*)(const CText&);
    for (SetText set :
         {&TSearchGroupSpecification::SetSearchButtonTitle,
          &TSearchGroupSpecification::SetSearchResetButtonTitle,
          &TSearchGroupSpecification::SetSaveButtonTitle,
          &TSearchGroupSpecification::SetDetailResetButtonTitle,
          &TSearchGroupSpecification::SetDeleteButtonTitle, &TSearchGroupSpecification::SetMaxRows,
          &TSearchGroupSpecification::SetDeleteTable}) {
      (g->*set)(CText(("t" + std::to_string(++k)).c_str()));
    }
    // A separate seed for each page, so that formats stored under the wrong page differ in the
    // dump.
    g->SetSearchPageFormat(Filled(kPageFormatLayout, 18));
    g->SetListPageFormat(Filled(kPageFormatLayout, 19));
    g->SetDetailPageFormat(Filled(kPageFormatLayout, 20));
    g->SetShowMultiplePages(1);
    g->SetAllowDelete(1);
  }
  if (auto* g = dynamic_cast<TInsertGroupSpecification*>(&action)) {
    // The insert group has record types and texts of its own, so nothing from the search group
    // block above applies to it.
    TInsertColumnInfoArray columns{Filled(kInsertColumnLayout, 21)};
    g->SetInsertColumns(&columns);
    TFieldValueInfoArray values{Filled(kFieldValueLayout, 22)};
    g->SetFieldValues(&values);
    g->SetPageFormat(Filled(kPageFormatLayout, 23));
    g->SetHeaderHTML(CText("<H1>h</H1>"));
    g->SetFooterHTML(CText("<P>f</P>"));
    g->SetResponseHTML(CText("<P>r</P>"));
    g->SetSaveButtonTitle("Add");
    g->SetResetButtonTitle("Clear");
  }
}

TEST(DataActionsRoundTripTest, EveryFieldSurvivesCloneSaveAndLoad) {
  TQuerySpecificationServer factory;
  for (FourCC type : {"srch"_cc, "dele"_cc, "insr"_cc, "updt"_cc, "cust"_cc, "bgnt"_cc, "endt"_cc,
                      "sgrp"_cc, "igrp"_cc}) {
    SCOPED_TRACE(type.ToString());
    // Stays untouched and supplies the default value of each line.
    std::unique_ptr<TQuerySpecification> fresh = factory.CreateSpecification(type);
    std::unique_ptr<TQuerySpecification> filled = factory.CreateSpecification(type);
    Fill(*filled);
    Lines before = Dump(*fresh), expected = Dump(*filled);
    // The loop below indexes both lists with one counter, so a difference in length must stop the
    // test here.
    ASSERT_EQ(before.size(), expected.size());
    for (size_t i = 0; i < before.size(); ++i) {
      // Without this check a field that Fill forgot would hold its default everywhere, and losing
      // it in a clone or a load would go unnoticed.
      EXPECT_NE(before[i], expected[i]) << "the filler leaves a field at its default";
    }

    std::unique_ptr<TQuerySpecification> clone = filled->Clone();
    EXPECT_EQ(clone->GetType(), type);
    // Compared before the save, so a failure here points to Clone and not to the file format.
    EXPECT_EQ(Dump(*clone), expected);

    // The clone moves into the document and the pointer is empty afterwards. The image is thus
    // written from the copy, and the load checks the whole chain of clone, save and load.
    std::vector<uint8_t> image = test::SaveImage(*test::DocumentWith(std::move(clone)));
    TQueryDocument loaded;
    Status status = test::LoadImage(image, loaded);
    EXPECT_TRUE(status == Status::Ok || status == Status::CorruptStructure);  // a group alone
    // The action belongs to the loaded document, so the pointer must not be used beyond its life.
    TQuerySpecification* back = test::ActionA(loaded);
    // Stops on a wrong type, as the dump of another type would have other lines.
    ASSERT_EQ(back->GetType(), type);
    EXPECT_EQ(Dump(*back), expected);
    // Saving the loaded document again must give the same bytes. This also covers stored data that
    // Dump doesn't list.
    EXPECT_EQ(test::SaveImage(loaded), image);
  }
}

}  // namespace
}  // namespace velmo
