#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/mutex.h"
#include "core/status.h"

namespace velmo {

// The server's configuration file: stanzas, each a header line "[name]" followed directly by lines
// "key=value". One stanza, the directory, lists the names of the others as its keys.
//
//   ; a comment, or an empty line, ends a stanza's block
//   [Servers]
//   Main=
//
//   [Main]
//   mailServer=smtp.example.com
//
// Names, keys and values are bytes; a backslash before 'r', 'n' or a backslash stands for CR, LF or
// a backslash. A key is everything up to '=' (blanks included, leading blanks and TABs skipped);
// a value is everything after it to the end of the line. CR LF line ends read as LF.
//
// Saving writes the whole file anew: stanzas in order, each stanza's keys sorted by their bytes,
// and without the comments the file held.

// One key and its value. The key may be absent, and then sorts first.
class Attribute {
 public:
  // A null value is the empty text.
  Attribute(const char* key, const char* value);
  // Keys and values as bytes, which may hold NUL.
  Attribute(std::string key, std::string value) : key_(std::move(key)), value_(std::move(value)) {}

  // Null when the attribute has no key.
  const char* GetKey() const { return key_ ? key_->c_str() : nullptr; }
  const std::optional<std::string>& Key() const { return key_; }
  const std::string& Value() const { return value_; }
  // Copies at most size - 1 bytes of the value into out and terminates it (nothing for size 0).
  void GetValue(char* out, size_t size) const;
  void SetValue(const char* text) { value_ = text != nullptr ? text : ""; }
  void SetValue(const std::string& text) { value_ = text; }
  // Exact comparison; an absent key equals only a null text.
  bool KeyEquals(const char* text) const;
  // By key: an absent key first, then by unsigned bytes.
  bool operator<(const Attribute& other) const;

 private:
  std::optional<std::string> key_;
  std::string value_;
};

// Attributes in the order they were added; keys are unique and compared exactly.
class AttributeList {
 public:
  // Appends the pair unless the key is present: false then, and nothing changes.
  bool Add(const char* key, const char* value);
  bool AddAttribute(const Attribute& attribute);
  // Replaces the value of a present key, else appends.
  void Set(const char* key, const char* value);
  // How the server updates a setting: every attribute whose key equals the key without regard to
  // ASCII case takes the value, so that a setting written "mailServer" is never joined by a
  // "MAILSERVER"; with no such key, the key is appended as given. True when anything changed.
  bool Update(const char* key, const char* value);
  Attribute* Find(const char* key);
  const Attribute* Find(const char* key) const;
  // Null when the key is absent.
  const char* FindValue(const char* key) const;
  // Throws EndOfListError past the end.
  const Attribute& GetAt(uint32_t index) const;
  uint32_t GetCount() const { return static_cast<uint32_t>(attributes_.size()); }
  // Each of other's attributes in order: Set when its key is present, else a copy appended.
  void MergeFrom(const AttributeList& other);

  auto begin() const { return attributes_.begin(); }
  auto end() const { return attributes_.end(); }

 private:
  // The attribute whose key is the same as attribute's, byte for byte.
  Attribute* FindSame(const Attribute& attribute);

  std::vector<Attribute> attributes_;
};

class Stanza {
 public:
  Stanza(const char* name, const AttributeList& attributes);
  virtual ~Stanza();
  Stanza(const Stanza&) = delete;
  Stanza& operator=(const Stanza&) = delete;

  // out with a copy of the key's value (see Attribute::GetValue), or null with out emptied when the
  // key is absent.
  virtual const char* GetValue(const char* key, char* out, size_t size) const;
  // Null when the key is absent.
  virtual const char* FindValue(const char* key) const;
  // A stanza of the same kind.
  virtual std::unique_ptr<Stanza> NewStanza(const char* name,
                                            const AttributeList& attributes) const;

  // Takes other's name and a copy of its attributes.
  void CopyFrom(const Stanza& other);
  const std::string& GetName() const { return name_; }
  AttributeList& Attributes() { return attributes_; }
  const AttributeList& Attributes() const { return attributes_; }

  // The header, the attributes sorted by key, and an empty line; false when a write failed.
  [[nodiscard]] bool Write(std::FILE* file) const;

 private:
  AttributeList attributes_;
  std::string name_;
};

class ConfigFile {
 public:
  // The file at path, whose directory stanza has the name given.
  ConfigFile(std::filesystem::path path, const char* directoryName);
  virtual ~ConfigFile();
  ConfigFile(const ConfigFile&) = delete;
  ConfigFile& operator=(const ConfigFile&) = delete;

  // The reader's factory of stanzas.
  virtual std::unique_ptr<Stanza> NewStanza(const char* name, const AttributeList& attributes);

  // Appends the file's stanzas: true when the whole file was read. A missing or empty file gives
  // false; a syntax error is logged (category CONFIG) and gives false, the stanzas before it kept.
  [[nodiscard]] bool Read();

  // The first stanza whose name equals the name without regard to ASCII case, or null.
  Stanza* FindStanza(const char* name) const;
  Stanza* GetDirectoryStanza() const { return FindStanza(directoryName_.c_str()); }
  uint32_t GetDirectoryEntryCount() const;
  // False past the end.
  bool GetDirectoryEntryName(uint32_t index, std::string* name) const;
  // The stanza that the index-th directory entry names, or null.
  Stanza* GetEntryStanza(uint32_t index) const;
  uint32_t GetStanzaCount() const { return static_cast<uint32_t>(stanzas_.size()); }
  Stanza* GetStanzaAt(uint32_t index) const;

  // The file's modification time now (seconds since 1970), 0 when it cannot be read; and the one
  // it had when it was last read whole.
  int64_t GetFileTime() const;
  int64_t GetReadFileTime() const { return readTime_; }

  // Appends; with addToDirectory, lists the stanza in the directory unless it is listed.
  void AddStanza(std::unique_ptr<Stanza> stanza, bool addToDirectory);
  // Takes other's directory attributes and, for each of its directory entries, merges that stanza's
  // attributes into the stanza of the same name, or appends a copy of it. An entry without a
  // stanza is logged and skipped.
  void MergeFrom(const ConfigFile& other);

  // Replaces the file with these stanzas; with merge, they are first merged into what the file
  // holds now (when it can be read). The old file stays whole on any failure, keeps its
  // permissions, and a new one is readable by its owner only: it holds the configuration password.
  [[nodiscard]] Status Write(bool merge);
  // Rewrites the file as it is now with only the named stanza taken from this object: its
  // attributes replace the file's, or it is appended and listed in the directory.
  // ConfigWriteFailed when the file as it is cannot be read.
  [[nodiscard]] Status SaveStanza(const char* name);

  const std::filesystem::path& GetPath() const { return path_; }

 private:
  std::vector<std::unique_ptr<Stanza>> stanzas_;
  // Held while stanzas are deleted and while the file is written.
  mutable TWin32Mutex mutex_;
  std::filesystem::path path_;
  int64_t readTime_ = 0;
  std::string directoryName_;
};

// Writes the text with CR, LF and backslash escaped: the number of bytes written, or -1.
int WriteEscaped(std::FILE* file, const std::string& text);
// The letter that stands for a byte after a backslash ('r', 'n', '\\'), or 0 for any other byte;
// and back.
char EscapeChar(char c);
char UnescapeChar(char letter);

}  // namespace velmo
