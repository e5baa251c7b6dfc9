#include <cstdio>
#include <cstring>

#include "core/status.h"
#include "tests/support/testhost/resave.h"

namespace {

int Usage() {
  std::fputs("usage: velmo-testhost resave IN OUT [--run-only]\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  if (std::strcmp(argv[1], "resave") == 0) {
    if (argc < 4 || argc > 5) return Usage();
    bool runOnly = argc == 5 && std::strcmp(argv[4], "--run-only") == 0;
    if (argc == 5 && !runOnly) return Usage();
    velmo::Status status = velmo::test::Resave(argv[2], argv[3], runOnly);
    if (status != velmo::Status::Ok) {
      std::fprintf(stderr, "resave failed: status %d\n", velmo::ErrorNumber(status));
      return 1;
    }
    return 0;
  }
  return Usage();
}
