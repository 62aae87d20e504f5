// Processes: PSP, EXEC of built-in programs, exit; and the host-side entry points.
//
// A built-in program is installed at a DOS path and shows there as a file (an EXE header
// of 512 bytes). EXEC of that path runs a fresh instance as a child process in the same
// machine; EXEC of any other file fails with error 0Bh (invalid format). Each process gets
// an environment block and a program block from the arena, with its PSP at the start of
// the block (command tail at 80h, the default DTA there too); at its end DOS closes its
// files, frees its memory and puts back the INT 22h-24h vectors saved in the PSP, so a
// critical-error handler installed by a child goes with it.
#include <algorithm>

#include "platform/dos/dos_internal.h"
#include "platform/dos/dos_names.h"
#include "platform/machine.h"

namespace pc {

using namespace dosk;

namespace {


std::string file_part(const std::string& path) {
  const size_t cut = path.find_last_of("\\:/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

std::string without_extension(const std::string& name) {
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

void write_environment(Memory& mem, uint16_t seg, const std::string& program_path) {
  const std::string vars = std::string("COMSPEC=C:\\COMMAND.COM") + '\0' + "PATH=C:\\" + '\0' +
                           '\0' + '\x01' + '\0' + program_path + '\0';
  const uint32_t limit = uint32_t{kEnvironmentParagraphs} * 16;
  for (uint32_t i = 0; i < vars.size() && i < limit; ++i)
    mem.write8(linear(seg, static_cast<uint16_t>(i)), static_cast<uint8_t>(vars[i]));
}

void write_psp(Machine& m, Dos::State& s, uint16_t psp, uint16_t env, uint16_t parent,
               uint16_t block_end, std::string_view tail) {
  Memory& mem = m.mem;
  const uint32_t at = linear(psp, 0);
  mem.fill(at, 0, 0x100);
  mem.write8(at + 0x00, 0xCD);  // INT 20h
  mem.write8(at + 0x01, 0x20);
  mem.write16(at + 0x02, block_end);
  mem.write32(at + 0x0A, s.vectors[0x22].far_pointer);
  mem.write32(at + 0x0E, s.vectors[0x23].far_pointer);
  mem.write32(at + 0x12, s.vectors[0x24].far_pointer);
  mem.write16(at + 0x16, parent);
  for (uint32_t i = 0; i < 20; ++i) mem.write8(at + 0x18 + i, i < 5 ? static_cast<uint8_t>(i) : 0xFF);
  mem.write16(at + 0x2C, env);
  mem.write16(at + 0x32, 20);
  mem.write16(at + 0x34, 0x18);
  mem.write16(at + 0x36, psp);
  mem.write8(at + 0x50, 0xCD);  // INT 21h; RETF
  mem.write8(at + 0x51, 0x21);
  mem.write8(at + 0x52, 0xCB);
  for (uint32_t i = 0; i < 11; ++i) {
    mem.write8(at + 0x5D + i, ' ');
    mem.write8(at + 0x6D + i, ' ');
  }
  const size_t n = std::min<size_t>(tail.size(), 126);
  mem.write8(at + 0x80, static_cast<uint8_t>(n));
  for (size_t i = 0; i < n; ++i) mem.write8(at + 0x81 + static_cast<uint32_t>(i), static_cast<uint8_t>(tail[i]));
  mem.write8(at + 0x81 + static_cast<uint32_t>(n), 0x0D);
}

// Undoes a process's hold on the machine when it ends, whichever way it ends.
class ProcessScope {
 public:
  ProcessScope(Machine& m, Dos::State& s, ProcessRecord rec, bool top_level)
      : m_(m), s_(s), top_level_(top_level) {
    s_.processes.push_back(std::move(rec));
  }
  ~ProcessScope() {
    const ProcessRecord rec = s_.processes.back();
    s_.processes.pop_back();
    close_process_files(s_, rec.psp);
    if (top_level_) {
      reset_arena(m_, s_);
    } else {
      free_owned(m_, s_, rec.psp);
    }
    auto restore = [&](uint8_t n, const InterruptVector& v) {
      s_.vectors[n] = v;
      m_.mem.write32(uint32_t{n} * 4, v.far_pointer);
    };
    restore(0x22, rec.saved_22);
    restore(0x23, rec.saved_23);
    restore(0x24, rec.saved_24);
    s_.dta = rec.saved_dta;
  }
  ProcessScope(const ProcessScope&) = delete;
  ProcessScope& operator=(const ProcessScope&) = delete;

 private:
  Machine& m_;
  Dos::State& s_;
  bool top_level_;
};

// Runs one process to its end and returns its exit code (4Dh's AX is kept as well).
//
// DOS gives the program all of the largest free block, as for an EXE that asks for the
// most; a child that does not find room for its image fails with error 8. The program's
// start-up code then gives back what lies beyond its image and heap.
uint8_t launch(Machine& m, Dos::State& s, const ProgramFactory& factory,
               const std::string& path, std::string_view tail, bool top_level, bool& no_memory) {
  no_memory = false;
  std::unique_ptr<Program> program = factory();
  const uint32_t keep = std::min<uint32_t>(uint32_t{kProgramParagraphs} + program->startup_heap_paragraphs(), 0xFFFF);
  uint16_t env = 0, psp = 0;
  const uint16_t parent = current_psp(s);
  if (top_level) {
    reset_arena(m, s);
    env = shell_environment_segment();
    psp = shell_psp_segment();
    grow_over_free(m, s, psp);
    shrink_block(m, s, psp, static_cast<uint16_t>(keep));
  } else {
    // The environment first, then the program in the largest block that is left.
    auto env_block = allocate_for(m, s, kEnvironmentParagraphs, 0xFFFF);
    const uint16_t largest = largest_free_block(s);
    auto block = env_block && largest >= kProgramParagraphs
                     ? allocate_for(m, s, largest, 0xFFFF)
                     : std::nullopt;
    if (!block) {
      free_owned(m, s, 0xFFFF);
      no_memory = true;
      return 0;
    }
    psp = *block;
    env = *env_block;
    change_owner(m, s, 0xFFFF, psp);
    shrink_block(m, s, psp, static_cast<uint16_t>(keep));
  }
  const uint16_t block_end = static_cast<uint16_t>(psp + block_size(s, psp));
  write_environment(m.mem, env, path);
  write_psp(m, s, psp, env, parent, block_end, tail);
  ProcessRecord rec;
  rec.psp = psp;
  rec.environment = env;
  rec.path = path;
  rec.saved_22 = s.vectors[0x22];
  rec.saved_23 = s.vectors[0x23];
  rec.saved_24 = s.vectors[0x24];
  rec.saved_dta = s.dta;
  uint8_t code = 0;
  {
    ProcessScope scope(m, s, std::move(rec), top_level);
    s.dta = linear(psp, 0x80);
    s.termination_type = 0;
    Process process{m, psp, std::string(tail.substr(0, std::min<size_t>(tail.size(), 126))), path};
    set_image_layout(process);
    try {
      program->main(process);
    } catch (const ProcessExit& e) {
      code = e.code;
    }
  }
  s.return_code = static_cast<uint16_t>((s.termination_type << 8) | code);
  s.termination_type = 0;
  return code;
}

}  // namespace

namespace dosk {

std::optional<std::pair<std::string, ProgramFactory>> find_program(Machine& m, Dos::State& s,
                                                                   std::string_view name) {
  uint16_t err = 0;
  if (auto p = parse_path(m, s, name, false, err)) {
    const std::string full = p->text();
    for (const std::string& candidate : {full, full + ".EXE", full + ".COM"}) {
      auto it = s.programs.find(candidate);
      if (it != s.programs.end()) return *it;
    }
  }
  // A name with a drive or a directory names one place, and the program is there or not.
  if (name.find_first_of(":\\/") != std::string_view::npos) return std::nullopt;
  // Leniently, a program's bare name finds it wherever it is installed.
  const std::string want = without_extension(dosname::to_upper(file_part(std::string(name))));
  const std::string ext = dosname::to_upper(file_part(std::string(name))).substr(want.size());
  if (!ext.empty() && ext != ".EXE" && ext != ".COM") return std::nullopt;
  for (const auto& entry : s.programs)
    if (without_extension(file_part(entry.first)) == want) return entry;
  return std::nullopt;
}

}  // namespace dosk

void Dos::install_program(std::string_view dos_path, ProgramFactory factory) {
  uint16_t err = 0;
  std::string key = dosname::to_upper(dos_path);
  std::replace(key.begin(), key.end(), '/', '\\');
  if (auto p = parse_path(m_, *s_, dos_path, false, err)) key = p->text();
  s_->programs[key] = std::move(factory);
}

DosResult Dos::exec(std::string_view path, std::string_view command_tail) {
  m_.hw.activity.work();
  begin_call(m_, *s_, 0x4B00, kIoBuffer, 0, 0, path);  // ES:BX: the parameter block
  uint16_t err = 0;
  // Whatever part of the path is missing (the drive, a directory, the file), nothing is
  // there to run: error 2, as COMMAND's "Bad command or file name" is for a typed line.
  auto p = parse_path(m_, *s_, path, false, err);
  if (!p) return fail(*s_, kFileNotFound);
  auto it = s_->programs.find(p->text());
  if (it == s_->programs.end()) {
    auto r = resolve(m_, *s_, path, 0x4B00, err);
    if (!r) return fail(*s_, err == kPathNotFound ? uint16_t{kFileNotFound} : err);
    if (!r->entry || r->entry->directory) return fail(*s_, kFileNotFound);
    return fail(*s_, kBadFormat);  // a file, but none of the machine's programs
  }
  const ProgramFactory factory = it->second;
  bool no_memory = false;
  launch(m_, *s_, factory, p->text(), command_tail, false, no_memory);
  if (no_memory) return fail(*s_, kNoMemory);
  return {};
}

void Dos::exit(uint8_t code) {
  m_.hw.activity.work();
  throw ProcessExit{code};
}

void Dos::terminate() {
  m_.hw.activity.work();
  throw ProcessExit{0};
}

uint8_t Dos::run(std::string_view dos_path, std::string_view command_tail) {
  auto found = find_program(m_, *s_, dos_path);
  if (!found) {
    print(*this, "Bad command or file name\r\n");
    return 1;
  }
  bool no_memory = false;
  return launch(m_, *s_, found->second, found->first, command_tail, s_->processes.empty(),
                no_memory);
}

}  // namespace pc
