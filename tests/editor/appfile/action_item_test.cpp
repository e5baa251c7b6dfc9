/*
 * Checks a single CActionItem without a tree around it: its kind table, the flags derived from its
 * specification, its name and windows, and its copies. Specifications come from
 * CreateSpecification and are handed over to the item, which is then read back through its own
 * accessors. FakeWindow stands in for open windows and counts the calls that the item passes on.
 * The items hold plain pointers to these fakes, so the pointers are dropped before a test ends.
 */
#include <gtest/gtest.h>

#include "editor/appfile/action_item.h"
#include "model/actions/builder_groups.h"
#include "model/actions/search_specification.h"
#include "model/query_document.h"
#include "model/query_specification.h"

namespace velmo::test {
namespace {

// Counts the calls it gets, so a test can add up the counters of several windows and see at once
// that none was missed or called twice.
class FakeWindow final : public IActionItemWindow {
 public:
  void CommitEdits() override { ++commits; }
  void RefreshFromAction() override { ++refreshes; }
  void UpdateTitle() override { ++titles; }
  void CloseFrame() override { ++closes; }
  void ShowAndActivate() override {}
  int commits = 0, refreshes = 0, titles = 0, closes = 0;
};

TEST(ActionItemTest, KindsAndTheirTable) {
  CActionItem item;
  EXPECT_EQ(item.Kind(), kActionResults);
  EXPECT_EQ(item.KindName(), "Results");
  EXPECT_TRUE(item.frame_rect.isNull());
  EXPECT_EQ(KindOfType("if  "_cc), kActionIf);
  EXPECT_EQ(KindOfType("jvvt"_cc), kActionExternal);
  EXPECT_EQ(KindOfType("glob"_cc), kActionResults);
  // The root has no entry in the kind table, so its name is empty.
  EXPECT_EQ(CActionItem(kActionRoot, "x").KindName(), "");
  EXPECT_FALSE(HasEditor(kActionGroup));
  EXPECT_TRUE(IsContainerKind(kActionInsertGroup));
  EXPECT_TRUE(UsesDataSource(kActionTransOpen));
  EXPECT_FALSE(UsesDataSource(kActionTransClose));
  for (const ActionKindInfo& info : ActionKinds()) {
    // Comparing addresses shows that the lookup returns the table's own entry. The next lines go
    // from kind to specification to type code and must arrive at the same kind.
    EXPECT_EQ(FindActionKind(info.kind), &info);
    auto spec = CreateSpecification(info.kind, nullptr);
    ASSERT_NE(spec, nullptr);
    EXPECT_EQ(KindOfType(spec->GetType()), info.kind) << info.name;
  }
}

TEST(ActionItemTest, FlagsAreAddedFromTheSpecification) {
  CText html("<b>hi</b>");
  struct Case {
    int kind;
    bool joins;
    uint16_t flags;
  };
  const Case cases[] = {
      {kActionResults, false, kFlagResultsHtml | kFlagPush},
      {kActionAssign, false, kFlagPush},  // an Assign's results HTML is its own tags
      {kActionSearch, false, kFlagResultsHtml | kFlagPush},
      {kActionSearch, true, kFlagResultsHtml | kFlagPush | kFlagJoins},
      {kActionSearchGroup, false, kFlagResultsHtml | kFlagPush},
      {kActionSearchGroup, true, kFlagResultsHtml | kFlagPush | kFlagJoins},
  };
  for (const Case& c : cases) {
    auto spec = CreateSpecification(c.kind, nullptr);
    spec->SetResultsHTML(&html);
    spec->SetPush(true);
    if (c.joins && c.kind == kActionSearch) {
      // The static_casts rely on c.kind having chosen the class made by CreateSpecification. A
      // Search gets its join through its own array, a Search Group through SetJoins.
      static_cast<TSearchSpecification*>(spec.get())->GetJoinArray()->push_back({});
    } else if (c.joins) {
      CJoinInfoArray joins(1);
      static_cast<TSearchGroupSpecification*>(spec.get())->SetJoins(&joins);
    }
    CActionItem item(c.kind, "a");
    // Flags are read right after this without UpdateFlags, so taking over a specification must
    // already set them.
    item.SetSpecification(std::move(spec));
    EXPECT_EQ(item.Flags(), c.flags) << c.kind;
    // Bits are only added: emptying the text keeps its bit.
    CText empty;
    item.Specification()->SetResultsHTML(&empty);
    item.UpdateFlags();
    EXPECT_EQ(item.Flags(), c.flags) << c.kind;
  }
}

TEST(ActionItemTest, RenamingAndWindows) {
  CActionItem item(kActionSearch, "Search");
  item.SetSpecification(CreateSpecification(kActionSearch, nullptr));
  FakeWindow editor, results, again;
  item.SetEditorWindow(&editor);
  item.AddWindow(3, &results);
  // The first window of a kind stays: results is still found under 3, and again is never closed
  // below.
  item.AddWindow(3, &again);  // one window per kind
  item.AddWindow(4, nullptr);
  EXPECT_EQ(item.FindWindow(3), &results);
  EXPECT_EQ(item.FindWindow(4), nullptr);
  item.SetName("Find");
  EXPECT_EQ(item.PreviousName(), "Search");
  EXPECT_EQ(item.Specification()->Name(), CText("Find"));
  // One title update for each of the two registered windows.
  EXPECT_EQ(editor.titles + results.titles, 2);
  item.CommitEdits();
  item.RefreshWindows();
  // Two windows, each with one commit and one refresh, make 4.
  EXPECT_EQ(editor.commits + results.commits + editor.refreshes + results.refreshes, 4);
  item.CloseWindows();
  EXPECT_EQ(editor.closes + results.closes + again.closes, 2);
  // Closing also forgets the windows. The fakes are declared after the item and so are destroyed
  // before it.
  EXPECT_EQ(item.EditorWindow(), nullptr);
  EXPECT_EQ(item.FindWindow(3), nullptr);
}

TEST(ActionItemTest, CloneIsDetached) {
  TQueryDocument document;
  CActionItem item(kActionGroup, "Group");
  item.SetSpecification(CreateSpecification(kActionGroup, &document));
  item.AddContainer(CreateSpecification(kActionResults, &document));
  FakeWindow editor;
  item.SetEditorWindow(&editor);
  item.fresh = true;
  item.frame_rect = QRect(1, 2, 3, 4);
  auto copy = item.Clone();
  EXPECT_EQ(copy->Name(), "Group");
  EXPECT_EQ(copy->EditorWindow(), nullptr);
  EXPECT_EQ(copy->Parent(), nullptr);
  EXPECT_TRUE(copy->fresh);
  EXPECT_EQ(copy->frame_rect, item.frame_rect);
  ASSERT_EQ(copy->ContainerCount(), 1u);
  EXPECT_NE(copy->Specification(), item.Specification());
  // The source's specifications were made for a document, but the copy's belong to none. A paste
  // can therefore place them in another file.
  EXPECT_EQ(copy->Specification()->GetDocument(), nullptr);
  EXPECT_EQ(copy->Container(0)->GetDocument(), nullptr);
  EXPECT_EQ(copy->Container(1), nullptr);
  // The editor is destroyed before the item, which must not keep its address.
  item.SetEditorWindow(nullptr);

  CActionDragList list;
  list.AddCopy(item);
  // The second argument is the position in the list of the copy's parent, here the first entry.
  // Positions past the end, such as 2 in a list of two, give null.
  list.AddCopy(item, 0);
  EXPECT_EQ(list.ParentIndex(1), 0);
  EXPECT_EQ(list.GetAt(2), nullptr);
  list.RemoveAll();
  EXPECT_EQ(list.Count(), 0u);
}

}  // namespace
}  // namespace velmo::test
