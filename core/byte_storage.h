#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace velmo {

// The storage under a buffer: a capacity of bytes, every one of which may be written. A capacity
// of up to kInline bytes stands inside the object, so the short texts that make up most of a
// request (names, numbers, attribute values) cost no allocation; a larger one is on the heap.
//
// Growing keeps the bytes stored and leaves the new ones undefined unless a fill is given: a
// buffer writes what it stores, and zero-filling what an append is about to overwrite only costs
// time. Shrinking keeps the bytes that still fit.
class ByteStorage {
 public:
  static constexpr uint32_t kInline = 32;

  // User-provided, so that the inline bytes stay undefined until written.
  ByteStorage() noexcept {}  // NOLINT(modernize-use-equals-default)
  ByteStorage(uint32_t size, char fill) { resize(size, fill); }
  ByteStorage(const ByteStorage&) = delete;
  ByteStorage& operator=(const ByteStorage&) = delete;
  ByteStorage(ByteStorage&& other) noexcept { TakeFrom(other); }
  ByteStorage& operator=(ByteStorage&& other) noexcept {
    if (this != &other) {
      heap_.reset();
      TakeFrom(other);
    }
    return *this;
  }
  ~ByteStorage() = default;

  char* data() { return heap_ ? heap_.get() : inline_; }
  const char* data() const { return heap_ ? heap_.get() : inline_; }
  uint32_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  char& operator[](uint32_t at) { return data()[at]; }
  char operator[](uint32_t at) const { return data()[at]; }

  // Throws std::bad_alloc, with nothing changed, when the room cannot be had.
  void resize(uint32_t size) {
    if (size == size_) return;
    const uint32_t kept = size < size_ ? size : size_;
    if (size <= kInline) {
      if (heap_) {
        std::memcpy(inline_, heap_.get(), kept);
        heap_.reset();
      }
    } else if (heap_) {
      // realloc may grow a large block where it stands, or move its pages without copying them.
      char* grown = static_cast<char*>(std::realloc(heap_.get(), size));
      if (grown == nullptr) throw std::bad_alloc();
      (void)heap_.release();
      heap_.reset(grown);
    } else {
      std::unique_ptr<char, Free> grown(static_cast<char*>(std::malloc(size)));
      if (!grown) throw std::bad_alloc();
      std::memcpy(grown.get(), inline_, kept);
      heap_ = std::move(grown);
    }
    size_ = size;
  }
  void resize(uint32_t size, char fill) {
    const uint32_t before = size_;
    resize(size);
    if (size > before) std::memset(data() + before, fill, size - before);
  }
  // No storage at all.
  void clear() {
    heap_.reset();
    size_ = 0;
  }

 private:
  void TakeFrom(ByteStorage& other) {
    heap_ = std::move(other.heap_);
    size_ = std::exchange(other.size_, 0);
    if (!heap_) std::memcpy(inline_, other.inline_, size_);
  }

  struct Free {
    void operator()(char* bytes) const { std::free(bytes); }
  };

  std::unique_ptr<char, Free> heap_;
  uint32_t size_ = 0;
  char inline_[kInline];
};

}  // namespace velmo
