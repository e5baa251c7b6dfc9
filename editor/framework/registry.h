#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// The types of value the store keeps.
enum class RegType { kDword, kString, kBinary };

struct RegValue {
  RegType type = RegType::kBinary;
  std::string bytes;  // a dword is its four bytes, little-endian; strings are bytes as given
};

// The user's settings store: keys named by paths such as "SOFTWARE\Nordwick\Velmo3\3.0\Editor"
// (both separators accepted, compared without regard to ASCII case) holding typed values. Values
// are byte-safe: any byte may appear in a name, a string or a binary value. Every change is
// written through at once to one file, readable by the user alone (mode 0600); a damaged line of
// that file loses only itself.
class CRegistry {
 public:
  explicit CRegistry(std::filesystem::path file);

  // The store of the current user: "registry" under $XDG_CONFIG_HOME/Nordwick/ (or
  // ~/.config/Nordwick/), read on first use.
  static CRegistry& User();
  // The user store's file, from the environment as it is now.
  static std::filesystem::path UserFile();

  const std::filesystem::path& File() const { return file_; }

  // Reads the file again, forgetting unsaved state; a missing file is an empty store.
  void Reload();

  bool KeyExists(std::string_view key) const;
  bool CreateKey(std::string_view key);
  // Removes the key, its values and every key below it.
  bool DeleteKey(std::string_view key);
  std::vector<std::string> SubKeys(std::string_view key) const;
  std::vector<std::string> ValueNames(std::string_view key) const;

  std::optional<RegValue> GetValue(std::string_view key, std::string_view name) const;
  std::optional<uint32_t> GetDword(std::string_view key, std::string_view name) const;
  std::optional<std::string> GetString(std::string_view key, std::string_view name) const;
  std::optional<std::string> GetBinary(std::string_view key, std::string_view name) const;

  // Each setter creates the key when it is missing. False when the file could not be written;
  // the value is then kept in memory only.
  bool SetValue(std::string_view key, std::string_view name, RegValue value);
  bool SetDword(std::string_view key, std::string_view name, uint32_t value);
  bool SetString(std::string_view key, std::string_view name, std::string_view value);
  bool SetBinary(std::string_view key, std::string_view name, std::string_view value);
  bool DeleteValue(std::string_view key, std::string_view name);

  // The file's text for the current state, and the reverse (used by Reload; tested directly).
  std::string Serialize() const;
  void Parse(std::string_view text);

 private:
  struct Key {
    std::string name;                                                // as first written
    std::map<std::string, std::pair<std::string, RegValue>> values;  // folded name -> (name, value)
  };

  static std::string Normalize(std::string_view key);
  // Adds the key and the keys above it in memory; true when one was new.
  bool AddKey(const std::string& path);
  static std::string Fold(std::string_view text);
  bool Save() const;

  std::filesystem::path file_;
  std::map<std::string, Key> keys_;  // folded, normalised path -> key
};

}  // namespace velmo
