/*
 * Holds the memory management of shared values and the common part of all variables. A block is
 * one allocation with a count of holders followed by its records; each record knows its distance
 * from the block's start, so a value needs no second pointer to reach the count. SharedValueBlock
 * fills a block and then gives up its own hold, after which the last value to go frees it.
 * Variables add the lower-cased name and scope key, and attributes that each variable owns alone.
 */
#include "data/variables/variable.h"

#include <atomic>
#include <new>

#include "data/variables/array.h"
#include "data/variables/dump_reader.h"
#include "data/variables/scalar.h"

namespace velmo {

// The maker's hold counts while it makes the block's values, so that the block outlives it only
// when a value does. Records lie 4-aligned behind it.
struct SharedValue::Block {
  std::atomic<uint32_t> holders;
};

namespace {

constexpr size_t kRecordAlign = alignof(SharedValue::Record);

constexpr size_t Aligned(size_t size) { return (size + kRecordAlign - 1) & ~(kRecordAlign - 1); }

// Where a block's first record lies.
constexpr size_t kFirstRecord = Aligned(sizeof(SharedValue::Block));

void FreeBlock(SharedValue::Block* block) {
  // Placement new on raw memory made the block, so it is destroyed and freed in two steps. Records
  // need no destruction.
  block->~Block();
  ::operator delete(block);
}

SharedValue::Block* BlockOf(const SharedValue::Record* record) {
  return reinterpret_cast<SharedValue::Block*>(
      const_cast<char*>(reinterpret_cast<const char*>(record)) - record->offset);
}

}  // namespace

void SharedValue::Hold() const {
  // Relaxed order is enough, as the caller already holds a value of this block and the count
  // cannot reach zero meanwhile.
  BlockOf(record_)->holders.fetch_add(1, std::memory_order_relaxed);
}

void SharedValue::Release() {
  // The block is found before record_ is cleared, since the record is the only way to it. The
  // acquire and release order makes every other holder's reads finish before the last one frees
  // the memory.
  Block* block = BlockOf(record_);
  record_ = nullptr;
  if (block->holders.fetch_sub(1, std::memory_order_acq_rel) == 1) FreeBlock(block);
}

SharedValue MakeSharedValue(const void* data, int32_t length) {
  if (data == nullptr || length <= 0) return nullptr;
  const std::string_view bytes(static_cast<const char*>(data), static_cast<size_t>(length));
  // The block starts with two holds, one for the value and one for the maker. The maker's ends
  // with this statement, so the returned value is the only holder.
  return SharedValueBlock(1, bytes.size()).Add(bytes);
}

SharedValueBlock::SharedValueBlock(size_t count, size_t bytes) {
  using Block = SharedValue::Block;
  using Record = SharedValue::Record;
  // A block too large for its offsets is not made: its values are made apart.
  if (count == 0 || count > UINT32_MAX / 2 || bytes > UINT32_MAX) return;
  // Each value may need up to 3 bytes of padding. One value of 5 bytes takes 4 for the count, 8
  // for the record and 8 for the padded bytes: 20 in all.
  const size_t size =
      kFirstRecord + count * Aligned(sizeof(Record)) + Aligned(bytes + count * (kRecordAlign - 1));
  if (size > UINT32_MAX) return;
  void* memory = ::operator new(size);
  // The maker holds the block, and so does every value that it is to make, in advance.
  block_ = new (memory) Block{static_cast<uint32_t>(count + 1)};
  next_ = static_cast<char*>(memory) + kFirstRecord;
  valuesLeft_ = count;
  bytesLeft_ = bytes;
}

SharedValueBlock::~SharedValueBlock() {
  if (block_ == nullptr) return;
  // A block for 3 values starts with 4 holds. If only 2 were made, because a cell was empty for
  // instance, 1 + 1 holds are returned and the 2 values keep theirs.
  const auto unused = static_cast<uint32_t>(valuesLeft_ + 1);
  if (block_->holders.fetch_sub(unused, std::memory_order_acq_rel) == unused) FreeBlock(block_);
}

SharedValue SharedValueBlock::AddApart(std::string_view bytes) {
  return MakeSharedValue(bytes.data(), static_cast<int32_t>(bytes.size()));
}

std::string ToVariableKey(std::string_view text) {
  std::string key(text);
  for (char& c : key) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

VariableAttributes& VariableAttributes::Assign(const VariableAttributes&) { return *this; }

std::unique_ptr<VariableAttributes> VariableAttributes::CreateEmpty() const {
  return std::make_unique<VariableAttributes>();
}

std::unique_ptr<VariableAttributes> VariableAttributes::Clone() const {
  return std::make_unique<VariableAttributes>();
}

VariableAttributes& CookieVariableAttributes::Assign(const VariableAttributes& other) {
  // The type check must come before the cast, which does not check by itself.
  if (other.GetType() == 1 && &other != this) {
    *this = static_cast<const CookieVariableAttributes&>(other);
  }
  return *this;
}

std::unique_ptr<VariableAttributes> CookieVariableAttributes::CreateEmpty() const {
  return std::make_unique<CookieVariableAttributes>();
}

std::unique_ptr<VariableAttributes> CookieVariableAttributes::Clone() const {
  return std::make_unique<CookieVariableAttributes>(*this);
}

Variable::Variable(const char* name, const char* scopeKey, VariableStore* store)
    : name_(ToVariableKey(name ? name : "")),
      scopeKey_(ToVariableKey(scopeKey ? scopeKey : "")),
      store_(store) {}

Variable::Variable(const Variable& other)
    : name_(other.name_),
      scopeKey_(other.scopeKey_),
      store_(other.store_),
      changeStamp_(other.changeStamp_),
      attributes_(other.attributes_ ? other.attributes_->Clone() : nullptr) {}

Variable::~Variable() = default;

void Variable::CopyAttributes(const Variable& source) {
  if (&source == this) return;
  if (!source.attributes_) {
    attributes_.reset();
    return;
  }
  // CreateEmpty gives an object of the source's own kind, whatever this variable had before, so
  // Assign finds matching kinds. The old attributes go only once the copy is complete.
  std::unique_ptr<VariableAttributes> copy = source.attributes_->CreateEmpty();
  copy->Assign(*source.attributes_);
  attributes_ = std::move(copy);
}

Scalar* Variable::AsScalar() { return GetType() == kScalar ? static_cast<Scalar*>(this) : nullptr; }
const Scalar* Variable::AsScalar() const {
  return GetType() == kScalar ? static_cast<const Scalar*>(this) : nullptr;
}
Array* Variable::AsArray() { return GetType() == kArray ? static_cast<Array*>(this) : nullptr; }
const Array* Variable::AsArray() const {
  return GetType() == kArray ? static_cast<const Array*>(this) : nullptr;
}

bool Variable::Write(std::FILE* file) const {
  // The scope key is not part of the record: a reader takes it from the scope record that comes
  // before.
  return WriteDumpNumber(file, GetType()) && WriteDumpLine(file, name_);
}

}  // namespace velmo
