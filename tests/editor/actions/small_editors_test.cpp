#include <gtest/gtest.h>

#include "core/text.h"
#include "editor/actions/branch_editor.h"
#include "editor/actions/condition_editors.h"
#include "editor/actions/external_editor.h"
#include "editor/actions/file_editor.h"
#include "editor/actions/grids/condition_grids.h"
#include "editor/actions/text_editors.h"
#include "editor/appfile/action_item.h"
#include "editor/common/column_rows.h"
#include "model/actions/branch_actions.h"
#include "model/actions/external_actions.h"
#include "model/actions/file_action.h"
#include "model/actions/loop_actions.h"

namespace velmo::test {
namespace {

CText Text(const std::string& bytes) {
  CText text;
  text.AssignBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return text;
}

std::string Bytes(const CText& text) { return {text.GetString(), text.GetCharCount()}; }

TExpressionRecord Row(const char* conjunction, const char* left, const char* op,
                      const char* right) {
  TExpressionRecord record;
  record.conjunction = conjunction;
  record.left = left;
  record.op = op;
  record.right = right;
  return record;
}

CExpressionInfo* RowAt(ConditionState& state, uint32_t index) {
  return dynamic_cast<CExpressionInfo*>(state.rows.GetObjectAt(index));
}

TEST(ConditionStore, TheStoredTextDecidesTheViewByExactComparison) {
  TExpressionInfoArray records = {Row("", "x", "iseq", "1"), Row("or  ", "y", "iemp", "")};
  ConditionState state;
  LoadCondition(records, Text("('x'='1') or (!LEN('y'))"), state);
  EXPECT_FALSE(state.advanced);
  EXPECT_FALSE(state.add_row);
  // Differing in letter case only is a hand-written text: it opens in the Advanced view.
  LoadCondition(records, Text("('x'='1') OR (!LEN('y'))"), state);
  EXPECT_TRUE(state.advanced);
  LoadCondition({}, Text(""), state);
  EXPECT_TRUE(state.add_row);
}

TEST(ConditionStore, AnUntouchedAddedRowIsNotStoredSoAnEmptyConditionStaysEmpty) {
  ConditionState state;
  LoadCondition({}, Text(""), state);
  state.rows.AppendObject(std::make_unique<CExpressionInfo>());
  CText expression = Text("stale");
  TExpressionInfoArray records = {Row("", "a", "iseq", "b")};
  StoreCondition(state.rows, state.rows.GetObjectAt(0), "", {}, expression, records);
  EXPECT_EQ(Bytes(expression), "");
  EXPECT_TRUE(records.empty());

  // Once typed into, it is a row like any other.
  RowAt(state, 0)->left = "n";
  StoreCondition(state.rows, state.rows.GetObjectAt(0), "", {}, expression, records);
  EXPECT_EQ(Bytes(expression), "('n'='')");
  ASSERT_EQ(records.size(), 1u);
}

TEST(ConditionStore, RowsAreWrittenBackAsLoadedAndEmptyOperatorsLoseTheirRightOperand) {
  TExpressionRecord odd = Row("", "x", "iseq", "1");
  odd.left.Assign(std::string(127, 'L'));  // a full field
  TExpressionInfoArray loaded = {odd, Row("and ", "y", "iseq", "2")};
  ConditionState state;
  LoadCondition(loaded, Text("hand written"), state);
  RowAt(state, 1)->op = "nemp";
  CText expression;
  TExpressionInfoArray records;
  StoreCondition(state.rows, nullptr, "hand written", loaded, expression, records);
  EXPECT_EQ(Bytes(expression), "hand written");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].left.View(), odd.left.View());
  EXPECT_EQ(records[1].op.View(), "nemp");
  EXPECT_EQ(records[1].right.View(), "");
  // Without an Advanced text the rows' condition is stored.
  StoreCondition(state.rows, nullptr, "", loaded, expression, records);
  EXPECT_EQ(Bytes(expression), "('" + std::string(127, 'L') + "'='1') and (LEN('y'))");
}

TEST(ForLoopStore, EmptyStartAndStepShowOneAndTheDirectionStaysUntilChosen) {
  TForSpecification spec;
  spec.SetDirection(5);  // neither up nor down
  ForLoopFields fields = LoadForLoop(spec);
  EXPECT_EQ(fields.start, "1");
  EXPECT_EQ(fields.increment, "1");
  EXPECT_FALSE(fields.down);
  StoreForLoop(fields, spec);
  EXPECT_EQ(spec.GetDirection(), 5);
  EXPECT_EQ(Bytes(spec.Start()), "1");
  fields.down = true;
  StoreForLoop(fields, spec);
  EXPECT_EQ(spec.GetDirection(), -1);
}

TEST(ScriptStore, ImmediateIgnoresCaseAndAnUnchangedChoiceKeepsTheStoredScope) {
  struct Case {
    const char* stored;
    bool immediate;
  };
  for (const Case& c : {Case{"immed", true}, Case{"IMMED", true}, Case{"Immed", true},
                        Case{"local", false}, Case{"", false}, Case{"immediate", false}}) {
    EXPECT_EQ(IsImmediateScope(c.stored), c.immediate) << c.stored;
    EXPECT_EQ(ScopeToStore(c.stored, c.immediate), c.stored) << c.stored;
  }
  EXPECT_EQ(ScopeToStore("IMMED", false), "local");
  EXPECT_EQ(ScopeToStore("", true), "immed");
}

TEST(FileStore, ReadRangesLoadAndStore) {
  struct Case {
    const char* stored;
    int range;
    const char* shown;  // the number or start shown
  };
  for (const Case& c :
       {Case{"%0.$", FileActionFields::kEntire, ""}, Case{"%0.20", FileActionFields::kFirst, "20"},
        Case{"%$.-200", FileActionFields::kLast, "200"},
        Case{"%05.20", FileActionFields::kBytes, "05"},
        Case{"%V,%V", FileActionFields::kBytes, "V,%V"}}) {
    TFileQuerySpecification spec;
    spec.SetContent(Text(c.stored));
    FileActionFields fields = LoadFileAction(spec);
    EXPECT_EQ(fields.range, c.range) << c.stored;
    std::string shown = c.range == FileActionFields::kFirst  ? fields.first
                        : c.range == FileActionFields::kLast ? fields.last
                                                             : fields.from;
    if (c.range != FileActionFields::kEntire) EXPECT_EQ(shown, c.shown) << c.stored;
    // Unchanged, the stored text stays, even one the window cannot spell.
    StoreFileAction(fields, fields, spec);
    EXPECT_EQ(Bytes(spec.Content()), c.stored);
  }
  FileActionFields bytes;
  bytes.range = FileActionFields::kBytes;
  bytes.from = "10";
  bytes.through = "eof";
  EXPECT_EQ(ReadRangeText(bytes), "%10.$");
  bytes.through = "500";
  EXPECT_EQ(ReadRangeText(bytes), "%10.500");
}

TEST(FileStore, TheTemporaryFileNameAndAnEmptiedNameVariableAreKept) {
  TFileQuerySpecification spec;
  spec.SetMode(TFileQuerySpecification::kDelete);
  spec.SetFileName(Text(kTemporaryFileName));
  FileActionFields loaded = LoadFileAction(spec);
  EXPECT_EQ(loaded.operation, FileActionFields::kDelete);
  EXPECT_TRUE(loaded.file_name.empty());
  StoreFileAction(loaded, loaded, spec);
  EXPECT_EQ(Bytes(spec.FileName()), kTemporaryFileName);

  spec.SetMode(TFileQuerySpecification::kCreate);
  spec.SetFileNameVariable(Text("name"));
  loaded = LoadFileAction(spec);
  EXPECT_EQ(loaded.if_exists, 2);
  EXPECT_EQ(loaded.mac_type, "TEXT");
  FileActionFields shown = loaded;
  shown.name_variable.clear();
  shown.if_exists = 0;
  StoreFileAction(loaded, shown, spec);
  EXPECT_EQ(Bytes(spec.FileNameVariable()), "");
  EXPECT_EQ(spec.GetMode(), TFileQuerySpecification::kAppend);
  EXPECT_EQ(Bytes(spec.FileName()), kTemporaryFileName);

  // Switching to Read writes a Read of the whole file and leaves the Write's fields.
  shown.operation = FileActionFields::kRead;
  shown.range = FileActionFields::kEntire;
  shown.variable = "data";
  StoreFileAction(loaded, shown, spec);
  EXPECT_EQ(spec.GetMode(), TFileQuerySpecification::kRead);
  EXPECT_EQ(Bytes(spec.Content()), "%0.$");
  ASSERT_NE(spec.GetVariable(0), nullptr);
  EXPECT_EQ(Bytes(*spec.GetVariable(0)), "data");
  EXPECT_EQ(Bytes(spec.MacFileType()), "TEXT");
}

TEST(ExternalStore, AnUnknownPlatformIsKeptAndTheClassChangesOnlyWithTheType) {
  CActionItem item(kActionExternal, "call");
  auto made = std::make_unique<TExternalQuerySpecification>();  // 'aevt' with 'plat' 'mac '
  made->SetComment(Text("kept"));
  made->SetTarget(Text("tool"));
  item.SetSpecification(std::move(made));
  TQuerySpecification* before = item.Specification();
  ExternalFields loaded = LoadExternal(*before);
  EXPECT_EQ(loaded.type, ExternalFields::kDll);
  StoreExternal(loaded, loaded, false, item);
  ASSERT_EQ(item.Specification(), before);  // updated in place
  auto* external = dynamic_cast<TExternalQuerySpecification*>(item.Specification());
  EXPECT_EQ(external->GetPlatform(), "mac "_cc);
  EXPECT_EQ(external->GetType(), "aevt"_cc);
  EXPECT_EQ(external->GetEventClass(), "????"_cc);

  // Picking DLL makes the DLL class; the common fields come along.
  StoreExternal(loaded, loaded, true, item);
  ASSERT_NE(dynamic_cast<TNTQuerySpecification*>(item.Specification()), nullptr);
  EXPECT_EQ(item.Specification()->GetType(), "adll"_cc);
  CText comment;
  item.Specification()->GetComment(comment);
  EXPECT_EQ(Bytes(comment), "kept");

  // Java and back.
  ExternalFields java = LoadExternal(*item.Specification());
  java.type = ExternalFields::kJava;
  java.rows = {{"", "one"}, {"", "two"}};
  StoreExternal(loaded, java, true, item);
  auto* bean = dynamic_cast<TJavaQuerySpecification*>(item.Specification());
  ASSERT_NE(bean, nullptr);
  ASSERT_EQ(bean->Arguments().size(), 2u);
  EXPECT_EQ(Bytes(bean->Arguments()[1]), "two");
  EXPECT_EQ(Bytes(bean->ClassName()), "tool");
  ExternalFields apple = LoadExternal(*bean);
  apple.type = ExternalFields::kAppleEvent;
  apple.rows = {{"keyword", "v"}};
  apple.event_class = "ab";
  StoreExternal(java, apple, true, item);
  external = dynamic_cast<TExternalQuerySpecification*>(item.Specification());
  ASSERT_NE(external, nullptr);
  EXPECT_EQ(external->GetPlatform(), "aevt"_cc);
  EXPECT_EQ(external->GetEventClass(), "ab  "_cc);
  CExternalParameterArray parameters;
  external->GetParameters(parameters);
  ASSERT_EQ(parameters.size(), 1u);
  EXPECT_EQ(Bytes(parameters[0].name), "keyw");
}

// A type change makes a new object, which takes the parameters and codes the window shows
// although the user left them alone.
TEST(ExternalStore, ANewClassTakesTheParametersAndCodesAsShown) {
  const struct {
    int from;
    int to;
  } cases[] = {{ExternalFields::kDll, ExternalFields::kCommandLine},
               {ExternalFields::kDll, ExternalFields::kAppleEvent},
               {ExternalFields::kAppleEvent, ExternalFields::kDll},
               {-1, ExternalFields::kDll}};  // the model's own 'mac '
  for (const auto& c : cases) {
    CActionItem item(kActionExternal, "call");
    auto made = std::make_unique<TExternalQuerySpecification>();
    const FourCC platforms[] = {"exev"_cc, "aevt"_cc, "aevx"_cc};
    if (c.from >= 0) made->SetPlatform(platforms[c.from]);
    made->SetEventClass("abcd"_cc);
    made->SetEventCode("efgh"_cc);
    made->SetParameters({{Text("keyw"), Text("one")}, {Text("next"), Text("two")}});
    item.SetSpecification(std::move(made));
    ExternalFields loaded = LoadExternal(*item.Specification());
    ExternalFields shown = loaded;
    shown.type = c.to;
    for (int store = 0; store < 2; ++store) StoreExternal(loaded, shown, true, item);
    auto* external = dynamic_cast<TExternalQuerySpecification*>(item.Specification());
    ASSERT_NE(external, nullptr) << c.from << " to " << c.to;
    EXPECT_EQ(external->GetPlatform(), platforms[c.to]) << c.from << " to " << c.to;
    EXPECT_EQ(external->GetEventClass(), "abcd"_cc) << c.from << " to " << c.to;
    EXPECT_EQ(external->GetEventCode(), "efgh"_cc) << c.from << " to " << c.to;
    CExternalParameterArray parameters;
    external->GetParameters(parameters);
    ASSERT_EQ(parameters.size(), 2u) << c.from << " to " << c.to;
    EXPECT_EQ(Bytes(parameters[1].name), "next");
    EXPECT_EQ(Bytes(parameters[1].value), "two");
  }
}

TEST(BranchStore, ServerPrefixesAndUntouchedFields) {
  struct Case {
    const char* server;
    const char* file;
    bool found;
    const char* prefix;
  };
  for (const Case& c :
       {Case{"<@CGIPATH><@APPFILEPATH>b.vaf", "/x/b.vaf", true, "<@CGIPATH><@APPFILEPATH>"},
        Case{"/srv/B.VAF", "C:\\x\\b.vaf", true, "/srv/"},
        Case{"/srv/other.vaf", "/x/b.vaf", false, ""}, Case{"", "/x/b.vaf", false, ""},
        Case{"b.vaf", "/x/b.vaf", false, ""}}) {
    QString prefix;
    EXPECT_EQ(ExtractServerDir(QString::fromLatin1(c.server), QString::fromLatin1(c.file), &prefix),
              c.found)
        << c.server;
    if (c.found) EXPECT_EQ(prefix, QString::fromLatin1(c.prefix)) << c.server;
  }

  TBranchSpecification spec;
  spec.SetFileName(Text("/gone/b.vaf"));
  spec.SetTargetFile(Text("odd-path"));
  spec.SetTargetAction(Text("missing"));
  BranchStore store;
  store.with_return = 1;
  StoreBranch(store, spec);
  EXPECT_EQ(Bytes(spec.FileName()), "/gone/b.vaf");
  EXPECT_EQ(Bytes(spec.TargetFile()), "odd-path");
  EXPECT_EQ(Bytes(spec.TargetAction()), "missing");
  EXPECT_EQ(spec.GetWithReturn(), 1);
  store.prefix_changed = true;
  store.server_path = "/srv/b.vaf";
  StoreBranch(store, spec);
  EXPECT_EQ(Bytes(spec.TargetFile()), "/srv/b.vaf");
  EXPECT_EQ(Bytes(spec.FileName()), "/gone/b.vaf");
}

}  // namespace
}  // namespace velmo::test
