#include "data/net/socket.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <string>

namespace velmo {
namespace {

using std::chrono::milliseconds;

// How long one socket operation waits for its peer unless told otherwise: a silent peer must not
// hold a request for ever, and half a minute is long for any live server.
constexpr milliseconds kDefaultTimeLimit{30000};

// The port that the text begins with, as "%d" reads it; false when there is none or it is no port.
bool ReadPort(const char* text, int* port) {
  if (text == nullptr) return false;
  while (std::isspace(static_cast<unsigned char>(*text))) ++text;
  bool negative = *text == '-';
  if (*text == '+' || *text == '-') ++text;
  if (!std::isdigit(static_cast<unsigned char>(*text))) return false;
  long value = 0;
  while (std::isdigit(static_cast<unsigned char>(*text)) && value <= 65535)
    value = value * 10 + (*text++ - '0');
  if (negative || value > 65535) return false;
  *port = static_cast<int>(value);
  return true;
}

bool IsDottedAddress(const char* name) {
  return std::all_of(name, name + std::strlen(name),
                     [](char c) { return (c >= '0' && c <= '9') || c == '.'; });
}

// The blank-line detector that ends an HTTP header; state 4 means the blank line was seen.
int NextHeaderState(int state, char c) {
  static constexpr int kOnCr[] = {1, 4, 3, 4};
  static constexpr int kOnLf[] = {2, 2, 4, 4};
  if (c == '\r') return kOnCr[state];
  if (c == '\n') return kOnLf[state];
  return 0;
}

bool Retry(int error) { return error == EINTR || error == EAGAIN || error == EWOULDBLOCK; }

// The text reads look at no more than this at a time, so that reading line after line of a long
// reply does not copy all that follows each line.
constexpr int kPeek = 4096;

}  // namespace

Socket::Socket() : buffer_(kBufferSize, 0), timeLimit_(kDefaultTimeLimit) {}

Socket::Socket(int descriptor, const void* address, unsigned size) : Socket() {
  descriptor_ = descriptor;
  if (address != nullptr && size > 0) {
    addressSize_ = static_cast<socklen_t>(std::min<size_t>(size, sizeof address_));
    std::memcpy(&address_, address, addressSize_);
  }
}

Socket::~Socket() { (void)Close(); }

SocClient::~SocClient() = default;

std::unique_ptr<Socket> Socket::CreatePeer(int descriptor, const void* address, unsigned size) {
  return std::make_unique<Socket>(descriptor, address, size);
}

int Socket::Fail() {
  int error = errno;
  (void)Close();
  errno = error;
  return kFailed;
}

bool Socket::WaitFor(short events, Clock::time_point deadline) {
  if (descriptor_ < 0) {
    errno = EBADF;
    return false;
  }
  for (;;) {
    auto left = std::chrono::ceil<milliseconds>(deadline - Clock::now()).count();
    pollfd entry{descriptor_, events, 0};
    int ready = poll(&entry, 1, static_cast<int>(std::clamp<int64_t>(left, 0, INT_MAX)));
    if (ready > 0) {
      if ((entry.revents & POLLNVAL) != 0) {
        errno = EBADF;
        return false;
      }
      // An error or a hang-up counts as ready: the send or receive that follows reports it.
      return true;
    }
    if (ready == 0) {
      errno = ETIMEDOUT;
      return false;
    }
    if (errno != EINTR) return false;
  }
}

int Socket::Connect(int family, const char* address, const char* port) {
  // A connection still open would otherwise be lost with its descriptor.
  (void)Close();

  int number = 0;
  if (!ReadPort(port, &number)) return kNoSocket;
  addrinfo hints{};
  hints.ai_family = family;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV | (address == nullptr ? AI_PASSIVE : 0);
  addrinfo* found = nullptr;
  if (getaddrinfo(address, std::to_string(number).c_str(), &hints, &found) != 0 || found == nullptr)
    return kNoSocket;
  std::unique_ptr<addrinfo, void (*)(addrinfo*)> owner(found, freeaddrinfo);

  descriptor_ = socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (descriptor_ < 0) return kNoSocket;
  addressSize_ = static_cast<socklen_t>(std::min<size_t>(found->ai_addrlen, sizeof address_));
  std::memcpy(&address_, found->ai_addr, addressSize_);

  linger off{0, 0};
  int on = 1;
  (void)setsockopt(descriptor_, SOL_SOCKET, SO_LINGER, &off, sizeof off);
  (void)setsockopt(descriptor_, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on);
  (void)setsockopt(descriptor_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);

  if (connect(descriptor_, found->ai_addr, found->ai_addrlen) != 0) {
    int error = errno;
    if (error == EINPROGRESS || error == EINTR || error == EALREADY) {
      error = 0;
      if (!WaitFor(POLLOUT, Deadline())) {
        error = errno;
      } else {
        socklen_t size = sizeof error;
        if (getsockopt(descriptor_, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = errno;
      }
    }
    if (error != 0) {
      (void)Close();
      errno = error;
      return error;
    }
  }
  return 0;
}

int Socket::SendText(const char* text) {
  if (text == nullptr) return 0;
  size_t length = std::strlen(text) + 1;
  if (length > INT_MAX) return kFailed;
  return SendBytes(text, static_cast<int>(length));
}

int Socket::SendBytes(const char* bytes, int count) {
  Clock::time_point deadline = Deadline();
  if (count < 1) {
    if (IsOpen()) (void)WaitFor(POLLOUT, deadline);
    return 0;
  }
  if (bytes == nullptr) return kFailed;
  int sent = 0;
  while (sent < count) {
    if (!WaitFor(POLLOUT, deadline)) return Fail();
    ssize_t n = send(descriptor_, bytes + sent, static_cast<size_t>(count - sent),
                     MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      sent += static_cast<int>(n);
    } else if (n == 0 || !Retry(errno)) {
      if (n == 0) errno = EPIPE;
      return Fail();
    }
  }
  return 0;
}

int Socket::ReceiveBytes(unsigned char* bytes, int count) {
  if (count < 1) return 0;
  if (bytes == nullptr) return kFailed;
  Clock::time_point deadline = Deadline();
  int received = 0;
  while (received < count) {
    if (!WaitFor(POLLIN, deadline)) return Fail();
    ssize_t n =
        recv(descriptor_, bytes + received, static_cast<size_t>(count - received), MSG_DONTWAIT);
    if (n > 0) {
      received += static_cast<int>(n);
    } else if (n == 0 || !Retry(errno)) {
      if (n == 0) errno = ECONNRESET;
      return Fail();
    }
  }
  return 0;
}

// The text reads look at what has arrived without taking it, then take only the bytes up to their
// stop, so that whatever follows stays in the stream for the next read.
template <typename Stop>
int Socket::ReceiveInto(int stored, int limit, Clock::time_point deadline, bool closeOnFailure,
                        Stop stop) {
  auto failed = [&] { return closeOnFailure ? Fail() : kFailed; };
  while (stored < limit) {
    char* at = buffer_.data() + stored;
    if (!WaitFor(POLLIN, deadline)) return failed();
    ssize_t peeked = recv(descriptor_, at, static_cast<size_t>(std::min(limit - stored, kPeek)),
                          MSG_PEEK | MSG_DONTWAIT);
    if (peeked < 0) {
      if (Retry(errno)) continue;
      return failed();
    }
    if (peeked == 0) break;
    auto [take, done] = stop(stored, static_cast<int>(peeked));
    for (int taken = 0; taken < take;) {
      ssize_t n = recv(descriptor_, at + taken, static_cast<size_t>(take - taken), MSG_DONTWAIT);
      if (n > 0)
        taken += static_cast<int>(n);
      else if (n == 0 || !Retry(errno))
        return failed();
    }
    stored += take;
    if (done) break;
  }
  return stored;
}

int Socket::ReceiveUntil(int ch) {
  const char end = static_cast<char>(ch);
  return ReceiveInto(0, kMaxReceived, Deadline(), true, [&](int stored, int count) {
    for (int i = 0; i < count; ++i) {
      int at = stored + i;
      if (at > 0 && buffer_[at] == end) return std::pair{i + 1, true};
    }
    return std::pair{count, false};
  });
}

int Socket::ReceiveIntoBuffer(int mode) {
  int state = 0;
  int stored = ReceiveInto(0, kMaxReceived, Deadline(), false, [&](int stored, int count) {
    if (mode != kToEndOfHeader) return std::pair{count, false};
    for (int i = 0; i < count; ++i) {
      int at = stored + i;
      if (at == 0) continue;
      state = NextHeaderState(state, buffer_[at]);
      if (state == 4) return std::pair{i + 1, true};
    }
    return std::pair{count, false};
  });
  if (stored >= 0) buffer_[stored] = '\0';
  return stored;
}

bool Socket::WaitReadable(int timeout) {
  if (!IsOpen()) return false;
  Clock::time_point deadline =
      timeout < 0 ? Deadline() : Clock::now() + std::chrono::microseconds(timeout);
  return WaitFor(POLLIN, deadline);
}

int Socket::Close() {
  if (descriptor_ < 0) return 0;
  int result = close(descriptor_);
  descriptor_ = -1;
  // Linux frees the descriptor even when close is interrupted.
  return result == 0 || errno == EINTR ? 0 : kFailed;
}

const char* ResolveHostName(const char* name, char* out, int all) {
  if (name == nullptr) return nullptr;
  if (*name == '\0') return name;
  if (IsDottedAddress(name)) {
    size_t length = std::strlen(name);
    if (length >= static_cast<size_t>(kHostAddressSize)) return nullptr;
    std::memcpy(out, name, length + 1);
    return name;
  }

  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(name, nullptr, &hints, &found) != 0) return nullptr;
  std::unique_ptr<addrinfo, void (*)(addrinfo*)> owner(found, freeaddrinfo);

  std::string list;
  std::vector<std::string> seen;
  for (addrinfo* entry = found; entry != nullptr; entry = entry->ai_next) {
    if (entry->ai_family != AF_INET) continue;
    char text[INET_ADDRSTRLEN];
    const auto* ip = reinterpret_cast<const sockaddr_in*>(entry->ai_addr);
    if (inet_ntop(AF_INET, &ip->sin_addr, text, sizeof text) == nullptr) continue;
    if (std::find(seen.begin(), seen.end(), text) != seen.end()) continue;
    seen.emplace_back(text);
    if (list.empty()) {
      list = text;
      if (all == 0) break;
    } else if (list.size() + 1 + std::strlen(text) < static_cast<size_t>(kHostAddressSize)) {
      list += ':';
      list += text;
    } else {
      break;
    }
  }
  if (list.empty()) return nullptr;
  std::memcpy(out, list.c_str(), list.size() + 1);
  return out;
}

const char* ResolveHostAddress(const char* name, char* out) {
  return ResolveHostName(name, out, 0);
}

}  // namespace velmo
