#include "tests/support/odbc_test_env.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <sql.h>
#include <sqlext.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>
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

std::vector<char*> Arguments(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  return args;
}

constexpr char kKeepFolder = 'k';

void Pause(int milliseconds) {
  const timespec pause{0, milliseconds * 1000000L};
  nanosleep(&pause, nullptr);
}

// Starts the server under a watcher: a child of this process that holds one end of a socket pair
// whose other end only this process holds, so the pair ends however this process ends, a crash or
// a SIGKILL included. The watcher then stops the server and removes the folder. The server is
// the watcher's own child (no daemon of pg_ctl's), made to die with it should the watcher go.
// After the fork only async-signal-safe calls are made: the test process may run threads.
// The watcher's pid, or -1; the writing end into *pipeEnd.
pid_t StartWatched(const ServerUser& user, const std::vector<std::string>& server,
                   const fs::path& log, const fs::path& folder, int* pipeEnd) {
  std::vector<char*> serverArgs = Arguments(server);
  const std::vector<std::string> remove{"/bin/rm", "-rf", folder.string()};
  std::vector<char*> removeArgs = Arguments(remove);
  const std::string logPath = log.string();
  int ends[2];
  // A socket pair rather than a pipe: a word sent to a watcher already gone fails with EPIPE
  // instead of raising SIGPIPE in the test process.
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return -1;
  const pid_t watcher = fork();
  if (watcher != 0) {
    close(ends[0]);
    if (watcher < 0) {
      close(ends[1]);
      return -1;
    }
    *pipeEnd = ends[1];
    return watcher;
  }

  // The watcher keeps nothing of the test process open: not its output, which the test's runner
  // reads to the end, nor any other descriptor.
  const int null = open("/dev/null", O_RDWR);
  if (null < 0 || dup2(null, STDIN_FILENO) < 0 || dup2(null, STDOUT_FILENO) < 0 ||
      dup2(null, STDERR_FILENO) < 0) {
    _exit(1);
  }
  const int end = ends[0];
  if (end > 3) close_range(3, end - 1, 0);
  close_range(end + 1, ~0U, 0);
  const pid_t self = getpid();
  const pid_t child = fork();
  if (child < 0) _exit(1);
  if (child == 0) {
    const int out = open(logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (out < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(out, STDERR_FILENO) < 0) _exit(126);
    if (user.drop &&
        (setgroups(0, nullptr) != 0 || setgid(user.gid) != 0 || setuid(user.uid) != 0)) {
      _exit(126);
    }
    // Set after the change of user, which clears it; the check catches a watcher gone before.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != self) _exit(126);
    execv(serverArgs[0], serverArgs.data());
    _exit(127);
  }
  // The test process sends kKeepFolder before it closes its end when it stops the server itself;
  // an end without it means that the process is gone, and its folder goes too.
  bool keep = false;
  int status = 0;
  for (;;) {
    // A server that ends by itself failed to start, or fell: the test process reads its log.
    if (waitpid(child, &status, WNOHANG) == child) _exit(1);
    pollfd ready{end, POLLIN, 0};
    if (poll(&ready, 1, 100) > 0) {
      char byte = 0;
      const ssize_t n = read(end, &byte, 1);
      if (n == 1 && byte == kKeepFolder) keep = true;
      if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) break;
    }
  }
  // A fast shutdown, and the end of it after ten seconds at most.
  kill(child, SIGINT);
  bool ended = false;
  for (int i = 0; i < 200 && !ended; ++i) {
    ended = waitpid(child, &status, WNOHANG) == child;
    if (!ended) Pause(50);
  }
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
  }
  if (!keep) execv(removeArgs[0], removeArgs.data());
  _exit(0);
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
  Write(folder_ / "odbc-user.ini", "");
  setenv("ODBCSYSINI", systemFolder_.c_str(), 1);
  setenv("ODBCINI", (folder_ / "odbc-user.ini").c_str(), 1);

  // The data sources name the server's port, known once it listens.
  StartPostgres();
  Write(systemFolder_ / "odbc.ini",
        std::string("[") + kLongNameDsn +
            "]\nDriver=VelmoSQLite\nDatabase=" + (folder_ / "long.db").string() + "\n\n[" +
            kSqliteDsn + "]\nDriver=VelmoSQLite\nFKSupport=yes\nTimeout=5000\nDatabase=" +
            SqliteFile().string() + "\n\n[" + kPostgresDsn +
            "]\nDriver=VelmoPostgreSQL\nServername=127.0.0.1\nPort=" + std::to_string(port_) +
            "\nDatabase=postgres\n\n[" + kLongPostgresDsn +
            "]\nDriver=VelmoPostgreSQL\nServername=127.0.0.1\nPort=" + std::to_string(port_) +
            "\nDatabase=postgres\n");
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
  const ServerUser user = FindServerUser();
  postgresData_ = folder_ / "pg";
  const fs::path log = folder_ / "initdb.log";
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

  // A port is free when chosen but may be taken before the server binds it: then another.
  const fs::path serverLog = folder_ / "server.log";
  for (int attempt = 0; attempt < kStartAttempts; ++attempt) {
    port_ = FreePort();
    if (port_ == 0) {
      postgresProblem_ = "no free loopback port";
      return;
    }
    Write(serverLog, "");
    watcher_ =
        StartWatched(user,
                     {(postgresBin_ / "postgres").string(), "-D", postgresData_.string(), "-p",
                      std::to_string(port_), "-c", "listen_addresses=127.0.0.1", "-c",
                      "unix_socket_directories=" + postgresData_.string(), "-c", "fsync=off"},
                     serverLog, folder_, &watcherPipe_);
    if (watcher_ < 0) {
      postgresProblem_ = "the server's watcher could not be started";
      return;
    }
    if (WaitUntilReady()) {
      postgresRunning_ = true;
      return;
    }
    StopPostgres();
    const std::string log = Tail(serverLog);
    if (log.find("Address already in use") == std::string::npos) {
      postgresProblem_ = "the server did not start:\n" + log;
      return;
    }
  }
  postgresProblem_ = "every port tried was taken:\n" + Tail(serverLog);
}

bool OdbcTestEnvironment::WaitUntilReady() {
  // The server writes "ready" into its pid file once it takes connections.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (waitpid(watcher_, &status, WNOHANG) == watcher_) {
      watcher_ = -1;
      return false;
    }
    std::ifstream pid(postgresData_ / "postmaster.pid");
    for (std::string line; std::getline(pid, line);) {
      if (line.rfind("ready", 0) == 0) return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

void OdbcTestEnvironment::StopPostgres() {
  // Closing its end tells the watcher to stop the server; the watcher ends when the server has.
  postgresRunning_ = false;
  if (watcherPipe_ >= 0) {
    (void)send(watcherPipe_, &kKeepFolder, 1, MSG_NOSIGNAL);
    close(watcherPipe_);
  }
  watcherPipe_ = -1;
  if (watcher_ > 0) {
    int status = 0;
    while (waitpid(watcher_, &status, 0) < 0 && errno == EINTR) {
    }
  }
  watcher_ = -1;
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
