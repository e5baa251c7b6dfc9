#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The test side of the stand-in DAL client library (libdal32.so built from dal_standin.cpp): hosts
// in memory that log users in, run the scripts a test answers, hand the results out value by value
// in the DAL's encodings, and can fail, keep a script running and lose the connection.
#pragma GCC visibility push(default)
namespace velmo::test::dal_standin {

struct Value {
  int16_t type = 12;
  std::string bytes;
  int16_t scale = 0;
  bool empty = false;
};
using Row = std::vector<Value>;

Value Text(const std::string& text);
Value Float(float value);
Value Double(double value);
Value Date(int year, int month, int day);
Value Time(int hour, int minute, int second);
Value Timestamp(int year, int month, int day, int hour, int minute, int second);
Value Packed(const std::string& bytes, int16_t scale);
Value Empty();

// Forgets everything: every login is accepted and every script runs without rows.
void Reset();
// Only this login is accepted; others fail with error 1017, "Login refused".
void AcceptOnly(const std::string& host, const std::string& user, const std::string& password);
// A script that holds key answers these rows (rows of several keys follow one another, in the
// order the keys stand in the script).
void Respond(const std::string& key, std::vector<Row> rows);
// A script that holds key fails: its execution answers -1 and the session's error is this.
void Fail(const std::string& key, int32_t number, const std::string& message,
          const std::string& detail);
// After each execution the status answers "still running" this many times.
void RunningPolls(int count);
// From now on every call fails.
void LoseConnection();
// Every call: "login host user password", "send <text>", "execute <script>", "reset", "logout"...
std::vector<std::string> Calls();
// Sessions logged in and not yet out.
int OpenSessions();

}  // namespace velmo::test::dal_standin
#pragma GCC visibility pop
