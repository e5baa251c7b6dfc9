/*
 * Sends one mail action through the runtime to a real SMTP server on the loopback interface, then
 * reads back the message that the server stored. The server object starts aiosmtpd with a
 * temporary folder for its mailbox; its destructor stops the process and removes the folder. The
 * test has to wait until the port answers before it executes the action. What it compares is both
 * the message's own headers and the envelope that the server noted beside them.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "data/action_runtime.h"
#include "data/net/socket.h"
#include "model/actions/mail_action.h"
#include "tests/data/mail_fixture.h"
#include "tests/support/loopback_peer.h"

// POSIX leaves this declaration to the program. It must stand outside the namespace, or it would
// name another variable.
extern char** environ;

namespace velmo {
namespace {

using namespace std::chrono_literals;

// The SMTP server of python3-aiosmtpd on a free loopback port, storing each message it takes in
// a maildir of its own (its envelope in X-MailFrom and X-RcptTo headers).
class SmtpServer {
 public:
  SmtpServer() {
    port_ = std::to_string(test::UnusedLoopbackPort());
    // mkdtemp writes the chosen name over the X's, so it needs a string it may change.
    std::string pattern = (std::filesystem::temp_directory_path() / "velmo-smtp-XXXXXX").string();
    folder_ = mkdtemp(pattern.data());
    // This string and the next are named variables so that the pointers in argv stay valid through
    // the spawn.
    const std::string listen = "127.0.0.1:" + port_;
    const std::string mailbox = (folder_ / "mail").string();
    // The option -n keeps aiosmtpd from switching to another user, which would need root. The
    // argument after the handler class goes to that handler.
    const char* argv[] = {"aiosmtpd",      "-n",   "-l",
                          listen.c_str(),  "-c",   "aiosmtpd.handlers.Mailbox",
                          mailbox.c_str(), nullptr};
    if (posix_spawnp(&pid_, "aiosmtpd", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
      // After a failed spawn the id has no defined value; -1 tells the destructor and the wait
      // that there is no process.
      pid_ = -1;
    }
  }
  ~SmtpServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      // Waiting leaves no zombie and makes sure that the server no longer writes into the folder
      // when it is removed.
      waitpid(pid_, &status, 0);
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // Whether the server takes connections within a few seconds.
  bool WaitUntilListening() {
    if (pid_ <= 0) return false;
    // A hundred pauses of 100 ms make about ten seconds at most, besides the connects themselves.
    // Each attempt uses a new socket.
    for (int attempt = 0; attempt < 100; ++attempt) {
      Socket probe;
      if (probe.Connect(AF_INET, "127.0.0.1", port_.c_str()) == 0) return true;
      std::this_thread::sleep_for(100ms);
    }
    return false;
  }

  // The one message stored, or "" when there is none.
  std::string Message() const {
    // A maildir keeps newly delivered messages in "new". If the folder does not exist, the
    // iterator only sets the error and the loop does not run.
    const auto folder = folder_ / "mail" / "new";
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
      std::ifstream file(entry.path(), std::ios::binary);
      std::ostringstream text;
      text << file.rdbuf();
      return text.str();
    }
    return "";
  }

  const std::string& Port() const { return port_; }

 private:
  pid_t pid_ = -1;
  std::string port_;
  std::filesystem::path folder_;
};

TEST(SmtpServerTest, AMailActionReachesARealServer) {
  SmtpServer server;
  ASSERT_TRUE(server.WaitUntilListening()) << "aiosmtpd (python3-aiosmtpd) did not start";

  test::RecordingRequest request;
  request.config = {{"mailServer", "127.0.0.1"}, {"mailPort", server.Port()}};
  request.args["who"] = "Jane";
  TEmailSpecification action;
  action.SetFrom("web@example.org");
  action.SetTo("jane@example.org, \"Doe, Bob\" <bob@example.org>");
  action.SetBcc("audit@example.org");
  // The line break in the subject must not start a header of its own: carriage return and line
  // feed each arrive as a blank, hence the two blanks expected before "Bcc:".
  action.SetSubject("Report for <@ARG who>\r\nBcc: evil@example.org");
  // A dot alone on a line ends a message in SMTP, so this body shows that such a line arrives as
  // text, with "bye" still behind it. The bare carriage returns come back as line ends.
  action.SetBody("Dear <@ARG who>,\r.\rbye");

  // The generator gets only a raw pointer to the source; declared first, the source outlives it.
  auto source = OpenDataSource(action, &request);
  BindDataSource(action, source.get(), &request);
  auto generator = CreateGenerator(action, &request, source.get());
  generator->BuildQuery();
  ASSERT_EQ(generator->Execute(), Status::Ok);
  // The text behind << is evaluated only on failure, when there is a first entry to show.
  EXPECT_TRUE(request.reported.empty()) << request.reported[0];

  const std::string message = server.Message();
  EXPECT_NE(message.find("Subject: Report for Jane  Bcc: evil@example.org\n"), std::string::npos)
      << message;
  EXPECT_NE(message.find("X-MailFrom: web@example.org\n"), std::string::npos) << message;
  // The server refuses the second address as the envelope carries it (after the blank, with the
  // display name); the message still goes to the others.
  EXPECT_NE(message.find("X-RcptTo: jane@example.org, audit@example.org\n"), std::string::npos)
      << message;
  // The header keeps the full list with display names, whatever became of the addresses in the
  // envelope.
  EXPECT_NE(message.find("To: jane@example.org, \"Doe, Bob\" <bob@example.org>\n"),
            std::string::npos);
  EXPECT_EQ(message.find("evil@example.org\nX-"), std::string::npos);
  EXPECT_NE(message.find("\n\nDear Jane,\n.\nbye"), std::string::npos) << message;
}

}  // namespace
}  // namespace velmo
