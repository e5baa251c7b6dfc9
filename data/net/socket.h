#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include <sys/socket.h>

namespace velmo {

// The program's TCP client: one stream connection that sends text or raw bytes and receives a fixed
// number of bytes, a line up to a terminator, or everything up to the end of an HTTP header or the
// end of the stream into a 64 KB buffer of its own.
//
// Every operation blocks the calling thread, but none longer than the socket's time limit, counted
// from the start of the operation; signals that interrupt a wait are ridden out. One thread uses a
// socket at a time.
//
// Results are small integers: 0 for success, a byte count, or a negative value for a failure (see
// each operation). A failed or timed-out send or receive closes the connection, except in
// ReceiveIntoBuffer; the socket then needs a new Connect.
class Socket {
 public:
  static constexpr int kBufferSize = 65536;
  // The most bytes that ReceiveUntil and ReceiveIntoBuffer store.
  static constexpr int kMaxReceived = kBufferSize - 2;
  // The negative result of a failed send or receive; errno tells why.
  static constexpr int kFailed = -1;
  // Connect's result when no socket or address could be made of the arguments.
  static constexpr int kNoSocket = 1;
  // ReceiveIntoBuffer: to the end of the stream, or to the blank line that ends an HTTP header.
  static constexpr int kToEndOfStream = 1;
  static constexpr int kToEndOfHeader = 2;

  Socket();
  // Adopts an open descriptor and a copy of size bytes of its peer's address (none for null).
  Socket(int descriptor, const void* address, unsigned size);
  // Closes the connection.
  virtual ~Socket();
  Socket(const Socket&) = delete;
  Socket& operator=(const Socket&) = delete;

  // A new socket that owns an open descriptor and a copy of its address.
  virtual std::unique_ptr<Socket> CreatePeer(int descriptor, const void* address, unsigned size);

  // Connects to a numeric address of the family (AF_INET for dotted IPv4; null for the any-address)
  // on the port that the text begins with. 0 when connected; kNoSocket when the port, the address
  // or the socket cannot be made; otherwise the errno of the failed attempt (ETIMEDOUT when the
  // time ran out). A connection still open is closed first.
  [[nodiscard]] int Connect(int family, const char* address, const char* port);

  // Sends the text and its terminating NUL. 0 on success or for a null text; kFailed otherwise.
  [[nodiscard]] int SendText(const char* text);
  // Sends exactly count bytes, after waiting until the socket takes data. 0 on success or for
  // count < 1; kFailed when the time runs out or a send fails.
  [[nodiscard]] int SendBytes(const char* bytes, int count);
  // Receives exactly count bytes into bytes. 0 on success or at once for count < 1; kFailed when
  // the stream ends early, a receive fails or the time runs out.
  [[nodiscard]] int ReceiveBytes(unsigned char* bytes, int count);
  // Receives into the buffer up to and including the byte ch, which is not looked for in the first
  // byte; stops early at kMaxReceived bytes or the end of the stream. The count stored (0 when the
  // stream had ended), not terminated; kFailed on failure. Bytes after ch stay in the stream.
  [[nodiscard]] int ReceiveUntil(int ch);
  // Receives into the buffer to the end of the stream or, for kToEndOfHeader, to the blank line
  // after an HTTP header (CR, LF or CR LF line ends); at most kMaxReceived bytes, then a NUL. The
  // count stored, or kFailed (the buffer then unterminated and the connection left open).
  [[nodiscard]] int ReceiveIntoBuffer(int mode);
  // True when data or the end of the stream is waiting within timeout microseconds; -1 waits for
  // at most the time limit.
  [[nodiscard]] bool WaitReadable(int timeout);
  // 0 when nothing was open or the close succeeded, else kFailed. Never fails twice.
  [[nodiscard]] int Close();

  // What the last ReceiveUntil or ReceiveIntoBuffer stored.
  const char* GetBuffer() const { return buffer_.data(); }
  bool IsOpen() const { return descriptor_ >= 0; }
  int GetDescriptor() const { return descriptor_; }

  std::chrono::milliseconds GetTimeLimit() const { return timeLimit_; }
  void SetTimeLimit(std::chrono::milliseconds limit) { timeLimit_ = limit; }

 private:
  using Clock = std::chrono::steady_clock;

  // Waits for the events until the deadline: true when ready, false with errno set otherwise.
  bool WaitFor(short events, Clock::time_point deadline);
  Clock::time_point Deadline() const { return Clock::now() + timeLimit_; }
  // Peeks at what waits in the stream, then takes as much of it as the stop function accepts
  // (it answers how many of the peeked bytes to take and whether that ends the read).
  template <typename Stop>
  int ReceiveInto(int stored, int limit, Clock::time_point deadline, bool closeOnFailure,
                  Stop stop);
  int Fail();

  std::vector<char> buffer_;
  int descriptor_ = -1;
  sockaddr_storage address_{};
  socklen_t addressSize_ = 0;
  std::chrono::milliseconds timeLimit_;
};

// The client form that the data sources carry as a base and the HTTP client owns.
class SocClient : public Socket {
 public:
  SocClient() = default;
  ~SocClient() override;
};

// The size of the out buffers below: 255 characters and a NUL.
constexpr int kHostAddressSize = 256;

// The address to connect to for a host name: the name itself when it is empty or made only of
// digits and dots (copied into out unless empty), else the first IPv4 address of the host, written
// into out. Null for a null name, a name that does not resolve, or one that out cannot hold.
const char* ResolveHostAddress(const char* name, char* out);

// The same; with all set, every IPv4 address of the host, joined by ':' as far as out holds them.
const char* ResolveHostName(const char* name, char* out, int all);

}  // namespace velmo
