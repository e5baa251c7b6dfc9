/*
 * Checks the conversion of old tags in a text to their new forms, from the whole converter down to
 * its helpers. Convert runs one text through a converter, which rewrites it in place and puts what
 * needs a person's attention into a message queue; TakeAll empties that queue for inspection. The
 * later tests take the tokenizer, the iterator, the quoting and renaming helpers and the queue by
 * themselves, so a failure there points to the cause of one in the conversion cases.
 */
#include "model/convert/v3_tags_converter.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/convert/tag_values.h"
#include "model/convert/v2_tag_iterator.h"

namespace velmo {
namespace {

// Columns left out and an empty column list are different: without a list <@COL 3 html> keeps its
// number and only gets the new encoding argument, while with an empty list every number is
// unresolved and reported.
std::string Convert(const std::string& input, MessageQueue* queue = nullptr,
                    std::optional<std::vector<SelectColumn>> columns = std::nullopt) {
  CV3TagsConverter converter(queue);
  converter.SetColumnList(std::move(columns));
  CText text(input.c_str());
  EXPECT_EQ(converter.ConvertText(text), Status::Ok);
  return text.GetString();
}

// One message object is reused, which works because push_back stores a copy before the next take
// overwrites it.
std::vector<MessageObject> TakeAll(MessageQueue& queue) {
  std::vector<MessageObject> messages;
  MessageObject message;
  while (queue.TakeFirst(message)) messages.push_back(message);
  return messages;
}

struct ConversionCase {
  const char* input;
  const char* expected;
};

class ConvertTextTest : public testing::TestWithParam<ConversionCase> {};

// The queue is checked as well, so a case that ought to leave a message does not belong in this
// table.
TEST_P(ConvertTextTest, ConvertsWithoutMessages) {
  MessageQueue queue;
  EXPECT_EQ(Convert(GetParam().input, &queue), GetParam().expected);
  EXPECT_EQ(queue.GetCount(), 0);
}

// Positional arguments become named ones, as in <@RANDOM 1 10>, and a tag cut off by the end of
// the text gets its closing bracket. The extension .qry changes only with a name before it and a
// further character after it: "report.qry!" changes, while "report.qry" at the very end and
// "(.qry)" stay.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertTextTest,
    testing::Values(
        ConversionCase{"<@VAR x>", "<@ACTIONRESULT x>"},
        ConversionCase{"a <@QUERYDOC> b", "a <@APPFILE> b"}, ConversionCase{"</@HITS>", "</@ROWS>"},
        ConversionCase{"<@hits>", "<@ROWS>"}, ConversionCase{"<@ENDIF>", "</@IF>"},
        ConversionCase{"<@CURRENTDATE %d html>", "<@CURRENTDATE FORMAT=%d ENCODING=NONE>"},
        ConversionCase{"<@UPPER x>", "<@UPPER x>"},
        ConversionCase{"<@RANDOM 1 10>", "<@RANDOM LOW=1 HIGH=10>"},
        ConversionCase{"<@CALC 1+2 html>", "<@CALC 1+2 PRECISION=html>"},
        ConversionCase{"<@GLOBAL doc$results>", "<@RESULTS>"},
        ConversionCase{"<@GLOBAL doc$globalKey url>", "<@VAR local$userKey ENCODING=url>"},
        ConversionCase{"<@GLOBAL x>", "<@VAR x>"},
        ConversionCase{"<@ASSIGN doc$results 1>", "<@PURGERESULTS>"},
        ConversionCase{"<@ASSIGN doc$globalLife 30>", "<@ASSIGN local$variableTimeout 30>"},
        ConversionCase{"<@ASSIGN x 30>", "<@ASSIGN x 30>"},
        ConversionCase{"<@COL 3 html>", "<@COL 3 ENCODING=NONE>"},
        // The condition's sides of one letter become strings; building the tag escapes them.
        ConversionCase{"<@IF x = y>", "<@IF \"<@SQ>x<@SQ> = <@SQ>y<@SQ>\">"},
        ConversionCase{"<@IF abc = def>", "<@IF \"abc= def\">"},
        ConversionCase{"<@IF 'a'>", "<@IF 'a'>"},
        ConversionCase{"<@IF \"a>=<@VAR b>\">", "<@IF \"'a' >= <@ACTIONRESULT b>\">"},
        ConversionCase{"<@IFEQUAL 'abc'* 'x'>", "<@IFEQUAL 'abc*' 'x'>"},
        ConversionCase{"<@IFEQUAL abc x>", "<@IFEQUAL abc x>"},
        ConversionCase{"<@NEWTAG 'it''s'>", "<@NEWTAG 'it<@SQ>s'>"},
        ConversionCase{"<@NEWTAG  a   b  >", "<@NEWTAG  a   b  >"},
        // Tags convert from the inside out; an outer tag that stays keeps its converted insides.
        ConversionCase{"<@UPPER <@VAR x>>", "<@UPPER <@ACTIONRESULT x>>"},
        ConversionCase{"<@NEWTAG <@VAR x> <@GLOBAL y>>", "<@NEWTAG <@ACTIONRESULT x> <@VAR y>>"},
        ConversionCase{"<@VAR 'a>b' c>", "<@ACTIONRESULT 'a>b' c>"},
        ConversionCase{"<@VAR x", "<@ACTIONRESULT x>"},
        ConversionCase{"see report.qry!", "see report.vaf!"},
        ConversionCase{"<a href=\"x.QRY?a=1\">", "<a href=\"x.vaf?a=1\">"},
        ConversionCase{"ends in report.qry", "ends in report.qry"},
        ConversionCase{"abcqry! (.qry) 'x'.qry.", "abcqry! (.qry) 'x'.qry."},
        ConversionCase{"<b>no old tags</b> <", "<b>no old tags</b> <"}));

TEST(TagsConverterTest, ArgumentsHaveNoLengthLimit) {
  // The lengths are well beyond 255 and 512, so a fixed buffer of such a size would cut the
  // argument.
  std::string name(300, 'n');
  std::string value(600, 'v');
  EXPECT_EQ(Convert("<@VAR " + name + ">"), "<@ACTIONRESULT " + name + ">");
  EXPECT_EQ(Convert("<@CALC " + name + " " + value + ">"),
            "<@CALC " + name + " PRECISION=" + value + ">");
}

TEST(TagsConverterTest, SystemAssignmentsAreReportedWhole) {
  MessageQueue queue;
  // 204 characters, so that the message text is tested with a long name too.
  std::string name = "sys$" + std::string(200, 'k');
  EXPECT_EQ(Convert("<@ASSIGN sys$x 5>", &queue), "<@ASSIGN sys$x 5>");
  EXPECT_EQ(Convert("<@ASSIGN " + name + " 5>", &queue), "<@ASSIGN " + name + " 5>");
  // Renaming and reporting are independent: this assignment gets its new name and still leaves a
  // message.
  EXPECT_EQ(Convert("<@ASSIGN sys$globalKey 5>", &queue), "<@ASSIGN system$userKey 5>");
  std::vector<MessageObject> messages = TakeAll(queue);
  // One message for each of the three assignments, in the order of the calls.
  ASSERT_EQ(messages.size(), 3u);
  for (const MessageObject& message : messages) {
    EXPECT_EQ(message.kind, MessageObject::kConversion);
    EXPECT_EQ(message.code, MessageCode::SystemVariableAssignTag);
    EXPECT_TRUE(message.context.IsEmpty());
  }
  EXPECT_STREQ(messages[0].text.GetString(),
               "Assignment to system variable sys$x encountered in @ASSIGN tag. Such assignments "
               "now require that the user-scope configPasswd configuration variable be set "
               "properly in order to work upon execution. See Appendix C of the User's Guide for "
               "more information.");
  // The name followed directly by the next word of the sentence shows that its end was not cut
  // off.
  EXPECT_NE(std::string(messages[1].text.GetString()).find(name + " encountered"),
            std::string::npos);
}

// An outer tag that stays as it was is not scanned again inside: every nested tag is converted,
// and reported, once.
TEST(TagsConverterTest, NestedTagsAreVisitedOnce) {
  MessageQueue queue;
  // The innermost tag leaves a message whenever it is converted, so the message count tells how
  // often it was visited.
  std::string input = "<@ASSIGN sys$y 1>";
  for (int i = 0; i < 200; ++i) input = "<@KEEP " + input + ">";
  // 200 levels deep. If each outer tag scanned its insides again, the message would repeat, and
  // the work would grow with every level.
  EXPECT_EQ(Convert(input, &queue), input);
  EXPECT_EQ(queue.GetCount(), 1);

  EXPECT_EQ(Convert("<@KEEP <@KEEP <@VAR x>> <@KEEP <@VAR y>>>", &queue),
            "<@KEEP <@KEEP <@ACTIONRESULT x>> <@KEEP <@ACTIONRESULT y>>>");
}

TEST(TagsConverterTest, ColumnsResolveAgainstTheSelectList) {
  // The fields are column, table and alias. An alias wins over the rest, as in "alias" for the
  // third; otherwise the table goes in front if there is one, as in "emp.name".
  std::vector<SelectColumn> columns{{"id", "", ""}, {"name", "emp", ""}, {"n", "t", "alias"}};
  MessageQueue queue;
  // Column numbers start at 1, so 2 is the second entry.
  EXPECT_EQ(Convert("<@COL 2>", &queue, columns), "<@COLUMN \"emp.name\">");
  EXPECT_EQ(Convert("<@COL 1 html>", &queue, columns), "<@COLUMN \"id\" ENCODING=NONE>");
  EXPECT_EQ(Convert("<@COL 3>", &queue, columns), "<@COLUMN \"alias\">");
  // Checked before the failing calls, because they put their messages into the same queue.
  EXPECT_EQ(queue.GetCount(), 0);
  // The list has three entries, so 0 and 9 lie just before and well past its range. An unresolved
  // tag stays in the text unchanged.
  EXPECT_EQ(Convert("<@COL 0>", &queue, columns), "<@COL 0>");
  EXPECT_EQ(Convert("<@COL 9>", &queue, columns), "<@COL 9>");
  EXPECT_EQ(Convert("<@COL 1>", &queue, std::vector<SelectColumn>{}), "<@COL 1>");
  std::vector<MessageObject> messages = TakeAll(queue);
  ASSERT_EQ(messages.size(), 3u);
  EXPECT_EQ(messages[0].code, MessageCode::UnresolvedColumn);
  EXPECT_STREQ(messages[0].text.GetString(), "Unresolved @COL 0 tag encountered.");
  EXPECT_STREQ(messages[1].text.GetString(), "Unresolved @COL 9 tag encountered.");
}

TEST(OldTagTokenizerTest, SplitsNameAndTwoArguments) {
  struct Case {
    const char* tag;
    const char* name;
    const char* first;
    const char* second;
    // Counts the characters up to and including the closing bracket: 8 for "</@HITS>tail", which
    // leaves "tail". A tag that never closes consumes the whole text.
    uint32_t consumed;
    bool closed;
  };
  // The second argument is all that remains, inner spaces included, as in "c  d". Brackets inside
  // quotes or nested tags do not close the tag, and a doubled quote inside quotes becomes one:
  // 'it''s' takes seven characters of the input but gives 'it's'.
  for (const Case& c : {
           Case{"<@VAR x>", "@VAR", "x", "", 8, true},
           Case{"</@HITS>tail", "/@HITS", "", "", 8, true},
           Case{"<@IF a = b>", "@IF", "a", "= b", 11, true},
           Case{"<@X\t 'a b' c  d>", "@X", "'a b'", "c  d", 16, true},
           Case{"<@X 'it''s' y>", "@X", "'it's'", "y", 14, true},
           Case{"<@X <@Y a b> c>", "@X", "<@Y a b>", "c", 15, true},
           Case{"<@X a'b' c>", "@X", "a'b'", "c", 11, true},
           Case{"<@X \"a>b\">", "@X", "\"a>b\"", "", 10, true},
           Case{"<@X a", "@X", "a", "", 5, false},
           Case{"<@X 'a> b", "@X", "'a> b", "", 9, false},
       }) {
    OldTagParts parts = TokenizeOldTag(c.tag);
    EXPECT_EQ(parts.parts[0], c.name) << c.tag;
    EXPECT_EQ(parts.parts[1], c.first) << c.tag;
    EXPECT_EQ(parts.parts[2], c.second) << c.tag;
    EXPECT_EQ(parts.consumed, c.consumed) << c.tag;
    EXPECT_EQ(parts.closed, c.closed) << c.tag;
  }
  // A text that does not begin with a tag yields no parts at all.
  EXPECT_EQ(TokenizeOldTag("x").count, 0);
}

TEST(OldTagIteratorTest, VisitsEveryTagAndTrimsItsParts) {
  // "<c " has no @ and is passed over. The first tag runs from offset 2 to 9, its trailing space
  // and tab included in the length of 8 but not in the argument.
  CText text("a <@X 1 \t> b <c </@Y> <@Z  2 3 \n>");
  CV2TagIterator tags(text);
  OldTag tag;
  ASSERT_TRUE(tags.Next(tag));
  EXPECT_EQ(tag.offset, 2u);
  EXPECT_EQ(tag.length, 8u);
  EXPECT_STREQ(tag.first.GetString(), "1");
  ASSERT_TRUE(tags.Next(tag));
  EXPECT_EQ(tag.offset, 16u);
  EXPECT_STREQ(tag.name.GetString(), "/@Y");
  ASSERT_TRUE(tags.Next(tag));
  EXPECT_STREQ(tag.second.GetString(), "3");
  EXPECT_FALSE(tags.Next(tag));
  // A failed Next clears the tag, so nothing of the last one found remains in it.
  EXPECT_TRUE(tag.name.IsEmpty());
}

TEST(TagValuesTest, QuoteAndEscape) {
  struct Case {
    const char* value;
    const char* quoted;
  };
  // Outer double quotes turn into single ones, and quotes inside become tags, so "a"b" in double
  // quotes gives 'a<@DQ>b'. A value that is already quoted is not quoted twice. One that begins
  // with <@ or @@ is only wrapped, and its inner quotes stay as they are.
  for (const Case& c :
       {Case{"", "''"}, Case{"it's", "'it<@SQ>s'"}, Case{"\"a\"b\"", "'a<@DQ>b'"},
        Case{"'x'", "'x'"}, Case{"<@VAR a> 'b'", "'<@VAR a> 'b''"}, Case{"@@v 'q'", "'@@v 'q''"}}) {
    CText text(c.value);
    QuoteTagValue(text);
    EXPECT_STREQ(text.GetString(), c.quoted) << c.value;
  }

  CText plain("'no quotes inside'");
  // False means that nothing was changed; the outer pair of quotes does not count as something to
  // escape.
  EXPECT_FALSE(EscapeQuotes(plain));
  CText built;
  // The null name of the second argument leaves it out of the tag, and the value of the first is
  // escaped on the way in.
  BuildTag("@X", "A", "'it's'", nullptr, "", built);
  EXPECT_STREQ(built.GetString(), "<@X A='it<@SQ>s'>");
}

TEST(TagValuesTest, RenamesAndWildcards) {
  // Keys are found in any case and anywhere in the text. The scope is renamed with the key: doc$
  // becomes local$ and sys$ becomes system$.
  CText keys("DOC$GLOBALKEY sys$altGlobalKey sys$globalLife");
  EXPECT_TRUE(RenameVariableKeys(keys));
  EXPECT_STREQ(keys.GetString(), "local$userKey system$altUserKey system$variableTimeout");
  CText same("local$userKey");
  // A new name is not taken for an old one, so converting a text twice does no harm here.
  EXPECT_FALSE(RenameVariableKeys(same));

  struct Case {
    const char* value;
    const char* moved;
    bool changed;
  };
  // The star moves only when it is the last character and follows a complete pair of quotes:
  // 'abc'* becomes 'abc*'. A lone quote, text after the star or a value without quotes leaves
  // everything as it was.
  for (const Case& c :
       {Case{"'abc'*", "'abc*'", true}, Case{"\"a\"*", "\"a*\"", true}, Case{"\"*", "\"*", false},
        Case{"'a'*b", "'a'*b", false}, Case{"abc*", "abc*", false}}) {
    CText text(c.value);
    EXPECT_EQ(MoveWildcardIntoQuotes(text), c.changed) << c.value;
    EXPECT_STREQ(text.GetString(), c.moved) << c.value;
  }
}

TEST(MessageQueueTest, TakesMessagesOldestFirst) {
  MessageQueue queue;
  MessageObject message;
  EXPECT_EQ(queue.GetCount(), 0);
  EXPECT_FALSE(queue.TakeFirst(message));
  // Taking from an empty queue leaves the message untouched, here still as it was constructed.
  EXPECT_EQ(message.kind, 0);

  CConverter converter(&queue);
  // The arguments are code, text and context, in that order; the checks below read them back.
  converter.ReportMessage(MessageCode::SystemVariableAssignment, "first", "Assigns");
  converter.ReportMessage(MessageCode::BranchUsesMovedAssignments, "second", "Branch");
  EXPECT_EQ(queue.GetCount(), 2);
  ASSERT_TRUE(queue.TakeFirst(message));
  EXPECT_EQ(message.code, MessageCode::SystemVariableAssignment);
  EXPECT_STREQ(message.context.GetString(), "Assigns");
  ASSERT_TRUE(queue.TakeFirst(message));
  EXPECT_EQ(message.code, MessageCode::BranchUsesMovedAssignments);
  EXPECT_STREQ(message.text.GetString(), "second");
  EXPECT_FALSE(queue.TakeFirst(message));
  // The failed take kept the previous message, so a caller has to go by the return value and not
  // by the contents.
  EXPECT_EQ(message.code, MessageCode::BranchUsesMovedAssignments);
}

}  // namespace
}  // namespace velmo
