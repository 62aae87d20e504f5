#include "platform/dos/dos.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/dos/dos_internal.h"
#include "platform/machine.h"

namespace pc {

using namespace dosk;

namespace {

// Class, recommended action and locus of each error number, as function 59h reports them.
struct ErrorInfo {
  uint16_t code;
  uint8_t error_class, action, locus;
};
constexpr ErrorInfo kErrorInfo[] = {
    {kInvalidFunction, 7, 4, 1}, {kFileNotFound, 8, 3, 2},  {kPathNotFound, 8, 3, 2},
    {kTooManyFiles, 1, 4, 1},    {kAccessDenied, 3, 3, 2},  {kInvalidHandle, 7, 4, 1},
    {kArenaTrashed, 7, 5, 5},    {kNoMemory, 1, 4, 5},      {kBadBlock, 7, 4, 5},
    {kBadFormat, 9, 3, 1},       {kBadAccess, 7, 4, 1},     {kBadDrive, 8, 3, 2},
    {kCurrentDir, 3, 3, 2},      {kNoMoreFiles, 8, 3, 2},   {kWriteProtect, 11, 7, 2},
    {kNotReady, 2, 7, 2},        {kGeneralFailure, 5, 4, 2}, {kFileExists, 12, 3, 2},
    {kOutOfPaper, 2, 7, 4},      {kWriteFault, 5, 4, 2},     {kReadFault, 5, 4, 2},
    {kFailOnInt24, 13, 4, 2},
};

}  // namespace

namespace dosk {

void set_extended(Dos::State& s, uint16_t code) {
  s.last_error = ExtendedError{code, 13, 4, 1};
  for (const auto& e : kErrorInfo)
    if (e.code == code) s.last_error = ExtendedError{code, e.error_class, e.action, e.locus};
}

DosResult fail(Dos::State& s, uint16_t code) {
  set_extended(s, code);
  return DosResult{true, code};
}

namespace {

Outcome raise_critical(Machine& m, Dos::State& s, CriticalError e, uint16_t function_ax,
                       uint16_t bx, uint16_t cx) {
  m.hw.activity.work();
  const InterruptVector& v = s.vectors[0x24];
  // No handler of the program's own (or an error inside the handler): DOS fails the call.
  if (!v.handler || s.in_critical) return Outcome::Fail;
  e.interrupted = call_registers(s, function_ax, bx, cx);
  // The handler's own DOS calls note theirs; a Retry repeats this one.
  struct InHandler {
    Dos::State& st;
    Registers call;
    explicit InHandler(Dos::State& x) : st(x), call(x.call) { st.in_critical = true; }
    ~InHandler() {
      st.in_critical = false;
      st.call = call;
    }
  };
  CriticalAnswer answer;
  {
    InHandler guard(s);
    const CriticalHandler handler = v.handler;  // the handler may replace the vector
    answer = handler(e);
  }
  switch (answer) {
    case CriticalAnswer::Retry:
      return Outcome::Retry;
    case CriticalAnswer::Terminate:
      s.termination_type = 2;
      throw ProcessExit{0};
    case CriticalAnswer::Ignore:  // not allowed here: DOS turns it into Fail
    case CriticalAnswer::Fail:
      break;
  }
  return Outcome::Fail;
}

}  // namespace

void set_image_layout(Process& p) {
  p.code_segment = static_cast<uint16_t>(p.psp_segment + kImageCodeOffset);
  p.data_segment = static_cast<uint16_t>(p.psp_segment + kImageDataOffset);
  p.stack_segment = p.data_segment;
  p.stack_top = kImageStackTop;
  p.image_paragraphs = kProgramParagraphs;
}

namespace {

// Puts an ASCIIZ path where the calling program would have it, when that place is in the
// program's own block (a program may have shrunk its block below its image).
uint16_t place_name(Machine& m, const Dos::State& s, uint16_t offset, std::string_view name) {
  const uint16_t psp = current_psp(s);
  const uint16_t data = static_cast<uint16_t>(psp + kImageDataOffset);
  const uint32_t end = uint32_t{psp} + block_size(s, psp);
  const size_t n = std::min<size_t>(name.size(), 127);
  if (uint32_t{data} + (offset + n + 1 + 15) / 16 <= end) {
    const uint32_t at = linear(data, offset);
    for (size_t i = 0; i < n; ++i) m.mem.write8(at + static_cast<uint32_t>(i), static_cast<uint8_t>(name[i]));
    m.mem.write8(at + static_cast<uint32_t>(n), 0);
  }
  return offset;
}

}  // namespace

void begin_call(Machine& m, Dos::State& s, uint16_t ax, uint16_t bx, uint16_t cx, uint16_t dx,
                std::string_view name, std::string_view second) {
  Registers r;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = name.empty() ? dx : place_name(m, s, kNameBuffer, name);
  if (!second.empty()) r.di = place_name(m, s, kSecondNameBuffer, second);
  s.call = r;
}

Registers call_registers(const Dos::State& s, uint16_t function_ax, uint16_t bx, uint16_t cx) {
  Registers r = s.call;
  if (r.ax != function_ax) r = Registers{function_ax, bx, cx};
  const uint16_t psp = current_psp(s);
  const uint16_t data = static_cast<uint16_t>(psp + kImageDataOffset);
  r.ds = data;
  r.es = data;
  r.ss = data;
  r.sp = static_cast<uint16_t>(kImageStackTop - kCallStackDepth);
  r.bp = static_cast<uint16_t>(r.sp + 0x10);  // the calling routine's frame
  r.cs = static_cast<uint16_t>(psp + kImageCodeOffset);
  r.ip = static_cast<uint16_t>(kCallStubs + (function_ax >> 8) * 4 + 2);  // after INT 21h
  r.flags = 0x0202;  // interrupts on
  return r;
}

Outcome critical(Machine& m, Dos::State& s, uint8_t drive, uint8_t code, uint8_t area,
                 bool write, uint16_t function_ax, uint16_t bx, uint16_t cx) {
  // The extended error a handler reads with 59h is the hardware error behind the call.
  set_extended(s, static_cast<uint16_t>(kWriteProtect + code));
  CriticalError e;
  // Fail and retry are allowed; ignore is not offered, since it would report lost data as
  // written.
  e.ah = static_cast<uint8_t>(0x08 | 0x10 | ((area & 3) << 1) | (write ? 1 : 0));
  e.al = drive;
  e.di = code;
  e.device_header = linear(kDataSegment, kDiskDeviceHeader);
  return raise_critical(m, s, e, function_ax, bx, cx);
}

Outcome critical_device(Machine& m, Dos::State& s, uint16_t header, uint8_t code, bool write,
                        uint16_t function_ax, uint16_t bx, uint16_t cx) {
  set_extended(s, static_cast<uint16_t>(kWriteProtect + code));
  s.last_error.locus = 4;  // a character device
  CriticalError e;
  // A character device (bit 7); fail and retry allowed, as for disks.
  e.ah = static_cast<uint8_t>(0x80 | 0x08 | 0x10 | (write ? 0x01 : 0x00));
  e.al = 0;
  e.di = code;
  e.device_header = linear(kDataSegment, header);
  return raise_critical(m, s, e, function_ax, bx, cx);
}

Outcome critical_printer(Machine& m, Dos::State& s, uint8_t code, uint16_t function_ax,
                         uint16_t bx, uint16_t cx) {
  return critical_device(m, s, kPrnDeviceHeader, code, true, function_ax, bx, cx);
}

void print(Dos& dos, std::string_view text) {
  for (char c : text) dos.write_char(static_cast<uint8_t>(c));
}

}  // namespace dosk

Dos::Dos(Machine& m) : m_(m), s_(std::make_unique<State>()) {
  stdout_sink = [](std::string_view text) {
    // Unbuffered, so a message is readable at once and in order with the host's own output.
    size_t done = 0;
    while (done < text.size()) {
      const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
  };
  Memory& mem = m_.mem;
  write_device_headers(mem);
  // DOS's own handlers for 20h-2Fh are IRET stubs in its data segment.
  for (uint8_t n = 0x20; n <= 0x2F; ++n) {
    const uint16_t off = static_cast<uint16_t>(kDefaultVectors + (n - 0x20));
    mem.write8(linear(kDataSegment, off), 0xCF);
    s_->vectors[n].far_pointer = (uint32_t{kDataSegment} << 16) | off;
    mem.write32(uint32_t{n} * 4, s_->vectors[n].far_pointer);
  }
  s_->files.resize(5);
  for (uint8_t h = 0; h < 5; ++h) {
    s_->files[h].used = true;
    s_->files[h].device = static_cast<uint8_t>(h == 0 ? 1 : h == 1 || h == 2 ? 2 : h);
    s_->files[h].header = device_named(h < 3 ? "CON" : h == 3 ? "AUX" : "PRN")->header;
  }
  s_->dta = linear(kDataSegment, kDefaultDta);
  for (uint8_t i = 0; i < 2; ++i)
    if (m_.hw.floppy.present(i)) s_->drives[i].kind = DriveKind::Floppy;
  for (uint8_t i = 0; i < 2; ++i)
    if (auto kb = m_.config().drive_free_kb[i]) s_->drives[i].free_bytes = uint64_t{*kb} * 1024;
  reset_arena(m_, *s_);
  write_dos_tables(m_, *s_);
}

Dos::~Dos() = default;

// ---- Console ----

void Dos::write_char(uint8_t ch) {
  m_.hw.activity.work();
  const uint8_t page = m_.mem.bda8(bda::kActivePage);
  if (ch == '\t') {
    // The console expands tabs to the next multiple of eight columns.
    uint8_t col = m_.video.get_cursor(page).column;
    do {
      m_.video.teletype(' ', page, 7);
      ++col;
    } while (col % 8 != 0);
  } else {
    m_.video.teletype(ch, page, 7);
  }
  if (stdout_sink) {
    const char c = static_cast<char>(ch);
    stdout_sink(std::string_view(&c, 1));
  }
}

namespace {

// One look at the keyboard as DOS's console input makes it: an input poll for the idle
// rules. Returns the key word when one waits (and takes it).
std::optional<uint16_t> poll_key(Machine& m, bool take) {
  m.hw.before_input_poll(PollKind::Keyboard);
  const bool found = !m.hw.keyboard.empty();
  std::optional<uint16_t> key;
  if (found) key = take ? m.hw.keyboard.pop() : m.hw.keyboard.peek();
  m.hw.after_input_poll(found);
  return key;
}

}  // namespace

// Extended keys come as two characters: 0, then the scan code on the next read.
static uint8_t console_char(Dos::State& s, uint16_t key) {
  const uint8_t ch = static_cast<uint8_t>(key & 0xFF);
  if (ch == 0 || ch == 0xE0) {
    if (ch == 0xE0 && (key >> 8) == 0) return ch;
    s.pending_scan = static_cast<uint8_t>(key >> 8);
    return 0;
  }
  return ch;
}

DirectConsole Dos::direct_console(uint8_t dl) {
  if (dl != 0xFF) {
    write_char(dl);
    return DirectConsole{false, dl};
  }
  if (s_->pending_scan) {
    const uint8_t scan = *s_->pending_scan;
    s_->pending_scan.reset();
    return DirectConsole{false, scan};
  }
  auto key = poll_key(m_, true);
  if (!key) return DirectConsole{true, 0};
  return DirectConsole{false, console_char(*s_, *key)};
}

uint8_t Dos::read_char_no_echo() {
  if (s_->pending_scan) {
    const uint8_t scan = *s_->pending_scan;
    s_->pending_scan.reset();
    return scan;
  }
  if (auto key = poll_key(m_, true)) return console_char(*s_, *key);
  // A machine without a frontend has no way for a key to arrive.
  if (!m_.hw.host) throw HostStop{3, "a program waits for a key and there is no input"};
  // The console driver waits in the keyboard BIOS, whose wait moves virtual time on while
  // nobody answers, so a wait that no input ends still meets the time limit.
  return console_char(*s_, m_.bios.read_key());
}

void Dos::print_string(std::string_view text_to_dollar) {
  const size_t end = text_to_dollar.find('$');
  for (char c : text_to_dollar.substr(0, end)) write_char(static_cast<uint8_t>(c));
}

uint8_t Dos::input_status() {
  // A status check is one look that programs make on their way somewhere (the keyboard
  // flush looks here once, then at the BIOS): it counts as work, not as a wait, so a flush
  // is never taken for an idle program and a scripted key is not handed over only to be
  // flushed away. Frontends still see the look, so a "now" key can land here.
  m_.hw.before_input_poll(PollKind::Keyboard);
  m_.hw.activity.work();
  if (s_->pending_scan) return 0xFF;
  return m_.hw.keyboard.empty() ? 0x00 : 0xFF;
}

// ---- Vectors, version, errors ----

void Dos::set_vector(uint8_t n, InterruptVector v) {
  m_.hw.activity.work();
  m_.mem.write32(uint32_t{n} * 4, v.far_pointer);
  s_->vectors[n] = std::move(v);
}

InterruptVector Dos::get_vector(uint8_t n) {
  m_.hw.activity.work();
  InterruptVector v = s_->vectors[n];
  v.far_pointer = m_.mem.read32(uint32_t{n} * 4);
  return v;
}

VersionInfo Dos::version() {
  m_.hw.activity.work();
  const auto& c = m_.config();
  if (c.dos_major < 2) return VersionInfo{0, 0, 0, 0};  // DOS 1 has no function 30h
  return VersionInfo{c.dos_major, c.dos_minor, 0xFF00, 0};
}

ExtendedError Dos::extended_error() {
  m_.hw.activity.work();
  return s_->last_error;
}

uint16_t Dos::last_return_code() const { return s_->return_code; }

}  // namespace pc
