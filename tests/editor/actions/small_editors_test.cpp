/*
 * Checks the load and store steps behind the small action editors without opening a window. Most
 * tests fill a specification or a set of records, load it into the plain fields an editor would
 * show, change a field where needed, store the fields back and compare the resulting bytes. A load
 * must come before its store, because the store works from the fields or rows that the load
 * filled. The External store is the exception in shape: it receives the action item, since the
 * specification object itself can be exchanged for one of another class. Two table tests check
 * pure comparisons, the script scope and the server prefix.
 */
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

// The braces pick the pointer and length constructor of std::string, so the comparison covers the
// counted bytes and does not stop at a terminating zero.
std::string Bytes(const CText& text) { return {text.GetString(), text.GetCharCount()}; }

// A conjunction is padded with blanks to four characters, as in "or  " and "and ", and is empty
// for the row that leads.
TExpressionRecord Row(const char* conjunction, const char* left, const char* op,
                      const char* right) {
  TExpressionRecord record;
  record.conjunction = conjunction;
  record.left = left;
  record.op = op;
  record.right = right;
  return record;
}

// Yields null when the object at the index is not an expression row; the caller below dereferences
// the result directly, so it must have appended such a row first.
CExpressionInfo* RowAt(ConditionState& state, uint32_t index) {
  return dynamic_cast<CExpressionInfo*>(state.rows.GetObjectAt(index));
}

TEST(ConditionStore, TheStoredTextDecidesTheViewByExactComparison) {
  // Traced to text, x iseq 1 gives ('x'='1') and y iemp gives (!LEN('y')), joined by " or ". The
  // stored text equals that, so the Basic view is enough and no row has to be offered.
  TExpressionInfoArray records = {Row("", "x", "iseq", "1"), Row("or  ", "y", "iemp", "")};
  ConditionState state;
  LoadCondition(records, Text("('x'='1') or (!LEN('y'))"), state);
  EXPECT_FALSE(state.advanced);
  EXPECT_FALSE(state.add_row);
  // Differing in letter case only is a hand-written text: it opens in the Advanced view.
  LoadCondition(records, Text("('x'='1') OR (!LEN('y'))"), state);
  EXPECT_TRUE(state.advanced);
  // With neither records nor text there is nothing to show, and add_row asks the window to offer a
  // blank row.
  LoadCondition({}, Text(""), state);
  EXPECT_TRUE(state.add_row);
}

TEST(ConditionStore, AnUntouchedAddedRowIsNotStoredSoAnEmptyConditionStaysEmpty) {
  ConditionState state;
  LoadCondition({}, Text(""), state);
  // The test appends the offered row itself and hands its pointer to StoreCondition as the second
  // argument. That pointer marks the one row that may be dropped while it is still blank.
  state.rows.AppendObject(std::make_unique<CExpressionInfo>());
  // Both outputs start with old content, so the store has to clear them; merely skipping the blank
  // row would leave "stale" and the a = b record behind.
  CText expression = Text("stale");
  TExpressionInfoArray records = {Row("", "a", "iseq", "b")};
  StoreCondition(state.rows, state.rows.GetObjectAt(0), "", expression, records);
  EXPECT_EQ(Bytes(expression), "");
  EXPECT_TRUE(records.empty());

  // Once typed into, it is a row like any other.
  RowAt(state, 0)->left = "n";
  StoreCondition(state.rows, state.rows.GetObjectAt(0), "", expression, records);
  EXPECT_EQ(Bytes(expression), "('n'='')");
  ASSERT_EQ(records.size(), 1u);
}

TEST(ConditionStore, RowsAreStoredAsShownAndEmptyOperatorsLoseTheirRightOperand) {
  TExpressionRecord full = Row("", "x", "iseq", "1");
  full.left.Assign(std::string(127, 'L'));  // a full field
  // The operator nemp tests one operand only. The right text is therefore dropped on storing,
  // although the record arrived with one.
  TExpressionInfoArray loaded = {full, Row("and ", "y", "nemp", "kept by another writer")};
  ConditionState state;
  LoadCondition(loaded, Text("hand written"), state);
  CText expression;
  TExpressionInfoArray records;
  // A null second argument says that no row was added, so both loaded rows are stored. The third
  // argument, when not empty, is the Advanced text and wins over the condition built from the
  // rows.
  StoreCondition(state.rows, nullptr, "hand written", expression, records);
  EXPECT_EQ(Bytes(expression), "hand written");
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].left.View(), full.left.View());
  EXPECT_EQ(records[1].op.View(), "nemp");
  EXPECT_EQ(records[1].right.View(), "");
  // Without an Advanced text the rows' condition is stored.
  StoreCondition(state.rows, nullptr, "", expression, records);
  // The operator nemp is written as (LEN('y')), without the exclamation mark that iemp gets, and
  // the 127 characters of the left operand arrive uncut.
  EXPECT_EQ(Bytes(expression), "('" + std::string(127, 'L') + "'='1') and (LEN('y'))");
}

TEST(ForLoopStore, EmptyStartAndStepShowOneAndTheDirectionFollowsTheChoice) {
  TForSpecification spec;
  spec.SetDirection(5);  // neither up nor down: shows Up
  ForLoopFields fields = LoadForLoop(spec);
  EXPECT_EQ(fields.start, "1");
  EXPECT_EQ(fields.increment, "1");
  EXPECT_FALSE(fields.down);
  // Storing untouched fields still changes the specification: direction 5 becomes 1 and the empty
  // start becomes "1", because the store writes what was shown.
  StoreForLoop(fields, spec);
  EXPECT_EQ(spec.GetDirection(), 1);
  EXPECT_EQ(Bytes(spec.Start()), "1");
  fields.down = true;
  StoreForLoop(fields, spec);
  EXPECT_EQ(spec.GetDirection(), -1);
}

TEST(ScriptStore, ImmediateIgnoresCaseAsTheServerDoes) {
  struct Case {
    const char* stored;
    bool immediate;
  };
  // The whole word has to match apart from letter case: "immediate" begins with "immed" and is
  // still not taken for it.
  for (const Case& c : {Case{"immed", true}, Case{"IMMED", true}, Case{"Immed", true},
                        Case{"local", false}, Case{"", false}, Case{"immediate", false}}) {
    EXPECT_EQ(IsImmediateScope(c.stored), c.immediate) << c.stored;
  }
}

TEST(FileStore, ReadRangesLoadAndStore) {
  struct Case {
    const char* stored;
    int range;
    const char* shown;  // the number or start shown
  };
  // The leading number decides the form: "%0.20" starts at exactly 0 and shows as the first 20
  // bytes, while "%05.20" starts at "05" and is a byte range. A text without a dot, "%V,%V", also
  // falls to the byte range, with everything after the first percent sign as its start.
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
    // A text that shows as the range shown stays, even a template the four forms cannot spell.
    StoreFileAction(fields, spec);
    EXPECT_EQ(Bytes(spec.Content()), c.stored);
  }
  TFileQuerySpecification spec;
  spec.SetContent(Text("%V,%V"));
  FileActionFields fields = LoadFileAction(spec);
  // A changed field makes the store spell the text anew as percent sign, start, dot, end. The word
  // eof is accepted in small letters and becomes the dollar sign, hence "%10.$".
  fields.from = "10";
  fields.through = "eof";
  StoreFileAction(fields, spec);
  EXPECT_EQ(Bytes(spec.Content()), "%10.$");
  fields.through = "500";
  StoreFileAction(fields, spec);
  EXPECT_EQ(Bytes(spec.Content()), "%10.500");
  // Back to what was loaded: stored as the form spells it.
  fields.from = "V,%V";
  fields.through = "";
  StoreFileAction(fields, spec);
  EXPECT_EQ(Bytes(spec.Content()), "%V,%V.");
  // An empty range text is no range: the range shown is written.
  spec.SetContent(Text(""));
  fields = LoadFileAction(spec);
  StoreFileAction(fields, spec);
  EXPECT_EQ(Bytes(spec.Content()), "%0.$");
}

TEST(FileStore, TheTemporaryFileNameAndAnEmptiedNameVariable) {
  // A Delete of the file named "<@TMPFILENAME>" shows the name, and keeps it.
  TFileQuerySpecification spec;
  spec.SetMode(TFileQuerySpecification::kDelete);
  spec.SetFileName(Text(kTemporaryFileName));
  FileActionFields loaded = LoadFileAction(spec);
  EXPECT_EQ(loaded.operation, FileActionFields::kDelete);
  EXPECT_EQ(loaded.file_name, kTemporaryFileName);
  StoreFileAction(loaded, spec);
  EXPECT_EQ(Bytes(spec.FileName()), kTemporaryFileName);

  // A Write to it shows "Temporary File" and an empty name.
  spec.SetMode(TFileQuerySpecification::kCreate);
  spec.SetFileNameVariable(Text("name"));
  loaded = LoadFileAction(spec);
  EXPECT_TRUE(loaded.temporary);
  EXPECT_EQ(loaded.file_name, "");
  EXPECT_EQ(loaded.if_exists, 2);
  EXPECT_EQ(loaded.mac_type, "TEXT");
  FileActionFields shown = loaded;
  shown.name_variable.clear();  // an emptied variable leaves the stored one
  shown.if_exists = 0;
  StoreFileAction(shown, spec);
  EXPECT_EQ(Bytes(spec.FileNameVariable()), "name");
  EXPECT_EQ(spec.GetMode(), TFileQuerySpecification::kAppend);
  // The temporary flag alone brings the reserved name back; file_name was empty in the fields that
  // were stored.
  EXPECT_EQ(Bytes(spec.FileName()), kTemporaryFileName);
  shown.name_variable = "other";
  StoreFileAction(shown, spec);
  EXPECT_EQ(Bytes(spec.FileNameVariable()), "other");

  // Switching to Read writes a Read of the whole file and leaves the Write's fields.
  shown.operation = FileActionFields::kRead;
  shown.range = FileActionFields::kEntire;
  shown.variable = "data";
  StoreFileAction(shown, spec);
  EXPECT_EQ(spec.GetMode(), TFileQuerySpecification::kRead);
  EXPECT_EQ(Bytes(spec.Content()), "%0.$");
  ASSERT_NE(spec.GetVariable(0), nullptr);
  EXPECT_EQ(Bytes(*spec.GetVariable(0)), "data");
  EXPECT_EQ(Bytes(spec.MacFileType()), "TEXT");
  EXPECT_EQ(Bytes(spec.FileNameVariable()), "other");
}

// What is stored follows the type shown: a new External action (type 'aevt', 'plat' 'exev') and
// one of the model's own 'mac ' both show as a DLL call and are stored as one.
TEST(ExternalStore, TheTypeShownDecidesTypeCodeAndPlatform) {
  // Both platforms must end in the same result, which shows that the platform loaded does not leak
  // into the one stored.
  for (FourCC platform : {"exev"_cc, "mac "_cc}) {
    CActionItem item(kActionExternal, "call");
    auto made = std::make_unique<TExternalQuerySpecification>();
    made->SetPlatform(platform);
    made->SetComment(Text("kept"));
    made->SetTarget(Text("tool"));
    item.SetSpecification(std::move(made));
    ExternalFields shown = LoadExternal(*item.Specification());
    EXPECT_EQ(shown.type, ExternalFields::kDll);
    StoreExternal(shown, item);
    // The specification is fetched from the item again after the store. It was made as a
    // TExternalQuerySpecification and is now a TNTQuerySpecification, so the object was replaced,
    // and a pointer taken earlier must not be used.
    auto* dll = dynamic_cast<TNTQuerySpecification*>(item.Specification());
    ASSERT_NE(dll, nullptr);
    EXPECT_EQ(dll->GetType(), "adll"_cc);
    EXPECT_EQ(dll->GetPlatform(), "exev"_cc);
    CText comment, target;
    dll->GetComment(comment);
    dll->GetTarget(target);
    EXPECT_EQ(Bytes(comment), "kept");
    EXPECT_EQ(Bytes(target), "tool");
  }
}

TEST(ExternalStore, EachTypeTakesEverythingTheWindowShows) {
  // The keyword column shows the one difference between the types: an Apple event keeps four bytes
  // of a parameter name, so "keyword" becomes "keyw", while the other two keep it whole.
  const struct {
    int type;
    FourCC code;
    FourCC platform;
    const char* keyword;
  } cases[] = {{ExternalFields::kDll, "adll"_cc, "exev"_cc, "keyword"},
               {ExternalFields::kAppleEvent, "aevt"_cc, "aevt"_cc, "keyw"},
               {ExternalFields::kCommandLine, "aevt"_cc, "aevx"_cc, "keyword"}};
  for (const auto& c : cases) {
    CActionItem item(kActionExternal, "call");
    // Starting from a Java specification forces the store to change the class for each of the
    // three types.
    item.SetSpecification(std::make_unique<TJavaQuerySpecification>());
    ExternalFields shown;
    shown.type = c.type;
    shown.target = "tool";
    shown.event_class = "ab";
    shown.event_code = "efgh";
    shown.rows = {{"keyword", "one"}, {"next", "two"}};
    // The second store starts from the result of the first. It must replace the parameters and not
    // append to them, so the count below stays 2.
    for (int store = 0; store < 2; ++store) StoreExternal(shown, item);
    auto* external = dynamic_cast<TExternalQuerySpecification*>(item.Specification());
    ASSERT_NE(external, nullptr) << c.type;
    EXPECT_EQ(external->GetType(), c.code) << c.type;
    EXPECT_EQ(external->GetPlatform(), c.platform) << c.type;
    // A code shorter than four bytes is filled with blanks, "ab" to "ab  ". Class and code are
    // stored for the DLL and the command line too, although they describe an event.
    EXPECT_EQ(external->GetEventClass(), "ab  "_cc) << c.type;
    EXPECT_EQ(external->GetEventCode(), "efgh"_cc) << c.type;
    CExternalParameterArray parameters;
    external->GetParameters(parameters);
    ASSERT_EQ(parameters.size(), 2u) << c.type;
    EXPECT_EQ(Bytes(parameters[0].name), c.keyword) << c.type;
    EXPECT_EQ(Bytes(parameters[1].value), "two") << c.type;
  }
  // Java takes the rows' values as its arguments.
  CActionItem item(kActionExternal, "call");
  item.SetSpecification(std::make_unique<TExternalQuerySpecification>());
  ExternalFields java;
  java.type = ExternalFields::kJava;
  java.target = "Bean";
  java.bean = true;
  java.rows = {{"", "one"}, {"", "two"}};
  StoreExternal(java, item);
  auto* bean = dynamic_cast<TJavaQuerySpecification*>(item.Specification());
  ASSERT_NE(bean, nullptr);
  EXPECT_EQ(bean->GetKind(), "bean"_cc);
  ASSERT_EQ(bean->Arguments().size(), 2u);
  EXPECT_EQ(Bytes(bean->Arguments()[1]), "two");
  EXPECT_EQ(Bytes(bean->ClassName()), "Bean");
}

// The stored server path is split only if its last part is the local file's name, compared without
// regard to case. "/srv/B.VAF" against a Windows path ending in b.vaf gives "/srv/". A bare
// "b.vaf" has no directory in front and counts as not found.
TEST(BranchStore, ServerPrefixes) {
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
}

}  // namespace
}  // namespace velmo::test
