#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include <fmt/printf.h>

namespace velmo {

// An error thrown as a pointer; whoever catches it owns it.
class TExError {
 public:
  TExError(int code, std::string source, std::string message)
      : code_(code), source_(std::move(source)), message_(std::move(message)) {}
  // The message formatted as TIString::Format does it: empty without a format, and empty when the
  // format does not fit its arguments or gives more than TIString::kMaxFormatted characters.
  template <typename... Args>
  TExError(int code, std::string source, const char* format, const Args&... args)
      : TExError(code, std::move(source), Formatted(format, fmt::make_printf_args(args...))) {}
  virtual ~TExError() = default;

  int Code() const { return code_; }
  const std::string& Source() const { return source_; }
  const std::string& Message() const { return message_; }

 private:
  static std::string Formatted(const char* format, fmt::printf_args args);

  int code_;
  std::string source_;
  std::string message_;
};

// The fault codes that a processor fault is reported with.
inline constexpr uint32_t kAccessViolation = 0xC0000005;
inline constexpr uint32_t kIllegalInstruction = 0xC000001D;
inline constexpr uint32_t kIntegerDivideByZero = 0xC0000094;
inline constexpr uint32_t kFloatFault = 0xC0000090;

// A processor fault turned into an exception: "General Protection Fault" with the fault's code and
// the address of the instruction that faulted.
class TExWin32Exception : public TExError {
 public:
  TExWin32Exception(uint32_t exceptionCode = 0, uintptr_t exceptionAddress = 0);

  uint32_t ExceptionCode() const { return exceptionCode_; }
  uint32_t ExceptionFlags() const { return exceptionFlags_; }
  uintptr_t ExceptionAddress() const { return exceptionAddress_; }

 private:
  uint32_t exceptionCode_;
  uint32_t exceptionFlags_ = 0;
  uintptr_t exceptionAddress_;
};

// Runs body(data) so that a processor fault inside it (a bad memory access, an illegal
// instruction, a division by zero) throws a new TExWin32Exception* from this call instead of
// ending the process. The fault abandons the body's frames without running their destructors, so
// guard only code that owns nothing across the faulting call, such as a call into a foreign
// library. Faults outside a guarded call go on to whatever handled them before.
void RunTranslatingFaults(void (*body)(void*), void* data);

template <typename Body>
void RunTranslatingFaults(Body&& body) {
  using Callable = std::remove_reference_t<Body>;
  RunTranslatingFaults([](void* data) { (*static_cast<Callable*>(data))(); },
                       const_cast<void*>(static_cast<const void*>(&body)));
}

}  // namespace velmo
