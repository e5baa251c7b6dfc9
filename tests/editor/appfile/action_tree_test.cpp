/*
 * Builds action trees in a document, edits them through CActionTreeModel and compares the result
 * as text, where Shape writes an action's children in brackets after its name. Most edits start
 * from SetSelection, since the operations work on the selected rows. Saving and reopening gives a
 * second document, whose shape must match the first. Questions and messages go to CScriptedUi, so
 * an answer is queued before the call that asks. The copied actions and the palette payload are
 * shared by all documents, not held by one tree.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

#include "model/actions/branch_actions.h"
#include "model/query_specification.h"
#include "tests/editor/appfile/appfile_fixture.h"
#include "tests/support/gui/scripted_ui.h"

namespace velmo::test {
namespace {

using ::testing::HasSubstr;

// Gives each test an empty document, made only after the base fixture is set up.
class ActionTreeTest : public AppFileTest {
 protected:
  void SetUp() override {
    AppFileTest::SetUp();
    document_ = NewDocument();
  }
  CActionTreeModel& Tree() { return document_->Tree(); }
  // Saves document_ and returns the shape of the reopened file, not of the tree in memory. The
  // save also clears the document's modified mark, which matters to a caller that goes on editing.
  std::string Reloaded() {
    auto reopened = SaveAndReopen(*document_, FilePath("tree.vaf"));
    return Shape(reopened->Tree().Root());
  }
  std::unique_ptr<CWinQueryDocument> document_;
};

TEST_F(ActionTreeTest, UniqueNames) {
  struct Case {
    std::vector<std::string> existing;
    std::string wanted;
    std::string made;
  };
  const std::string long30(30, 'a');
  // Names are compared without regard to case and a made name has at most 31 characters. Thirty
  // a's and a b already fill that, so the b gives way to the 1. A space becomes an underscore.
  const Case cases[] = {
      {{}, "New Search", "New_Search"},
      {{"Search"}, "Search", "Search1"},
      {{"Search", "Search1"}, "Search", "Search2"},
      {{"Search5"}, "Search5", "Search1"},  // stripped digits: numbering starts at once
      {{"search"}, "SEARCH", "SEARCH1"},
      {{long30 + "b"}, long30 + "b", long30 + "1"},
      {{long30 + "bcd"}, long30 + "bcd", long30 + "1"},  // cut to 31 first
  };
  for (const Case& c : cases) {
    // Drops the names of the previous case, which would otherwise count as taken.
    Tree().Reset("t");
    for (const std::string& name : c.existing) {
      Tree().InsertNew(kActionSearch, name, Tree().Root(), 0);
    }
    std::string name = c.wanted;
    // The name is changed in place, so c.wanted is copied first to keep the table intact.
    Tree().MakeUniqueName(name);
    EXPECT_EQ(name, c.made) << c.wanted;
  }
}

TEST_F(ActionTreeTest, IfChainAndContainersSaveAndReopenAsTheSameTree) {
  // Add returns the new action, which can then serve as the parent of the next one. Without a
  // parent the action goes to the end of the root.
  CActionItem* group = Add(Tree(), kActionGroup);
  Add(Tree(), kActionSearch, group);
  CActionItem* when = Add(Tree(), kActionIf);
  Add(Tree(), kActionAssign, when);
  CActionItem* elseif = Add(Tree(), kActionElseif);
  Add(Tree(), kActionScript, elseif);
  CActionItem* otherwise = Add(Tree(), kActionElse);
  CActionItem* loop = Add(Tree(), kActionWhile, otherwise);
  Add(Tree(), kActionBreak, loop);
  Add(Tree(), kActionFor);
  const std::string shape =
      "Group(Search) If(Assign) Elseif(Script) Else(While_Loop(Break)) For_Loop";
  ASSERT_EQ(Shape(Tree().Root()), shape);
  auto reopened = SaveAndReopen(*document_, FilePath("chain.vaf"));
  EXPECT_EQ(Shape(reopened->Tree().Root()), shape);
  EXPECT_FALSE(document_->IsModified());
  // In the file the chain is nested: the Elseif hangs in the If's else-part.
  TQueryNode* root = reopened->GetQueryDocument()->GetRootNode();
  TQueryNode* elseif_node = reopened->GetQueryDocument()->FindNode("Elseif", root);
  // A failed search gives the address of gNoQueryNode rather than null.
  ASSERT_NE(elseif_node, &gNoQueryNode);
  // Two steps up: first the node of the else-part, then the If that holds it.
  EXPECT_EQ(elseif_node->parent->parent->spec->Name(), CText("If"));
  // New containers continue after the highest number loaded.
  EXPECT_GT(reopened->Tree().ContainerNumber(), 8);
}

TEST_F(ActionTreeTest, IfWithoutItsSecondContainerSavesWithTheElseBesideIt) {
  // A file written by another program may give an If its then-block only.
  CActionItem* when = Add(Tree(), kActionIf);
  Add(Tree(), kActionAssign, when);
  // Add gives an If two containers. Without the second there is no else-part for the following
  // Else to be nested in.
  when->RemoveLastContainer();
  ASSERT_EQ(when->ContainerCount(), 1u);
  Add(Tree(), kActionElse);
  auto reopened = SaveAndReopen(*document_, FilePath("short-if.vaf"));
  EXPECT_EQ(Shape(reopened->Tree().Root()), "If(Assign) Else");
}

TEST_F(ActionTreeTest, ACopyTakesWhatTheActionsOpenEditorHolds) {
  // An editor with an edit it has not stored yet.
  class Editor final : public IActionItemWindow {
   public:
    explicit Editor(CActionItem& item) : item_(item) {}
    // Writes to the specification only when asked, so the text reaches a copy only if copying
    // commits the open editor first.
    void CommitEdits() override { item_.Specification()->SetComment(CText("typed")); }
    void RefreshFromAction() override {}
    void UpdateTitle() override {}
    void CloseFrame() override {}
    void ShowAndActivate() override {}

   private:
    CActionItem& item_;
  };
  CActionItem* search = Add(Tree(), kActionSearch);
  Editor editor(*search);
  search->SetEditorWindow(&editor);
  Tree().SetSelection({search});
  Tree().CopySelection();
  // The action lives on in the document after this local editor is gone, so it must not keep the
  // pointer.
  search->SetEditorWindow(nullptr);
  ASSERT_EQ(CopiedActions().Count(), 1u);
  CText comment;
  CopiedActions().GetAt(0)->Specification()->GetComment(comment);
  EXPECT_EQ(comment, CText("typed"));
}

TEST_F(ActionTreeTest, GroupPastedIntoItselfAndIntoAnotherFileKeepsItsShape) {
  CActionItem* group = Add(Tree(), kActionGroup);
  Add(Tree(), kActionSearch, group);
  CActionItem* inner = Add(Tree(), kActionIf, group);
  Add(Tree(), kActionAssign, inner);
  Add(Tree(), kActionScript);
  Tree().SetSelection({group});
  Tree().CopySelection();
  // With a container selected, Paste adds at the end of its children. The copied list is separate
  // from the tree, so pasting a group into itself does not feed on its own result.
  Tree().SetSelection({group});
  std::vector<CActionItem*> pasted = Tree().Paste();
  // The result lists the nested actions too: Group, Search, If and Assign.
  ASSERT_EQ(pasted.size(), 4u);
  // Each pasted name is taken in this file and gets a number, while the originals keep theirs.
  const std::string shape = "Group(Search If(Assign) Group1(Search1 If1(Assign1))) Script";
  EXPECT_EQ(Shape(Tree().Root()), shape);
  EXPECT_EQ(Reloaded(), shape);
  // Copies belong to the file they were pasted into.
  for (CActionItem* item : pasted) {
    EXPECT_EQ(item->Specification()->GetDocument(), document_->GetQueryDocument());
  }
  // The copied list is unchanged, so it pastes again into a second file.
  auto other = NewDocument();
  Add(other->Tree(), kActionScript);
  // With nothing selected the copies go to the end of the root. No name is taken in this file
  // except Script, so none gets a number.
  other->Tree().ClearSelection();
  other->Tree().Paste();
  auto reopened = SaveAndReopen(*other, FilePath("other.vaf"));
  EXPECT_EQ(Shape(reopened->Tree().Root()), "Script Group(Search If(Assign))");
}

TEST_F(ActionTreeTest, EachOperationUndoes) {
  CActionItem* a = Add(Tree(), kActionSearch);
  CActionItem* b = Add(Tree(), kActionAssign);
  CActionItem* c = Add(Tree(), kActionScript);
  CActionItem* loop = Add(Tree(), kActionWhile);
  Add(Tree(), kActionBreak, loop);
  const std::string before = Shape(Tree().Root());
  struct Op {
    const char* name;
    // An ASSERT that fails in here leaves only the lambda; the loop still goes on to the shape
    // check, which prints the operation's name.
    std::function<void()> run;
    std::string after;
  };
  // All operations use the same four pointers, one after the other. This works only because Undo
  // brings back the very same action objects, not copies of them.
  std::vector<Op> ops = {
      {"delete",
       [&] {
         // The loop takes its Break along, though only the loop is selected.
         Tree().SetSelection({b, loop});
         ASSERT_TRUE(Tree().DeleteSelection());
       },
       "Search Script"},
      {"cut",
       [&] {
         Tree().SetSelection({a});
         ASSERT_TRUE(Tree().CutSelection());
       },
       "Assign Script While_Loop(Break)"},
      {"group",
       [&] {
         Tree().SetSelection({a, b, c});
         ASSERT_NE(Tree().GroupSelection(), nullptr);
       },
       "Group(Search Assign Script) While_Loop(Break)"},
      {"ungroup",
       [&] {
         Tree().SetSelection({loop});
         ASSERT_TRUE(Tree().UngroupSelection());
       },
       "Search Assign Script Break"},
      {"move",
       [&] {
         // Selected in reverse on purpose: the moved actions keep their order in the tree, Search
         // before Script.
         Tree().SetSelection({c, a});
         ASSERT_TRUE(Tree().MoveSelection(loop, 0));
       },
       "Assign While_Loop(Search Script Break)"},
      {"paste",
       [&] {
         Tree().SetSelection({loop});
         Tree().CopySelection();
         // An ordinary action is selected, so the copies go in before it. The two pasted actions
         // are the loop and its Break.
         Tree().SetSelection({a});
         ASSERT_EQ(Tree().Paste().size(), 2u);
       },
       "While_Loop1(Break1) Search Assign Script While_Loop(Break)"},
      {"drop",
       [&] {
         // The payload is shared and may still hold a tool from an earlier drop.
         PalettePayload().RemoveAll();
         PalettePayload().AddTool(kActionIf, "If");
         // Index 1 is the place after Break, the loop's only child.
         ASSERT_EQ(Tree().Drop(PalettePayload(), loop, 1).size(), 1u);
       },
       "Search Assign Script While_Loop(Break If)"},
  };
  for (const Op& op : ops) {
    op.run();
    EXPECT_EQ(Shape(Tree().Root()), op.after) << op.name;
    EXPECT_TRUE(document_->IsModified());
    Tree().Undo();
    EXPECT_EQ(Shape(Tree().Root()), before) << op.name;
    // Undo goes back one step only.
    EXPECT_FALSE(Tree().CanUndo());
    Tree().Undo();  // a second Undo does nothing
    EXPECT_EQ(Shape(Tree().Root()), before) << op.name;
  }
  // Copy cancels the last operation's Undo.
  Tree().SetSelection({a});
  ASSERT_TRUE(Tree().DeleteSelection());
  Tree().SetSelection({b});
  Tree().CopySelection();
  // The copy has dropped the step, so this does nothing and the deleted Search stays away.
  Tree().Undo();
  EXPECT_EQ(Shape(Tree().Root()), "Assign Script While_Loop(Break)");
}

TEST_F(ActionTreeTest, PaletteClickLeavesNothingToUndo) {
  CActionItem* a = Add(Tree(), kActionSearch);
  CActionItem* group = Add(Tree(), kActionGroup);
  Tree().SetSelection({a});
  ASSERT_TRUE(Tree().DeleteSelection());
  // Adding an action discards the pending Undo of the delete. Otherwise the Undo below would bring
  // Search back beside the new Script.
  Add(Tree(), kActionScript, group);
  EXPECT_FALSE(Tree().CanUndo());
  Tree().Undo();
  EXPECT_EQ(Shape(Tree().Root()), "Group(Script)");
}

TEST_F(ActionTreeTest, MoveIntoItsOwnBranchIsRefused) {
  CActionItem* group = Add(Tree(), kActionGroup);
  CActionItem* inner = Add(Tree(), kActionGroup, group);
  Tree().SetSelection({group});
  // The target lies inside the group being moved. Carrying this out would cut the whole branch off
  // from the root; the same holds for a move into itself.
  EXPECT_FALSE(Tree().MoveSelection(inner, 0));
  EXPECT_FALSE(Tree().MoveSelection(group, 0));
  EXPECT_EQ(Shape(Tree().Root()), "Group(Group1)");
}

TEST_F(ActionTreeTest, BranchesIntoThisFileProtectTheirDestination) {
  CActionItem* target = Add(Tree(), kActionSearch);
  CActionItem* group = Add(Tree(), kActionGroup);
  CActionItem* inside = Add(Tree(), kActionAssign, group);
  CActionItem* branch = Add(Tree(), kActionBranch);
  CActionItem* away = Add(Tree(), kActionBranch);
  auto* jump = static_cast<TBranchSpecification*>(branch->Specification());
  auto* jump_away = static_cast<TBranchSpecification*>(away->Specification());
  // A destination is held by name. Both jumps name an action that exists here, but the second also
  // names a file, so it does not protect this file's Search.
  jump->SetTargetAction("Assign");
  jump_away->SetTargetAction("Search");
  jump_away->SetTargetFile("other.vaf");

  // Deleting a destination, or the container around it, or ungrouping the container when the
  // container is the destination, is refused with a message naming both actions.
  CScriptedUi::Get().QueueAnswer(Answer::kOk);
  CScriptedUi::Get().QueueAnswer(Answer::kOk);
  Tree().SetSelection({group});
  EXPECT_FALSE(Tree().DeleteSelection());
  // The destination is now the container itself, which ungrouping would remove.
  jump->SetTargetAction("Group");
  Tree().SetSelection({group});
  EXPECT_FALSE(Tree().UngroupSelection());
  EXPECT_EQ(Shape(Tree().Root()), "Search Group(Assign) Branch Branch1");
  ASSERT_EQ(CScriptedUi::Get().Messages().size(), 2u);
  EXPECT_THAT(CScriptedUi::Get().Messages()[0].text.toStdString(),
              HasSubstr("\"Assign\" because this action is the destination of a branch action "
                        "\"Branch\""));

  // Refused because the name Assign is taken, whatever the case of its letters.
  EXPECT_FALSE(Tree().Rename(branch, "assign"));
  // A Branch into another file neither blocks a delete nor follows a rename.
  ASSERT_TRUE(Tree().Rename(target, "Found"));
  EXPECT_EQ(jump_away->TargetAction(), CText("Search"));
  // The Branch points into this file, so its destination takes the new name along.
  ASSERT_TRUE(Tree().Rename(group, "Block"));
  EXPECT_EQ(jump->TargetAction(), CText("Block"));
  Tree().SetSelection({target});
  EXPECT_TRUE(Tree().DeleteSelection());
  // Deleting the Branch with its destination is allowed.
  Tree().SetSelection({group, branch});
  EXPECT_TRUE(Tree().DeleteSelection());
  EXPECT_EQ(Shape(Tree().Root()), "Branch1");
  (void)inside;
}

TEST_F(ActionTreeTest, UngroupChecksOnlyTheContainerItself) {
  CActionItem* group = Add(Tree(), kActionGroup);
  Add(Tree(), kActionSearch, group);
  CActionItem* inner_jump = Add(Tree(), kActionBranch, group);
  CActionItem* outer_jump = Add(Tree(), kActionBranch);
  static_cast<TBranchSpecification*>(outer_jump->Specification())->SetTargetAction("Search");

  // The children stay in the file: a Branch to one of them does not stand in the way.
  Tree().SetSelection({group});
  ASSERT_TRUE(Tree().UngroupSelection());
  EXPECT_EQ(Shape(Tree().Root()), "Search Branch Branch1");
  EXPECT_TRUE(CScriptedUi::Get().Messages().empty());
  // Puts the group back around its children, so inner_jump is inside it again for the second half.
  Tree().Undo();

  // A Branch inside the container stays too, so it keeps the container as its destination.
  static_cast<TBranchSpecification*>(inner_jump->Specification())->SetTargetAction("Group");
  CScriptedUi::Get().QueueAnswer(Answer::kOk);
  Tree().SetSelection({group});
  EXPECT_FALSE(Tree().UngroupSelection());
  EXPECT_EQ(Shape(Tree().Root()), "Group(Search Branch) Branch1");
  EXPECT_EQ(CScriptedUi::Get().Messages().size(), 1u);
}

TEST_F(ActionTreeTest, DeleteAsksUnlessCtrlIsHeld) {
  CActionItem* a = Add(Tree(), kActionSearch);
  CActionItem* b = Add(Tree(), kActionAssign);
  // Building the tree has marked the file; the mark is cleared so that one set by the delete can
  // be told apart.
  document_->SetModified(false);
  Tree().SetSelection({a});
  CScriptedUi::Get().QueueAnswer(Answer::kNo);
  // True asks first. The queued No must leave both the tree and the modified mark alone.
  EXPECT_FALSE(Tree().EditDelete(true));
  EXPECT_FALSE(document_->IsModified());
  // Ctrl+Delete: the same delete without the question, marking the file and undoable.
  Tree().SetSelection({b});
  EXPECT_TRUE(Tree().EditDelete(false));
  EXPECT_TRUE(document_->IsModified());
  Tree().Undo();
  EXPECT_EQ(Shape(Tree().Root()), "Search Assign");
}

TEST_F(ActionTreeTest, PasteUsesTreePositionsWhateverTheNames) {
  CActionItem* group = Add(Tree(), kActionGroup);
  CActionItem* group1 = Add(Tree(), kActionGroup);
  CActionItem* a = Add(Tree(), kActionSearch, group1);
  Tree().SetSelection({a});
  Tree().CopySelection();
  // Paste is offered for exactly one selected row.
  Tree().ClearSelection();
  EXPECT_FALSE(Tree().CanPaste());
  Tree().SetSelection({group, group1});
  EXPECT_FALSE(Tree().CanPaste());
  Tree().SetSelection({group1});
  EXPECT_TRUE(Tree().CanPaste());
  // Group1 is a container, so Search1 goes in after Search. The next paste has Search itself
  // selected and puts Search2 before it, which gives Search2, Search, Search1.
  Tree().Paste();
  Tree().SetSelection({a});
  Tree().Paste();  // before an ordinary action
  EXPECT_EQ(Shape(Tree().Root()), "Group Group1(Search2 Search Search1)");
  EXPECT_EQ(Reloaded(), "Group Group1(Search2 Search Search1)");
  (void)group;
}

TEST_F(ActionTreeTest, BuilderRebuildAsksWhenEditedAndLeavesNothingToUndo) {
  CActionItem* builder = Add(Tree(), kActionSearchGroup);
  // Adding a child by hand sets the builder's changed mark, which is what makes the rebuild ask.
  CActionItem* child = Add(Tree(), kActionSearch, builder);
  document_->SetCurrentAction(child);
  document_->SetModified(true);
  ASSERT_TRUE(builder->changed);
  CScriptedUi::Get().QueueAnswer(Answer::kNo);
  EXPECT_FALSE(Tree().ClearBuilderGroup(builder));
  ASSERT_EQ(CScriptedUi::Get().Messages().size(), 1u);
  // No is the default, so a hasty Enter does not discard the edits.
  EXPECT_EQ(CScriptedUi::Get().Messages()[0].default_answer, Answer::kNo);
  EXPECT_EQ(Shape(Tree().Root()), "Search_Builder(Search)");
  EXPECT_EQ(document_->CurrentAction(), child);
  CScriptedUi::Get().QueueAnswer(Answer::kYes);
  EXPECT_TRUE(Tree().ClearBuilderGroup(builder));
  // The current action was one of the removed children, so the document must let go of it.
  EXPECT_EQ(document_->CurrentAction(), nullptr);
  // Each action comes with the name of its parent among the new ones; an empty name means the
  // builder itself. Here Check is listed before Find, which goes into it.
  std::vector<std::pair<std::unique_ptr<CActionItem>, std::string>> made;
  made.emplace_back(Tree().CreateItem(kActionIf, "Check"), "");
  made.emplace_back(Tree().CreateItem(kActionSearch, "Find"), "Check");
  Tree().InsertBuilderActions(std::move(made), builder);
  EXPECT_EQ(Shape(Tree().Root()), "Search_Builder(Check(Find))");
  // Actions put in by the builder do not count as edits, so the next rebuild need not ask.
  EXPECT_FALSE(builder->changed);
  EXPECT_FALSE(Tree().CanUndo());
}

// A long random run of every operation: each one undoes exactly, does the same again, and the
// tree it leaves saves and reopens as the same tree.
TEST_F(ActionTreeTest, RandomEditsUndoAndSurviveSaveAndReopen) {
  // A fixed seed gives the same run each time, so a step number in a failure message can be
  // reached again.
  std::mt19937 random(20261228);
  // The n must not be 0, as it is the divisor. Callers check for an empty list or add 1.
  auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
  constexpr int kKinds[] = {kActionSearch, kActionGroup, kActionIf,    kActionElseif,
                            kActionElse,   kActionWhile, kActionAssign};
  for (int i = 0; i < 6; ++i) Add(Tree(), kKinds[i % 7]);
  int checked = 0;
  for (int step = 0; step < 400; ++step) {
    std::vector<CActionItem*> items = Tree().Items();
    // The root is always in the list, so there is a parent to pick even in an empty tree.
    std::vector<CActionItem*> containers{Tree().Root()};
    for (CActionItem* item : items) {
      if (IsContainerKind(item->Kind())) containers.push_back(item);
    }
    CActionItem* some = items.empty() ? nullptr : items[pick(items.size())];
    std::vector<CActionItem*> selection;
    if (some != nullptr) {
      selection.push_back(some);
      const auto& siblings = some->Parent()->Children();
      auto at = std::find(siblings.begin(), siblings.end(), some);
      // Takes up to two more siblings that directly follow the first one. The loop stops as soon
      // as at reaches the end, so it is never moved past it.
      for (size_t extra = pick(3); extra > 0 && ++at != siblings.end(); --extra) {
        selection.push_back(*at);
      }
    }
    CActionItem* parent = containers[pick(containers.size())];
    // The added 1 allows the place after the last child.
    size_t index = pick(parent->Children().size() + 1);
    int kind = kKinds[pick(7)];
    // Values 6 and 7 both lead to the drop in the default case.
    int op = static_cast<int>(pick(8));
    // Keeps the size in bounds: under 4 actions one is dropped in, over 40 some are deleted. With
    // an empty tree the selection is empty too, but a drop does not need it.
    if (items.size() < 4) op = 6;
    if (items.size() > 40) op = 0;

    // Runs twice per step with the same choices, so it sets the selection and the payload anew
    // each time. It returns whether the tree was changed.
    auto run = [&]() -> bool {
      Tree().SetSelection(selection);
      switch (op) {
        case 0:
          return Tree().DeleteSelection();
        case 1:
          return Tree().CutSelection();
        case 2:
          Tree().CopySelection();
          // The selection now becomes the place to paste into, once the copy has been taken.
          Tree().SetSelection({parent});
          return !Tree().Paste().empty();
        case 3:
          return Tree().MoveSelection(parent, index);
        case 4:
          return Tree().GroupSelection() != nullptr;
        case 5:
          Tree().SetSelection({parent});
          return Tree().UngroupSelection();
        default:
          PalettePayload().RemoveAll();
          PalettePayload().AddTool(kind, FindActionKind(kind)->name);
          return !Tree().Drop(PalettePayload(), parent, index).empty();
      }
    };
    const std::string before = Shape(Tree().Root());
    // Some random choices are refused, such as a move into the selected branch itself. They are
    // skipped and not counted.
    if (!run()) continue;
    const std::string after = Shape(Tree().Root());
    Tree().Undo();
    ASSERT_EQ(Shape(Tree().Root()), before) << "step " << step << " op " << op;
    // The same pointers are used again, so this step also relies on Undo restoring the original
    // objects.
    ASSERT_TRUE(run());
    ASSERT_EQ(Shape(Tree().Root()), after) << "step " << step << " op " << op;
    // Saving and reopening is done on every fourth step number only, and skipped steps miss their
    // turn.
    if (step % 4 == 0) {
      ASSERT_EQ(Reloaded(), after) << "step " << step << " op " << op;
      // The save has cleared the mark, and the run goes on as with an edited file.
      document_->SetModified(true);
    }
    ++checked;
  }
  // Guards against a run in which nearly all steps were refused and little was tested.
  EXPECT_GT(checked, 150);
  EXPECT_EQ(Reloaded(), Shape(Tree().Root()));
}

}  // namespace
}  // namespace velmo::test
