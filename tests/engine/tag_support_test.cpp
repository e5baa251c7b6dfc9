#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "data/variables/array.h"
#include "tests/engine/engine_fixture.h"

namespace velmo::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

class TagSupportTest : public EngineTest {};

TEST_F(TagSupportTest, FormatTakesTheConfiguredOrARecognisedInputForm) {
  server.SetLoggingLevel(1);
  CText empty;
  EXPECT_FALSE(FormatTagValue(&request, empty, "case:upper", nullptr, "@VAR"));

  CText word("hello world");
  EXPECT_TRUE(FormatTagValue(&request, word, "case:upper", nullptr, "@VAR"));
  EXPECT_STREQ(word.GetString(), "HELLO WORLD");

  // Not in the configured formats, but a form the date reader knows.
  ASSERT_EQ(server.SetSystemVariable("dateFormat", "%d/%m/%Y"), Status::Ok);
  CText iso("2024-03-05 14:30:00");
  EXPECT_TRUE(FormatTagValue(&request, iso, "datetime:%d.%m.%Y %H", nullptr, "@VAR"));
  EXPECT_STREQ(iso.GetString(), "05.03.2024 14");
  CText configured("05/03/2024");
  EXPECT_TRUE(FormatTagValue(&request, configured, "datetime:%Y", nullptr, "@VAR"));
  EXPECT_STREQ(configured.GetString(), "2024");

  EXPECT_STREQ(request.GetLogLine().GetString(), "");
  CText kept("text");
  EXPECT_FALSE(FormatTagValue(&request, kept, "bogus", nullptr, "@VAR"));
  EXPECT_STREQ(kept.GetString(), "text");
  // At level 1 the warnings wait in the request's log line.
  EXPECT_THAT(request.GetLogLine().GetString(),
              HasSubstr("[Warning] @VAR: FORMAT=\"bogus\" unrecognized, text not formatted\n"));
  CText notADate("soon");
  EXPECT_FALSE(FormatTagValue(&request, notADate, "datetime:%Y", nullptr, "@VAR"));
  EXPECT_THAT(request.GetLogLine().GetString(),
              HasSubstr("[Warning] @VAR: input date unrecognized, text not formatted"));
}

TEST_F(TagSupportTest, DateTagsReadTheirValueInTheirConfiguredFormat) {
  CText date("05/03/2024");
  EXPECT_TRUE(FormatTagDate(&request, date, "%Y", "%d/%m/%Y", "@CURRENTDATE"));
  EXPECT_STREQ(date.GetString(), "2024");
  CText same("05/03/2024");
  EXPECT_TRUE(FormatTagDate(&request, same, "datetime:%m", "%d/%m/%Y", "@CURRENTDATE"));
  EXPECT_STREQ(same.GetString(), "03");
  CText word("05/03/2024");
  EXPECT_TRUE(FormatTagDate(&request, word, "case:lower", "%d/%m/%Y", "@CURRENTDATE"));
  EXPECT_FALSE(FormatTagDate(&request, word, "%Y", nullptr, "@CURRENTDATE"));
}

TEST_F(TagSupportTest, ATagArrayIsATemporaryOfTheLocalScope) {
  TTagArray array(request, 1, 2);
  ASSERT_TRUE(array.Ok());
  EXPECT_TRUE(array.SetCell(1, 2, "b", 1));
  EXPECT_FALSE(array.SetCell(2, 1, "x", 1));
  EXPECT_THAT(request.ErrorNumbers(), ElementsAre(ErrorNumber(Status::SubscriptOutOfRange)));
  EXPECT_STREQ(request.GetErrors()[0].detail.GetString(), "row = 2 col = 1");

  CText page("<@T RPREFIX='<tr>' RSUFFIX='</tr>' CPREFIX='<td>' CSUFFIX='</td>'>");
  CTagIterator tag(page);
  ASSERT_TRUE(tag.Next());
  CText out;
  bool html = true;
  int asText = 0;
  array.Finish(tag, out, &html, &asText);
  std::unique_ptr<Variable> stored = request.ResolveVariableReference(out);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->GetScopeKey(), ToVariableKey(TextView(request.GetLocalKey())));
  EXPECT_TRUE(html);
  asText = 1;
  array.Finish(tag, out, &html, &asText);
  EXPECT_STREQ(out.GetString(), "<tr><td></td><td>b</td></tr>");
  EXPECT_FALSE(html);
}

}  // namespace
}  // namespace velmo::test
