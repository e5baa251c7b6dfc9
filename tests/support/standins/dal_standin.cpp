// A stand-in for the DAL client library: CL1_Lib over hosts in memory that tests script through
// dal_standin.h. Scripts are not interpreted: they are answered by the keys they hold.

#include "tests/support/standins/dal_standin.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <map>
#include <set>

#include "data/drivers/dal/dal_client.h"

namespace velmo::test::dal_standin {
namespace {

struct Failure {
  int32_t number = 0;
  std::string message;
  std::string detail;
};

// One login's state. The rows of a result lie flat in one queue, and only the flag beside each
// value tells where a row ends.
struct Session {
  std::string pending;
  std::deque<std::pair<Value, bool>> values;  // the value, and whether it ends its row
  size_t offset = 0;                          // bytes of the front value already handed out
  int running = 0;
  bool executed = false;
  Failure error;
  bool failed = false;
};

// Everything tests script and everything the client has done. Responses and failures are lists,
// not maps, so they keep the order of registration, and a key given twice counts twice.
struct Hosts {
  std::string acceptOnly;
  std::vector<std::pair<std::string, std::vector<Row>>> responses;
  std::vector<std::pair<std::string, Failure>> failures;
  std::map<int32_t, Session> sessions;
  Failure loginError;
  bool loginFailed = false;
  int runningPolls = 0;
  int32_t nextSession = 1;
  bool lost = false;
  std::vector<std::string> calls;
};

// The scripting functions and CL1_Lib meet in this one object. No lock guards it, so a test must
// not script it while another thread is calling the library.
Hosts& State() {
  static Hosts hosts;
  return hosts;
}

// The value's bytes as they lie in memory, so in the byte order of the machine.
template <typename T>
std::string Bytes(const T& value) {
  return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

std::string Of(const void* text) { return text != nullptr ? static_cast<const char*>(text) : ""; }

// The target must have room for 256 bytes: longer text is cut to 255 and a terminator always
// follows. A null target is skipped.
void Copy256(void* target, const std::string& text) {
  if (target == nullptr) return;
  const size_t n = std::min<size_t>(text.size(), 255);
  std::memcpy(target, text.data(), n);
  static_cast<char*>(target)[n] = 0;
}

// Runs the text gathered by kDALSendScript and queues its rows for Fetch. Whatever was left of the
// previous result is dropped first, so a failed script has no values to fetch.
void Execute(Session& session) {
  const std::string script = session.pending;
  session.pending.clear();
  State().calls.push_back("execute " + script);
  session.values.clear();
  session.offset = 0;
  session.failed = false;
  session.executed = true;
  // Set before the failures are looked up, so the status of a failing script also answers
  // kDALStillRunning this many times before it turns to -1.
  session.running = State().runningPolls;
  // Failures win over responses, and of several matching keys the one registered first decides.
  for (const auto& [key, failure] : State().failures) {
    if (script.find(key) != std::string::npos) {
      session.failed = true;
      session.error = failure;
      return;
    }
  }
  // Each response counts once, at the first place its key stands. With keys "a" and "b" registered
  // in that order, the script "b;a" finds them at 2 and 0, so the rows of "b" come first.
  std::vector<std::pair<size_t, const std::vector<Row>*>> found;
  for (const auto& [key, rows] : State().responses) {
    if (size_t at = script.find(key); at != std::string::npos) found.emplace_back(at, &rows);
  }
  // Stable, so keys found at the same place keep the order in which they were registered.
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& [at, rows] : found) {
    for (const Row& row : *rows) {
      // The rows {1, 2} and {3} become (1, false), (2, true), (3, true). A row without values
      // leaves no trace.
      for (size_t k = 0; k < row.size(); ++k)
        session.values.emplace_back(row[k], k + 1 == row.size());
    }
  }
}

// Hands out the front value, or as much of it as the caller's buffer holds. Type and scale are set
// on every piece, also for an empty value.
void Fetch(Session& session, TDALParameterBlock& block) {
  if (session.values.empty()) {
    block.result = kDALNoData;
    return;
  }
  auto& [value, endsRow] = session.values.front();
  block.valueType = value.type;
  block.scale = value.scale;
  if (value.empty) {
    block.result = kDALEmptyValue;
    block.length = 0;
    block.flags = endsRow ? kDALLastInRow : 0;
    session.values.pop_front();
    return;
  }
  // A null pointer or a length of 0 or less gives no room: a value with bytes then answers
  // kDALContinues with length 0 and stays queued, so its type can be read first.
  const size_t room =
      block.pointer != nullptr ? static_cast<size_t>(std::max<int16_t>(block.length, 0)) : 0;
  const size_t rest = value.bytes.size() - session.offset;
  const size_t n = std::min(room, rest);
  if (n > 0) std::memcpy(block.pointer, value.bytes.data() + session.offset, n);
  block.length = static_cast<int16_t>(n);
  block.result = 0;
  // A value of 10 bytes read with length 4 comes as 4, 4 and 2 bytes. The first two pieces carry
  // kDALContinues; only the last can carry kDALLastInRow, and it removes the value.
  if (n < rest) {
    session.offset += n;
    block.flags = kDALContinues;
    return;
  }
  block.flags = endsRow ? kDALLastInRow : 0;
  session.values.pop_front();
  session.offset = 0;
}

}  // namespace

Value Text(const std::string& text) { return Value{12, text}; }
Value Float(float value) { return Value{4, Bytes(value)}; }
Value Double(double value) { return Value{5, Bytes(value)}; }
Value Date(int year, int month, int day) {
  return Value{6, Bytes(static_cast<int16_t>(year)) + char(month) + char(day)};
}
Value Time(int hour, int minute, int second) {
  return Value{7, std::string{char(hour), char(minute), char(second)}};
}
// Eight bytes: a zero, then second, minute, hour, day and month, and the year last in two bytes.
Value Timestamp(int year, int month, int day, int hour, int minute, int second) {
  return Value{8, std::string{0, char(second), char(minute), char(hour), char(day), char(month)} +
                      Bytes(static_cast<int16_t>(year))};
}
Value Packed(const std::string& bytes, int16_t scale) { return Value{10, bytes, scale}; }
// Differs from Text(""), which is fetched with result 0 and length 0, while this answers
// kDALEmptyValue.
Value Empty() { return Value{12, "", 0, true}; }

// Also drops open sessions and recorded calls, and session numbers start at 1 again.
void Reset() { State() = Hosts(); }
void AcceptOnly(const std::string& host, const std::string& user, const std::string& password) {
  State().acceptOnly = host + " " + user + " " + password;
}
void Respond(const std::string& key, std::vector<Row> rows) {
  State().responses.emplace_back(key, std::move(rows));
}
void Fail(const std::string& key, int32_t number, const std::string& message,
          const std::string& detail) {
  State().failures.emplace_back(key, Failure{number, message, detail});
}
void RunningPolls(int count) { State().runningPolls = count; }
void LoseConnection() { State().lost = true; }
std::vector<std::string> Calls() { return State().calls; }
int OpenSessions() { return static_cast<int>(State().sessions.size()); }

}  // namespace velmo::test::dal_standin

using namespace velmo;
using namespace velmo::test::dal_standin;

// The library's single entry point: the block names the operation and takes the answer. Login,
// logout and error queries come first because they must work without a live session; the second
// switch may rely on one.
extern "C" __attribute__((visibility("default"))) void CL1_Lib(TDALParameterBlock* block) {
  Hosts& s = State();
  // Comes before everything else, so calls on a lost connection are not recorded and even
  // kDALGetError answers -1.
  if (s.lost) {
    block->result = -1;
    return;
  }
  auto found = s.sessions.find(block->session);
  Session* session = found == s.sessions.end() ? nullptr : &found->second;
  block->result = 0;
  switch (block->operation) {
    case kDALLogin: {
      const std::string login = Of(block->text1) + " " + Of(block->text2) + " " + Of(block->text3);
      s.calls.push_back("login " + login);
      // A refused login gets no session number, so its error is kept beside the sessions, where
      // kDALGetError finds it when the block names no live session.
      if (!s.acceptOnly.empty() && login != s.acceptOnly) {
        s.loginFailed = true;
        s.loginError = Failure{1017, "Login refused", "host " + Of(block->text1)};
        block->result = -1;
        return;
      }
      s.loginFailed = false;
      block->session = s.nextSession++;
      s.sessions[block->session] = Session();
      return;
    }
    case kDALLogout:
      s.calls.push_back("logout");
      block->result = s.sessions.erase(block->session) == 1 ? 0 : -1;
      return;
    case kDALGetError: {
      // A live session reports only its own failure, never that of a refused login. With no
      // failure to report, the query itself answers -1.
      const Failure* error = session != nullptr && session->failed ? &session->error
                             : session == nullptr && s.loginFailed ? &s.loginError
                                                                   : nullptr;
      if (error == nullptr) {
        block->result = -1;
        return;
      }
      block->errorNumber = error->number;
      block->subCode = 7;
      Copy256(block->text1, "");
      Copy256(block->text2, error->detail);
      Copy256(block->text3, error->message);
      return;
    }
    default:
      break;
  }
  if (session == nullptr) {
    block->result = -1;
    return;
  }
  switch (block->operation) {
    case kDALReset:
      s.calls.push_back("reset");
      session->pending.clear();
      session->values.clear();
      session->executed = false;
      return;
    // A script may arrive in pieces: "select " and "1" sent in turn execute as "select 1". A
    // negative length means that the text ends at its terminator.
    case kDALSendScript: {
      const char* text = static_cast<const char*>(block->pointer);
      const std::string script =
          block->length < 0 ? std::string(text) : std::string(text, block->length);
      s.calls.push_back("send " + script);
      session->pending += script;
      return;
    }
    case kDALExecute:
      Execute(*session);
      block->result = session->failed ? -1 : 0;
      return;
    // With RunningPolls(2), two polls answer kDALStillRunning and the third gives the outcome. A
    // session that has executed nothing answers kDALNoData.
    case kDALStatus:
      if (session->running > 0) {
        --session->running;
        block->result = kDALStillRunning;
      } else if (session->failed) {
        block->result = -1;
      } else {
        block->result = session->executed ? 0 : kDALNoData;
      }
      return;
    case kDALFetchValue:
      Fetch(*session, *block);
      return;
    default:
      block->result = -1;
  }
}
