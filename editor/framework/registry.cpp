/*
 * Keeps a tree of settings keys in one sorted map and mirrors it to a text file. Callers' paths
 * are normalised and folded before each lookup, so different spellings meet in one entry that
 * still holds a spelling for display. Construction reads the file through Reload and Parse;
 * setters, and creations or deletions that change something, end in Save, which writes out the
 * whole Serialize text again. Parse reads back what Serialize writes, so the escaping and the line
 * formats of the two must change together.
 */
#include "editor/framework/registry.h"

#include "core/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace velmo {
namespace {

constexpr std::string_view kHeader = "# Velmo Editor settings. One value a line, bytes escaped.\n";

bool IsPlain(unsigned char c, std::string_view specials) {
  return c >= 0x20 && c < 0x7f && c != '\\' &&
         specials.find(static_cast<char>(c)) == std::string_view::npos;
}

// Turns bytes outside printable ASCII, backslashes and the bytes in specials into \x and two hex
// digits; a newline, 0x0a, becomes \x0a. This keeps a text on one line and free of its own
// delimiters, so Parse can split at newlines and TakeQuoted can stop at the first quote.
std::string Escape(std::string_view bytes, std::string_view specials) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    auto c = static_cast<unsigned char>(ch);
    if (IsPlain(c, specials)) {
      out.push_back(ch);
    } else {
      out += "\\x";
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> Unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      out.push_back(text[i]);
      continue;
    }
    // A backslash that starts no escape stands for itself.
    int high = i + 3 < text.size() && text[i + 1] == 'x' ? HexDigit(text[i + 2]) : -1;
    // The fourth character is read only when high is valid, which also proves that it exists.
    // "\x5c" gives 5 * 16 + 12 = 92, a backslash, while the backslash in "C:\temp" is kept as it
    // stands.
    int low = high < 0 ? -1 : HexDigit(text[i + 3]);
    if (low < 0) {
      out.push_back('\\');
      continue;
    }
    out.push_back(static_cast<char>(high * 16 + low));
    i += 3;
  }
  return out;
}

// Reads a quoted, escaped text at the start of line; returns it and moves line past it.
std::optional<std::string> TakeQuoted(std::string_view& line) {
  if (line.empty() || line.front() != '"') return std::nullopt;
  size_t end = line.find('"', 1);
  if (end == std::string_view::npos) return std::nullopt;
  // For the line "ab"=... the closing quote is at 3, so two bytes are taken from index 1 and the
  // line is left starting at the equals sign.
  auto text = Unescape(line.substr(1, end - 1));
  line.remove_prefix(end + 1);
  return text;
}

// Fixes little-endian order whatever the host uses: 3600, or 0x00000e10, becomes 10 0e 00 00.
std::string DwordBytes(uint32_t value) {
  std::string bytes(4, '\0');
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xff);
  return bytes;
}

// The file is made readable by the user alone before its first contents go in; replacing it
// keeps those permissions.
bool WritePrivateFile(const std::filesystem::path& path, const std::string& bytes) {
  std::error_code error;
  std::filesystem::create_directories(path.parent_path(), error);
  if (error) return false;
  ::chmod(path.parent_path().c_str(), 0700);
  // Without O_TRUNC an existing file keeps its contents here; the new bytes go in through
  // ReplaceFile. The mode passed to open applies only to a file it creates, so fchmod is needed
  // for one that already exists.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool private_mode = ::fchmod(fd, 0600) == 0;
  ::close(fd);
  return private_mode && ReplaceFile(path, bytes) == Status::Ok;
}

}  // namespace

// An empty path gives a store that lives in memory only: Reload finds nothing to open, and Save
// reports success without writing.
CRegistry::CRegistry(std::filesystem::path file) : file_(std::move(file)) { Reload(); }

std::filesystem::path CRegistry::UserFile() {
  std::filesystem::path base;
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && *config != '\0') {
    base = config;
  } else if (const char* home = std::getenv("HOME"); home != nullptr) {
    base = std::filesystem::path(home) / ".config";
  }
  return base / "Nordwick" / "registry";
}

CRegistry& CRegistry::User() {
  // The path is worked out once, at the first call; a later change of the environment shows in
  // UserFile but does not move this store.
  static CRegistry registry(UserFile());
  return registry;
}

void CRegistry::Reload() {
  keys_.clear();
  std::ifstream in(file_, std::ios::binary);
  if (!in) return;
  std::stringstream text;
  text << in.rdbuf();
  Parse(text.str());
}

// Lowers A to Z alone, so the result is independent of the locale and other bytes compare exactly.
// The length never changes, which SubKeys needs when it cuts a display name at an offset measured
// on a folded path.
std::string CRegistry::Fold(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

std::string CRegistry::Normalize(std::string_view key) {
  std::string out;
  size_t start = 0;
  // Separators that are doubled or at either end yield empty parts, which are dropped:
  // "/SOFTWARE//Nordwick/" becomes "SOFTWARE\Nordwick". A path of separators alone comes out
  // empty, and CreateKey, DeleteKey and SetValue refuse it.
  while (start <= key.size()) {
    size_t end = key.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = key.size();
    if (end > start) {
      if (!out.empty()) out.push_back('\\');
      out.append(key.substr(start, end - start));
    }
    start = end + 1;
  }
  return out;
}

bool CRegistry::KeyExists(std::string_view key) const {
  return keys_.contains(Fold(Normalize(key)));
}

bool CRegistry::AddKey(const std::string& path) {
  // Every key on the way exists too, as in any tree of keys.
  bool created = false;
  size_t end = 0;
  while (end != std::string::npos) {
    // For "A\B\C" the prefixes are "A", "A\B" and, once find returns npos, the whole path. The
    // first search skips index 0, which is no separator because callers pass a normalised,
    // non-empty path.
    end = path.find('\\', end + 1);
    std::string prefix = path.substr(0, end);
    // An existing key is left alone, so its values and its spelling survive.
    auto [it, inserted] = keys_.try_emplace(Fold(prefix));
    if (inserted) {
      it->second.name = prefix;
      created = true;
    }
  }
  return created;
}

bool CRegistry::CreateKey(std::string_view key) {
  std::string path = Normalize(key);
  if (path.empty()) return false;
  // A key that already exists counts as success and costs no write.
  return AddKey(path) ? Save() : true;
}

bool CRegistry::DeleteKey(std::string_view key) {
  std::string folded = Fold(Normalize(key));
  if (folded.empty()) return false;
  bool removed =
      std::erase_if(keys_, [&](const auto& entry) {
        // The backslash test keeps siblings apart: deleting "soft" takes "soft\a" with it but
        // leaves "software".
        const std::string& name = entry.first;
        return name == folded || (name.size() > folded.size() && name.starts_with(folded) &&
                                  name[folded.size()] == '\\');
      }) > 0;
  // False means either that no such key existed or that the write failed; in the second case the
  // key is still gone from memory.
  return removed && Save();
}

std::vector<std::string> CRegistry::SubKeys(std::string_view key) const {
  std::string folded = Fold(Normalize(key));
  std::vector<std::string> names;
  for (const auto& [path, entry] : keys_) {
    if (path.size() <= folded.size() + 1 || !path.starts_with(folded) ||
        (!folded.empty() && path[folded.size()] != '\\')) {
      continue;
    }
    // The name is cut at the folded key's length plus its separator. Under "A", a stored "A\B"
    // leaves "B", a direct child, while "A\B\C" leaves "B\C", whose backslash shows that it lies
    // deeper.
    std::string_view rest =
        std::string_view(entry.name).substr(folded.empty() ? 0 : folded.size() + 1);
    if (rest.find('\\') == std::string_view::npos) names.emplace_back(rest);
  }
  return names;
}

std::vector<std::string> CRegistry::ValueNames(std::string_view key) const {
  std::vector<std::string> names;
  auto found = keys_.find(Fold(Normalize(key)));
  if (found == keys_.end()) return names;
  for (const auto& [folded, value] : found->second.values) names.push_back(value.first);
  return names;
}

std::optional<RegValue> CRegistry::GetValue(std::string_view key, std::string_view name) const {
  auto found = keys_.find(Fold(Normalize(key)));
  if (found == keys_.end()) return std::nullopt;
  auto value = found->second.values.find(Fold(name));
  if (value == found->second.values.end()) return std::nullopt;
  return value->second.second;
}

std::optional<uint32_t> CRegistry::GetDword(std::string_view key, std::string_view name) const {
  auto value = GetValue(key, name);
  if (!value || value->type != RegType::kDword || value->bytes.size() != 4) return std::nullopt;
  uint32_t result = 0;
  for (int i = 3; i >= 0; --i) result = (result << 8) | static_cast<unsigned char>(value->bytes[i]);
  return result;
}

std::optional<std::string> CRegistry::GetString(std::string_view key, std::string_view name) const {
  auto value = GetValue(key, name);
  if (!value || value->type != RegType::kString) return std::nullopt;
  return value->bytes;
}

std::optional<std::string> CRegistry::GetBinary(std::string_view key, std::string_view name) const {
  auto value = GetValue(key, name);
  if (!value || value->type != RegType::kBinary) return std::nullopt;
  return value->bytes;
}

bool CRegistry::SetValue(std::string_view key, std::string_view name, RegValue value) {
  std::string path = Normalize(key);
  if (path.empty()) return false;
  AddKey(path);
  // The value name takes the spelling of this call, while an existing key keeps its own.
  keys_[Fold(path)].values[Fold(name)] = {std::string(name), std::move(value)};
  return Save();
}

bool CRegistry::SetDword(std::string_view key, std::string_view name, uint32_t value) {
  return SetValue(key, name, RegValue{RegType::kDword, DwordBytes(value)});
}

bool CRegistry::SetString(std::string_view key, std::string_view name, std::string_view value) {
  return SetValue(key, name, RegValue{RegType::kString, std::string(value)});
}

bool CRegistry::SetBinary(std::string_view key, std::string_view name, std::string_view value) {
  return SetValue(key, name, RegValue{RegType::kBinary, std::string(value)});
}

bool CRegistry::DeleteValue(std::string_view key, std::string_view name) {
  auto found = keys_.find(Fold(Normalize(key)));
  if (found == keys_.end() || found->second.values.erase(Fold(name)) == 0) return false;
  return Save();
}

std::string CRegistry::Serialize() const {
  std::string out(kHeader);
  for (const auto& [folded, key] : keys_) {
    // Backslashes are escaped as well, so "SOFTWARE\Nordwick" is written as
    // [SOFTWARE\x5cNordwick]; Parse unescapes the name before normalising it.
    out += "\n[" + Escape(key.name, "[]\"") + "]\n";
    for (const auto& [folded_name, entry] : key.values) {
      const auto& [name, value] = entry;
      out += '"' + Escape(name, "\"") + "\"=";
      switch (value.type) {
        case RegType::kDword:
          out +=
              fmt::format("dword:{:08x}",
                          static_cast<unsigned>(static_cast<unsigned char>(value.bytes[0]) |
                                                static_cast<unsigned char>(value.bytes[1]) << 8 |
                                                static_cast<unsigned char>(value.bytes[2]) << 16 |
                                                static_cast<unsigned char>(value.bytes[3]) << 24));
          break;
        case RegType::kString:
          out += "string:\"" + Escape(value.bytes, "\"") + "\"";
          break;
        case RegType::kBinary:
          out += "binary:\"" + Escape(value.bytes, "\"") + "\"";
          break;
      }
      out += '\n';
    }
  }
  return out;
}

void CRegistry::Parse(std::string_view text) {
  keys_.clear();
  // Points into the map, whose nodes stay in place while later sections are inserted.
  Key* current = nullptr;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;

    if (line.front() == '[') {
      // Cleared before the header is checked, so that values under a damaged header are skipped
      // instead of landing in the section before it.
      current = nullptr;
      if (line.back() != ']') continue;
      auto name = Unescape(line.substr(1, line.size() - 2));
      if (!name) continue;
      std::string path = Normalize(*name);
      if (path.empty()) continue;
      // A section that appears twice is merged: the later spelling wins, and later values join or
      // replace the earlier ones.
      Key& key = keys_[Fold(path)];
      key.name = path;
      current = &key;
      continue;
    }
    if (current == nullptr) continue;
    auto name = TakeQuoted(line);
    if (!name || line.empty() || line.front() != '=') continue;
    line.remove_prefix(1);
    RegValue value;
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    std::string_view type = line.substr(0, colon);
    line.remove_prefix(colon + 1);
    if (type == "dword")
      value.type = RegType::kDword;
    else if (type == "string")
      value.type = RegType::kString;
    else if (type == "binary")
      value.type = RegType::kBinary;
    else
      continue;
    if (value.type == RegType::kDword) {
      if (line.size() != 8) continue;
      uint32_t number = 0;
      bool valid = true;
      for (char c : line) {
        int digit = HexDigit(c);
        valid = valid && digit >= 0;
        number = number << 4 | static_cast<uint32_t>(digit < 0 ? 0 : digit);
      }
      if (!valid) continue;
      value.bytes = DwordBytes(number);
    } else {
      auto bytes = TakeQuoted(line);
      // Anything after the closing quote marks the line as damaged, and the whole line is dropped.
      if (!bytes || !line.empty()) continue;
      value.bytes = std::move(*bytes);
    }
    current->values[Fold(*name)] = {*name, std::move(value)};
  }
  // A key named only by its values' lines still has its parents.
  std::vector<std::string> paths;
  // The names are copied first because the next loop adds keys to the map.
  for (const auto& [folded, key] : keys_) paths.push_back(key.name);
  for (const std::string& path : paths) {
    for (size_t end = path.find('\\'); end != std::string::npos; end = path.find('\\', end + 1)) {
      auto [it, inserted] = keys_.try_emplace(Fold(path.substr(0, end)));
      if (inserted) it->second.name = path.substr(0, end);
    }
  }
}

bool CRegistry::Save() const {
  if (file_.empty()) return true;
  return WritePrivateFile(file_, Serialize());
}

}  // namespace velmo
