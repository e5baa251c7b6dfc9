#pragma once

#include <chrono>
#include <string>

#include "core/text.h"
#include "data/net/socket.h"

namespace velmo {

// The parts of an "http://host[:port][/path]" address. The scheme is exactly "http://" in lower
// case; the host runs to the first ':' or '/', the port to the first '/'. A missing port is "80",
// a missing path "/".
struct HttpUrl {
  std::string host;
  std::string port;
  std::string path;
};

// The results of ParseHttpUrl and of the HttpClient operations.
inline constexpr int kHttpOk = 0;
inline constexpr int kHttpFailed = -1;
// ReceiveBody: nothing arrived within the wait asked for.
inline constexpr int kHttpNoData = -2;

// kHttpOk with url's parts in out, or kHttpFailed when url does not start with "http://" or holds
// a carriage return or a line feed, which would end the request line early.
[[nodiscard]] int ParseHttpUrl(const char* url, HttpUrl& out);

// One HTTP/1.0 GET over its own TCP connection, closed when the client is destroyed.
//
// The request is the request line, a User-Agent and a From line when their texts are not empty,
// and the blank line, followed by the NUL byte that the socket's text send adds. It carries no
// Host line. The reply's status is not looked at: the header is dropped and the body read to the
// end of the stream, however long, as long as the whole reply arrives within the time limit.
class HttpClient {
 public:
  HttpClient();

  // Connects to the host (dotted IPv4 as it stands, any other name looked up) on the port and
  // sends the request. kHttpOk, or kHttpFailed with errno telling why. A user agent or from text
  // holding a carriage return or a line feed is refused (EINVAL) before anything is sent, since it
  // would add header lines of its own.
  [[nodiscard]] int SendGet(const char* host, const char* port, const char* path,
                            const char* userAgent, const char* from);

  // With a wait above 0, first waits that many microseconds for the reply to begin (kHttpNoData
  // when it does not). Then drops the header and stores the body's bytes in out. kHttpOk, or
  // kHttpFailed with errno telling why (ETIMEDOUT when the reply outlasts the time limit); out is
  // left alone on failure.
  [[nodiscard]] int ReceiveBody(CText& out, int wait);

  // How long the whole reply may take, from the start of ReceiveBody; the socket's time limit
  // unless set.
  void SetReplyTimeLimit(std::chrono::milliseconds limit) { replyTimeLimit_ = limit; }

 private:
  SocClient socket_;
  std::chrono::milliseconds replyTimeLimit_;
};

// What a fetch needs of the request that makes it.
class HttpFetchHost {
 public:
  virtual ~HttpFetchHost() = default;
  // The texts sent when the caller gives none: the userAgent setting or the server's own
  // identity, and the mailDefaultFrom setting. Either may be empty.
  virtual void GetHttpClientIdentity(CText& userAgent, CText& from) = 0;
  // Around the wait for the reply, so that the host can account for the waiting request.
  virtual void BlockingCallBegins() = 0;
  virtual void BlockingCallEnds() = 0;
};

// Fetches url with one GET and answers the page's body. When baseHref is not empty, a BASE HREF
// element for it is inserted right after the page's first "<HEAD>" (else "<head>"), so that the
// page's relative links still work when it is embedded in another. Empty userAgent and from take
// the host's defaults. Failures are answered as text, never reported otherwise: the URL followed
// by ": malformed URL", ": unable to send data: " or ": unable to receive data: " and the system's
// text for the error.
CText FetchURL(HttpFetchHost& host, const CText& url, const CText& baseHref, const CText& userAgent,
               const CText& from);

}  // namespace velmo
