#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmo {

// An ODBC data source as the driver manager's data-source files hold it: its name, its driver (a
// driver name of the installed drivers, or a library path), whether it is a system data source
// (else a user one) and its other keys with their values, in file order.
struct OdbcDataSourceEntry {
  std::string name;
  std::string driver;
  bool system = false;
  std::vector<std::pair<std::string, std::string>> attributes;
};

// The ODBC installer library (libodbcinst): the installed drivers, and the data sources of the
// user's and the system's data-source files. Every operation sets the installer's configuration
// mode for its own call and puts "both" back afterwards. Failures answer false and leave the
// installer's message for LastError.
class COdbcInstaller {
 public:
  static std::vector<std::string> InstalledDrivers();
  // Whether the system's data-source file defines the name (compared as the installer does).
  static bool IsSystemDataSource(std::string_view name);
  // The entry of the name, from the user's file when it defines it, else from the system's;
  // false when neither does.
  static bool Read(std::string_view name, OdbcDataSourceEntry& out);
  // Writes the entry into its file, replacing any section of its name there. Names that the
  // installer calls invalid, keys that are empty or hold '=', '[', ']' or a line break, and values
  // with a line break are refused before anything is written, so no text can add a line or a
  // section of its own to the file.
  static bool Write(const OdbcDataSourceEntry& entry);
  // Removes the name from the system's or the user's file.
  static bool Remove(std::string_view name, bool system);
  // Why the last operation failed; empty after a success.
  static const std::string& LastError();
};

}  // namespace velmo
