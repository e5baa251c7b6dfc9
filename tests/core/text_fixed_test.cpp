/*
 * Checks texts that live in a buffer of fixed size, plus the plain string with its null rules. A
 * fixed text has two limits: assignment stops one character before what appending or splicing can
 * reach. Whatever goes over its limit is refused whole and the old text stays, except through the
 * call that cuts on purpose. The typed tests repeat this for three sizes, so their numbers are
 * derived from kMaxAssigned.
 */
#include "core/text_fixed.h"

#include <cstring>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "core/dynamic_array.h"
#include "core/encode_decode.h"
#include "core/plain_string.h"

namespace velmo {
namespace {

template <typename T>
class SizedTextTest : public testing::Test {};

using SizedTexts = testing::Types<CText255, CText63, CText31>;
TYPED_TEST_SUITE(SizedTextTest, SizedTexts);

// Assignment takes one character fewer than appending can reach; neither ever cuts.
TYPED_TEST(SizedTextTest, AssignmentAndAppendLimits) {
  const uint32_t most = TypeParam::kMaxAssigned;  // 254, 62, 30
  const std::string longest(most, 'a');
  const std::string too_long(most + 1, 'b');

  TypeParam text;
  text.AssignString(longest.c_str());
  EXPECT_EQ(text.GetCharCount(), most);
  text.AssignString(too_long.c_str());
  EXPECT_EQ(text.GetString(), longest) << "an over-long assignment leaves the old text";
  // A freely growing text meets the same limit as a C string when it is assigned.
  text = CText(too_long.c_str());
  EXPECT_EQ(text.GetString(), longest);

  text.AppendChar('c');
  EXPECT_EQ(text.GetCharCount(), most + 1);
  // For CText255 this is 254 + 1 characters and the terminator, 256 bytes.
  EXPECT_EQ(text.GetLength(), most + 2) << "the whole inline buffer is in use";
  text.AppendChar('d');
  text.AppendString("de");
  EXPECT_EQ(text.GetCharCount(), most + 1) << "a refused append changes nothing";
  EXPECT_EQ(text.GetString(), longest + "c");

  // Here there is no old text to keep, so a refused constructor argument leaves the new object
  // empty.
  EXPECT_TRUE(TypeParam(too_long.c_str()).IsEmpty());
  EXPECT_EQ(TypeParam(longest.c_str()).GetCharCount(), most);
  EXPECT_TRUE(TypeParam(CText(too_long.c_str())).IsEmpty());
}

// A text that appending filled to the last byte survives copies, and the arrays that copy their
// elements as they grow.
TYPED_TEST(SizedTextTest, CopiesKeepAFullText) {
  const std::string full(TypeParam::kMaxAssigned + 1, 'f');
  // A full text cannot be assigned directly, since that stops one character earlier; the last one
  // has to be appended.
  TypeParam text(std::string(TypeParam::kMaxAssigned, 'f').c_str());
  text.AppendChar('f');
  ASSERT_EQ(text.GetString(), full);

  TypeParam copy(text);
  EXPECT_EQ(copy.GetString(), full);
  TypeParam assigned("old");
  assigned = text;
  EXPECT_EQ(assigned.GetString(), full);
  TypeParam movedInto;
  movedInto = std::move(copy);
  EXPECT_EQ(movedInto.GetString(), full);
  // The constructor argument counts characters, so kMaxAssigned + 1 equals the reach of the sized
  // type.
  CTextFixed plainFixed(TypeParam::kMaxAssigned + 1);
  plainFixed = text;
  EXPECT_EQ(plainFixed.GetString(), full) << "the same capacity";
  // One character less of capacity puts the ordinary assignment limit back in force, and the full
  // text is over it.
  CTextFixed smaller(TypeParam::kMaxAssigned);
  smaller = text;
  EXPECT_TRUE(smaller.IsEmpty()) << "a smaller one takes only what an assignment takes";

  CDynamicArray<TypeParam> array;
  array.Append(text);
  for (int i = 0; i < 20; ++i) array.Append(TypeParam("x"));
  // The first element has been through every growth of the array; copying by plain assignment
  // rules would have emptied it.
  EXPECT_EQ(array.GetElementPtr(0)->GetString(), full);
}

TYPED_TEST(SizedTextTest, EmptyGivesAnEmptyStringAndStorageStays) {
  TypeParam text;
  ASSERT_NE(text.GetData(), nullptr);
  EXPECT_STREQ(text.GetString(), "");
  char* storage = text.GetData();
  text.AssignString("abc");
  // Freeing has nothing to release here: the buffer is part of the object, so the pointer stays
  // valid and the same.
  text.FreeStorage();
  text.Empty();
  EXPECT_TRUE(text.IsEmpty());
  EXPECT_EQ(text.GetData(), storage);
  EXPECT_FALSE(text.SetCapacity(10000));
}

TYPED_TEST(SizedTextTest, AppendingToItselfStaysWithinTheLimit) {
  const uint32_t most = TypeParam::kMaxAssigned;
  TypeParam text(std::string(most / 2, 'x').c_str());
  text.Append(text);
  // With 254 the half is 127, and doubling gives 254 again. A second doubling would need 508 and
  // is refused.
  EXPECT_EQ(text.GetCharCount(), most / 2 * 2);
  text.Append(text);
  EXPECT_EQ(text.GetCharCount(), most / 2 * 2) << "refused: it would not fit";
}

// Replacing inside a text splices it, so it may grow as far as an append could, and no further.
TYPED_TEST(SizedTextTest, ReplacementsAndEncodingsGrowUpToTheAppendLimit) {
  const uint32_t most = TypeParam::kMaxAssigned;
  const std::string start = std::string(most - 1, 'a') + "<";

  TypeParam text(start.c_str());
  // The start has kMaxAssigned characters, so one more reaches the append limit exactly.
  text.ReplaceAll(CText("<"), CText("<<"), true);
  EXPECT_EQ(text.GetCharCount(), most + 1);
  text.ReplaceAll(CText("<<"), CText("<<<"), false);
  EXPECT_EQ(text.GetCharCount(), most + 1) << "one character more does not fit";
  // The lower-case "a" is found although "A" is asked for, and only the first one changes. Equal
  // length means that even a full text can be edited.
  text.ReplaceNth(CText("A"), CText("b"), 1, false);
  EXPECT_EQ(text.GetString(), "b" + std::string(most - 2, 'a') + "<<");

  // Two characters short of kMaxAssigned: the three that "&lt;" adds end exactly at the append
  // limit.
  TypeParam page((std::string(most - 3, 'a') + "<").c_str());
  // The codec works on the text in place, so the text's own limit decides whether an encoding is
  // accepted.
  TEncodeDecode codec(&page);
  codec.Encode(TEncodeDecode::kHtmlEntities);  // "<" becomes "&lt;": three more
  EXPECT_EQ(page.GetString(), std::string(most - 3, 'a') + "&lt;");
  codec.Encode(TEncodeDecode::kHtmlEntities);  // "&" becomes "&amp;": four more
  EXPECT_EQ(page.GetString(), std::string(most - 3, 'a') + "&lt;") << "refused whole";
}

TEST(TextFixedTest, CallerFillsTheBufferThenSetsTheCount) {
  CText255 text;
  std::strcpy(text.GetData(), "Monday");
  // After writing straight into the buffer, the caller has to state the count, because the text
  // cannot notice the change. The argument excludes the terminator: 6 gives length 7.
  EXPECT_TRUE(text.SetCapacity(6));
  EXPECT_EQ(text.GetLength(), 7u);
  EXPECT_STREQ(text.GetString(), "Monday");
  // 256 characters leave no byte for the terminator, and the refusal keeps the earlier count.
  EXPECT_FALSE(text.SetCapacity(256));
  EXPECT_EQ(text.GetLength(), 7u);
}

TEST(TextFixedTest, CapacityIsFixedAtConstruction) {
  // Capacity 10 means nine characters by assignment and the tenth by appending.
  CTextFixed text(10);
  text.AssignString("123456789");
  EXPECT_EQ(text.GetCharCount(), 9u);
  text.AssignString("1234567890");
  EXPECT_STREQ(text.GetString(), "123456789");
  text.AppendChar('0');
  EXPECT_STREQ(text.GetString(), "1234567890");
  text.Replace(0, 0, "x", 1);
  EXPECT_STREQ(text.GetString(), "1234567890");
  text.ReplaceAll(CText("1"), CText("11"), true);
  EXPECT_STREQ(text.GetString(), "1234567890");
  // Five characters go and one comes: 10 - 5 + 1 = 6, which fits, so a full text still accepts a
  // shrinking splice.
  text.Replace(0, 5, "x", 1);
  EXPECT_STREQ(text.GetString(), "x67890");
}

TEST(TextFixedTest, CopiesStayFixed) {
  CText255 original("name");
  CText255 copy(original);
  // GetCapacity counts the terminator's byte, hence 256 for 255 characters.
  EXPECT_EQ(copy.GetCapacity(), 256u);
  EXPECT_STREQ(copy.GetString(), "name");
  CText255 moved(std::move(copy));
  EXPECT_EQ(moved.GetCapacity(), 256u);
  CText31 small;
  small = CText(std::string(40, 'z').c_str());
  EXPECT_TRUE(small.IsEmpty());
  CText plain(original);  // a plain copy grows freely
  // 4 + 300 characters pass the original's limit, which a copy to the plain type does not inherit.
  plain.AppendString(std::string(300, 'q').c_str());
  EXPECT_EQ(plain.GetCharCount(), 304u);
}

TEST(TextFixedTest, LongMessagesAreCutRatherThanLost) {
  const std::string message(300, 'm');
  CText255 text("old");
  // 300 characters are cut to the assignment limit of 254, where AssignString would have kept
  // "old".
  text.AssignTruncated(message.c_str());
  EXPECT_EQ(text.GetCharCount(), 254u);
  text.AssignTruncated("short");
  EXPECT_STREQ(text.GetString(), "short");
  text.AssignTruncated(nullptr);
  EXPECT_TRUE(text.IsEmpty());
}

TEST(PlainStringTest, NullRules) {
  CPlainString none;
  EXPECT_TRUE(none == nullptr);
  EXPECT_FALSE(none == "a");
  // Null ranks below any text and equal to null, so null is not at least "a" but is at least null.
  EXPECT_FALSE(none >= "a");
  EXPECT_TRUE(none >= nullptr);

  CPlainString a("a");
  EXPECT_TRUE(a >= nullptr);
  EXPECT_FALSE(a == nullptr);
  EXPECT_TRUE(a == "a");
  EXPECT_TRUE(a >= "a");
  EXPECT_FALSE(a >= "b");

  CPlainString copy(a);
  a = "changed";
  // The copy has characters of its own, so changing the source leaves it alone.
  EXPECT_STREQ(copy.Get(), "a");
  // The new value lies inside the old storage, so it must be copied before that storage is
  // released.
  a = a.Get() + 1;  // a part of itself
  EXPECT_STREQ(a.Get(), "hanged");
  a = nullptr;
  EXPECT_TRUE(a.IsNull());
}

}  // namespace
}  // namespace velmo
