/*
 * Checks the array and list containers by what their calls return and by what is left in them
 * afterwards. The arrays answer a bad index with -1 or null, whereas the lists and their iterators
 * throw. Copies are altered, or their source is, to show that the two share no elements. Steps
 * within a test build on the contents left by earlier ones, so their order matters.
 */
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/dynamic_array.h"
#include "core/lists.h"
#include "core/object_array.h"
#include "core/text_array.h"
#include "core/text_fixed.h"

namespace velmo {
namespace {

struct Record {
  int32_t id;
  char name[8];
  bool operator==(const Record&) const = default;
};

// The rest of name is filled with zeros, so two records made from the same id compare equal.
Record Make(int32_t id) { return Record{id, "r"}; }

TEST(DynamicArrayTest, IndexesOutOfRangeAnswerMinusOneAndChangeNothing) {
  CDynamicArray<Record> array;
  for (int32_t i = 0; i < 3; ++i) EXPECT_EQ(array.Append(Make(i)), i);
  EXPECT_EQ(array.InsertAt(100, Make(3)), 3) << "an index past the end appends";
  EXPECT_EQ(array.RemoveAt(3), 3);
  EXPECT_EQ(array.RemoveAt(3), -1);
  // As an unsigned index -1 becomes 4294967295, so a failed call's result used as an index is out
  // of range too.
  EXPECT_EQ(array.RemoveAt(static_cast<uint32_t>(-1)), -1);

  // The id 99 occurs nowhere in the array, so a failing GetAt that wrote to out would show.
  Record out = Make(99);
  EXPECT_EQ(array.GetAt(3, out), -1);
  EXPECT_EQ(out.id, 99);
  EXPECT_EQ(array.SetAt(3, Make(7)), -1);
  EXPECT_EQ(array.GetElementPtr(3), nullptr);
  EXPECT_EQ(array.GetCount(), 3u);

  // The ids go from 0, 1, 2 to -1, 0, 1, 2; SetAt(1) then replaces the 0 by 10 without moving the
  // others.
  EXPECT_EQ(array.Prepend(Make(-1)), 0);
  EXPECT_EQ(array.SetAt(1, Make(10)), 1);
  std::vector<int32_t> ids;
  for (const Record& r : array) ids.push_back(r.id);
  EXPECT_EQ(ids, (std::vector<int32_t>{-1, 10, 1, 2}));
  EXPECT_EQ(array.GetAt(2, out), 2);
  EXPECT_EQ(out.id, 1);
  EXPECT_EQ(array.GetElementPtr(0)->id, -1);
  // The offset counts bytes, not elements: two records of 12 bytes make 24.
  EXPECT_EQ(array.GetElementOffset(2), 2 * sizeof(Record));
}

TEST(DynamicArrayTest, CopiesAreEqualAndIndependent) {
  CDynamicArray<Record> array;
  for (int32_t i = 0; i < 5; ++i) array.Append(Make(i));
  CDynamicArray<Record> copy;
  // Assigned after its construction, so that the assignment operator is tested and not the copy
  // constructor.
  copy = array;
  EXPECT_EQ(copy.GetCount(), 5u);
  EXPECT_TRUE(copy == array);
  copy.SetAt(0, Make(42));
  EXPECT_EQ(array.GetElementPtr(0)->id, 0);

  EXPECT_EQ(array.RemoveAll(), 5u);
  EXPECT_EQ(array.GetCount(), 0u) << "emptying leaves no count behind";
  EXPECT_EQ(array.GetElementPtr(0), nullptr);
  // The first element after RemoveAll gets index 0 again.
  EXPECT_EQ(array.Append(Make(1)), 0);
}

TEST(DynamicArrayTest, HoldsFixedTextsByValue) {
  CDynamicArray<CText255> names;
  names.Append(CText255("alpha"));
  names.Append(CText255("beta"));
  CText255 out;
  EXPECT_EQ(names.GetAt(1, out), 1);
  EXPECT_STREQ(out.GetString(), "beta");
  EXPECT_EQ(names.GetElementPtr(0)->GetCapacity(), 256u);
}

TEST(ObjectArrayTest, OwnsItsObjects) {
  CTextArray texts;
  texts.AppendObject(std::make_unique<CText>("a"));
  // A null is kept as an element and counts. GetObjectAt(1) and GetObjectAt(3) therefore both
  // answer null, one for an empty slot and one for an index out of range; only the count tells
  // them apart.
  texts.AppendObject(nullptr);
  texts.AppendObject(std::make_unique<CText255>("fixed"));  // deleted as what it is
  EXPECT_EQ(texts.GetCount(), 3u);
  EXPECT_EQ(texts.GetObjectAt(1), nullptr);
  EXPECT_EQ(texts.GetObjectAt(3), nullptr);
  EXPECT_STREQ(texts.GetTextAt(2)->GetString(), "fixed");

  CTextArray copy(texts);
  copy.GetTextAt(0)->AssignString("changed");
  EXPECT_STREQ(texts.GetTextAt(0)->GetString(), "a") << "a copy copies the texts";
  EXPECT_EQ(copy.GetTextAt(1), nullptr);

  EXPECT_EQ(texts.DeleteAll(), 3u);
  EXPECT_EQ(texts.GetCount(), 0u);
}

TEST(ObjectArrayTest, RemovingHandsTheObjectsBack) {
  CObjectArray<std::string> array;
  array.AppendObject(std::make_unique<std::string>("one"));
  array.AppendObject(std::make_unique<std::string>("two"));
  array.InsertObjectAt(0, std::make_unique<std::string>("zero"));
  // After the insertion the order is zero, one, two, so index 1 is "one". DeleteAt(0) later
  // destroys "zero", which leaves "two" alone for RemoveAll.
  std::unique_ptr<std::string> taken = array.RemoveAt(1);
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(*taken, "one");
  EXPECT_EQ(array.RemoveAt(5), nullptr);
  EXPECT_EQ(array.DeleteAt(5), -1);
  EXPECT_EQ(array.DeleteAt(0), 0);
  // RemoveAll passes ownership of the remaining objects to the caller, where DeleteAll answers
  // only a count.
  std::vector<std::unique_ptr<std::string>> rest = array.RemoveAll();
  ASSERT_EQ(rest.size(), 1u);
  EXPECT_EQ(*rest[0], "two");
  EXPECT_EQ(array.GetCount(), 0u);
}

TEST(ListsTest, AppendsInOrderAndIteratesToTheEnd) {
  Lists<CText> lines;
  EXPECT_THROW(lines.First(), EmptyError);
  lines.Append(CText("250 OK"));
  lines.Append(CText("354 go on"));
  Lists<CText> copy = lines;
  lines.First().AssignString("changed");
  EXPECT_STREQ(copy.First().GetString(), "250 OK");

  ListIterators<CText> it(copy);
  std::vector<std::string> seen;
  while (!it.AtEnd()) {
    seen.emplace_back(it.Current().GetString());
    it.Next();
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"250 OK", "354 go on"}));
  // At the end both Next and Current throw, so a loop has to ask AtEnd first; Reset makes the
  // iterator usable again.
  EXPECT_THROW(it.Next(), EndOfListError);
  EXPECT_THROW(it.Current(), EndOfListError);
  it.Reset();
  EXPECT_STREQ(it.Current().GetString(), "250 OK");

  Lists<int*> pointers;  // a list of pointers does not own what they point to
  int value = 3;
  pointers.Append(&value);
  EXPECT_EQ(*pointers.First(), 3);
}

}  // namespace
}  // namespace velmo
