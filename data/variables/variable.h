#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <utility>

namespace velmo {

class VariableStore;
class Scalar;
class Array;

// One value of a scalar or of an array cell: bytes that may hold any byte, NUL included, and are
// never terminated. A value never changes once made; writing a scalar or a cell gives the writer a
// value of its own (copy on write), so a write through one holder is never seen by the others.
// Holders share a value through an atomically counted reference, so a handle may be read outside
// its store's lock while the store goes on changing and deleting the stored variables. Null is the
// empty value.
//
// A value is one pointer, to its length and bytes, which lie in a block of values made together
// (SharedValueBlock): a fetched row's values take one allocation and one count of holders for
// them all, and a cell costs what a pointer costs.
class SharedValue {
 public:
  SharedValue() = default;
  SharedValue(std::nullptr_t) {}  // NOLINT(google-explicit-constructor): null is the empty value
  SharedValue(const SharedValue& other) : record_(other.record_) {
    if (record_) Hold();
  }
  SharedValue(SharedValue&& other) noexcept : record_(std::exchange(other.record_, nullptr)) {}
  SharedValue& operator=(SharedValue other) noexcept {
    std::swap(record_, other.record_);
    return *this;
  }
  ~SharedValue() {
    if (record_) Release();
  }

  explicit operator bool() const { return record_ != nullptr; }
  // The bytes (null for the empty value) and their count.
  const char* data() const {
    return record_ ? reinterpret_cast<const char*>(record_ + 1) : nullptr;
  }
  size_t size() const { return record_ ? record_->length : 0; }

  // A value in its block: its length, how far behind the block's start it lies, then its bytes.
  struct Record {
    uint32_t length;
    uint32_t offset;
  };
  // A block: the count of the values that hold it, then its records.
  struct Block;

 private:
  friend class SharedValueBlock;

  explicit SharedValue(const Record* record) : record_(record) {}
  // Of a value that is not empty.
  void Hold() const;
  void Release();

  const Record* record_ = nullptr;
};

// The value holding a copy of (data, length); the empty value when data is null or length is not
// above 0.
SharedValue MakeSharedValue(const void* data, int32_t length);

// Values made together, in one allocation that lives as long as any of them.
class SharedValueBlock {
 public:
  // Room for count values of bytes bytes in all.
  SharedValueBlock(size_t count, size_t bytes);
  // Gives up the holds of the values that were not made.
  ~SharedValueBlock();
  SharedValueBlock(const SharedValueBlock&) = delete;
  SharedValueBlock& operator=(const SharedValueBlock&) = delete;

  // A copy of bytes as the next value of the block; the empty value for no bytes. Values beyond
  // the room that the block was made with get an allocation of their own.
  SharedValue Add(std::string_view bytes) {
    using Record = SharedValue::Record;
    if (bytes.empty()) return nullptr;
    if (valuesLeft_ == 0 || bytes.size() > bytesLeft_) return AddApart(bytes);
    const auto offset = static_cast<uint32_t>(next_ - reinterpret_cast<char*>(block_));
    auto* record = new (next_) Record{static_cast<uint32_t>(bytes.size()), offset};
    std::char_traits<char>::copy(next_ + sizeof(Record), bytes.data(), bytes.size());
    next_ += (sizeof(Record) + bytes.size() + alignof(Record) - 1) & ~(alignof(Record) - 1);
    --valuesLeft_;
    bytesLeft_ -= bytes.size();
    return SharedValue(record);
  }

 private:
  static SharedValue AddApart(std::string_view bytes);

  SharedValue::Block* block_ = nullptr;
  // Where the next value goes, and the values and bytes that still fit.
  char* next_ = nullptr;
  size_t valuesLeft_ = 0;
  size_t bytesLeft_ = 0;
};

inline const char* ValueData(const SharedValue& value) { return value.data(); }
inline int32_t ValueLength(const SharedValue& value) { return static_cast<int32_t>(value.size()); }

// A name or scope key as stores keep and compare them: every ASCII letter lower-cased. Keys compare
// byte for byte and sort by unsigned bytes.
std::string ToVariableKey(std::string_view text);

// What a variable carries besides its value. The base carries nothing; a cookie variable carries
// the settings of its Set-cookie header.
class VariableAttributes {
 public:
  virtual ~VariableAttributes() = default;

  // 0 for the base, 1 for cookie attributes.
  virtual int GetType() const { return 0; }
  // Takes other's settings when other is of this object's kind; otherwise nothing changes.
  virtual VariableAttributes& Assign(const VariableAttributes& other);
  // New attributes of this kind with every setting empty.
  virtual std::unique_ptr<VariableAttributes> CreateEmpty() const;
  virtual std::unique_ptr<VariableAttributes> Clone() const;
};

class CookieVariableAttributes : public VariableAttributes {
 public:
  int GetType() const override { return 1; }
  VariableAttributes& Assign(const VariableAttributes& other) override;
  std::unique_ptr<VariableAttributes> CreateEmpty() const override;
  std::unique_ptr<VariableAttributes> Clone() const override;

  const std::string& GetExpires() const { return expires_; }
  const std::string& GetPath() const { return path_; }
  const std::string& GetDomain() const { return domain_; }
  int32_t GetSecure() const { return secure_; }
  void SetExpires(std::string_view expires) { expires_ = expires; }
  void SetPath(std::string_view path) { path_ = path; }
  void SetDomain(std::string_view domain) { domain_ = domain; }
  // Non-zero marks the cookie secure.
  void SetSecure(int32_t secure) { secure_ = secure; }

 private:
  std::string expires_;
  std::string path_;
  std::string domain_;
  int32_t secure_ = 0;
};

// A named value in a scope: a Scalar or an Array. Stores own the variables they keep and hand out
// handles, new variables that share the stored values and that the caller owns. Nothing here locks:
// the store's mutex guards the stored variables, and a handle belongs to one thread at a time.
class Variable {
 public:
  enum Type : int { kNone = 0, kScalar = 1, kArray = 2 };

  // Name and scope key are lower-cased; a null text gives an empty one.
  Variable(const char* name, const char* scopeKey, VariableStore* store);
  virtual ~Variable();

  virtual int GetType() const { return kNone; }

  // The lower-cased name (a handle on one element or a part of an array carries its subscript
  // behind the name, "list[2,1]") and scope key.
  const std::string& GetName() const { return name_; }
  const std::string& GetScopeKey() const { return scopeKey_; }
  void SetName(std::string_view name) { name_ = ToVariableKey(name); }
  void SetScopeKey(std::string_view scopeKey) { scopeKey_ = ToVariableKey(scopeKey); }
  // The store that made the variable; not owned, and possibly gone by the time a handle is read.
  VariableStore* GetStore() const { return store_; }

  // The sequence number of the store's last change to the variable; 0 for a new one.
  int32_t GetChangeStamp() const { return changeStamp_; }
  void SetChangeStamp(int32_t stamp) { changeStamp_ = stamp; }

  // Owned; null when the variable has none.
  VariableAttributes* GetAttributes() const { return attributes_.get(); }
  void SetAttributes(std::unique_ptr<VariableAttributes> attributes) {
    attributes_ = std::move(attributes);
  }
  // Attributes of source's kind holding source's settings, or none when source has none.
  void CopyAttributes(const Variable& source);

  // This variable as a scalar or an array, or null when it is of the other kind.
  Scalar* AsScalar();
  const Scalar* AsScalar() const;
  Array* AsArray();
  const Array* AsArray() const;

  // A dump record of the variable: its kind and name lines, then its value (see the store's
  // WriteAll). False when the stream failed.
  virtual bool Write(std::FILE* file) const;
  // Prints the variable for debugging.
  virtual void Dump(std::FILE* out) const = 0;

 protected:
  // A copy of other's name, scope key, store and change stamp, with a clone of its attributes.
  Variable(const Variable& other);
  Variable& operator=(const Variable&) = delete;

 private:
  std::string name_;
  std::string scopeKey_;
  VariableStore* store_;
  int32_t changeStamp_ = 0;
  std::unique_ptr<VariableAttributes> attributes_;
};

}  // namespace velmo
