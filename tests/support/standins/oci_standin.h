#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The test side of the stand-in Oracle client library (libociw32.so built from oci_standin.cpp):
// a server in memory that answers the statements a test scripts, records every call, and can be
// told to answer "would block", to fail and to lose the connection.
// The library exports these; everything else in it stays hidden.
#pragma GCC visibility push(default)
namespace velmo::test::oci_standin {

struct Column {
  std::string name;
  int16_t type = 1;  // internal type: 1 VARCHAR2, 2 NUMBER, 8 LONG, 12 DATE, 23 RAW, 24 LONG RAW
  int32_t size = 0;
  int16_t scale = 0;
  int16_t nullable = 1;
};

// A value: a DATE's seven stored bytes, a RAW's bytes, text otherwise; or NULL.
struct Cell {
  std::string bytes;
  bool null = false;
};

struct Result {
  std::vector<Column> columns;
  std::vector<std::vector<Cell>> rows;
};

// Forgets everything: every login is accepted, no statement is scripted but the banner query.
void Reset();
// Only this connect string ("user/password@service") logs on; others get ORA-01017.
void AcceptOnly(const std::string& connect);
// The rows that the SELECT with exactly this text answers. A SELECT without rows scripted fails
// with ORA-00942 when it is executed.
void SetResult(const std::string& sql, Result result);
// The next call of the entry point (such as "ocom", "ofetch", "oopen", "oexec") fails with code.
void FailNext(const std::string& entry, int code);
// The next count calls on a non-blocking logon answer "would block" before they run.
void BlockCalls(int count);
int WouldBlockAnswers();
// From now on every call fails with ORA-03113.
void LoseConnection();
// Every call made, in order: "olog scott/tiger@orcl", "oparse <sql>", "obndrv :v1 5 2001",
// "oexec", "ofetch", "ocom", "orol", "oclose", "ologof" ...
std::vector<std::string> Calls();
// The bytes bound to the marker by the last statement, without a STRING's terminating NUL.
std::string Bound(const std::string& marker);

// A DATE's seven stored bytes.
std::string Date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

}  // namespace velmo::test::oci_standin
#pragma GCC visibility pop
