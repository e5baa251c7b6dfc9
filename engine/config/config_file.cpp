/*
 * Reads, changes and writes a text file made of stanzas, each a bracketed name followed by
 * key=value lines with escapes. Read turns the text into tokens and these into stanzas; one of
 * them, the directory, lists the names of others through its keys. Stanza names are compared
 * without regard to case, attribute keys exactly, except in AttributeList::Update. Saving usually
 * starts from a fresh read of the file and lays this object's data over it, so that entries only
 * the file has survive. The mutex is held by Write, SaveStanza and the destructor, but not by Read
 * or the lookups.
 */
#include "engine/config/config_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string_view>

#include "core/engine_log.h"
#include "core/lists.h"
#include "core/replace_file.h"

namespace velmo {
namespace {

namespace fs = std::filesystem;

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // Folds only a to z, by subtracting 32 ('a' 97 becomes 'A' 65), so the result does not depend on
  // the locale and other bytes must match exactly.
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return upper(x) == upper(y); });
}

// The reader's tokens; their codes appear in its messages.
enum Token {
  kEndOfFile = 1,
  kKey = 2,
  kEndOfLine = 3,  // an empty or comment line, or the end of a line
  kHeader = 4,
  kValue = 5,
  kEquals = 6,
};

// Splits the text by a mode that says where in a line it stands. "[A]", then "k=v", gives kHeader
// "A", kEndOfLine, kKey "k", kEquals, kValue "v", kEndOfFile. A value takes its line end with it,
// so no kEndOfLine follows it.
class Tokenizer {
 public:
  explicit Tokenizer(std::string text) : text_(std::move(text)) {}

  Token Next(std::string* field) {
    field->clear();
    // Comes before the test for the end, so "k=" as the last text of the file still gives an empty
    // value. Only a line end stops a value: "k=a=b;c" has the value "a=b;c".
    if (mode_ == Mode::kValue) {
      *field = ReadField("\n");
      if (!AtEnd()) ++at_;
      mode_ = Mode::kLineStart;
      return kValue;
    }
    // Blanks are dropped only at the start of a line. Later they count as text, so "k =v" has the
    // key "k " with its blank.
    if (mode_ == Mode::kLineStart)
      while (!AtEnd() && (text_[at_] == ' ' || text_[at_] == '\t')) ++at_;
    if (AtEnd()) return kEndOfFile;
    switch (text_[at_]) {
      case '\n':
        ++at_;
        mode_ = Mode::kLineStart;
        return kEndOfLine;
      case ';':
        // The line end goes with the comment, so a whole comment line is a single kEndOfLine, just
        // like an empty line.
        at_ = std::min(text_.find('\n', at_), text_.size());
        if (!AtEnd()) ++at_;
        mode_ = Mode::kLineStart;
        return kEndOfLine;
      case '[':
        ++at_;
        *field = ReadField("]");
        if (!AtEnd()) ++at_;
        mode_ = Mode::kMidLine;
        return kHeader;
      case '=':
        ++at_;
        mode_ = Mode::kValue;
        return kEquals;
      default:
        *field = ReadField("\n;=[");
        mode_ = Mode::kMidLine;
        return kKey;
    }
  }

 private:
  enum class Mode { kLineStart, kMidLine, kValue };

  bool AtEnd() const { return at_ >= text_.size(); }

  // The field up to one of the stop bytes or the end, escapes decoded. A backslash just before the
  // field's end is a plain backslash.
  std::string ReadField(std::string_view stops) {
    std::string field;
    while (!AtEnd() && stops.find(text_[at_]) == std::string_view::npos) {
      char c = text_[at_++];
      if (c != '\\' || AtEnd() || stops.find(text_[at_]) != std::string_view::npos) {
        field += c;
        continue;
      }
      char letter = text_[at_++];
      // Zero means the letter forms no known escape. Both characters are then kept, so "\q" stays
      // as it is, while "\n" becomes a line feed.
      if (char decoded = UnescapeChar(letter); decoded != 0) {
        field += decoded;
      } else {
        field += '\\';
        field += letter;
      }
    }
    return field;
  }

  std::string text_;
  size_t at_ = 0;
  Mode mode_ = Mode::kLineStart;
};

// Makes a missing file readable by its owner only, so that the replacement keeps that mode. True
// when it was made here.
bool CreateOwnerOnly(const fs::path& path) {
  // O_EXCL makes the call fail when the file exists, so true really means that this call made it.
  // Write relies on that when it cleans up.
  int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (descriptor < 0) return false;
  close(descriptor);
  return true;
}

}  // namespace

// The counterpart of UnescapeChar: the two tables must list the same pairs, or text would not
// survive being written and read. Zero means the character is written as it is.
char EscapeChar(char c) {
  switch (c) {
    case '\r':
      return 'r';
    case '\n':
      return 'n';
    case '\\':
      return '\\';
    default:
      return 0;
  }
}

char UnescapeChar(char letter) {
  switch (letter) {
    case 'r':
      return '\r';
    case 'n':
      return '\n';
    case '\\':
      return '\\';
    default:
      return 0;
  }
}

int WriteEscaped(std::FILE* file, const std::string& text) {
  // Counts bytes written, not characters read: an "a", a line feed and a "b" give 1 + 2 + 1 = 4. A
  // failed write gives -1.
  int written = 0;
  for (char c : text) {
    if (char letter = EscapeChar(c); letter != 0) {
      if (std::fputc('\\', file) == EOF || std::fputc(letter, file) == EOF) return -1;
      written += 2;
    } else {
      if (std::fputc(c, file) == EOF) return -1;
      ++written;
    }
  }
  return written;
}

Attribute::Attribute(const char* key, const char* value) {
  // A null key leaves the key unset, which differs from an empty key in comparisons and in
  // sorting.
  if (key != nullptr) key_ = key;
  SetValue(value);
}

void Attribute::GetValue(char* out, size_t size) const {
  if (out == nullptr || size == 0) return;
  // Cuts the value to leave room for the final zero: "abcdef" into 4 bytes gives "abc". A null or
  // zero-sized buffer is left alone.
  size_t count = std::min(size - 1, value_.size());
  std::memcpy(out, value_.data(), count);
  out[count] = '\0';
}

bool Attribute::KeyEquals(const char* text) const {
  // A null text matches only an attribute whose key is unset.
  if (!key_ || text == nullptr) return !key_ && text == nullptr;
  return *key_ == text;
}

bool Attribute::operator<(const Attribute& other) const {
  // An unset key sorts before every set one and two unset keys rank equal, which keeps the order
  // consistent for the sort in Stanza::Write.
  if (!key_ || !other.key_) return !key_ && other.key_;
  // std::string compares its bytes as unsigned characters.
  return *key_ < *other.key_;
}

bool AttributeList::Add(const char* key, const char* value) {
  if (Find(key) != nullptr) return false;
  attributes_.emplace_back(key, value);
  return true;
}

bool AttributeList::AddAttribute(const Attribute& attribute) {
  // The first attribute with a key wins. For Read this means that a key repeated within a stanza
  // keeps its first value.
  if (FindSame(attribute) != nullptr) return false;
  attributes_.push_back(attribute);
  return true;
}

Attribute* AttributeList::FindSame(const Attribute& attribute) {
  auto found = std::find_if(attributes_.begin(), attributes_.end(),
                            [&](const Attribute& mine) { return mine.Key() == attribute.Key(); });
  return found != attributes_.end() ? &*found : nullptr;
}

void AttributeList::Set(const char* key, const char* value) {
  if (Attribute* present = Find(key); present != nullptr)
    present->SetValue(value);
  else
    attributes_.emplace_back(key, value);
}

bool AttributeList::Update(const char* key, const char* value) {
  // The one lookup that ignores case. With "Host" set to "a", updating "HOST" to "a" returns
  // false; updating it to "b" returns true and keeps the spelling "Host". Every matching entry is
  // updated, and a key not found is appended, which counts as a change.
  std::string_view wanted = key != nullptr ? key : "";
  std::string_view text = value != nullptr ? value : "";
  bool found = false;
  bool changed = false;
  for (Attribute& attribute : attributes_) {
    if (attribute.GetKey() == nullptr || !EqualsNoCase(attribute.GetKey(), wanted)) continue;
    found = true;
    if (attribute.Value() != text) {
      attribute.SetValue(value);
      changed = true;
    }
  }
  if (found) return changed;
  attributes_.emplace_back(key, value);
  return true;
}

Attribute* AttributeList::Find(const char* key) {
  auto found = std::find_if(attributes_.begin(), attributes_.end(),
                            [key](const Attribute& attribute) { return attribute.KeyEquals(key); });
  return found != attributes_.end() ? &*found : nullptr;
}

const Attribute* AttributeList::Find(const char* key) const {
  // The search changes nothing, so casting the const away lets both overloads share it.
  return const_cast<AttributeList*>(this)->Find(key);
}

const char* AttributeList::FindValue(const char* key) const {
  const Attribute* attribute = Find(key);
  // Null means the key is missing; an attribute with an empty value gives an empty string instead.
  return attribute != nullptr ? attribute->Value().c_str() : nullptr;
}

const Attribute& AttributeList::GetAt(uint32_t index) const {
  // An index past the end throws rather than returning null, so callers check the count first, as
  // GetDirectoryEntryName does.
  if (index >= attributes_.size()) throw EndOfListError();
  return attributes_[index];
}

void AttributeList::MergeFrom(const AttributeList& other) {
  if (&other == this) return;
  for (const Attribute& attribute : other.attributes_) {
    // The other list wins and nothing is removed: a=1, b=2 merged with b=3, c=4 gives a=1, b=3,
    // c=4.
    if (Attribute* present = FindSame(attribute); present != nullptr)
      present->SetValue(attribute.Value());
    else
      attributes_.push_back(attribute);
  }
}

Stanza::Stanza(const char* name, const AttributeList& attributes)
    : attributes_(attributes), name_(name != nullptr ? name : "") {}

Stanza::~Stanza() = default;

const char* Stanza::GetValue(const char* key, char* out, size_t size) const {
  const Attribute* attribute = attributes_.Find(key);
  if (attribute == nullptr) {
    // A missing key still leaves an empty string in the buffer, so it never keeps old content. The
    // null result tells it from a value that is empty.
    if (out != nullptr && size > 0) out[0] = '\0';
    return nullptr;
  }
  attribute->GetValue(out, size);
  return out;
}

const char* Stanza::FindValue(const char* key) const { return attributes_.FindValue(key); }

std::unique_ptr<Stanza> Stanza::NewStanza(const char* name, const AttributeList& attributes) const {
  return std::make_unique<Stanza>(name, attributes);
}

void Stanza::CopyFrom(const Stanza& other) {
  if (&other == this) return;
  name_ = other.name_;
  attributes_ = other.attributes_;
}

bool Stanza::Write(std::FILE* file) const {
  // Sorts pointers, so the file gets its keys in order while the list in memory keeps its own.
  std::vector<const Attribute*> sorted;
  for (const Attribute& attribute : attributes_) sorted.push_back(&attribute);
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const Attribute* a, const Attribute* b) { return *a < *b; });

  if (std::fputc('[', file) == EOF || WriteEscaped(file, name_) < 0 ||
      std::fputs("]\n", file) == EOF)
    return false;
  for (const Attribute* attribute : sorted) {
    if (attribute->Key() && WriteEscaped(file, *attribute->Key()) < 0) return false;
    if (std::fputc('=', file) == EOF || WriteEscaped(file, attribute->Value()) < 0 ||
        std::fputc('\n', file) == EOF)
      return false;
  }
  // The empty line is part of the format: Read needs it to see where the stanza ends.
  return std::fputc('\n', file) != EOF;
}

ConfigFile::ConfigFile(fs::path path, const char* directoryName)
    : path_(std::move(path)), directoryName_(directoryName != nullptr ? directoryName : "") {}

ConfigFile::~ConfigFile() {
  TWin32MutexLock lock(&mutex_);
  stanzas_.clear();
}

std::unique_ptr<Stanza> ConfigFile::NewStanza(const char* name, const AttributeList& attributes) {
  return std::make_unique<Stanza>(name, attributes);
}

// Appends to the stanzas already held and does not clear them. After a syntax error, those parsed
// before it stay in the object although the result is false.
bool ConfigFile::Read() {
  std::error_code error;
  if (!fs::exists(path_, error)) {
    // A file that has gone is for the host to report; a folder that has gone means the server's
    // installation is broken.
    if (!fs::is_directory(path_.parent_path().empty() ? "." : path_.parent_path(), error))
      LogLine("CONFIG", "Velmo Enterprise has not been properly installed on this machine");
    return false;
  }
  std::ifstream stream(path_, std::ios::binary);
  if (!stream) return false;
  std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
  // An empty file counts as unreadable, so Write with merge then writes this object's stanzas
  // alone.
  if (stream.bad() || text.empty()) return false;
  // The file may come from a system that ends its lines with CR LF.
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
    text.erase(at, 1);

  Tokenizer tokens(std::move(text));
  std::string field;
  auto fail = [](const char* format, Token token) {
    LogLine("CONFIG", format, static_cast<int>(token));
    return false;
  };
  for (;;) {
    // Any number of empty and comment lines may stand before a header.
    Token token = tokens.Next(&field);
    while (token == kEndOfLine) token = tokens.Next(&field);
    if (token == kEndOfFile) break;
    if (token != kHeader) return fail("Expected a data source name(%d)", token);
    std::string name = field;
    token = tokens.Next(&field);
    if (token != kEndOfLine && token != kEndOfFile) return fail("Expected a newline(%d)", token);

    AttributeList attributes;
    // An empty or comment line ends the stanza. A key after it is taken for the start of a new
    // stanza and fails with "Expected a data source name(2)"; a header without such a line before
    // it fails with "Expected a key(4)".
    while (token != kEndOfFile) {
      token = tokens.Next(&field);
      if (token == kEndOfLine || token == kEndOfFile) break;
      if (token != kKey) return fail("Expected a key(%d)", token);
      std::string key = field;
      // A line with a key but no equals sign ends up here with kEndOfLine and reports "Expected an
      // '='(3)".
      if (token = tokens.Next(&field); token != kEquals) return fail("Expected an '='(%d)", token);
      if (token = tokens.Next(&field); token != kValue) return fail("Expected a value(%d)", token);
      (void)attributes.AddAttribute(Attribute(std::move(key), field));
    }
    stanzas_.push_back(NewStanza(name.c_str(), attributes));
    if (token == kEndOfFile) break;
  }
  // Taken only after a complete parse, so a failed read leaves the earlier time in place.
  readTime_ = GetFileTime();
  return true;
}

Stanza* ConfigFile::FindStanza(const char* name) const {
  if (name == nullptr) return nullptr;
  for (const auto& stanza : stanzas_)
    if (EqualsNoCase(stanza->GetName(), name)) return stanza.get();
  return nullptr;
}

uint32_t ConfigFile::GetDirectoryEntryCount() const {
  Stanza* directory = GetDirectoryStanza();
  return directory != nullptr ? directory->Attributes().GetCount() : 0;
}

bool ConfigFile::GetDirectoryEntryName(uint32_t index, std::string* name) const {
  if (index >= GetDirectoryEntryCount()) return false;
  const char* key = GetDirectoryStanza()->Attributes().GetAt(index).GetKey();
  *name = key != nullptr ? key : "";
  return true;
}

Stanza* ConfigFile::GetEntryStanza(uint32_t index) const {
  std::string name;
  // Null stands both for an index past the end and for a directory entry whose stanza does not
  // exist.
  return GetDirectoryEntryName(index, &name) ? FindStanza(name.c_str()) : nullptr;
}

Stanza* ConfigFile::GetStanzaAt(uint32_t index) const {
  return index < stanzas_.size() ? stanzas_[index].get() : nullptr;
}

int64_t ConfigFile::GetFileTime() const {
  struct stat status {};
  // Whole seconds, so two changes within the same second look alike; 0 means the file could not be
  // examined.
  return stat(path_.c_str(), &status) == 0 ? static_cast<int64_t>(status.st_mtime) : 0;
}

void ConfigFile::AddStanza(std::unique_ptr<Stanza> stanza, bool addToDirectory) {
  if (stanza == nullptr) return;
  // The name is copied first, because the stanza has been moved away by the time the directory
  // needs it.
  std::string name = stanza->GetName();
  stanzas_.push_back(std::move(stanza));
  if (!addToDirectory) return;
  if (Stanza* directory = GetDirectoryStanza(); directory != nullptr)
    (void)directory->Attributes().Add(name.c_str(), "");
}

void ConfigFile::MergeFrom(const ConfigFile& other) {
  if (&other == this) return;
  // The directories are merged first, so new names are listed before their stanzas arrive. The
  // loop below follows the other file's directory, so a stanza not listed there is not carried
  // over.
  Stanza* directory = GetDirectoryStanza();
  Stanza* theirs = other.GetDirectoryStanza();
  if (directory != nullptr && theirs != nullptr)
    directory->Attributes().MergeFrom(theirs->Attributes());

  std::string name;
  for (uint32_t i = 0; other.GetDirectoryEntryName(i, &name); ++i) {
    const Stanza* source = other.FindStanza(name.c_str());
    if (source == nullptr) {
      LogLine("CONFIG", "There is no stanza for directory entry \"%s\"", name.c_str());
      continue;
    }
    if (Stanza* mine = FindStanza(name.c_str()); mine != nullptr)
      mine->Attributes().MergeFrom(source->Attributes());
    else
      AddStanza(NewStanza(source->GetName().c_str(), source->Attributes()), false);
  }
}

Status ConfigFile::Write(bool merge) {
  TWin32MutexLock lock(&mutex_);
  if (merge) {
    // The file is the base and this object is laid over it: a=1, b=2 in the file and a=5 here
    // write a=5, b=2. Keys removed only in memory therefore stay in the file. The copy has its own
    // mutex, so its Write does not wait on the lock held here.
    ConfigFile fresh(path_, directoryName_.c_str());
    if (fresh.Read()) {
      fresh.MergeFrom(*this);
      return fresh.Write(false);
    }
  }
  bool created = CreateOwnerOnly(path_);
  Status status = ReplaceFile(path_, [this](std::FILE* file) {
    // Flushing after each stanza brings out errors that buffering would hide, such as a full disk,
    // while the replacement can still be given up.
    for (const auto& stanza : stanzas_)
      if (!stanza->Write(file) || std::fflush(file) != 0) return Status::FileOpenFailed;
    return Status::Ok;
  });
  // Removes only the empty file made above; one that was there before is not deleted.
  if (status != Status::Ok && created) unlink(path_.c_str());
  return status;
}

Status ConfigFile::SaveStanza(const char* name) {
  TWin32MutexLock lock(&mutex_);
  ConfigFile fresh(path_, directoryName_.c_str());
  // Without a readable file there is nothing to put the stanza into, so this fails where Write
  // with merge would write its own data.
  if (!fresh.Read()) return Status::ConfigWriteFailed;
  Stanza* mine = FindStanza(name);
  if (Stanza* theirs = fresh.FindStanza(name); theirs != nullptr) {
    // Replaces the whole list instead of merging, so keys removed in memory also leave the file.
    // Changes to other stanzas stay in memory only.
    if (mine != nullptr) theirs->Attributes() = mine->Attributes();
  } else if (mine != nullptr) {
    Stanza* directory = GetDirectoryStanza();
    Stanza* freshDirectory = fresh.GetDirectoryStanza();
    if (directory != nullptr && freshDirectory != nullptr)
      freshDirectory->Attributes().MergeFrom(directory->Attributes());
    // Added without a directory entry, since the merge of the directories has already brought over
    // the names listed here.
    fresh.AddStanza(NewStanza(mine->GetName().c_str(), mine->Attributes()), false);
  }
  return fresh.Write(false);
}

}  // namespace velmo
