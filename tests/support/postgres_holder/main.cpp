// velmo-test-postgres: starts a test program's ODBC world, its PostgreSQL server included, prints
// the world's folder and waits for its standard input to end. Tests kill it to see that the
// server does not outlive its program.

#include <unistd.h>

#include <cstdio>

#include "tests/support/odbc_test_env.h"

int main() {
  velmo::test::OdbcTestEnvironment& environment = velmo::test::OdbcTestEnvironment::Get();
  if (!environment.PostgresProblem().empty()) {
    std::fprintf(stderr, "%s\n", environment.PostgresProblem().c_str());
    return 1;
  }
  std::printf("%s\n", environment.Folder().c_str());
  std::fflush(stdout);
  char byte = 0;
  while (read(STDIN_FILENO, &byte, 1) > 0) {
  }
  return 0;
}
