#include "platform/hardware/parallel.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>

#include "platform/hardware/hardware.h"

namespace pc {

namespace {
constexpr uint16_t kBdaPrinterBase = 0x08;  // three words, 0 for a missing port

bool valid(int lpt) { return lpt >= 0 && lpt < 3; }

// Writes to a pipe whose reader has gone must fail with EPIPE, not kill the whole host
// process: SIGPIPE is held back for this thread during the write and a pending one is
// taken off again.
ssize_t write_no_sigpipe(int fd, const void* buf, size_t n) {
  sigset_t pipe_set, old;
  sigemptyset(&pipe_set);
  sigaddset(&pipe_set, SIGPIPE);
  sigset_t pending;
  sigpending(&pending);
  bool was_pending = sigismember(&pending, SIGPIPE) == 1;
  pthread_sigmask(SIG_BLOCK, &pipe_set, &old);
  ssize_t r = write(fd, buf, n);
  int saved = errno;
  if (r < 0 && saved == EPIPE && !was_pending) {
    timespec zero{0, 0};
    sigtimedwait(&pipe_set, nullptr, &zero);
  }
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  errno = saved;
  return r;
}
// A byte written into the pipe has been printed only once the command has read it: a
// command that stops reading (or ends) with bytes still in the pipe has lost them. Waits
// until the pipe is empty; false when the reader has gone first or has not read for
// kStalled of real time (a command that never reads must not hang the machine).
bool pipe_drained(int fd) {
  using clock = std::chrono::steady_clock;
  constexpr auto kStalled = std::chrono::seconds(2);
  const auto start = clock::now();
  for (int spins = 0;; ++spins) {
    int unread = 0;
    if (ioctl(fd, FIONREAD, &unread) != 0) return false;
    if (unread == 0) return true;
    pollfd p{fd, 0, 0};
    if (poll(&p, 1, 0) > 0 && (p.revents & (POLLERR | POLLHUP))) return false;
    if (clock::now() - start > kStalled) return false;
    if (spins < 1000) {
      sched_yield();
    } else {
      timespec pause{0, 200000};
      nanosleep(&pause, nullptr);
    }
  }
}
}  // namespace

ParallelPorts::ParallelPorts(Hardware& hw) : hw_(hw) {
  for (size_t i = 0; i < 3; ++i) {
    const PrinterConfig& c = hw_.config.printers[i];
    ports_[i].state = c.state;
    ports_[i].file = c.file;
    ports_[i].command = c.command;
  }
  update_bios_table();
}

ParallelPorts::~ParallelPorts() {
  for (Port& p : ports_) close_sink(p);
}

void ParallelPorts::update_bios_table() {
  for (size_t i = 0; i < 3; ++i)
    hw_.mem.set_bda16(static_cast<uint16_t>(kBdaPrinterBase + 2 * i),
                      ports_[i].state == PrinterState::Absent ? 0 : kBase[i]);
}

void ParallelPorts::close_sink(Port& p) {
  if (p.fd >= 0) close(p.fd);
  p.fd = -1;
  if (p.pipe) pclose(p.pipe);
  p.pipe = nullptr;
}

PrinterState ParallelPorts::state(int lpt) const {
  return valid(lpt) ? ports_[static_cast<size_t>(lpt)].state : PrinterState::Absent;
}

void ParallelPorts::set_state(int lpt, PrinterState s) {
  if (!valid(lpt)) return;
  Port& p = ports_[static_cast<size_t>(lpt)];
  p.state = s;
  p.fault = false;
  p.error.clear();
  hw_.config.printers[static_cast<size_t>(lpt)].state = s;
  update_bios_table();
}

void ParallelPorts::attach_file(int lpt, const std::string& path) {
  if (!valid(lpt)) return;
  Port& p = ports_[static_cast<size_t>(lpt)];
  close_sink(p);
  p.file = path;
  p.command.clear();
  p.fault = false;
  p.error.clear();
}

void ParallelPorts::attach_command(int lpt, const std::string& command) {
  if (!valid(lpt)) return;
  Port& p = ports_[static_cast<size_t>(lpt)];
  close_sink(p);
  p.command = command;
  p.file.clear();
  p.fault = false;
  p.error.clear();
}

void ParallelPorts::detach(int lpt) {
  if (!valid(lpt)) return;
  Port& p = ports_[static_cast<size_t>(lpt)];
  close_sink(p);
  p.file.clear();
  p.command.clear();
  p.fault = false;
  p.error.clear();
}

int ParallelPorts::count_present() const {
  int n = 0;
  for (const Port& p : ports_) n += p.state != PrinterState::Absent;
  return n;
}

const std::string& ParallelPorts::output(int lpt) const {
  return valid(lpt) ? ports_[static_cast<size_t>(lpt)].output : empty_;
}

const std::string& ParallelPorts::error(int lpt) const {
  return valid(lpt) ? ports_[static_cast<size_t>(lpt)].error : empty_;
}

uint8_t ParallelPorts::status_register(int lpt) const {
  if (!valid(lpt)) return 0xFF;
  const Port& p = ports_[static_cast<size_t>(lpt)];
  if (p.state == PrinterState::Absent) return 0xFF;
  uint8_t v;
  if (p.fault) v = 0x40;
  else switch (p.state) {
      case PrinterState::Ready: v = p.just_took_byte ? 0x58 : 0xD8; break;
      case PrinterState::PaperOut: v = 0x70; break;
      case PrinterState::Busy: v = 0x58; break;
      default: v = 0x40; break;
    }
  return static_cast<uint8_t>(v | 0x07);  // the unused low lines float high
}

bool ParallelPorts::write_host(Port& p, uint8_t byte) {
  if (!p.file.empty()) {
    if (p.fd < 0) {
      p.fd = open(p.file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
      if (p.fd < 0) {
        p.error = "cannot open " + p.file + ": " + std::strerror(errno);
        return false;
      }
    }
    for (;;) {
      ssize_t r = write(p.fd, &byte, 1);
      if (r == 1) return true;
      if (r < 0 && errno == EINTR) continue;
      p.error = "cannot write " + p.file + ": " + std::strerror(errno);
      return false;
    }
  }
  if (!p.command.empty()) {
    if (!p.pipe) {
      p.pipe = popen(p.command.c_str(), "we");
      if (!p.pipe) {
        p.error = "cannot start " + p.command + ": " + std::strerror(errno);
        return false;
      }
    }
    for (;;) {
      ssize_t r = write_no_sigpipe(fileno(p.pipe), &byte, 1);
      if (r == 1 && pipe_drained(fileno(p.pipe))) return true;
      if (r < 0 && errno == EINTR) continue;
      p.error = "printer command " + p.command + " stopped taking output";
      return false;
    }
  }
  return true;  // attached to nothing: the byte is printed into thin air
}

void ParallelPorts::take_byte(Port& p) {
  if (p.fault || p.state != PrinterState::Ready) return;  // the printer ignores the strobe
  if (!write_host(p, p.data)) {
    p.fault = true;
    close_sink(p);
    return;
  }
  p.output.push_back(static_cast<char>(p.data));
  p.just_took_byte = true;
}

uint8_t ParallelPorts::port_in(uint16_t port) {
  for (size_t i = 0; i < 3; ++i) {
    if (port < kBase[i] || port > kBase[i] + 2) continue;
    Port& p = ports_[i];
    if (p.state == PrinterState::Absent) return 0xFF;
    switch (port - kBase[i]) {
      case 0: return p.data;
      case 1: {
        uint8_t v = status_register(static_cast<int>(i));
        p.just_took_byte = false;
        return v;
      }
      default: return static_cast<uint8_t>(p.control | 0xE0);
    }
  }
  return 0xFF;
}

void ParallelPorts::port_out(uint16_t port, uint8_t value) {
  for (size_t i = 0; i < 3; ++i) {
    if (port < kBase[i] || port > kBase[i] + 2) continue;
    Port& p = ports_[i];
    if (p.state == PrinterState::Absent) return;
    if (port == kBase[i]) {
      p.data = value;
    } else if (port == kBase[i] + 2) {
      bool strobe_rises = (value & 0x01) && !(p.control & 0x01);
      p.control = value & 0x1F;
      if (strobe_rises) take_byte(p);
    }
    return;
  }
}

}  // namespace pc
