#include "platform/host/frontend.h"

#include <csignal>
#include <unistd.h>

#include <atomic>

namespace pc {

namespace {
// Process-wide by nature: a signal reaches the process, not one machine.
std::atomic<int> g_stop_signal{0};
std::atomic<void (*)()> g_restore{nullptr};

extern "C" void on_stop_signal(int sig) {
  int expected = 0;
  if (g_stop_signal.compare_exchange_strong(expected, sig)) return;
  // A second signal: the program did not get to a poll in time (or the user insists).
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

}  // namespace pc
