/*
 * Builds one document with a cloned action for each type the factory table lists, then checks that
 * cloning, saving and loading leave its saved bytes unchanged. The first saved image is the
 * yardstick: a document made of clones and a document loaded from that image must both save to the
 * same bytes. The types are compared separately at the end, node by node in tree order.
 */
#include "model/action_types.h"

#include <gtest/gtest.h>

#include "model/query_specification.h"
#include "tests/model/model_fixture.h"

namespace velmo {
namespace {

// Every class of the factory, with each of its searchable texts set, comes back whole from a
// clone and from a save and load.
TEST(ActionTypesTest, EveryClassSurvivesCloneSaveAndLoad) {
  TQuerySpecificationServer factory;
  std::vector<TQuerySpecification*> actions;
  std::unique_ptr<TQuerySpecification> root = factory.CreateSpecification("cntr"_cc);
  root->SetName("_top");
  actions.push_back(root.release());
  int n = 0;
  for (const ActionType& type : ActionTypes()) {
    std::unique_ptr<TQuerySpecification> action = factory.CreateSpecification(type.code);
    int32_t id = 0, index = 0;
    // The text is built from the field's id and index, such as t3.0 for field 3 at index 0, so
    // texts swapped within an action change the saved bytes.
    for (int32_t r = action->FirstTextField(id, index); r == 0;
         r = action->NextTextField(id, index)) {
      std::string text = "t" + std::to_string(id) + "." + std::to_string(index);
      ASSERT_EQ(action->SetTextField(text.c_str(), id, index), 0) << type.code.ToString() << id;
    }
    std::string name = "A" + std::to_string(++n);
    action->SetName(name.c_str());
    action->SetParentName("_top");
    action->SetPush(true);
    actions.push_back(action->Clone().release());
  }
  TQueryDocument document;
  document.SetRootNode(BuildActionTree(actions));
  std::vector<uint8_t> saved = test::SaveImage(document);
  ASSERT_FALSE(saved.empty());

  // Clones of every action save the same file.
  std::vector<TQuerySpecification*> clones;
  for (TQueryNode* node = document.GetRootNode(); node != nullptr;
       node = node->NextInSubtree(document.GetRootNode())) {
    clones.push_back(node->spec->Clone().release());
  }
  TQueryDocument cloned;
  cloned.SetRootNode(BuildActionTree(clones));
  EXPECT_EQ(test::SaveImage(cloned), saved);

  TQueryDocument back;
  Status status = test::LoadImage(saved, back);
  // CorruptStructure is accepted because the actions sit flat under the root, and a group without
  // its block, for one, loads whole but does not validate.
  EXPECT_TRUE(status == Status::Ok || status == Status::CorruptStructure);
  EXPECT_EQ(test::SaveImage(back), saved);
  auto types = [](const TQueryDocument& d) {
    std::vector<std::string> out;
    for (TQueryNode* node = d.GetRootNode(); node != nullptr;
         node = node->NextInSubtree(d.GetRootNode())) {
      out.push_back(node->spec->GetType().ToString());
    }
    return out;
  };
  EXPECT_EQ(types(back), types(document)) << "every class keeps its type";
}

}  // namespace
}  // namespace velmo
