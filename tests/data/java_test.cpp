#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "data/action_runtime.h"
#include "data/drivers/java_data_source.h"
#include "data/drivers/java_query_generator.h"
#include "model/actions/external_actions.h"
#include "tests/data/mail_fixture.h"
#include "tests/support/loopback_peer.h"

namespace velmo {
namespace {

using namespace std::chrono_literals;
using test::LoopbackPeer;

std::string Int(uint32_t value) {
  return {static_cast<char>(value & 0xff), static_cast<char>((value >> 8) & 0xff),
          static_cast<char>((value >> 16) & 0xff), static_cast<char>(value >> 24)};
}
std::string Str(const std::string& text) { return Int(static_cast<uint32_t>(text.size())) + text; }
const std::string kMagic = Int(258);
const std::string kAck = kMagic + "\x64";
// What the client sends for the class "com.example.Report" without arguments.
const size_t kPlainRequestSize = 4 + 1 + 4 + 2 + 4 + 18 + 1;

// A Java action run as the request engine runs it.
class JavaRunTest : public testing::Test {
 protected:
  JavaRunTest() {
    action_.SetClassName("<@ARG class>");
    action_.SetHost("127.0.0.1");
    request_.args["class"] = "com.example.Report";
  }

  Status Run(const std::string& port) {
    action_.SetPort(port.c_str());
    source_ = OpenDataSource(action_, &request_);
    EXPECT_TRUE(AcceptsDataSource(action_, source_.get(), &request_));
    BindDataSource(action_, source_.get(), &request_);
    auto generator = CreateGenerator(action_, &request_, source_.get());
    generator->BuildQuery();
    const Status status = generator->Execute();
    result_.AttachTo(*source_);
    (void)generator->FetchInto(result_.Get());
    return status;
  }

  Socket& Connection() { return static_cast<TJavaDataSource&>(*source_).GetSocket(); }

  test::RecordingRequest request_;
  TJavaQuerySpecification action_;
  std::unique_ptr<TDataSource> source_;
  test::ResultVariable result_;
};

TEST_F(JavaRunTest, SendsTheRequestAndFetchesEveryValue) {
  action_.SetKind("bean"_cc);
  action_.SetArguments({CText("<@ARG a>"), CText()});
  request_.args["a"] = "<@VAR x>";
  const std::string request = kMagic + "\x01" + kMagic + "\x02\x0a" + Str("com.example.Report") +
                              "\x02" + Str("<@VAR x>") + Str("");
  LoopbackPeer peer;
  peer.Receive(request.size())
      .Send(kAck + Int(2) + Int(3) + Str("a") + Str("b") + Str("") + Str("d") + Str("e") + Str("f"))
      .ReceiveToEnd();
  peer.Start();
  EXPECT_EQ(Run(peer.PortText()), Status::Ok);
  EXPECT_EQ(peer.Received(), request);
  ASSERT_EQ(result_.Rows(), 2u);
  EXPECT_EQ(result_.Row(1), "a|b|");
  EXPECT_EQ(result_.Row(2), "d|e|f");
  EXPECT_TRUE(request_.reported.empty());
  EXPECT_FALSE(Connection().IsOpen());
}

TEST_F(JavaRunTest, AValueLongerThanTheBufferIsCutAndTheNextStaysInStep) {
  const std::string big(40000, 'v');
  LoopbackPeer peer;
  peer.Receive(kPlainRequestSize)
      .Send(kAck + Int(1) + Int(2) + Str(big) + Str("next"))
      .ReceiveToEnd();
  peer.Start();
  EXPECT_EQ(Run(peer.PortText()), Status::Ok);
  ASSERT_EQ(result_.Rows(), 1u);
  EXPECT_EQ(result_.Cell(1, 1), big.substr(0, source_->GetBufferSize() - 1));
  EXPECT_EQ(result_.Cell(1, 2), "next");
}

TEST_F(JavaRunTest, ARefusedOrBrokenReplyIsReportedOnce) {
  const struct {
    const char* name;
    std::string reply;
    std::string error;
  } cases[] = {
      {"refused", kMagic + "\x07" + Str("no such class"),
       "0 A Java server error has occurred.|no such class"},
      {"refused at length", kMagic + "\x07" + Str(std::string(600, 'm')),
       "0 A Java server error has occurred.|" + std::string(254, 'm')},
      {"bad magic", Int(259) + "\x64",
       "0 Error communicating with Java server.|Invalid magic number."},
      {"closed after the magic", kMagic,
       "0 Error communicating with Java server.|Unable to receive ACK/NACK."},
      {"closed after the row count", kAck + Int(1),
       "0 Error communicating with Java server.|Unable to receive number of column."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    request_.reported.clear();
    LoopbackPeer peer;
    peer.Receive(kPlainRequestSize).Send(c.reply).Close();
    peer.Start();
    EXPECT_EQ(Run(peer.PortText()), Status::DataSourceError);
    EXPECT_EQ(request_.reported, (std::vector<std::string>{c.error, "-101 "}));
    EXPECT_EQ(result_.Rows(), 0u);
    TErrorRecord record;
    EXPECT_EQ(source_->GetNextError(record), Status::DataSourceError);
  }
}

TEST_F(JavaRunTest, AServerThatClosesInARowCutsTheResult) {
  LoopbackPeer peer;
  peer.Receive(kPlainRequestSize)
      .Send(kAck + Int(2) + Int(2) + Str("a") + Str("b") + Str("c"))
      .Close();
  peer.Start();
  EXPECT_EQ(Run(peer.PortText()), Status::Ok);
  EXPECT_EQ(result_.Row(1), "a|b");
  ASSERT_FALSE(request_.reported.empty());
  EXPECT_EQ(request_.reported[0],
            "0 Error communicating with Java server.|Unable to receive length of column data.");
  EXPECT_FALSE(Connection().IsOpen());
}

TEST_F(JavaRunTest, CallsThatCannotBeSentNeverReachTheServer) {
  const std::string port = std::to_string(test::UnusedLoopbackPort());
  action_.SetArguments(std::vector<CText>(256, CText("x")));
  EXPECT_EQ(Run(port), Status::DataSourceError);
  EXPECT_EQ(
      request_.reported,
      (std::vector<std::string>{
          "0 Error communicating with Java server.|Unable to send argument number.", "-101 "}));

  // A name longer than the protocol's 65535 bytes goes no further than the first message number.
  request_.reported.clear();
  action_.SetArguments({});
  action_.SetClassName(std::string(65536, 'n').c_str());
  LoopbackPeer peer;
  peer.ReceiveToEnd();
  peer.Start();
  EXPECT_EQ(Run(peer.PortText()), Status::DataSourceError);
  EXPECT_EQ(peer.Received(), kMagic + "\x01" + kMagic + "\x02\x0b");
  EXPECT_EQ(request_.reported[0],
            "0 Error communicating with Java server.|Unable to send Java action request.");

  for (const char* name : {"javaSwitch", "externalSwitch"}) {
    request_.reported.clear();
    request_.config = {{name, "off"}};
    EXPECT_EQ(Run(port), Status::DataSourceError);
    EXPECT_EQ(request_.reported, std::vector<std::string>{"-401 Java action not available"});
  }
  request_.reported.clear();
  request_.config = {{"javaSwitch", "Off"}};
  action_.SetHost("");
  EXPECT_EQ(Run(port), Status::DataSourceError);
  EXPECT_EQ(request_.reported,
            (std::vector<std::string>{"0 Could not connect to Java server.|", "-101 "}));
}

}  // namespace
}  // namespace velmo
