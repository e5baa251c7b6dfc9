#include "core/exception.h"

#include <setjmp.h>
#include <signal.h>
#include <ucontext.h>

#include <array>
#include <memory>
#include <mutex>

#include "core/istring.h"

namespace velmo {

std::string TExError::Formatted(const char* format, fmt::printf_args args) {
  if (format == nullptr) return {};
  TIString message;
  message.FormatV(format, args);
  return message.GetString();
}

TExWin32Exception::TExWin32Exception(uint32_t exceptionCode, uintptr_t exceptionAddress)
    : TExError(0, std::string(), std::string("General Protection Fault")),
      exceptionCode_(exceptionCode),
      exceptionAddress_(exceptionAddress) {}

namespace {

constexpr std::array kFaultSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr size_t kAlternateStackSize = 64 * 1024;

struct Guard {
  sigjmp_buf jump;
  Guard* outer = nullptr;
  int signal = 0;
  int signalCode = 0;
  uintptr_t address = 0;
};

thread_local Guard* t_guard = nullptr;
struct sigaction g_previous[NSIG];

uintptr_t FaultingInstruction([[maybe_unused]] const siginfo_t* info, const void* context) {
#if defined(__x86_64__)
  return static_cast<uintptr_t>(
      static_cast<const ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
  return static_cast<uintptr_t>(static_cast<const ucontext_t*>(context)->uc_mcontext.pc);
#else
  (void)context;
  return reinterpret_cast<uintptr_t>(info->si_addr);
#endif
}

void PassOn(int signal, siginfo_t* info, void* context) {
  const struct sigaction& previous = g_previous[signal];
  if ((previous.sa_flags & SA_SIGINFO) != 0) {
    if (previous.sa_sigaction != nullptr) previous.sa_sigaction(signal, info, context);
    return;
  }
  if (previous.sa_handler == SIG_IGN) return;
  if (previous.sa_handler == SIG_DFL) {
    // Default action: the fault recurs when the instruction runs again, or the raised signal is
    // delivered once this handler returns.
    ::signal(signal, SIG_DFL);
    raise(signal);
    return;
  }
  previous.sa_handler(signal);
}

void OnFault(int signal, siginfo_t* info, void* context) {
  Guard* guard = t_guard;
  if (guard == nullptr || info->si_code <= 0) {  // not guarded, or sent by a process
    PassOn(signal, info, context);
    return;
  }
  guard->signal = signal;
  guard->signalCode = info->si_code;
  guard->address = FaultingInstruction(info, context);
  siglongjmp(guard->jump, 1);
}

void InstallHandlers() {
  static std::once_flag installed;
  std::call_once(installed, [] {
    struct sigaction action {};
    action.sa_sigaction = OnFault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kFaultSignals) sigaction(signal, &action, &g_previous[signal]);
  });
}

uint32_t FaultCode(int signal, int signalCode) {
  switch (signal) {
    case SIGILL:
      return kIllegalInstruction;
    case SIGFPE:
      return signalCode == FPE_INTDIV ? kIntegerDivideByZero : kFloatFault;
    default:
      return kAccessViolation;
  }
}

// Gives the thread an alternate signal stack, so that a fault from an exhausted stack can still be
// handled, unless it has one already.
class AlternateStack {
 public:
  AlternateStack() {
    stack_t current{};
    if (sigaltstack(nullptr, &current) != 0 || (current.ss_flags & SS_DISABLE) == 0) return;
    memory_ = std::make_unique<char[]>(kAlternateStackSize);
    stack_t ours{};
    ours.ss_sp = memory_.get();
    ours.ss_size = kAlternateStackSize;
    if (sigaltstack(&ours, nullptr) != 0) memory_.reset();
  }
  ~AlternateStack() {
    if (!memory_) return;
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
  }
  AlternateStack(const AlternateStack&) = delete;
  AlternateStack& operator=(const AlternateStack&) = delete;

 private:
  std::unique_ptr<char[]> memory_;
};

// Puts the thread's guard back however the guarded call ends.
struct GuardScope {
  Guard guard;
  GuardScope() { guard.outer = t_guard; }
  ~GuardScope() { t_guard = guard.outer; }
  GuardScope(const GuardScope&) = delete;
  GuardScope& operator=(const GuardScope&) = delete;
};

}  // namespace

void RunTranslatingFaults(void (*body)(void*), void* data) {
  InstallHandlers();
  AlternateStack stack;
  GuardScope scope;
  if (sigsetjmp(scope.guard.jump, 1) == 0) {
    t_guard = &scope.guard;
    body(data);
    return;
  }
  t_guard = scope.guard.outer;
  throw new TExWin32Exception(FaultCode(scope.guard.signal, scope.guard.signalCode),
                              scope.guard.address);
}

}  // namespace velmo
