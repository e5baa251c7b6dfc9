#include "model/action_description.h"

#include <gtest/gtest.h>

#include "model/find/search_engine.h"
#include "model/find/text_match.h"
#include "model/query_specification.h"
#include "tests/model/model_fixture.h"

namespace velmo {
namespace {

std::string Text(const CText& text) { return std::string(text.GetString(), text.GetCharCount()); }

// A record with every kind of field, one of them in the machine's byte order.
struct TRow {
  FixedText<8> label;
  int32_t count = 0;
  FourCC code;
  uint8_t flag = 0;
  int32_t raw = 0;
  FixedText<16> note;
};

constexpr RecordField<TRow> kRowFields[] = {
    Field<&TRow::label>(0),
    Field<&TRow::count>(8),
    Field<&TRow::code>(12),
    Field<&TRow::flag>(16),
    Field<&TRow::raw, Endian::Little>(20),
    Field<&TRow::note>(24),
};
// 40 bytes: bytes 17 to 19 are padding.
constexpr RecordLayout<TRow> kRowLayout{40, kRowFields};

// An action whose table shows what classes can describe: texts, numbers, codes, lists of texts,
// record arrays and single records, text fields by rows, skipped and conditional.
class TSampleAction : public TQuerySpecification {
 public:
  TSampleAction() : TQuerySpecification("smpl"_cc) {}

  static const ActionDescription& ClassDescription() {
    using T = TSampleAction;
    static constexpr ActionSection kSections[] = {
        TextSection<&T::query_>("qury"_cc),
        CipherTextSection<&T::secret_>("pass"_cc),
        LongSection<&T::limit_>("limt"_cc),
        CodeSection<&T::kind_>("kind"_cc),
        TextListSection<&T::words_>("word"_cc),
        RecordsSection<&T::rows_, kRowLayout>("rows"_cc),
        RecordSection<&T::format_, kRowLayout>("frmt"_cc),
    };
    static constexpr TextField kTextFields[] = {
        SkippedInFirstRow(RowTextOf<&T::rows_, &TRow::label>(50)),
        RowTextOf<&T::rows_, &TRow::note>(51),
        VisitedWhen(TextOf<&T::query_>(60),
                    [](const TQuerySpecification& a) {
                      return !static_cast<const T&>(a).query_.IsEmpty();
                    }),
        ListTextOf<&T::words_>(70),
    };
    static const ActionDescription kDescription{kSections, kTextFields,
                                                &TQuerySpecification::ClassDescription()};
    return kDescription;
  }
  const ActionDescription& Description() const override { return ClassDescription(); }

  CText query_, secret_;
  int32_t limit_ = 0;
  FourCC kind_;
  std::vector<CText> words_;
  std::vector<TRow> rows_;
  std::optional<TRow> format_;

 protected:
  std::unique_ptr<TQuerySpecification> CloneObject() const override { return CloneAs(*this); }
};

std::vector<uint8_t> WriteImage(const TQuerySpecification& action, TQueryHead& head) {
  TDataFile file;
  file.OpenImage();
  int32_t position = 0;
  EXPECT_EQ(action.Write(file, position, head), Status::Ok);
  return {file.Bytes().begin(), file.Bytes().end()};
}

TSampleAction Filled() {
  TSampleAction action;
  action.SetName("Sample");
  action.query_ = "select";
  action.secret_ = "hidden";
  action.limit_ = -7;
  action.kind_ = "odbc"_cc;
  action.words_ = {CText("one"), CText(), CText("three")};
  TRow row;
  row.label = "a label that is too long";
  row.count = 0x01020304;
  row.code = "iseq"_cc;
  row.flag = 1;
  row.raw = 0x0A0B0C0D;
  row.note = "note";
  action.rows_ = {row, row};
  action.rows_[1].label = "second";
  action.format_ = row;
  return action;
}

TEST(ActionDescriptionTest, DescribedSectionsRoundTripInTableOrder) {
  TSampleAction action = Filled();
  TQueryHead head;
  std::vector<uint8_t> image = WriteImage(action, head);
  TDataFile file(image);
  TQuerySectionList sections;
  ASSERT_EQ(ReadSectionMap(file, head.mapOffset, head.sectionCount, sections), Status::Ok);
  std::vector<std::string> tags;
  for (const TQuerySection& s : sections) tags.push_back(s.tag.ToString());
  EXPECT_EQ(tags, (std::vector<std::string>{"qury", "pass", "limt", "kind", "word", "rows", "frmt",
                                            "push", "expd"}));
  // The record's fields lie at their offsets, in their byte orders, with zeros between.
  const TQuerySection& rows = sections[5];
  EXPECT_EQ(rows.size, 4 + 2 * 40);
  const uint8_t* first = image.data() + rows.offset + 4;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(first), 8), std::string("a label\0", 8));
  EXPECT_EQ(LoadUInt32(first + 8, Endian::Big), 0x01020304u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(first + 12), 4), "iseq");
  EXPECT_EQ(first[16], 1);
  EXPECT_EQ(first[17] | first[18] | first[19], 0);
  EXPECT_EQ(LoadUInt32(first + 20, Endian::Little), 0x0A0B0C0Du);
  EXPECT_EQ(sections[6].size, 40);
  EXPECT_NE(std::string(reinterpret_cast<const char*>(image.data() + sections[1].offset), 6),
            "hidden");

  TSampleAction back;
  TDataFile reader(image);
  back.SetName(head.name);
  ASSERT_EQ(back.Read(reader, head), Status::Ok);
  EXPECT_EQ(Text(back.secret_), "hidden");
  EXPECT_EQ(back.limit_, -7);
  EXPECT_EQ(back.kind_, "odbc"_cc);
  ASSERT_EQ(back.words_.size(), 3u);
  EXPECT_TRUE(back.words_[1].IsEmpty());
  ASSERT_EQ(back.rows_.size(), 2u);
  EXPECT_EQ(back.rows_[0].label.View(), "a label");
  EXPECT_EQ(back.rows_[1].raw, 0x0A0B0C0D);
  ASSERT_TRUE(back.format_.has_value());
  EXPECT_EQ(back.format_->note.View(), "note");
  TQueryHead again;
  EXPECT_EQ(WriteImage(back, again), image);
  EXPECT_EQ(WriteImage(*action.Clone(), again), image);
}

// The image of one "rows" section holding count and the given record bytes.
std::vector<uint8_t> RowsSection(int32_t count, const std::vector<uint8_t>& records,
                                 TQueryHead& head) {
  std::vector<uint8_t> section(4);
  StoreUInt32(section.data(), static_cast<uint32_t>(count), Endian::Big);
  section.insert(section.end(), records.begin(), records.end());
  TDataFile file;
  file.OpenImage();
  auto size = static_cast<int32_t>(section.size());
  EXPECT_EQ(file.WriteBytes("rows"_cc, 0, size, section.data()), Status::Ok);
  head.mapOffset = size;
  head.sectionCount = 1;
  int32_t position = size;
  EXPECT_EQ(WriteSectionMap(file, {{"rows"_cc, 0, size}}, position), Status::Ok);
  return {file.Bytes().begin(), file.Bytes().end()};
}

TEST(ActionDescriptionTest, RecordArraysCheckTheirCountsAndReadOlderLayouts) {
  // Two records of an older, shorter layout: the fields they hold are read.
  std::vector<uint8_t> older(2 * 36, 0);
  older[0] = 'x';
  older[36] = 'y';
  older[36 + 8 + 3] = 5;
  const struct {
    int32_t count;
    std::vector<uint8_t> records;
    bool loads;
    size_t rows;
  } cases[] = {
      {2, older, true, 2},
      {0, {}, true, 0},
      {-1, {}, true, 0},
      {3, older, false, 0},                         // records of 24 bytes are too short to be any
      {0x7FFFFFFF, older, false, 0},                // a count that the section cannot hold
      {1, std::vector<uint8_t>(40, 'z'), true, 1},  // texts without NUL are cut to fit
  };
  for (const auto& c : cases) {
    TQueryHead head;
    std::vector<uint8_t> image = RowsSection(c.count, c.records, head);
    TSampleAction action;
    TDataFile file(image);
    EXPECT_EQ(action.Read(file, head) == Status::Ok, c.loads) << c.count;
    EXPECT_EQ(action.rows_.size(), c.rows) << c.count;
  }
  TQueryHead head;
  TSampleAction action;
  TDataFile file(RowsSection(2, older, head));
  ASSERT_EQ(action.Read(file, head), Status::Ok);
  EXPECT_EQ(action.rows_[1].label.View(), "y");
  EXPECT_EQ(action.rows_[1].count, 5);
  EXPECT_EQ(action.rows_[1].note.View(), "");  // beyond the older record
}

std::vector<std::pair<int32_t, int32_t>> Walk(const TQuerySpecification& action) {
  std::vector<std::pair<int32_t, int32_t>> walk;
  int32_t id = 0, index = 0;
  for (int32_t r = action.FirstTextField(id, index); r == 0; r = action.NextTextField(id, index)) {
    walk.emplace_back(id, index);
  }
  return walk;
}

TEST(ActionDescriptionTest, RowFieldsAreWalkedRowByRow) {
  TSampleAction action = Filled();
  using Walked = std::vector<std::pair<int32_t, int32_t>>;
  EXPECT_EQ(Walk(action), (Walked{{1, 0},
                                  {2, 0},
                                  {3, 0},
                                  {4, 0},
                                  {5, 0},
                                  {51, 1},
                                  {50, 2},
                                  {51, 2},
                                  {60, 0},
                                  {70, 1},
                                  {70, 2},
                                  {70, 3}}));
  action.query_.Empty();
  action.rows_.clear();
  action.words_.clear();
  EXPECT_EQ(Walk(action), (Walked{{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}));
  // Fields that are not visited still move the walk on from where they would be.
  int32_t id = 50, index = 7;
  EXPECT_EQ(action.NextTextField(id, index), kTextFieldEnd);
  action.words_ = {CText("w")};
  id = 60;
  index = 0;
  ASSERT_EQ(action.NextTextField(id, index), 0);
  EXPECT_EQ(std::pair(id, index), std::pair(70, 1));
  EXPECT_FALSE(action.HasTextField(70, 2));
  EXPECT_TRUE(action.HasTextField(70, 1));
  CText out("stale");
  EXPECT_EQ(action.GetTextField(out, 70, 2), kNoSuchTextField);
  EXPECT_TRUE(out.IsEmpty());
}

TEST(ActionDescriptionTest, FindGoesThroughEveryFieldInWalkOrder) {
  TSampleAction action = Filled();
  action.SetComment("");
  CSearchEngine engine(CText("e"), false, false);
  action.SetSearchEngine(&engine);
  CActionMatch match;
  std::vector<std::tuple<int32_t, int32_t, int32_t>> found;
  for (int32_t r = action.FindInTextFields(match, 0, 0, 0); r == 0;
       r = action.FindNextInTextFields(match)) {
    found.emplace_back(match.GetTextFieldId(), match.GetTextFieldIndex(), match.GetPosition());
  }
  // "Sample", "note", "second", "note", "select" (twice), "one", "three" (twice).
  EXPECT_EQ(found, (std::vector<std::tuple<int32_t, int32_t, int32_t>>{{1, 0, 5},
                                                                       {51, 1, 3},
                                                                       {50, 2, 1},
                                                                       {51, 2, 3},
                                                                       {60, 0, 1},
                                                                       {60, 0, 3},
                                                                       {70, 1, 2},
                                                                       {70, 3, 3},
                                                                       {70, 3, 4}}));
  // Starting at a field the action does not have moves on to the next one, from its start.
  match.Reset();
  ASSERT_EQ(action.FindInTextFields(match, 50, 9, 3), 0);
  EXPECT_EQ(std::tuple(match.GetTextFieldId(), match.GetTextFieldIndex(), match.GetPosition()),
            std::tuple(51, 2, 3));
}

TEST(ActionDescriptionTest, AnEmptyFieldDoesNotResumeAnEarlierSubject) {
  CSearchEngine engine(CText("ab"), false, false);
  TQuerySpecification first, second;
  first.SetName("xxxxxab");
  second.SetComment("ab");
  first.SetSearchEngine(&engine);
  second.SetSearchEngine(&engine);
  CActionMatch match;
  ASSERT_EQ(first.FindInTextFields(match, 0, 0, 0), 0);
  EXPECT_EQ(match.GetPosition(), 5);
  // The second action's name is empty; the search goes on in its comment, not in "xxxxxab".
  ASSERT_EQ(second.FindInTextFields(match, 0, 0, 0), 0);
  EXPECT_EQ(std::pair(match.GetTextFieldId(), match.GetPosition()), std::pair(2, 0));
}

TEST(ActionDescriptionTest, ReplaceAllStoresEveryChangedField) {
  TSampleAction action = Filled();
  action.SetName("aaa");
  action.SetComment("a");
  CSearchEngine engine(CText("a"), false, false);
  engine.SetReplaceText(CText("aa"));
  action.SetSearchEngine(&engine);
  CActionMatch match;
  ASSERT_EQ(action.FindInTextFields(match, 0, 0, 0), 0);
  EXPECT_EQ(action.ReplaceAllInTextFields(match), kTextFieldEnd);
  EXPECT_EQ(Text(action.Name()), "aaaaaa");
  CText comment;
  action.GetComment(comment);
  EXPECT_EQ(Text(comment), "aa");
  EXPECT_EQ(action.rows_[0].label.View(), "a label") << "not visited in the first row";
  EXPECT_EQ(action.rows_[1].note.View(), "note");
}

}  // namespace
}  // namespace velmo
