/*
 * Checks the mail driver from its text helpers up to whole conversations with a scripted server.
 * The format tests call the helpers directly, for splitting addresses, wrapping bodies, folding
 * headers and writing dates. The run tests configure an action, script a LoopbackPeer, start it,
 * and let Run build and execute the action against its port. They then compare three records: the
 * bytes the peer received, the reply lines kept as rows, and the errors the request collected. The
 * fixture pins the time zone, because the Date header is among the compared bytes.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "core/clock.h"
#include "data/action_runtime.h"
#include "data/drivers/email_data_source.h"
#include "data/drivers/email_query_generator.h"
#include "data/drivers/mail_format.h"
#include "model/actions/mail_action.h"
#include "tests/data/mail_fixture.h"
#include "tests/support/loopback_peer.h"

namespace velmo {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;
using test::LoopbackPeer;

std::vector<std::string> Split(const char* text) {
  Lists<CText> list;
  mail::SplitAddresses(CText(text), list);
  std::vector<std::string> out;
  for (const CText& entry : list) out.emplace_back(entry.GetString());
  return out;
}

TEST(MailFormatTest, SplitsAddressesOutsideQuotesAndBrackets) {
  // The comma inside the quotes does not split. The blank after the second comma stays with its
  // address, which the RCPT lines of the dialogue test show again.
  EXPECT_EQ(Split("\"Doe, Jane\" <jane@x.org>, bob@x.org"),
            (std::vector<std::string>{"\"Doe, Jane\" <jane@x.org>", " bob@x.org"}));
  // Empty entries are dropped, both after a trailing comma and, below, between two commas.
  EXPECT_EQ(Split("a@x.org,"), std::vector<std::string>{"a@x.org"});
  EXPECT_EQ(Split("<a,b@x.org>,,c@x.org"), (std::vector<std::string>{"<a,b@x.org>", "c@x.org"}));
  EXPECT_TRUE(Split("").empty());
}

// The width is 72. 100 letters without a blank are cut into 72 and 28; "aaa " plus 70 letters
// makes 74, so the break falls after the blank, which stays on the first line. Exactly 72 remain
// whole. CRLF and a lone LF both come out as one CR.
TEST(MailFormatTest, WrapsTheBodyAtItsBlanksOrAtTheWidth) {
  const struct {
    std::string body;
    std::string wrapped;
  } cases[] = {
      {std::string(100, 'a'), std::string(72, 'a') + "\r" + std::string(28, 'a')},
      {"aaa " + std::string(70, 'b'), "aaa \r" + std::string(70, 'b')},
      {"one\r\ntwo\nthree", "one\rtwo\rthree"},
      {std::string(72, 'c'), std::string(72, 'c')},
  };
  for (const auto& c : cases) EXPECT_EQ(mail::WrapBody(c.body), c.wrapped) << c.body;
  // ToWireLines makes CRLF of each CR and doubles a dot that starts a line; the dot that ends
  // "ok." is not at a line start and stays single.
  EXPECT_EQ(mail::ToWireLines(".\r.x\rok."), "..\r\n..x\r\nok.");
}

TEST(MailFormatTest, FoldsHeadersBeforeBlanksSoThatNoLineStartsAHeader) {
  // The "Bcc:" here ends at column 76 (9 + 63 + 4). The break comes before the blank that follows
  // it, so "Bcc:" stays on the Subject line and the next line starts with a blank, which marks a
  // continuation.
  const std::string padded = "Subject: " + std::string(63, 'x') + "Bcc: evil@x.org";
  EXPECT_EQ(mail::FoldHeader(padded), "Subject: " + std::string(63, 'x') + "Bcc:\r\n evil@x.org");
  EXPECT_EQ(mail::FoldHeader("To: a@x.org"), "To: a@x.org");
  // A run without blanks stays whole up to the most that SMTP carries on a line.
  const std::string run(200, 'y');
  EXPECT_EQ(mail::FoldHeader("Subject: " + run), "Subject: " + run);
  const std::string folded = mail::FoldHeader("Subject: " + std::string(1500, 'z'));
  // The first line takes 998 characters, 9 of them "Subject: ", before a run without blanks is
  // broken.
  EXPECT_EQ(folded.find("\r\n "), 998u);
  // CR and LF are replaced one for one, so a CRLF leaves two blanks.
  EXPECT_EQ(mail::HeaderValue("a\r\nBcc: b\rc\nd"), "a  Bcc: b c d");
}

TEST(MailFormatTest, DatesCarryTheTrueOffset) {
  std::tm local{};
  local.tm_year = 2026 - 1900;
  // Months count from 0 and years from 1900, so 6 is July. The weekday is set by hand because
  // nothing here normalizes the struct.
  local.tm_mon = 6;
  local.tm_mday = 5;
  local.tm_wday = 0;
  local.tm_hour = 9;
  local.tm_min = 7;
  local.tm_sec = 3;
  const struct {
    long offset;
    const char* text;
  } cases[] = {{7200, "+0200"}, {0, "+0000"}, {-16200, "-0430"}, {19800, "+0530"}};
  for (const auto& c : cases) {
    // The offset is in seconds: -16200 is 4.5 hours west and prints as -0430, with the minutes
    // taken from the size of the offset and not from its negative remainder.
    local.tm_gmtoff = c.offset;
    EXPECT_EQ(mail::FormatDate(local), std::string("Sun, 05 Jul 2026 09:07:03 ") + c.text);
  }
}

// A Mail action run as the request engine runs it, against a server on loopback.
class MailRunTest : public testing::Test {
 protected:
  MailRunTest() {
    const char* zone = std::getenv("TZ");
    if (zone != nullptr) savedZone_ = zone;
    // Tells an unset TZ from an empty one, so that the destructor can restore either.
    hadZone_ = zone != nullptr;
    setenv("TZ", "UTC", 1);
    // The C library takes up a changed TZ through tzset, hence the call here and again after the
    // restore.
    tzset();
    action_.SetFrom("web@x.org");
    action_.SetTo("a@x.org");
    action_.SetSubject("Hello");
    action_.SetBody("Hi");
    request_.config["mailServer"] = "127.0.0.1";
  }
  ~MailRunTest() override {
    if (hadZone_) {
      setenv("TZ", savedZone_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

  // Builds and executes the action; the rows go into result_.
  Status Run(const std::string& port) {
    request_.config["mailPort"] = port;
    // Each Run opens a new source, which stays in source_ after the generator is gone, so a test
    // can still ask it for rows.
    source_ = OpenDataSource(action_, &request_);
    EXPECT_TRUE(AcceptsDataSource(action_, source_.get(), &request_));
    BindDataSource(action_, source_.get(), &request_);
    auto generator = CreateGenerator(action_, &request_, source_.get());
    generator->BuildQuery();
    generator->Describe(described_);
    // The status is kept and the fetch still runs, because the replies received before a refusal
    // are expected as rows even when Execute fails.
    const Status status = generator->Execute();
    result_.AttachTo(*source_);
    (void)generator->FetchInto(result_.Get());
    return status;
  }

  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    // Rows and columns count from 1; one reply line is one row with a single cell.
    for (uint32_t r = 1; r <= result_.Rows(); ++r) rows.push_back(result_.Cell(r, 1));
    return rows;
  }

  // The server speaks first, then answers HELO. These two replies are the first two rows of a run
  // that gets past them.
  static LoopbackPeer& Greet(LoopbackPeer& peer) {
    return peer.Send("220 ready\r\n").ReceiveLine().Send("250 hello\r\n");
  }

  test::RecordingRequest request_;
  TEmailSpecification action_;
  std::unique_ptr<TDataSource> source_;
  test::ResultVariable result_;
  CText described_;
  CFakeClock clock_{sys_days{2026y / March / 1} + 12h + 34min + 56s};

 private:
  std::string savedZone_;
  bool hadZone_ = false;
};

// Everything the client sent after its HELO line, which names this machine's address.
std::string AfterHelo(const std::string& received) {
  static const std::regex helo(R"(^HELO \d{1,3}\.\d{1,3}\.\d{1,3}\.\d{1,3}\r\n)");
  std::smatch match;
  // The returned text makes the caller's comparison fail and shows what arrived instead.
  if (!std::regex_search(received, match, helo)) return "no HELO in: " + received;
  return received.substr(static_cast<size_t>(match.length(0)));
}

TEST_F(MailRunTest, SendsTheExactDialogueWhateverTheServerAndTheTextsHold) {
  std::vector<std::string> to;
  for (int i = 1; i <= 12; ++i)
    to.push_back("user" + std::string(i < 10 ? "0" : "") + std::to_string(i) + "@example.com");
  std::string toText;
  for (const std::string& address : to) toText += (toText.empty() ? "" : ", ") + address;
  action_.SetTo(toText.c_str());
  // The CRLF in the subject must not start a header of its own: it becomes two blanks, and
  // "X-Evil: 1" stays in the Subject text.
  action_.SetSubject((std::string(63, 'x') + "Bcc: evil@x.org\r\nX-Evil: 1").c_str());
  action_.SetBody(("Hello\r\n.hidden\n" + std::string(100, 'a')).c_str());

  LoopbackPeer peer;
  // Replies of several lines carry "-" after the code until the last line, so the client has to
  // read on to "220 ready" before it sends HELO.
  peer.Send("220-mail.test ESMTP\r\n220-second line\r\n220 ready\r\n")
      .ReceiveLine()
      .Send("250-mail.test\r\n250 SIZE 1000\r\n")
      .ReceiveLine()
      .Send("250 sender ok\r\n");
  for (int i = 1; i <= 12; ++i) {
    // One refused recipient among twelve does not stop the message; the run still ends with Ok and
    // reports no error.
    peer.ReceiveLine().Send(i == 2 ? "550 no such user\r\n" : "250 ok\r\n");
  }
  peer.ReceiveLine()
      .Send("354 go ahead\r\n")
      .ReceiveUntil("\r\n.\r\n")
      .Send("250 queued\r\n")
      .ReceiveLine()
      .Send("221 bye\r\n");
  peer.Start();
  EXPECT_EQ(Run(peer.PortText()), Status::Ok);

  std::string expected = "MAIL FROM: web@x.org\r\n";
  // Addresses after the first keep the blank that followed their comma, so their lines have two
  // blanks after the colon.
  for (size_t i = 0; i < to.size(); ++i)
    expected += "RCPT TO: " + (i > 0 ? " " + to[i] : to[i]) + "\r\n";
  expected += "DATA\r\n";
  expected += "Subject: " + std::string(63, 'x') + "Bcc:\r\n evil@x.org  X-Evil: 1\r\n";
  expected += "Date: Sun, 01 Mar 2026 12:34:56 +0000\r\n";
  expected += "From: web@x.org\r\n";
  expected += "To: ";
  for (size_t i = 0; i < to.size(); ++i) {
    expected += to[i];
    // Three addresses go on a line: the first line is 4 + 3 * 18 + 2 * 2 + 1 = 63 characters, and
    // a fourth address would bring it to 83.
    if (i + 1 < to.size()) expected += (i % 3 == 2) ? ",\r\n " : ", ";
  }
  // An empty CC still gets its header line; the empty line after it ends the headers.
  expected += "\r\nCC: \r\n\r\n";
  expected += "Hello\r\n..hidden\r\n" + std::string(72, 'a') + "\r\n" + std::string(28, 'a');
  expected += "\r\n.\r\nQUIT\r\n";
  EXPECT_EQ(AfterHelo(peer.Received()), expected);

  const std::vector<std::string> rows = Rows();
  // 3 greeting lines, 2 for HELO, 1 for the sender, 12 for recipients, then DATA, message and QUIT
  // make 21. Row 7 is therefore the second recipient's answer.
  ASSERT_EQ(rows.size(), 21u);
  EXPECT_EQ(rows[0], "220-mail.test ESMTP");
  EXPECT_EQ(rows[2], "220 ready");
  EXPECT_EQ(rows[4], "250 SIZE 1000");
  EXPECT_EQ(rows[7], "550 no such user");
  EXPECT_EQ(rows[18], "354 go ahead");
  EXPECT_EQ(rows[20], "221 bye");
  EXPECT_TRUE(request_.reported.empty()) << request_.reported[0];
  // rfind with position 0 matches at the start only, so this compares a prefix.
  EXPECT_EQ(std::string(described_.GetString())
                .rfind("Server: 127.0.0.1 Port: " + peer.PortText() + " Message: [Subject: ", 0),
            0u);
}

TEST_F(MailRunTest, RefusalsAreErrorsAndKeepTheRepliesAsRows) {
  const struct {
    const char* name;
    std::vector<std::string> replies;  // after the greeting and HELO
    bool quit;                         // whether QUIT is the last command
  } cases[] = {
      {"sender refused", {"553 not you"}, false},
      {"every recipient refused", {"250 ok", "550 no", "221 bye"}, true},
      {"DATA answered without 354", {"250 ok", "250 ok", "250 ok"}, false},
      {"message refused", {"250 ok", "250 ok", "354 go", "554 spam"}, false},
      {"closed after the sender", {"250 ok", "close"}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    request_.reported.clear();
    LoopbackPeer peer;
    Greet(peer);
    for (const std::string& reply : c.replies) {
      if (reply == "close") {
        peer.Close();
      } else if (reply == "554 spam") {
        // The message spans many lines, so the peer must read up to the closing dot before it
        // refuses.
        peer.ReceiveUntil("\r\n.\r\n").Send(reply + "\r\n");
      } else {
        peer.ReceiveLine().Send(reply + "\r\n");
      }
    }
    peer.ReceiveToEnd();
    peer.Start();
    EXPECT_EQ(Run(peer.PortText()), Status::DataSourceError);
    const std::string sent = AfterHelo(peer.Received());
    EXPECT_EQ(sent.rfind("MAIL FROM: web@x.org\r\n", 0), 0u) << sent;
    // The message text goes out only after a 354, which one case gets.
    EXPECT_EQ(sent.find("Subject:") != std::string::npos, std::string(c.name) == "message refused");
    EXPECT_EQ(sent.size() >= 6 && sent.substr(sent.size() - 6) == "QUIT\r\n", c.quit) << sent;
    EXPECT_EQ(request_.reported, (std::vector<std::string>{"-324 ", "-101 "}));
    // Two rows come from Greet and one from each scripted reply; "close" sends none. The closed
    // case gives 2 + 2 - 1 = 3.
    EXPECT_EQ(Rows().size(), 2 + c.replies.size() - (c.replies.back() == "close" ? 1 : 0));
  }
}

TEST_F(MailRunTest, AServerThatDoesNotGreetIsAConnectFailure) {
  LoopbackPeer peer;
  peer.Send("554 no service\r\n").ReceiveToEnd();
  peer.Start();
  EXPECT_EQ(Run(peer.PortText()), Status::DataSourceError);
  // The client does not even send HELO after a refusing greeting, and the greeting is not kept as
  // a row.
  EXPECT_EQ(peer.Received(), "");
  EXPECT_EQ(request_.reported, (std::vector<std::string>{"-321 127.0.0.1", "-101 "}));
  EXPECT_EQ(source_->FetchRow(), Status::NoData);
  EXPECT_EQ(result_.Rows(), 0u);

  request_.reported.clear();
  EXPECT_EQ(Run(std::to_string(test::UnusedLoopbackPort())), Status::DataSourceError);
  EXPECT_EQ(request_.reported, (std::vector<std::string>{"-321 127.0.0.1", "-101 "}));
}

TEST_F(MailRunTest, AMessageThatCannotBeBuiltIsNeverSent) {
  const struct {
    const char* name;
    const char* setting;
    const char* value;
    const char* from;
    const char* to;
    const char* body;
    const char* error;
  } cases[] = {
      {"switched off", "mailSwitch", "off", "web@x.org", "a@x.org", "Hi",
       "-401 email action not available"},
      {"switched OFF", "mailSwitch", "OFF", "web@x.org", "a@x.org", "Hi",
       "-401 email action not available"},
      {"no sender", "mailDefaultFrom", "", "", "a@x.org", "Hi", "-322 "},
      {"no recipient", "mailSwitch", "on", "web@x.org", ",", "Hi", "-325 "},
      {"eight-bit body", "mailSwitch", "on", "web@x.org", "a@x.org", "caf\xE9", "-323 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    request_.reported.clear();
    // The configuration outlives a case, so the "off" of an earlier one has to go before the next
    // setting is written.
    request_.config.erase("mailSwitch");
    request_.config[c.setting] = c.value;
    action_.SetFrom(c.from);
    action_.SetTo(c.to);
    action_.SetBody(c.body);
    LoopbackPeer peer;
    peer.ReceiveToEnd();
    peer.SetTimeLimit(300ms);
    peer.Start();
    EXPECT_EQ(Run(peer.PortText()), Status::DataSourceError);
    // One error stands alone here, without the -101 that follows when a conversation fails.
    EXPECT_EQ(request_.reported, std::vector<std::string>{c.error});
    EXPECT_EQ(peer.Received(), "");
  }
  // Only "off" and "OFF" switch mail off.
  request_.reported.clear();
  request_.config["mailSwitch"] = "Off";
  // Sender and recipient still hold the usable values of the last case; its body does not.
  action_.SetBody("Hi");
  LoopbackPeer peer;
  Greet(peer)
      .ReceiveLine()
      .Send("250 ok\r\n")
      .ReceiveLine()
      .Send("250 ok\r\n")
      .ReceiveLine()
      .Send("354 go\r\n")
      .ReceiveUntil("\r\n.\r\n")
      .Send("250 ok\r\n")
      .ReceiveLine()
      .Send("221 bye\r\n");
  peer.Start();
  EXPECT_EQ(Run(peer.PortText()), Status::Ok);
}

TEST_F(MailRunTest, TextsAreEvaluatedOnceAndTheDefaultSenderServes) {
  // The argument's value is itself a tag. Evaluating the sender once gives that tag as plain text;
  // a second pass would turn it into "leaked".
  request_.args["from"] = "<@VAR secret>";
  request_.vars["secret"] = "leaked";
  action_.SetFrom("<@ARG from>\r\n");
  auto source = std::make_unique<TEmailDataSource>(&request_, "", "");
  TEmailQueryGenerator generator(&request_, &action_, source.get());
  generator.BuildQuery();
  EXPECT_EQ(std::string(generator.GetDelivery().from.GetString()), "<@VAR secret>\r\n");
  // In the header the CRLF has become two blanks, while the delivery's own sender above keeps it.
  EXPECT_NE(
      std::string(generator.GetDelivery().message.GetString()).find("From: <@VAR secret>  \r\n"),
      std::string::npos);

  action_.SetFrom("");
  // The configured default is evaluated too, so here the tag does yield "leaked".
  request_.config["mailDefaultFrom"] = "<@VAR secret>";
  generator.BuildQuery();
  EXPECT_EQ(std::string(generator.GetDelivery().from.GetString()), "leaked");
  // No mailPort is configured in this test, since Run sets it, and port 25 is used.
  EXPECT_EQ(std::string(generator.GetDelivery().port.GetString()), "25");
}

}  // namespace
}  // namespace velmo
