/*
 * Puts a scripted chooser in place of the data source dialog and checks what ChooseDataSource
 * returns and whether the action ends up with a source. The chooser must be registered before an
 * item asks, so each test creates it first. It writes its pick straight into the item's
 * specification, which is where IsDataSourceEmpty then sees it. Its run count tells a question
 * that was asked from one that was skipped.
 */
#include <gtest/gtest.h>

#include "editor/appfile/action_item.h"
#include "editor/appfile/pages/action_pages.h"
#include "editor/common/ds_pref.h"
#include "editor/common/editor_helpers.h"
#include "model/actions/search_specification.h"

namespace velmo::test {
namespace {

// The chooser as the selection dialog drives it: 'ok  ' stores the picked source, Cancel nothing.
struct ScriptedChooser {
  // Read at each call, so one chooser can answer OK first and Cancel later.
  bool answer_ok = true;
  int runs = 0;
  ScriptedChooser() {
    // The lambda holds this, so the object must stay where it is while it is registered.
    CPropertyActionPage2::SetDataSourceChooser([this](CActionItem* item) {
      ++runs;
      if (!answer_ok) return false;
      CDSPref picked;
      picked.SetTypeCode(kOdbcSource);
      picked.SetText(DSText::kHost, "Sales");
      // The cast is to a reference: an item with another sort of specification would throw
      // std::bad_cast here.
      ApplyDSPrefToSpecification(picked,
                                 *dynamic_cast<TSourceSpecification*>(item->Specification()));
      return true;
    });
  }
  // The registration is static and outlasts the test. Without the empty function the next test
  // could call into a destroyed chooser.
  ~ScriptedChooser() { CPropertyActionPage2::SetDataSourceChooser({}); }
};

std::unique_ptr<CActionItem> SearchItem() {
  auto item = std::make_unique<CActionItem>(kActionSearch, "Find");
  item->SetSpecification(std::make_unique<TSearchSpecification>());
  return item;
}

TEST(ActionDataSourceTest, ChoosingStoresTheAnswerAndCancelKeepsTheAction) {
  ScriptedChooser chooser;
  auto item = SearchItem();
  EXPECT_EQ(item->IsDataSourceEmpty(), 1);

  chooser.answer_ok = false;
  EXPECT_EQ(item->ChooseDataSource(0), 0);
  EXPECT_EQ(item->IsDataSourceEmpty(), 1);

  chooser.answer_ok = true;
  EXPECT_EQ(item->ChooseDataSource(0), 1);
  EXPECT_EQ(item->IsDataSourceEmpty(), 0);
  EXPECT_EQ(chooser.runs, 2);

  // A bound action keeps its source without the dialog when only an unset one is to be asked.
  chooser.answer_ok = false;
  EXPECT_EQ(item->ChooseDataSource(1), 1);
  EXPECT_EQ(chooser.runs, 2);
  // With 0 even a bound action is asked; the Cancel gives 0 but the earlier source stays.
  EXPECT_EQ(item->ChooseDataSource(0), 0);
  EXPECT_EQ(item->IsDataSourceEmpty(), 0);
}

TEST(ActionDataSourceTest, ActionsWithoutDataSourceAreNeverAsked) {
  ScriptedChooser chooser;
  CActionItem bare(kActionSearch, "Bare");
  CActionItem group(kActionGroup, "Group");
  for (CActionItem* item : {&bare, &group}) {
    EXPECT_EQ(item->ChooseDataSource(0), 0);
    EXPECT_EQ(item->IsDataSourceEmpty(), 1);
  }
  EXPECT_EQ(chooser.runs, 0);
}

TEST(ActionDataSourceTest, SettingASourceThatIsNotConnectedClearsTheAction) {
  ScriptedChooser chooser;
  auto item = SearchItem();
  ASSERT_EQ(item->ChooseDataSource(0), 1);
  CDSPref other;
  other.SetTypeCode(kOdbcSource);
  other.SetText(DSText::kHost, "Other");
  item->SetDataSource(&other);  // no data-source view: nothing is connected
  EXPECT_EQ(item->IsDataSourceEmpty(), 1);
}

}  // namespace
}  // namespace velmo::test
