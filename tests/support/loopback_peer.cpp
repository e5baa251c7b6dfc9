/*
 * Plays the server's side of one TCP conversation from a list of steps. The chained calls only
 * append closures to steps_; Start runs Play on a second thread, which accepts a client and calls
 * them in order until one returns false. Waits are cut into short slices that check stop_ and,
 * when reading, the step's deadline. The received bytes are shared under mutex_, while the result
 * flags are plain fields, to be read once Received has joined the thread.
 */
#include "tests/support/loopback_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>
#include <string_view>

namespace velmo::test {
namespace {

using namespace std::chrono_literals;

// The longest single poll or sleep, and so roughly how late a waiting step notices stop_.
constexpr auto kSlice = 20ms;
// The most one read takes from the connection.
constexpr size_t kReadPiece = 65536;

// A socket bound to a free loopback port, and that port.
int BindLoopback(uint16_t* port) {
  int descriptor = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (descriptor < 0) throw std::runtime_error("socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  // The port is still 0 here, which lets the kernel choose a free one; getsockname then reads back
  // its choice.
  if (bind(descriptor, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    close(descriptor);
    throw std::runtime_error("bind");
  }
  *port = ntohs(address.sin_port);
  return descriptor;
}

}  // namespace

LoopbackPeer::LoopbackPeer(int receiveBuffer) {
  listener_ = BindLoopback(&port_);
  // Set on the listener before listen, because an accepted connection inherits the size from it.
  if (receiveBuffer > 0)
    setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
  if (listen(listener_, 4) != 0) throw std::runtime_error("listen");
}

LoopbackPeer::~LoopbackPeer() {
  // The thread must have ended before the descriptors it uses are closed.
  stop_ = true;
  if (thread_.joinable()) thread_.join();
  if (connection_ >= 0) close(connection_);
  close(listener_);
}

LoopbackPeer& LoopbackPeer::Send(std::string bytes) {
  steps_.emplace_back([this, bytes = std::move(bytes)] { return Write(bytes); });
  return *this;
}

LoopbackPeer& LoopbackPeer::SendInPieces(const std::string& bytes, size_t piece,
                                         std::chrono::milliseconds gap) {
  // Ten bytes in pieces of 4 become sends of 4, 4 and 2 with two pauses between them. The piece
  // must be above 0, or the loop would not advance.
  for (size_t at = 0; at < bytes.size(); at += piece) {
    if (at > 0) Pause(gap);
    Send(bytes.substr(at, piece));
  }
  return *this;
}

LoopbackPeer& LoopbackPeer::Receive(size_t count) {
  steps_.emplace_back([this, count] {
    size_t target = 0;
    {
      std::lock_guard lock(mutex_);
      // Counts on from what earlier steps recorded: with 10 bytes there and a count of 5, the
      // target is 15.
      target = received_.size() + count;
    }
    for (;;) {
      size_t have = 0;
      {
        std::lock_guard lock(mutex_);
        have = received_.size();
      }
      if (have >= target) return true;
      // Asks for no more than is missing, leaving later bytes to the next step. After a client's
      // close the script goes on; a timeout or failure ends it.
      if (!ReadSome(target - have)) return clientClosed_;
    }
  });
  return *this;
}

LoopbackPeer& LoopbackPeer::ReceiveUntil(std::string terminator) {
  steps_.emplace_back([this, terminator = std::move(terminator)] {
    size_t start = 0;
    {
      std::lock_guard lock(mutex_);
      start = received_.size();
    }
    for (;;) {
      // One byte at a time, so that nothing after the terminator is taken.
      if (!ReadSome(1)) return clientClosed_;
      std::lock_guard lock(mutex_);
      // Leaves out the bytes of earlier steps, so a terminator begun there does not match.
      std::string_view step = std::string_view(received_).substr(start);
      if (step.size() >= terminator.size() &&
          step.substr(step.size() - terminator.size()) == terminator)
        return true;
    }
  });
  return *this;
}

LoopbackPeer& LoopbackPeer::ReceiveToEnd() {
  steps_.emplace_back([this] {
    while (ReadSome(65536)) {
    }
    return clientClosed_;
  });
  return *this;
}

LoopbackPeer& LoopbackPeer::Pause(std::chrono::milliseconds time) {
  steps_.emplace_back([this, time] { return Sleep(time); });
  return *this;
}

LoopbackPeer& LoopbackPeer::Close() {
  steps_.emplace_back([this] {
    close(connection_);
    connection_ = -1;
    // Set here because the false below makes Play return before its own assignment.
    completed_ = true;
    return false;
  });
  return *this;
}

// The steps and the time limit must be complete by now, as the thread reads them without a lock.
void LoopbackPeer::Start() {
  thread_ = std::thread([this] { Play(); });
}

std::string LoopbackPeer::Received() {
  if (thread_.joinable()) thread_.join();
  std::lock_guard lock(mutex_);
  return received_;
}

void LoopbackPeer::Play() {
  stepDeadline_ = std::chrono::steady_clock::now() + timeLimit_;
  for (;;) {
    if (stop_ || std::chrono::steady_clock::now() > stepDeadline_) return;
    pollfd entry{listener_, POLLIN, 0};
    if (poll(&entry, 1, static_cast<int>(kSlice.count())) > 0) break;
  }
  connection_ = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  if (connection_ < 0) return;
  for (const Step& step : steps_) {
    // Renewed for each step, not for each read: all reads of one Receive share a single limit.
    stepDeadline_ = std::chrono::steady_clock::now() + timeLimit_;
    if (!step()) return;
  }
  completed_ = true;
}

bool LoopbackPeer::WaitReadable() {
  while (!stop_ && std::chrono::steady_clock::now() < stepDeadline_) {
    pollfd entry{connection_, POLLIN, 0};
    int ready = poll(&entry, 1, static_cast<int>(kSlice.count()));
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) return false;
  }
  return false;
}

bool LoopbackPeer::ReadSome(size_t most) {
  if (connection_ < 0 || !WaitReadable()) return false;
  // A read takes what the socket holds; a buffer of the whole remaining count would be filled
  // afresh for every few kilobytes and make a large receive outlast its time limit.
  most = std::min(most, kReadPiece);
  std::string piece(most, '\0');
  ssize_t n = recv(connection_, piece.data(), most, 0);
  if (n <= 0) {
    // Zero means an orderly close by the client; an error such as a reset does not count as one.
    clientClosed_ = n == 0;
    return false;
  }
  std::lock_guard lock(mutex_);
  received_.append(piece, 0, static_cast<size_t>(n));
  return true;
}

bool LoopbackPeer::Write(const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    if (stop_ || connection_ < 0) return false;
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
    // would end the test program.
    ssize_t n = send(connection_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// A pause of 50 ms sleeps about 20, 20 and 10.
bool LoopbackPeer::Sleep(std::chrono::milliseconds time) {
  auto until = std::chrono::steady_clock::now() + time;
  for (auto now = std::chrono::steady_clock::now(); !stop_ && now < until;
       now = std::chrono::steady_clock::now())
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(kSlice, until - now));
  return !stop_;
}

// The socket is bound but never put to listen, then closed at once.
uint16_t UnusedLoopbackPort() {
  uint16_t port = 0;
  close(BindLoopback(&port));
  return port;
}

}  // namespace velmo::test
