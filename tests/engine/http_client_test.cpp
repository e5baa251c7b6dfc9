/*
 * The HTTP client runs against peers on the loopback address, and the tests compare the request
 * bytes, the page and the error texts. A test scripts its peer, starts it, fetches, and then reads
 * from Received what the client sent. FetchFrom bundles these steps for tests that care only about
 * the page. The last tests drive HttpClient directly, where status codes and time limits can be
 * seen.
 */
#include "engine/http/http_client.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/loopback_peer.h"

namespace velmo {
namespace {

using namespace std::chrono_literals;
using test::LoopbackPeer;

// The end of a request: the blank line and the NUL that the text send adds.
const std::string kRequestEnd("\r\n\r\n\0", 5);

// Supplies the default agent and sender, and counts the calls around blocking work: 1 and 1 after
// a served request, 0 and 0 after a refused connection.
class FakeHost : public HttpFetchHost {
 public:
  void GetHttpClientIdentity(CText& userAgent, CText& from) override {
    userAgent = userAgent_.c_str();
    from = from_.c_str();
  }
  void BlockingCallBegins() override { ++begins_; }
  void BlockingCallEnds() override { ++ends_; }

  std::string userAgent_ = "Velmo Application Server/1.0 (Linux)";
  std::string from_;
  int begins_ = 0;
  int ends_ = 0;
};

// Takes the length along, so a NUL within the text does not cut it short.
std::string Str(const CText& text) { return std::string(text.GetString(), text.GetCharCount()); }

std::string UrlOf(const LoopbackPeer& peer, const std::string& path) {
  return "http://127.0.0.1:" + peer.PortText() + path;
}

// Fetches path from a peer that reads the request and answers reply whole.
std::string FetchFrom(const std::string& reply, const std::string& path = "/",
                      const std::string& base = "", FakeHost* host = nullptr) {
  LoopbackPeer peer;
  // The peer answers only after the whole request has come. The replies give no length, so the
  // close is what ends the body.
  peer.ReceiveUntil(kRequestEnd).Send(reply).Close();
  peer.Start();
  FakeHost own;
  CText page =
      FetchURL(host != nullptr ? *host : own, UrlOf(peer, path).c_str(), base.c_str(), "", "");
  (void)peer.Received();
  return Str(page);
}

TEST(HttpUrl, CutsAddressesIntoHostPortAndPath) {
  struct Case {
    const char* url;
    const char* host;
    const char* port;
    const char* path;
  };
  // The port defaults to 80 and the path to "/". In the last case the colon in the query must not
  // be taken for the one before a port.
  for (const Case& c : {
           Case{"http://example.com/x", "example.com", "80", "/x"},
           Case{"http://example.com:8080", "example.com", "8080", "/"},
           Case{"http://example.com", "example.com", "80", "/"},
           Case{"http://10.0.0.1:81/a/b?c=d:e", "10.0.0.1", "81", "/a/b?c=d:e"},
       }) {
    HttpUrl parts;
    ASSERT_EQ(ParseHttpUrl(c.url, parts), kHttpOk) << c.url;
    EXPECT_EQ(parts.host, c.host) << c.url;
    EXPECT_EQ(parts.port, c.port) << c.url;
    EXPECT_EQ(parts.path, c.path) << c.url;
  }
}

TEST(HttpUrl, RefusesOtherSchemesAndLineBreaks) {
  // The scheme is compared by case. Line breaks are refused in host and path alike, as they would
  // otherwise start header lines of their own in the request.
  for (const char* url :
       {"HTTP://example.com/", "https://example.com/", "example.com/", "",
        "http://example.com/\r\nHost: evil", "http://example.com/a\nb", "http://exa\rmple.com/"}) {
    HttpUrl parts;
    EXPECT_EQ(ParseHttpUrl(url, parts), kHttpFailed) << url;
  }
}

TEST(HttpFetch, SendsTheExactRequest) {
  struct Case {
    const char* userAgent;
    const char* from;
    const char* defaultAgent;
    const char* defaultFrom;
    std::string request;
  };
  // The caller's agent and sender win, an empty one falls back to the host's, and where both are
  // empty the header line is left out.
  for (const Case& c : {
           Case{"Agent/2", "me@example.com", "Default/1", "server@example.com",
                "GET /x/y?z=1 HTTP/1.0\r\nUser-Agent: Agent/2\r\nFrom: me@example.com\r\n"},
           Case{"", "", "Default/1", "server@example.com",
                "GET /x/y?z=1 HTTP/1.0\r\nUser-Agent: Default/1\r\nFrom: server@example.com\r\n"},
           Case{"", "", "Default/1", "", "GET /x/y?z=1 HTTP/1.0\r\nUser-Agent: Default/1\r\n"},
           Case{"", "", "", "", "GET /x/y?z=1 HTTP/1.0\r\n"},
       }) {
    LoopbackPeer peer;
    peer.ReceiveUntil(kRequestEnd).Send("HTTP/1.0 200 OK\r\n\r\nbody").Close();
    peer.Start();
    FakeHost host;
    host.userAgent_ = c.defaultAgent;
    host.from_ = c.defaultFrom;
    CText page = FetchURL(host, UrlOf(peer, "/x/y?z=1").c_str(), "", c.userAgent, c.from);
    // The header lines, the blank line and the NUL after it.
    EXPECT_EQ(peer.Received(), c.request + std::string("\r\n\0", 3));
    EXPECT_EQ(Str(page), "body");
    EXPECT_EQ(host.begins_, 1);
    EXPECT_EQ(host.ends_, 1);
  }
}

TEST(HttpFetch, ReturnsTheBodyOnlyWhateverTheStatus) {
  EXPECT_EQ(FetchFrom("HTTP/1.0 404 Not Found\r\nServer: x\r\n\r\n<p>gone</p>"), "<p>gone</p>");
  EXPECT_EQ(FetchFrom("HTTP/1.0 200 OK\r\nServer: x\r\n\r\n"), "");
}

TEST(HttpFetch, ReadsABodyLargerThanTheSocketBufferWhole) {
  std::string body;
  // Counting numbers make lost, repeated or swapped pieces visible. A NUL follows each multiple of
  // 7 (0, 7, 14), so the test also fails if the body is handled as a NUL-terminated string.
  for (int i = 0; body.size() < 3 * Socket::kBufferSize + 17; ++i)
    body += std::to_string(i) + (i % 7 == 0 ? std::string(1, '\0') : std::string(" "));
  EXPECT_EQ(FetchFrom("HTTP/1.0 200 OK\r\n\r\n" + body), body);
  // A body that fills the buffer exactly ends with the stream, not with the buffer.
  std::string exact(Socket::kMaxReceived, 'x');
  EXPECT_EQ(FetchFrom("HTTP/1.0 200 OK\r\n\r\n" + exact), exact);
}

TEST(HttpFetch, JoinsAReplyThatArrivesInPieces) {
  const std::string body = "<html>" + std::string(5000, 'b') + "</html>";
  // The header takes 25 bytes. Pieces of 1 and 3 split the blank line that ends it, while with 19
  // the second piece holds both that end and the first 13 bytes of the body. The small sizes go
  // without a pause, since 1 ms for each single byte would add about 5 seconds.
  for (size_t piece : {1, 3, 19}) {
    LoopbackPeer peer;
    peer.ReceiveUntil(kRequestEnd)
        .SendInPieces("HTTP/1.0 200 OK\r\nA: b\r\n\r\n" + body, piece, piece < 5 ? 0ms : 1ms)
        .Close();
    peer.Start();
    FakeHost host;
    EXPECT_EQ(Str(FetchURL(host, UrlOf(peer, "/").c_str(), "", "", "")), body) << piece;
  }
}

TEST(HttpFetch, InsertsTheBaseAddressAfterTheHead) {
  struct Case {
    const char* page;
    const char* base;
    const char* result;
  };
  // The tag counts only in all upper or all lower case, and an upper-case one wins over a
  // lower-case one before it. A base without a final slash gets one; an empty base inserts
  // nothing.
  for (const Case& c : {
           Case{"<HTML><HEAD><TITLE>t</TITLE>", "http://h/dir",
                "<HTML><HEAD>\n<BASE HREF=\"http://h/dir/\">\n<TITLE>t</TITLE>"},
           Case{"<html><head></head>", "http://h/dir/",
                "<html><head>\n<BASE HREF=\"http://h/dir/\">\n</head>"},
           Case{"<head><HEAD>", "b", "<head><HEAD>\n<BASE HREF=\"b/\">\n"},
           Case{"<Head>no match</Head>", "http://h/", "<Head>no match</Head>"},
           Case{"<HEAD>", "", "<HEAD>"},
       }) {
    EXPECT_EQ(FetchFrom(std::string("HTTP/1.0 200 OK\r\n\r\n") + c.page, "/", c.base), c.result)
        << c.page;
  }
}

TEST(HttpFetch, ReportsARefusedConnectionAsText) {
  FakeHost host;
  std::string url = "http://127.0.0.1:" + std::to_string(test::UnusedLoopbackPort()) + "/p";
  EXPECT_EQ(Str(FetchURL(host, url.c_str(), "http://b/", "", "")),
            url + ": unable to send data: Connection refused");
  // The connection fails before the host is told of any blocking call.
  EXPECT_EQ(host.begins_, 0);
  EXPECT_EQ(host.ends_, 0);
}

TEST(HttpFetch, ReportsAMalformedUrlWithoutConnecting) {
  FakeHost host;
  EXPECT_EQ(Str(FetchURL(host, "HTTP://127.0.0.1/", "", "", "")),
            "HTTP://127.0.0.1/: malformed URL");
  EXPECT_EQ(host.begins_, 0);
}

TEST(HttpFetch, AnEarlyCloseEndsTheBody) {
  // The close is the only end this body has, so a page cut off inside a tag comes back as it is,
  // without an error.
  EXPECT_EQ(FetchFrom("HTTP/1.0 200 OK\r\n\r\n<html><bo"), "<html><bo");
  // Closed inside the header, or before any reply: nothing is left for a body.
  EXPECT_EQ(FetchFrom("HTTP/1.0 200 OK\r\nServ"), "");
  EXPECT_EQ(FetchFrom(""), "");
}

TEST(HttpFetch, RefusesHeaderInjectionThroughAgentAndSender) {
  struct Case {
    const char* userAgent;
    const char* from;
    const char* defaultAgent;
  };
  // The break sits in the caller's agent, the caller's sender and the host's default agent in
  // turn; the last is used because the caller's is empty.
  for (const Case& c : {
           Case{"a\r\nHost: evil", "", "d"},
           Case{"", "me@x\nX-Forged: 1", "d"},
           Case{"", "", "Default\r\n\r\nGET /other HTTP/1.0"},
       }) {
    LoopbackPeer peer;
    // Nothing is expected to arrive, so the peer's wait is kept short.
    peer.SetTimeLimit(300ms);
    peer.ReceiveToEnd();
    peer.Start();
    FakeHost host;
    host.userAgent_ = c.defaultAgent;
    std::string url = UrlOf(peer, "/");
    EXPECT_EQ(Str(FetchURL(host, url.c_str(), "", c.userAgent, c.from)),
              url + ": unable to send data: Invalid argument");
    // Not even the request line has gone out: the values are checked ahead of any sending.
    EXPECT_EQ(peer.Received(), "");
  }
  FakeHost host;
  // A break in the address is caught earlier, by the parser, hence the other error text.
  EXPECT_EQ(Str(FetchURL(host, "http://127.0.0.1/\r\nX: y", "", "", "")),
            "http://127.0.0.1/\r\nX: y: malformed URL");
}

TEST(HttpClient, GivesUpOnAReplyThatOutlastsItsTimeLimit) {
  LoopbackPeer peer;
  // Every piece comes well within the socket's limit for one receive, the whole not within the
  // reply's.
  peer.ReceiveUntil(kRequestEnd)
      .SendInPieces("HTTP/1.0 200 OK\r\n\r\n" + std::string(400, 'x'), 10, 20ms)
      .Close();
  peer.Start();
  HttpClient client;
  // The reply has 419 bytes, which makes 42 pieces; at 20 ms apart they take over 800 ms, far more
  // than this limit.
  client.SetReplyTimeLimit(150ms);
  ASSERT_EQ(client.SendGet("127.0.0.1", peer.PortText().c_str(), "/", "", ""), kHttpOk);
  CText body = "untouched";
  EXPECT_EQ(client.ReceiveBody(body, 0), kHttpFailed);
  EXPECT_EQ(errno, ETIMEDOUT);
  // A failure leaves the caller's text alone instead of storing the part received so far.
  EXPECT_EQ(Str(body), "untouched");
}

TEST(HttpClient, WaitsForTheReplyToBeginWhenAsked) {
  LoopbackPeer peer;
  peer.ReceiveUntil(kRequestEnd).Pause(300ms).Send("H\r\n\r\nlate").Close();
  peer.Start();
  HttpClient client;
  ASSERT_EQ(client.SendGet("127.0.0.1", peer.PortText().c_str(), "/", "", ""), kHttpOk);
  CText body;
  // This wait runs out during the peer's pause of 300 ms. That is no failure: the same client can
  // be asked again, and the longer wait then gets the whole reply.
  EXPECT_EQ(client.ReceiveBody(body, 20000), kHttpNoData);
  EXPECT_EQ(client.ReceiveBody(body, 2000000), kHttpOk);
  EXPECT_EQ(Str(body), "late");
}

}  // namespace
}  // namespace velmo
