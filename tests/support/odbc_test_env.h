#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace velmo::test {

// The ODBC world of a test process: its own driver and data-source files in a temporary folder
// (ODBCSYSINI and ODBCINI point there, so the machine's files are never read or written), an SQLite
// database, and a PostgreSQL server that the process starts on loopback, as an unprivileged user
// when it runs as the superuser. The server stops, and the folder goes, when the process ends in
// any way: a watcher process stops them once this process is gone, even killed.
//
// Get() must come before the process's first ODBC call: the driver manager reads the variables
// once. A server that cannot be started fails the tests that ask for it, with its log.
class OdbcTestEnvironment {
 public:
  static OdbcTestEnvironment& Get();

  // The data sources. Both start empty; tests make their own tables.
  static constexpr const char* kSqliteDsn = "velmo_sqlite";
  static constexpr const char* kPostgresDsn = "velmo_pg";
  // Listed before the others, with a name longer than 32 characters.
  static constexpr const char* kLongNameDsn = "velmo_sqlite_with_a_name_of_more_than_32_characters";
  // The PostgreSQL server again, listed last, under a name longer than 32 characters.
  static constexpr const char* kLongPostgresDsn = "velmo_pg_with_a_name_of_more_than_32_characters";
  // The PostgreSQL login; the password holds a ';' on purpose.
  static constexpr const char* kPostgresUser = "velmo";
  static constexpr const char* kPostgresPassword = "se;cret";

  const std::filesystem::path& Folder() const { return folder_; }
  // The folder of the driver manager's system files (odbc.ini, odbcinst.ini).
  const std::filesystem::path& SystemFolder() const { return systemFolder_; }
  std::filesystem::path SqliteFile() const { return folder_ / "velmo.db"; }

  // Empty when the server runs; otherwise why it does not, with the end of its log.
  const std::string& PostgresProblem() const { return postgresProblem_; }

  // Runs statements on a connection of its own, outside the code under test; the driver's message
  // when one fails, else empty.
  static std::string Run(const char* dsn, const char* user, const char* password,
                         const std::string& sql);

  OdbcTestEnvironment(const OdbcTestEnvironment&) = delete;
  OdbcTestEnvironment& operator=(const OdbcTestEnvironment&) = delete;

 private:
  OdbcTestEnvironment();
  ~OdbcTestEnvironment();
  static constexpr int kStartAttempts = 10;

  void StartPostgres();
  // Whether the server came up; false when it ended or did not answer in time.
  bool WaitUntilReady();
  void StopPostgres();

  std::filesystem::path folder_;
  std::filesystem::path systemFolder_;
  std::filesystem::path postgresBin_;
  std::filesystem::path postgresData_;
  std::string postgresProblem_;
  bool postgresRunning_ = false;
  int port_ = 0;
  pid_t watcher_ = -1;
  // The writing end of the watcher's pipe; closing it stops the server.
  int watcherPipe_ = -1;
};

// One of the two test databases, for tests that run on both.
struct OdbcTestDatabase {
  const char* label;  // the test name's suffix
  const char* dsn;
  const char* user;
  const char* password;
  bool postgres;
};

inline const OdbcTestDatabase kSqliteDatabase{"SQLite", OdbcTestEnvironment::kSqliteDsn, "", "",
                                              false};
inline const OdbcTestDatabase kPostgresDatabase{"PostgreSQL", OdbcTestEnvironment::kPostgresDsn,
                                                OdbcTestEnvironment::kPostgresUser,
                                                OdbcTestEnvironment::kPostgresPassword, true};

// Names a parameterised test after its database.
struct DatabaseLabel {
  template <class Info>
  std::string operator()(const Info& info) const {
    return info.param.label;
  }
};

}  // namespace velmo::test
