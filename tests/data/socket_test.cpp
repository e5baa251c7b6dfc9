/*
 * Tests the socket class against scripted peers on the loopback interface: exact sends, the
 * different reads, time limits, signals and failed connects. A peer's script is complete before
 * the Connect helper starts it and then runs beside the test, so its sends and pauses decide what
 * the socket meets and when. Text reads leave their data in the socket's own buffer and answer a
 * count, so a test looks at the buffer before it reads again. Fixed reads fill an array of the
 * caller instead.
 */
#include "data/net/socket.h"

#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/loopback_peer.h"

namespace velmo {
namespace {

using namespace std::chrono_literals;
using test::LoopbackPeer;

// Connects the socket to the peer, after starting the peer's script.
void Connect(Socket& socket, LoopbackPeer& peer) {
  // The assertions below leave only this helper when they fail, not the test that called it.
  peer.Start();
  ASSERT_EQ(socket.Connect(AF_INET, "127.0.0.1", peer.PortText().c_str()), 0);
  ASSERT_TRUE(socket.IsOpen());
}

// The count, not a terminator, sets the length, so NUL bytes are kept. It must not be negative:
// the cast would turn a failure code into a huge size.
std::string Stored(const Socket& socket, int count) {
  return std::string(socket.GetBuffer(), static_cast<size_t>(count));
}

// The count includes the descriptor that the listing itself opens. It is there in every call, so
// two counts can still be compared.
size_t OpenDescriptors() {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                                           std::filesystem::directory_iterator()));
}

TEST(SocketTest, SendsTextWithItsNulAndBytesExactly) {
  LoopbackPeer peer;
  peer.ReceiveToEnd();
  Socket socket;
  Connect(socket, peer);
  EXPECT_EQ(socket.SendText("abc"), 0);
  // A null text and a length of zero both succeed and send nothing.
  EXPECT_EQ(socket.SendText(nullptr), 0);
  EXPECT_EQ(socket.SendBytes("xyz", 0), 0);
  EXPECT_EQ(socket.SendBytes("HELO\r\n", 6), 0);
  EXPECT_EQ(socket.Close(), 0);
  // Closing a closed socket succeeds too.
  EXPECT_EQ(socket.Close(), 0);
  // SendText sends the terminating NUL as well: 4 bytes for "abc" and 6 for the second send make
  // 10. The length is given because the string would otherwise end at the NUL.
  EXPECT_EQ(peer.Received(), std::string("abc\0HELO\r\n", 10));
}

TEST(SocketTest, ReadsOneLineAtATimeOfSeveralSentAtOnce) {
  LoopbackPeer peer;
  peer.Send("220-first\r\n220 last\r\n\nnext\nrest");
  Socket socket;
  Connect(socket, peer);
  // All lines may arrive together, so what lies behind the line feed must be kept for the next
  // read, even when that is a fixed read as at the end.
  int count = socket.ReceiveUntil('\n');
  EXPECT_EQ(Stored(socket, count), "220-first\r\n");
  count = socket.ReceiveUntil('\n');
  EXPECT_EQ(Stored(socket, count), "220 last\r\n");
  // A line feed in the first byte does not end the line.
  count = socket.ReceiveUntil('\n');
  EXPECT_EQ(Stored(socket, count), "\nnext\n");
  unsigned char rest[4];
  ASSERT_EQ(socket.ReceiveBytes(rest, 4), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(rest), 4), "rest");
}

// A dialogue in the manner of a mail server, which sees exactly what the client sent.
TEST(SocketTest, HoldsADialogue) {
  LoopbackPeer peer;
  peer.Send("220-mail.example.com\r\n220 ready\r\n")
      .ReceiveLine()
      .Send("250 hello\r\n")
      .ReceiveUntil("\r\n.\r\n")
      .Send("250 queued\r\n")
      .ReceiveToEnd();
  Socket socket;
  Connect(socket, peer);
  std::vector<std::string> replies;
  auto reply = [&] {
    int count = socket.ReceiveUntil('\n');
    // A failed read is recorded as an empty reply, which the comparison at the end then shows.
    replies.push_back(Stored(socket, std::max(count, 0)));
  };
  reply();
  reply();
  ASSERT_EQ(socket.SendBytes("HELO 127.0.0.1\r\n", 16), 0);
  reply();
  // The doubled dot passes unchanged, since the socket knows nothing of mail. The peer waits for a
  // dot alone between two line ends, so "..line" does not end its read.
  const std::string body = "Subject: x\r\n\r\n..line\r\n.\r\n";
  ASSERT_EQ(socket.SendBytes(body.data(), static_cast<int>(body.size())), 0);
  reply();
  EXPECT_EQ(socket.Close(), 0);
  EXPECT_EQ(peer.Received(), "HELO 127.0.0.1\r\n" + body);
  EXPECT_TRUE(peer.Completed());
  EXPECT_EQ(replies, (std::vector<std::string>{"220-mail.example.com\r\n", "220 ready\r\n",
                                               "250 hello\r\n", "250 queued\r\n"}));
}

TEST(SocketTest, JoinsWhatArrivesInPieces) {
  LoopbackPeer peer;
  // The reply line "250 OK" is spread over both sends, so neither read may take a single arrival
  // for the whole.
  peer.SendInPieces("250 O", 2, 20ms).Pause(20ms).SendInPieces("K\r\nabcdefgh", 3, 20ms);
  Socket socket;
  Connect(socket, peer);
  int count = socket.ReceiveUntil('\n');
  EXPECT_EQ(Stored(socket, count), "250 OK\r\n");
  unsigned char bytes[8];
  ASSERT_EQ(socket.ReceiveBytes(bytes, 8), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 8), "abcdefgh");
  // A read of zero bytes succeeds at once, although nothing more is coming.
  EXPECT_EQ(socket.ReceiveBytes(bytes, 0), 0);
}

TEST(SocketTest, AnEarlyCloseFailsAFixedReadButEndsATextRead) {
  {
    LoopbackPeer peer;
    peer.Send("ab").Close();
    Socket socket;
    Connect(socket, peer);
    unsigned char bytes[4];
    // Only two of the four bytes come, so the read cannot be met: it fails and closes the socket.
    EXPECT_LT(socket.ReceiveBytes(bytes, 4), 0);
    EXPECT_FALSE(socket.IsOpen());
  }
  {
    LoopbackPeer peer;
    peer.Send("250 no line end").Close();
    Socket socket;
    Connect(socket, peer);
    // A text read hands over the 15 characters that came before the close. The 0 after that means
    // the end of the stream, not a failure.
    EXPECT_EQ(socket.ReceiveUntil('\n'), 15);
    EXPECT_EQ(socket.ReceiveUntil('\n'), 0);
  }
  {
    LoopbackPeer peer;
    peer.Close();
    Socket socket;
    Connect(socket, peer);
    EXPECT_EQ(socket.ReceiveIntoBuffer(Socket::kToEndOfHeader), 0);
    // Even when nothing arrived the buffer is terminated, so it reads as an empty string.
    EXPECT_STREQ(socket.GetBuffer(), "");
  }
}

TEST(SocketTest, TextReadsStopAtTheirLimitAndLeaveTheRest) {
  std::string line(Socket::kMaxReceived + 10, 'x');
  LoopbackPeer peer;
  peer.Send(line + "\n").Close();
  Socket socket;
  Connect(socket, peer);
  // The line is ten characters longer than the limit. The first read stops at the limit without a
  // line feed; the second gets the remaining ten and the line feed, 11 bytes, with the line feed
  // at index 10.
  EXPECT_EQ(socket.ReceiveUntil('\n'), Socket::kMaxReceived);
  EXPECT_EQ(socket.ReceiveUntil('\n'), 11);
  EXPECT_EQ(socket.GetBuffer()[10], '\n');
}

TEST(SocketTest, ReadsAnHttpHeaderThenTheBody) {
  // The blank line that ends a header may be written with CR LF, with LF alone, with CR alone, or
  // with a mixture.
  for (const char* header : {"HTTP/1.0 200 OK\r\nServer: x\r\n\r\n", "HTTP/1.0 200 OK\nA: b\n\n",
                             "HTTP/1.0 200 OK\r\r", "HTTP/1.0 200 OK\n\r\n"}) {
    SCOPED_TRACE(header);
    LoopbackPeer peer;
    peer.Send(std::string(header) + "body\r\n\r\nmore").Close();
    Socket socket;
    Connect(socket, peer);
    int count = socket.ReceiveIntoBuffer(Socket::kToEndOfHeader);
    EXPECT_EQ(count, static_cast<int>(std::strlen(header)));
    EXPECT_STREQ(socket.GetBuffer(), header);
    // The header read has to stop right behind the blank line, or body bytes would be missing
    // here. The blank line inside the body does not end this read: 4 + 4 + 4 bytes make 12.
    EXPECT_EQ(socket.ReceiveIntoBuffer(Socket::kToEndOfStream), 12);
    EXPECT_STREQ(socket.GetBuffer(), "body\r\n\r\nmore");
  }
}

TEST(SocketTest, ABodyIsCutAtTheBufferAndTerminated) {
  LoopbackPeer peer;
  peer.Send(std::string(70000, 'b')).Close();
  Socket socket;
  Connect(socket, peer);
  EXPECT_EQ(socket.ReceiveIntoBuffer(Socket::kToEndOfStream), Socket::kMaxReceived);
  // The length equals the limit, so the terminator stands behind the last received byte and the
  // buffer has room for one more than kMaxReceived.
  EXPECT_EQ(std::strlen(socket.GetBuffer()), static_cast<size_t>(Socket::kMaxReceived));
}

TEST(SocketTest, ALargeSendWaitsForASlowReader) {
  std::string data(4 << 20, '\0');
  // The first term repeats every 256 bytes; the second shifts the pattern every 251, so that a
  // lost or repeated block would show in the comparison.
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + i / 251);
  LoopbackPeer peer(4096);
  // Nothing is read for the first 100 ms, so the send has to go on after each part that the system
  // accepts.
  peer.Pause(100ms).Receive(data.size());
  Socket socket;
  Connect(socket, peer);
  EXPECT_EQ(socket.SendBytes(data.data(), static_cast<int>(data.size())), 0);
  EXPECT_EQ(peer.Received(), data);
}

TEST(SocketTest, ASilentPeerTimesOut) {
  LoopbackPeer peer(4096);
  peer.Pause(3s);
  Socket socket;
  // Set before connecting and still in force after each later reconnect in this test.
  socket.SetTimeLimit(150ms);
  Connect(socket, peer);

  EXPECT_FALSE(socket.WaitReadable(20000));
  // Even -1 does not wait for ever: with the limit of 150 ms set, it answers false. Running out of
  // time here leaves the connection open.
  EXPECT_FALSE(socket.WaitReadable(-1));
  EXPECT_TRUE(socket.IsOpen());

  // The buffer read keeps the connection; the others close it.
  errno = 0;
  // errno was cleared just before, so the ETIMEDOUT checked next does not stem from an earlier
  // call.
  EXPECT_EQ(socket.ReceiveIntoBuffer(Socket::kToEndOfStream), Socket::kFailed);
  EXPECT_EQ(errno, ETIMEDOUT);
  EXPECT_TRUE(socket.IsOpen());

  EXPECT_EQ(socket.ReceiveUntil('\n'), Socket::kFailed);
  EXPECT_EQ(errno, ETIMEDOUT);
  EXPECT_FALSE(socket.IsOpen());

  // The listener queues further connections that nobody serves.
  ASSERT_EQ(socket.Connect(AF_INET, "127.0.0.1", peer.PortText().c_str()), 0);
  unsigned char byte;
  EXPECT_EQ(socket.ReceiveBytes(&byte, 1), Socket::kFailed);
  EXPECT_EQ(errno, ETIMEDOUT);

  // The failed read closed the socket, so the send needs a new connection.
  ASSERT_EQ(socket.Connect(AF_INET, "127.0.0.1", peer.PortText().c_str()), 0);
  // With nobody reading, the system's buffers fill up long before 16 MiB, and the send then waits
  // until the limit ends it.
  std::string flood(16 << 20, 'f');
  EXPECT_EQ(socket.SendBytes(flood.data(), static_cast<int>(flood.size())), Socket::kFailed);
  EXPECT_EQ(errno, ETIMEDOUT);
  EXPECT_FALSE(socket.IsOpen());
}

TEST(SocketTest, ConnectFailuresLeaveNothingOpen) {
  size_t before = OpenDescriptors();
  Socket socket;
  std::string port = std::to_string(test::UnusedLoopbackPort());
  // A connect that the system refuses answers the errno value itself, while arguments that cannot
  // be used answer kNoSocket.
  int refused = socket.Connect(AF_INET, "127.0.0.1", port.c_str());
  EXPECT_EQ(refused, ECONNREFUSED);
  EXPECT_FALSE(socket.IsOpen());
  EXPECT_EQ(socket.GetDescriptor(), -1);
  // No leading number, no text at all, and two numbers outside the range of ports, 0 to 65535.
  for (const char* bad : {"x25", "", "-1", "70000"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(socket.Connect(AF_INET, "127.0.0.1", bad), Socket::kNoSocket);
  }
  EXPECT_EQ(socket.Connect(AF_INET, "127.0.0.1", nullptr), Socket::kNoSocket);
  // Connect takes numeric addresses only; a host name has to be resolved beforehand.
  EXPECT_EQ(socket.Connect(AF_INET, "localhost", "25"), Socket::kNoSocket);
  // An equal count shows that none of the failed attempts left a descriptor behind.
  EXPECT_EQ(OpenDescriptors(), before);
}

TEST(SocketTest, AConnectCutsTheConnectionBefore) {
  LoopbackPeer first;
  first.ReceiveToEnd();
  LoopbackPeer second;
  second.ReceiveToEnd();
  Socket socket;
  Connect(socket, first);
  // The socket is still open here; connecting again must close the old descriptor, not just forget
  // it.
  Connect(socket, second);
  // The first peer sees the end of its stream only when no descriptor of it is left open.
  first.Received();
  EXPECT_TRUE(first.ClientClosed());
  // The port's leading number is what counts.
  ASSERT_EQ(socket.Connect(AF_INET, "127.0.0.1", (" " + second.PortText() + "x").c_str()), 0);
}

// A handler that does nothing, installed without SA_RESTART, so that every signal interrupts the
// call that the test thread is waiting in.
void Ignore(int) {}

// Sends SIGUSR1 to the thread that created it, every 2 ms, until it is destroyed. It must
// therefore be created in the thread whose waits it is to interrupt, and not outlive that thread.
class Interrupter {
 public:
  Interrupter() : target_(pthread_self()) {
    struct sigaction action {};
    action.sa_handler = Ignore;
    sigaction(SIGUSR1, &action, &old_);
    // Started only once the handler is in place, because SIGUSR1 by default ends the process.
    thread_ = std::thread([this] {
      while (!stop_) {
        // Aimed at one thread: a signal to the whole process could be delivered to another thread
        // and interrupt nothing here.
        pthread_kill(target_, SIGUSR1);
        ++sent_;
        std::this_thread::sleep_for(2ms);
      }
    });
  }
  ~Interrupter() {
    stop_ = true;
    // The thread must have ended before the old handler returns, or a late signal would meet the
    // default action.
    thread_.join();
    sigaction(SIGUSR1, &old_, nullptr);
  }
  int Sent() const { return sent_; }

 private:
  pthread_t target_;
  struct sigaction old_ {};
  // Atomic, as is the counter, because both threads use them without a lock.
  std::atomic<bool> stop_{false};
  std::atomic<int> sent_{0};
  std::thread thread_;
};

TEST(SocketTest, SignalsInterruptNoWait) {
  std::string data(1 << 20, 'd');
  LoopbackPeer peer(4096);
  // Each pause makes the next call of the socket wait: first for the greeting, then for room to
  // send, then for the answer.
  peer.Pause(60ms)
      .SendInPieces("220 ready\r\n", 4, 30ms)
      .Pause(60ms)
      .Receive(data.size())
      .Pause(60ms)
      .Send("HTTP/1.0 200 OK\r\n\r\nbody")
      .Close();
  Socket socket;
  Connect(socket, peer);
  Interrupter interrupter;
  int count = socket.ReceiveUntil('\n');
  EXPECT_EQ(Stored(socket, count), "220 ready\r\n");
  EXPECT_EQ(socket.SendBytes(data.data(), static_cast<int>(data.size())), 0);
  EXPECT_TRUE(socket.WaitReadable(-1));
  // "HTTP/1.0 200 OK" has 15 characters and the two line ends 4, which makes 19.
  EXPECT_EQ(socket.ReceiveIntoBuffer(Socket::kToEndOfHeader), 19);
  EXPECT_EQ(socket.ReceiveIntoBuffer(Socket::kToEndOfStream), 4);
  // Without this check the test would also pass if hardly any signal had been sent.
  EXPECT_GT(interrupter.Sent(), 10);
  EXPECT_EQ(peer.Received(), data);

  // A time limit holds however often the wait is interrupted.
  LoopbackPeer silent;
  silent.Pause(2s);
  socket.SetTimeLimit(100ms);
  Connect(socket, silent);
  // About 50 signals fall within the 100 ms. If each one started the limit afresh, the read would
  // last until the peer's pause of 2 s is over and would not end in a timeout.
  EXPECT_EQ(socket.ReceiveUntil('\n'), Socket::kFailed);
  EXPECT_EQ(errno, ETIMEDOUT);
}

TEST(SocketTest, AdoptsADescriptorAndMakesPeers) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  Socket socket(pair[0], nullptr, 0);
  std::unique_ptr<Socket> peer = socket.CreatePeer(pair[1], "addr", 4);
  ASSERT_NE(peer, nullptr);
  // The new socket uses the given descriptor itself, not a duplicate.
  EXPECT_EQ(peer->GetDescriptor(), pair[1]);
  EXPECT_EQ(socket.SendText("hi"), 0);
  unsigned char bytes[3];
  // Three bytes for "hi", since SendText includes the NUL.
  ASSERT_EQ(peer->ReceiveBytes(bytes, 3), 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 3), std::string("hi\0", 3));
}

TEST(SocketTest, ResolvesHostNames) {
  char out[kHostAddressSize];
  std::strcpy(out, "untouched");
  const char* empty = "";
  // Pointers are compared here, not texts: an empty or null name comes back as it was given, and
  // the buffer is not written.
  EXPECT_EQ(ResolveHostAddress(empty, out), empty);
  EXPECT_STREQ(out, "untouched");
  EXPECT_EQ(ResolveHostAddress(nullptr, out), nullptr);

  const char* dotted = "10.1.2.3";
  // A dotted address is copied into the buffer, yet the answer is the caller's own pointer. A
  // resolved name answers the buffer instead, so a caller should use the returned pointer and keep
  // both alive.
  EXPECT_EQ(ResolveHostAddress(dotted, out), dotted);
  EXPECT_STREQ(out, "10.1.2.3");

  EXPECT_EQ(ResolveHostAddress("localhost", out), out);
  EXPECT_STREQ(out, "127.0.0.1");
  EXPECT_STREQ(ResolveHostName("localhost", out, 1), "127.0.0.1");

  // Not only digits and dots: looked up as a name, which no resolver knows.
  EXPECT_EQ(ResolveHostAddress("1.2.3.x", out), nullptr);
  std::string longDotted(300, '1');
  EXPECT_EQ(ResolveHostAddress(longDotted.c_str(), out), nullptr);
}

}  // namespace
}  // namespace velmo
