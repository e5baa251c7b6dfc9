#include "data/variables/variable.h"

#include "data/variables/array.h"
#include "data/variables/dump_reader.h"
#include "data/variables/scalar.h"

namespace velmo {

SharedValue MakeSharedValue(const void* data, int32_t length) {
  if (data == nullptr || length <= 0) return nullptr;
  const std::string_view bytes(static_cast<const char*>(data), static_cast<size_t>(length));
  return SharedValueBlock(1, bytes.size()).Add(bytes);
}

SharedValueBlock::SharedValueBlock(size_t count, size_t bytes) {
  if (count == 0) return;
  // The views first, aligned, then the bytes that they view.
  constexpr size_t kAlign = alignof(std::string_view);
  storage_ = std::make_shared_for_overwrite<std::byte[]>(kAlign - 1 +
                                                         count * sizeof(std::string_view) + bytes);
  const auto start = reinterpret_cast<uintptr_t>(storage_.get());
  views_ = reinterpret_cast<std::string_view*>((start + kAlign - 1) & ~(kAlign - 1));
  viewsLeft_ = count;
  bytes_ = reinterpret_cast<char*>(views_ + count);
  bytesLeft_ = bytes;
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
  return WriteDumpNumber(file, GetType()) && WriteDumpLine(file, name_);
}

}  // namespace velmo
