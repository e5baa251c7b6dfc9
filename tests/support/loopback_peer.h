#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velmo::test {

// A scripted TCP server on the loopback interface. It listens on a free port from construction,
// and Start accepts one connection and plays the script on a thread of its own: fixed replies
// (whole, or in pieces with pauses between them), reads of a count, a line or everything, pauses
// and an early close. Every byte it receives is recorded exactly.
//
// No step waits longer than the peer's time limit, so a test that goes wrong ends instead of
// hanging; the destructor stops the script at once.
//
//   LoopbackPeer peer;
//   peer.Send("220-first\r\n220 last\r\n").ReceiveLine().Send("250 ok\r\n").Close();
//   peer.Start();
//   ... connect to 127.0.0.1 on peer.PortText() ...
//   EXPECT_EQ(peer.Received(), "HELO x\r\n");
class LoopbackPeer {
 public:
  // receiveBuffer, when above 0, shrinks the kernel's receive buffer of the connection, so that a
  // large send by the client must wait for the script's reads.
  explicit LoopbackPeer(int receiveBuffer = 0);
  ~LoopbackPeer();
  LoopbackPeer(const LoopbackPeer&) = delete;
  LoopbackPeer& operator=(const LoopbackPeer&) = delete;

  uint16_t Port() const { return port_; }
  std::string PortText() const { return std::to_string(port_); }

  // The steps, played in the order given.
  LoopbackPeer& Send(std::string bytes);
  // The bytes in pieces of the size, with a pause after each piece but the last.
  LoopbackPeer& SendInPieces(const std::string& bytes, size_t piece, std::chrono::milliseconds gap);
  // Reads until count more bytes have arrived or the client has closed.
  LoopbackPeer& Receive(size_t count);
  // Reads until what this step received ends with the terminator, or the client closes.
  LoopbackPeer& ReceiveUntil(std::string terminator);
  // Reads until a line feed or the client's close.
  LoopbackPeer& ReceiveLine() { return ReceiveUntil("\n"); }
  // Reads until the client closes.
  LoopbackPeer& ReceiveToEnd();
  LoopbackPeer& Pause(std::chrono::milliseconds time);
  // Closes the connection early; the steps after it are not played, and the script counts as
  // completed.
  LoopbackPeer& Close();

  // Accepts the connection and plays the script.
  void Start();
  // Waits for the script to end and answers every byte received from the client.
  std::string Received();
  // After Received: whether every step was played, and whether the client closed first.
  bool Completed() const { return completed_; }
  bool ClientClosed() const { return clientClosed_; }

  // How long each step may wait for the client; 5 s unless set before Start.
  void SetTimeLimit(std::chrono::milliseconds limit) { timeLimit_ = limit; }

 private:
  using Step = std::function<bool()>;

  void Play();
  bool WaitReadable();
  // One read into the record; false at the client's close or a failure.
  bool ReadSome(size_t most);
  bool Write(const std::string& bytes);
  bool Sleep(std::chrono::milliseconds time);

  int listener_ = -1;
  int connection_ = -1;
  uint16_t port_ = 0;
  std::vector<Step> steps_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::chrono::milliseconds timeLimit_{5000};
  std::chrono::steady_clock::time_point stepDeadline_;
  std::mutex mutex_;
  std::string received_;
  bool completed_ = false;
  bool clientClosed_ = false;
};

// A loopback port on which nothing listens: connections to it are refused.
uint16_t UnusedLoopbackPort();

}  // namespace velmo::test
