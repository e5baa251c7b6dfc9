/*
 * Fetches a page with one plain HTTP/1.0 GET: the URL is split into host, port and path, a socket
 * is connected and the request text sent, and the reply is read to the end of the stream. FetchURL
 * drives these steps in that order and turns a failure of any of them into text behind the URL.
 * Below it, a failed send or receive travels as a result code plus errno, so errno has to be read
 * before another call can change it. SendGet must succeed before ReceiveBody, since both work on
 * the client's one socket.
 */
#include "engine/http/http_client.h"

#include <cerrno>
#include <cstring>
#include <string_view>

namespace velmo {
namespace {

constexpr std::string_view kScheme = "http://";

bool HasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != text.npos; }

std::string ErrorText() { return std::strerror(errno); }

// The page with a BASE HREF element after its head tag; unchanged when it has none.
void InsertBaseHref(std::string& page, std::string_view baseHref) {
  size_t at = page.find("<HEAD>");
  if (at == page.npos) at = page.find("<head>");
  if (at == page.npos) return;
  std::string element = "\n<BASE HREF=\"";
  element += baseHref;
  if (baseHref.empty() || baseHref.back() != '/') element += '/';
  element += "\">\n";
  // Both spellings of the head tag are six characters long, so at + 6 is the place just behind it
  // whichever was found.
  page.insert(at + 6, element);
}

}  // namespace

int ParseHttpUrl(const char* url, HttpUrl& out) {
  std::string_view rest = url != nullptr ? url : "";
  if (!rest.starts_with(kScheme) || HasLineBreak(rest)) return kHttpFailed;
  rest.remove_prefix(kScheme.size());

  // After the scheme, "h:81/a" gives host h, port 81 and path /a. Without a slash, substr takes
  // the whole rest as the authority, so "h" alone gives port 80 and path "/".
  size_t slash = rest.find('/');
  std::string_view authority = rest.substr(0, slash);
  out.path = slash == rest.npos ? "/" : std::string(rest.substr(slash));
  size_t colon = authority.find(':');
  out.host = authority.substr(0, colon);
  out.port = colon == authority.npos ? "80" : std::string(authority.substr(colon + 1));
  return kHttpOk;
}

HttpClient::HttpClient() : replyTimeLimit_(socket_.GetTimeLimit()) {}

int HttpClient::SendGet(const char* host, const char* port, const char* path, const char* userAgent,
                        const char* from) {
  std::string_view agent = userAgent != nullptr ? userAgent : "";
  std::string_view sender = from != nullptr ? from : "";
  std::string_view target = path != nullptr ? path : "";
  if (HasLineBreak(agent) || HasLineBreak(sender) || HasLineBreak(target)) {
    errno = EINVAL;
    return kHttpFailed;
  }

  // An empty host would resolve to itself, the any-address.
  if (host == nullptr || *host == '\0') {
    errno = EDESTADDRREQ;
    return kHttpFailed;
  }
  char address[kHostAddressSize];
  if (ResolveHostAddress(host, address) == nullptr) {
    errno = EHOSTUNREACH;
    return kHttpFailed;
  }
  // Connect's result is used as an error number itself, except kNoSocket, which becomes EINVAL so
  // that ErrorText has something to print.
  if (int result = socket_.Connect(AF_INET, address, port); result != 0) {
    errno = result == Socket::kNoSocket ? EINVAL : result;
    return kHttpFailed;
  }

  std::string request = "GET ";
  request += target;
  request += " HTTP/1.0\r\n";
  if (!agent.empty()) request.append("User-Agent: ").append(agent).append("\r\n");
  if (!sender.empty()) request.append("From: ").append(sender).append("\r\n");
  request += "\r\n";
  return socket_.SendText(request.c_str()) == 0 ? kHttpOk : kHttpFailed;
}

int HttpClient::ReceiveBody(CText& out, int wait) {
  using Clock = std::chrono::steady_clock;
  if (wait > 0 && !socket_.WaitReadable(wait)) return kHttpNoData;

  // Each receive below is given only the time that is left of the reply's, so a server that
  // trickles its reply cannot hold the request beyond it.
  const Clock::time_point deadline = Clock::now() + replyTimeLimit_;
  auto receive = [&](int mode) {
    // Rounding up keeps a last fraction of time usable: 0.4 ms left becomes a limit of 1 ms, and 0
    // is reached only when the deadline has really passed.
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      errno = ETIMEDOUT;
      return static_cast<int>(Socket::kFailed);
    }
    socket_.SetTimeLimit(left);
    return socket_.ReceiveIntoBuffer(mode);
  };

  // The header is taken off the stream first, so the loop below collects nothing but body bytes.
  if (receive(Socket::kToEndOfHeader) < 0) return kHttpFailed;
  std::string body;
  for (;;) {
    int count = receive(Socket::kToEndOfStream);
    if (count < 0) return kHttpFailed;
    body.append(socket_.GetBuffer(), static_cast<size_t>(count));
    // A receive stops short of a full buffer only at the end of the stream.
    if (count < Socket::kMaxReceived) break;
  }
  out.AssignBytes(body.data(), static_cast<uint32_t>(body.size()));
  return kHttpOk;
}

CText FetchURL(HttpFetchHost& host, const CText& url, const CText& baseHref, const CText& userAgent,
               const CText& from) {
  // Starting from the URL lets each failure branch append just its reason; a successful fetch
  // replaces the whole text.
  std::string result(url.GetString(), url.GetCharCount());
  CText defaultAgent;
  CText defaultFrom;
  host.GetHttpClientIdentity(defaultAgent, defaultFrom);

  HttpUrl parts;
  if (ParseHttpUrl(url.GetString(), parts) != kHttpOk) {
    result += ": malformed URL";
  } else {
    const CText& agent = userAgent.IsEmpty() ? defaultAgent : userAgent;
    const CText& sender = from.IsEmpty() ? defaultFrom : from;
    HttpClient client;
    if (client.SendGet(parts.host.c_str(), parts.port.c_str(), parts.path.c_str(),
                       agent.GetString(), sender.GetString()) != kHttpOk) {
      result += ": unable to send data: " + ErrorText();
    } else {
      // Nothing between this call and BlockingCallEnds returns early, which keeps the host's two
      // calls paired when the receive fails.
      host.BlockingCallBegins();
      CText body;
      if (client.ReceiveBody(body, 0) == kHttpOk)
        result.assign(body.GetString(), body.GetCharCount());
      else
        result += ": unable to receive data: " + ErrorText();
      if (!baseHref.IsEmpty())
        InsertBaseHref(result, std::string_view(baseHref.GetString(), baseHref.GetCharCount()));
      host.BlockingCallEnds();
    }
  }

  CText text;
  text.AssignBytes(result.data(), static_cast<uint32_t>(result.size()));
  return text;
}

}  // namespace velmo
