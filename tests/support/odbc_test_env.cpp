#include "tests/support/odbc_test_env.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sql.h>
#include <sqlext.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>
#include <vector>

// The leak checker's own list of leaks that are not ours: the PostgreSQL ODBC driver keeps the
// result of a statement that the server refused in memory that it never frees, however the
// statement is closed and freed. Handles that we fail to free still show, through the driver
// manager's own allocations.
extern "C" const char* __lsan_default_suppressions() { return "leak:psqlodbca.so\n"; }

namespace velmo::test {
namespace {

namespace fs = std::filesystem;

// The unprivileged user that runs the server when the tests run as the superuser, who may not.
struct ServerUser {
  uid_t uid = 0;
  gid_t gid = 0;
  bool drop = false;
};

ServerUser FindServerUser() {
  ServerUser user;
  if (geteuid() != 0) return user;
  if (const passwd* entry = getpwnam("nobody"); entry != nullptr) {
    user = {entry->pw_uid, entry->pw_gid, true};
  }
  return user;
}

void GiveTo(const fs::path& path, const ServerUser& user) {
  if (user.drop && chown(path.c_str(), user.uid, user.gid) != 0) {
    throw std::system_error(errno, std::generic_category(), "chown " + path.string());
  }
}

// Runs a program as the server user, its output appended to log; its exit status.
int RunAs(const ServerUser& user, const std::vector<std::string>& argv, const fs::path& log) {
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    if (out >= 0) {
      dup2(out, STDOUT_FILENO);
      dup2(out, STDERR_FILENO);
    }
    if (user.drop &&
        (setgroups(0, nullptr) != 0 || setgid(user.gid) != 0 || setuid(user.uid) != 0)) {
      _exit(126);
    }
    execv(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  if (waitpid(child, &status, 0) < 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A loopback port that nothing listens on just now.
int FreePort() {
  const int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = 0;
  if (bind(s, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    port = ntohs(address.sin_port);
  }
  close(s);
  return port;
}

// The newest installed server's programs.
fs::path FindPostgresBin() {
  fs::path best;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", error)) {
    const fs::path bin = entry.path() / "bin";
    if (fs::exists(bin / "initdb") && (best.empty() || bin > best)) best = bin;
  }
  return best;
}

std::string Tail(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  std::string all = text.str();
  return all.size() > 2000 ? all.substr(all.size() - 2000) : all;
}

void Write(const fs::path& path, const std::string& text) {
  std::ofstream out(path);
  out << text;
}

}  // namespace

OdbcTestEnvironment& OdbcTestEnvironment::Get() {
  static OdbcTestEnvironment environment;
  return environment;
}

OdbcTestEnvironment::OdbcTestEnvironment() {
  std::string pattern = (fs::temp_directory_path() / "velmo-odbc-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    throw std::system_error(errno, std::generic_category(), "mkdtemp");
  }
  folder_ = pattern;
  // The server user must reach its data folder inside.
  fs::permissions(folder_, fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);

  // The driver manager keeps the folder of its system files from its first call on. A test main
  // that points it at a folder of its own before any test (VELMO_TEST_ODBC_FOLDER) gets the files
  // there, so a test that makes the first call before this environment exists changes nothing.
  systemFolder_ = folder_;
  if (const char* preset = getenv("VELMO_TEST_ODBC_FOLDER"); preset != nullptr && *preset != '\0') {
    systemFolder_ = preset;
  }

  // Drivers by file name: the driver manager finds them in its own folder.
  Write(systemFolder_ / "odbcinst.ini",
        "[VelmoSQLite]\nDriver=libsqlite3odbc.so\n\n"
        "[VelmoPostgreSQL]\nDriver=psqlodbca.so\n");
  port_ = FreePort();
  Write(systemFolder_ / "odbc.ini",
        std::string("[") + kLongNameDsn +
            "]\nDriver=VelmoSQLite\nDatabase=" + (folder_ / "long.db").string() + "\n\n[" +
            kSqliteDsn + "]\nDriver=VelmoSQLite\nFKSupport=yes\nTimeout=5000\nDatabase=" +
            SqliteFile().string() + "\n\n[" + kPostgresDsn +
            "]\nDriver=VelmoPostgreSQL\nServername=127.0.0.1\nPort=" + std::to_string(port_) +
            "\nDatabase=postgres\n\n[" + kLongPostgresDsn +
            "]\nDriver=VelmoPostgreSQL\nServername=127.0.0.1\nPort=" + std::to_string(port_) +
            "\nDatabase=postgres\n");
  Write(folder_ / "odbc-user.ini", "");
  setenv("ODBCSYSINI", systemFolder_.c_str(), 1);
  setenv("ODBCINI", (folder_ / "odbc-user.ini").c_str(), 1);

  StartPostgres();
}

OdbcTestEnvironment::~OdbcTestEnvironment() {
  StopPostgres();
  std::error_code error;
  fs::remove_all(folder_, error);
}

void OdbcTestEnvironment::StartPostgres() {
  postgresBin_ = FindPostgresBin();
  if (postgresBin_.empty()) {
    postgresProblem_ = "no PostgreSQL server is installed (package postgresql)";
    return;
  }
  if (port_ == 0) {
    postgresProblem_ = "no free loopback port";
    return;
  }
  const ServerUser user = FindServerUser();
  postgresData_ = folder_ / "pg";
  const fs::path log = folder_ / "pg.log";
  const fs::path passwordFile = folder_ / "pg-password";
  try {
    fs::create_directory(postgresData_);
    fs::permissions(postgresData_, fs::perms::owner_all);
    GiveTo(postgresData_, user);
    Write(passwordFile, kPostgresPassword);
    GiveTo(passwordFile, user);
    Write(log, "");
    GiveTo(log, user);
  } catch (const std::exception& e) {
    postgresProblem_ = e.what();
    return;
  }
  if (RunAs(user,
            {(postgresBin_ / "initdb").string(), "-D", postgresData_.string(), "-U", kPostgresUser,
             "--pwfile=" + passwordFile.string(), "-A", "scram-sha-256", "-E", "UTF8", "--no-sync",
             "--locale=C"},
            log) != 0) {
    postgresProblem_ = "initdb failed:\n" + Tail(log);
    return;
  }
  fs::remove(passwordFile);
  const std::string options =
      "-c listen_addresses=127.0.0.1 -c unix_socket_directories=" + postgresData_.string() +
      " -p " + std::to_string(port_) + " -c fsync=off";
  if (RunAs(user,
            {(postgresBin_ / "pg_ctl").string(), "-D", postgresData_.string(), "-l",
             (postgresData_ / "server.log").string(), "-o", options, "-w", "-t", "60", "start"},
            log) != 0) {
    postgresProblem_ =
        "the server did not start:\n" + Tail(log) + Tail(postgresData_ / "server.log");
    return;
  }
  postgresRunning_ = true;
}

void OdbcTestEnvironment::StopPostgres() {
  if (!postgresRunning_) return;
  postgresRunning_ = false;
  (void)RunAs(FindServerUser(),
              {(postgresBin_ / "pg_ctl").string(), "-D", postgresData_.string(), "-m", "fast", "-w",
               "stop"},
              folder_ / "pg.log");
}

std::string OdbcTestEnvironment::Run(const char* dsn, const char* user, const char* password,
                                     const std::string& sql) {
  SQLHENV env = SQL_NULL_HENV;
  SQLHDBC dbc = SQL_NULL_HDBC;
  SQLHSTMT stmt = SQL_NULL_HSTMT;
  std::string problem;
  auto message = [&](SQLSMALLINT type, SQLHANDLE handle) {
    SQLCHAR state[6] = {};
    SQLCHAR text[1024] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    if (SQLGetDiagRec(type, handle, 1, state, &native, text, sizeof text, &length) == SQL_SUCCESS) {
      return std::string(reinterpret_cast<char*>(state)) + " " + reinterpret_cast<char*>(text);
    }
    return std::string("failed without a message");
  };
  SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
  SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
  SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
  auto text = [](const char* s) {
    return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s == nullptr ? "" : s));
  };
  if (!SQL_SUCCEEDED(
          SQLConnect(dbc, text(dsn), SQL_NTS, text(user), SQL_NTS, text(password), SQL_NTS))) {
    problem = message(SQL_HANDLE_DBC, dbc);
  } else {
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
    const SQLRETURN rc = SQLExecDirect(stmt, text(sql.c_str()), SQL_NTS);
    if (!SQL_SUCCEEDED(rc) && rc != SQL_NO_DATA) problem = message(SQL_HANDLE_STMT, stmt);
    SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    SQLDisconnect(dbc);
  }
  SQLFreeHandle(SQL_HANDLE_DBC, dbc);
  SQLFreeHandle(SQL_HANDLE_ENV, env);
  return problem;
}

}  // namespace velmo::test
