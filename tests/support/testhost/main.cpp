/*
 * Command line of the test host: main picks the mode from the first argument, and Request gathers
 * the options and then runs either a page read from standard input or an application file. The
 * page goes to standard output and the errors to standard error, so a caller can check them apart.
 * Wrong arguments end with status 2 and a failed resave with 1, while a page or run that reported
 * errors still ends with 0.
 */
#include <cstdio>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "core/status.h"
#include "tests/support/testhost/resave.h"
#include "tests/support/testhost/test_host.h"

namespace {

int Usage() {
  std::fputs(
      "usage: velmo-testhost resave IN OUT [--run-only]\n"
      "       velmo-testhost page [--query 'a=1&b=2'] [--post BODY] [--set name=value]...\n"
      "       velmo-testhost run FILE [--query 'a=1&b=2'] [--post BODY] [--set name=value]...\n",
      stderr);
  return 2;
}

// page, or run with its FILE: the request's options from first on, then the page.
int Request(int argc, char** argv, const char* file) {
  std::string query;
  std::string post;
  std::vector<std::string> sets;
  // Options start at argv[2] for page and at argv[3] after run's FILE. Each needs a value, so one
  // left last gives the usage text. A repeated --query or --post keeps its last value, while --set
  // adds up.
  for (int i = file != nullptr ? 3 : 2; i < argc; ++i) {
    if (i + 1 >= argc) return Usage();
    if (std::strcmp(argv[i], "--query") == 0) {
      query = argv[++i];
    } else if (std::strcmp(argv[i], "--post") == 0) {
      post = argv[++i];
    } else if (std::strcmp(argv[i], "--set") == 0) {
      sets.emplace_back(argv[++i]);
    } else {
      return Usage();
    }
  }
  std::string errors;
  if (file != nullptr) {
    const std::string page = velmo::test::RunFile(file, query, post, sets, errors);
    std::fwrite(page.data(), 1, page.size(), stdout);
  } else {
    std::string input((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    const velmo::CText page = velmo::test::RunPageText(input, query, post, sets, errors);
    // Written by length, so a NUL inside the page does not cut it short.
    std::fwrite(page.GetString(), 1, page.GetCharCount(), stdout);
  }
  std::fputs(errors.c_str(), stderr);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  if (std::strcmp(argv[1], "page") == 0) return Request(argc, argv, nullptr);
  if (std::strcmp(argv[1], "run") == 0) return argc < 3 ? Usage() : Request(argc, argv, argv[2]);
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
