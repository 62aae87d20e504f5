#include "platform/host/frontend.h"

#include <csignal>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <iterator>

namespace pc {

namespace {
// Process-wide by nature: a signal reaches the process, not one machine.
std::atomic<int> g_stop_signal{0};
std::atomic<void (*)()> g_restore{nullptr};

// Files to remove on a forced exit. A slot's path is written while it is not yet marked
// in use, so the handler never reads one half written.
struct ForcedExitFile {
  std::atomic<int> state{0};  // 0 free, 1 being written, 2 to remove
  char path[4096];
};
ForcedExitFile g_forced_exit_files[4];

void remove_forced_exit_files() {
  for (ForcedExitFile& f : g_forced_exit_files)
    if (f.state.load() == 2) ::unlink(f.path);
}

extern "C" void on_stop_signal(int sig) {
  int expected = 0;
  if (g_stop_signal.compare_exchange_strong(expected, sig)) return;
  // A second signal: the program did not get to a poll in time (or the user insists).
  remove_forced_exit_files();
  if (auto restore = g_restore.load()) restore();
  ::_exit(128 + sig);
}
}  // namespace

void request_stop(int signal_number) {
  int expected = 0;
  g_stop_signal.compare_exchange_strong(expected, signal_number);
}

int stop_signal() { return g_stop_signal.load(); }

void clear_stop() { g_stop_signal.store(0); }

void throw_if_stop_requested() {
  if (int sig = g_stop_signal.load(std::memory_order_relaxed))
    throw HostStop{128 + sig, ""};
}

bool install_stop_signals() {
  struct sigaction sa {};
  sa.sa_handler = &on_stop_signal;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;
  return ::sigaction(SIGINT, &sa, nullptr) == 0 && ::sigaction(SIGTERM, &sa, nullptr) == 0;
}

void on_forced_exit(void (*restore)()) { g_restore.store(restore); }

int remove_on_forced_exit(const std::string& path) {
  if (path.empty() || path.size() >= sizeof(ForcedExitFile::path)) return -1;
  for (int i = 0; i < static_cast<int>(std::size(g_forced_exit_files)); ++i) {
    ForcedExitFile& f = g_forced_exit_files[i];
    int expected = 0;
    if (!f.state.compare_exchange_strong(expected, 1)) continue;
    std::memcpy(f.path, path.c_str(), path.size() + 1);
    f.state.store(2);
    return i;
  }
  return -1;
}

void keep_on_forced_exit(int slot) {
  if (slot >= 0 && slot < static_cast<int>(std::size(g_forced_exit_files)))
    g_forced_exit_files[slot].state.store(0);
}

}  // namespace pc
