// Reads hostile configuration files. Whatever reads whole must survive saving: the file written
// from it reads whole again and is written back byte for byte the same.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/config/config_file.h"

namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const fs::path path =
      fs::temp_directory_path() / ("velmo-config-fuzz-" + std::to_string(getpid()) + ".ini");
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  velmo::ConfigFile first(path, "Servers");
  // A file of comments alone saves as an empty file, which reads as no file at all.
  if (!first.Read() || first.GetStanzaCount() == 0) return 0;
  if (first.Write(false) != velmo::Status::Ok) std::abort();
  const std::string written = Contents(path);

  velmo::ConfigFile second(path, "Servers");
  if (!second.Read() || second.GetStanzaCount() != first.GetStanzaCount()) std::abort();
  if (second.Write(false) != velmo::Status::Ok || Contents(path) != written) std::abort();
  return 0;
}
