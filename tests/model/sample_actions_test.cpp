// The actions of the sample files, written again, give the sections they were read from.

#include <gtest/gtest.h>

#include "model/action_types.h"
#include "tests/model/action_bytes.h"
#include "tests/model/model_fixture.h"
#include "tests/support/test_paths.h"

namespace velmo {
namespace {

TEST(SampleActionsTest, EveryActionOfAKnownTypeWritesBackItsSections) {
  for (const char* name : {"sample.vaf", "minimal.vaf"}) {
    test::Bytes image = test::ReadFileBytes(test::SourcePath(std::string("tests/data/") + name));
    TDataFile file(image);
    TQueryHead documentHead;
    ASSERT_EQ(ReadQueryHead(file, 0, documentHead), Status::Ok);
    TQuerySectionList documentMap;
    ASSERT_EQ(ReadSectionMap(file, documentHead.mapOffset, documentHead.sectionCount, documentMap),
              Status::Ok);
    TQuerySpecificationServer factory;
    int checked = 0;
    for (const TQuerySection& entry : documentMap) {
      if (entry.tag != "head"_cc) continue;
      TQueryHead head;
      ASSERT_EQ(ReadQueryHead(file, entry.offset, head), Status::Ok);
      bool known = false;
      for (const ActionType& row : ActionTypes()) known = known || row.code == head.type;
      if (!known) continue;
      TQuerySectionList map;
      ASSERT_EQ(ReadSectionMap(file, head.mapOffset, head.sectionCount, map), Status::Ok);
      test::StoredSections original;
      for (const TQuerySection& s : map) {
        original.emplace_back(s.tag.ToString(), test::Bytes(image.begin() + s.offset,
                                                            image.begin() + s.offset + s.size));
      }
      std::unique_ptr<TQuerySpecification> action = factory.CreateSpecification(head.type);
      action->SetName(head.name);
      ASSERT_EQ(action->Read(file, head), Status::Ok);
      EXPECT_EQ(test::WrittenSections(*action), original)
          << name << " " << head.type.ToString() << " " << head.name.GetString();
      ++checked;
    }
    EXPECT_GT(checked, 0) << name;
  }
}

}  // namespace
}  // namespace velmo
