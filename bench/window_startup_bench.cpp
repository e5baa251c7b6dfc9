// How long the editor takes to show its main window, and how much memory it holds then, against
// an empty Qt main window started the same way. Each iteration starts the programs on the same
// profile and environment and waits for the first normal top-level window that each maps (tool
// windows and splashes do not count). A third program, a main window with a menu bar and a line
// of text, shows what any window with text costs beyond the empty one. It needs an X server
// without a window manager (a window manager reparents windows out of the root's sight).
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <benchmark/benchmark.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

struct Start {
  double seconds = 0;
  double resident_mib = 0;
};

std::vector<std::string> CleanEnvironment(const std::filesystem::path& profile) {
  std::vector<std::string> variables;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    std::string text = *variable;
    if (text.starts_with("HOME=") || text.starts_with("XDG_") || text.starts_with("ODBC")) {
      continue;
    }
    variables.push_back(std::move(text));
  }
  variables.push_back("HOME=" + profile.string());
  variables.push_back("XDG_CONFIG_HOME=" + (profile / "config").string());
  variables.push_back("XDG_DATA_HOME=" + (profile / "data").string());
  variables.push_back("XDG_CACHE_HOME=" + (profile / "cache").string());
  variables.push_back("ODBCINI=" + (profile / "odbc.ini").string());
  variables.push_back("ODBCSYSINI=" + profile.string());
  return variables;
}

long WindowPid(Display* display, Window window) {
  Atom pid_atom = XInternAtom(display, "_NET_WM_PID", True);
  if (pid_atom == None) return -1;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  long pid = -1;
  if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format,
                         &count, &after, &data) == Success &&
      data != nullptr) {
    if (count == 1 && format == 32)
      pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
    XFree(data);
  }
  return pid;
}

double ResidentMib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("VmRSS:")) return std::stod(line.substr(6)) / 1024.0;
  }
  return 0;
}

// A main window, as against a tool window, a menu or a splash: a window manager would give it a
// frame and a place in the task bar.
bool IsNormalWindow(Display* display, Window window) {
  Atom type_atom = XInternAtom(display, "_NET_WM_WINDOW_TYPE", False);
  Atom normal = XInternAtom(display, "_NET_WM_WINDOW_TYPE_NORMAL", False);
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, window, &attributes) == 0 || attributes.override_redirect) {
    return false;
  }
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // A window that names no type is a normal one.
  bool is_normal = true;
  if (XGetWindowProperty(display, window, type_atom, 0, 1, False, XA_ATOM, &type, &format, &count,
                         &after, &data) == Success &&
      data != nullptr) {
    if (count == 1 && format == 32) is_normal = *reinterpret_cast<Atom*>(data) == normal;
    XFree(data);
  }
  return is_normal;
}

// Starts the program and waits until its main window is mapped; false on a time-out or if the
// program could not start.
bool StartProgram(Display* display, const std::string& program,
                  const std::filesystem::path& profile, Start& start) {
  std::vector<std::string> variables = CleanEnvironment(profile);
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  std::string argument0 = program;
  char* argv[] = {argument0.data(), nullptr};

  XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
  XSync(display, True);
  Clock::time_point began = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) return false;

  bool shown = false;
  Clock::time_point deadline = began + std::chrono::seconds(20);
  while (!shown && Clock::now() < deadline) {
    if (XPending(display) == 0) {
      pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
      poll(&descriptor, 1, 50);
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == MapNotify && WindowPid(display, event.xmap.window) == pid &&
        IsNormalWindow(display, event.xmap.window)) {
      shown = true;
    }
  }
  start.seconds = std::chrono::duration<double>(Clock::now() - began).count();
  // Let the first paint and the start-up work queued behind it settle before reading memory.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  start.resident_mib = ResidentMib(pid);
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  XSelectInput(display, DefaultRootWindow(display), NoEventMask);
  return shown;
}

void BM_MainWindowAppears(benchmark::State& state) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    state.SkipWithError("needs an X display");
    return;
  }
  // One profile for all the starts, made by a first start that is not counted: the editor's first
  // run on a profile also writes its snippet folders, which later starts only read.
  std::filesystem::path profile =
      std::filesystem::temp_directory_path() / ("velmo-bench-start-" + std::to_string(getpid()));
  std::filesystem::remove_all(profile);
  std::filesystem::create_directories(profile);
  Start first;
  StartProgram(display, VELMO_EDITOR, profile, first);
  double empty_seconds = 0;
  double text_seconds = 0;
  double editor_seconds = 0;
  double empty_mib = 0;
  double text_mib = 0;
  double editor_mib = 0;
  for (auto _ : state) {
    Start empty;
    Start text;
    Start editor;
    if (!StartProgram(display, VELMO_EMPTY_WINDOW, profile, empty) ||
        !StartProgram(display, VELMO_TEXT_WINDOW, profile, text) ||
        !StartProgram(display, VELMO_EDITOR, profile, editor)) {
      state.SkipWithError("a program showed no window");
      break;
    }
    empty_seconds += empty.seconds;
    text_seconds += text.seconds;
    editor_seconds += editor.seconds;
    empty_mib += empty.resident_mib;
    text_mib += text.resident_mib;
    editor_mib += editor.resident_mib;
    state.SetIterationTime(editor.seconds);
  }
  XCloseDisplay(display);
  std::filesystem::remove_all(profile);
  if (empty_seconds > 0 && empty_mib > 0) {
    double runs = static_cast<double>(state.iterations());
    state.counters["empty_ms"] = 1000 * empty_seconds / runs;
    state.counters["text_ms"] = 1000 * text_seconds / runs;
    state.counters["editor_ms"] = 1000 * editor_seconds / runs;
    state.counters["time_ratio"] = editor_seconds / empty_seconds;
    state.counters["text_time_ratio"] = text_seconds / empty_seconds;
    state.counters["empty_MiB"] = empty_mib / runs;
    state.counters["text_MiB"] = text_mib / runs;
    state.counters["editor_MiB"] = editor_mib / runs;
    state.counters["memory_ratio"] = editor_mib / empty_mib;
  }
}
BENCHMARK(BM_MainWindowAppears)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
