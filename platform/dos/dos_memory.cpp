// The conventional-memory arena (functions 48h and 4Ah). Blocks are kept in a list and
// mirrored as memory control blocks in the machine's memory, one paragraph below each
// block, so the chain looks as DOS leaves it. Allocation is first fit, DOS's default.
//
// At rest the arena holds the top-level program's environment and its block, and behind
// them one free block of the profile's free-memory size, so a program's probe with FFFFh
// paragraphs reports exactly that.
#include <algorithm>

#include "platform/dos/dos_internal.h"
#include "platform/machine.h"

namespace pc {

using namespace dosk;

namespace {

// Rewrites the header of each block from s.arena, which is the authority; nothing here reads the
// headers back. The list has to stay in address order, because the last element is the one marked
// 'Z' and so ends the chain. Functions that change the list call this afterwards, or memory would
// show the old layout.
void write_mcbs(Machine& m, Dos::State& s) {
  for (size_t i = 0; i < s.arena.size(); ++i) {
    const MemBlock& b = s.arena[i];
    const uint32_t at = linear(static_cast<uint16_t>(b.segment - 1), 0);
    m.mem.write8(at, i + 1 == s.arena.size() ? 'Z' : 'M');
    m.mem.write16(at + 1, b.owner);
    m.mem.write16(at + 3, b.paragraphs);
  }
}

// Joins neighbouring free blocks (each block is preceded by its one-paragraph MCB).
void merge_free(Dos::State& s) {
  for (size_t i = 0; i + 1 < s.arena.size();) {
    MemBlock& a = s.arena[i];
    const MemBlock& b = s.arena[i + 1];
    // The sum is done in int, so it cannot wrap at 16 bits. Blocks touch when one header paragraph
    // lies between them: 10 paragraphs at 2000h are followed by a block at 200Bh.
    if (a.owner == 0 && b.owner == 0 && a.segment + a.paragraphs + 1 == b.segment) {
      // The second block's header becomes usable space, so free blocks of 10 and 5 paragraphs join
      // into 16. The index stays put, so that the joined block is compared with its new neighbour
      // too.
      a.paragraphs = static_cast<uint16_t>(a.paragraphs + 1 + b.paragraphs);
      s.arena.erase(s.arena.begin() + static_cast<long>(i) + 1);
    } else {
      ++i;
    }
  }
}

uint16_t largest_free(const Dos::State& s) {
  uint16_t best = 0;
  for (const auto& b : s.arena)
    if (b.owner == 0) best = std::max(best, b.paragraphs);
  return best;
}

}  // namespace

namespace dosk {

uint16_t largest_free_block(const Dos::State& s) { return largest_free(s); }

// Free blocks are matched as well, and a block of zero paragraphs gives the same 0 as an unknown
// segment.
uint16_t block_size(const Dos::State& s, uint16_t segment) {
  for (const auto& b : s.arena)
    if (b.segment == segment) return b.paragraphs;
  return 0;
}

// Owner 0 marks a free block, so passing 0 as from would hand over the free memory too.
void change_owner(Machine& m, Dos::State& s, uint16_t from, uint16_t to) {
  for (auto& b : s.arena)
    if (b.owner == from) b.owner = to;
  write_mcbs(m, s);
}

// Takes the whole neighbour, header included, or changes nothing when the next block is owned or
// not adjacent.
void grow_over_free(Machine& m, Dos::State& s, uint16_t segment) {
  for (size_t i = 0; i + 1 < s.arena.size(); ++i) {
    MemBlock& b = s.arena[i];
    const MemBlock& next = s.arena[i + 1];
    if (b.segment != segment) continue;
    if (next.owner == 0 && next.segment == b.segment + b.paragraphs + 1) {
      b.paragraphs = static_cast<uint16_t>(b.paragraphs + 1 + next.paragraphs);
      s.arena.erase(s.arena.begin() + static_cast<long>(i) + 1);
    }
    break;
  }
  write_mcbs(m, s);
}

void shrink_block(Machine& m, Dos::State& s, uint16_t segment, uint16_t paragraphs) {
  for (size_t i = 0; i < s.arena.size(); ++i) {
    MemBlock& b = s.arena[i];
    if (b.segment != segment || b.paragraphs <= paragraphs) continue;
    // One paragraph of the rest goes to the new header: cutting 100 paragraphs to 40 leaves 60,
    // which becomes a free block of 59 at segment + 41. A rest of 1 gives a free block of size 0.
    const uint16_t rest = static_cast<uint16_t>(b.paragraphs - paragraphs);
    b.paragraphs = paragraphs;
    s.arena.insert(s.arena.begin() + static_cast<long>(i) + 1,
                   MemBlock{static_cast<uint16_t>(segment + paragraphs + 1),
                            static_cast<uint16_t>(rest - 1), 0});
    // The block behind may already be free, and the cut-off part has to join it to be offered as
    // one piece.
    merge_free(s);
    break;
  }
  write_mcbs(m, s);
}

uint16_t shell_environment_segment() { return kArenaStart + 1; }
// Skips the environment block and the program block's own header.
uint16_t shell_psp_segment() { return kArenaStart + 1 + kEnvironmentParagraphs + 1; }

uint16_t current_psp(const Dos::State& s) {
  return s.processes.empty() ? shell_psp_segment() : s.processes.back().psp;
}

void reset_arena(Machine& m, Dos::State& s) {
  s.arena.clear();
  const uint16_t psp = shell_psp_segment();
  s.arena.push_back(MemBlock{shell_environment_segment(), kEnvironmentParagraphs, psp});
  s.arena.push_back(MemBlock{psp, kProgramParagraphs, psp});
  const uint16_t free_seg = static_cast<uint16_t>(psp + kProgramParagraphs + 1);
  // Caps the free block so that it ends no higher than kArenaLimit, even if the configuration asks
  // for more.
  const uint16_t room = static_cast<uint16_t>(kArenaLimit - free_seg);
  s.arena.push_back(MemBlock{free_seg, std::min(m.config().free_paragraphs, room), 0});
  write_mcbs(m, s);
}

void free_owned(Machine& m, Dos::State& s, uint16_t owner) {
  for (auto& b : s.arena)
    if (b.owner == owner) b.owner = 0;
  // Merging waits until the whole list is marked, so neighbours released together also join.
  merge_free(s);
  write_mcbs(m, s);
}

// Takes the first free block that is large enough and splits off what is left. The owner must not
// be 0, or the block would still count as free. Failure changes nothing and records no error; that
// is left to the caller.
std::optional<uint16_t> allocate_for(Machine& m, Dos::State& s, uint16_t paragraphs,
                                     uint16_t owner) {
  for (size_t i = 0; i < s.arena.size(); ++i) {
    MemBlock& b = s.arena[i];
    if (b.owner != 0 || b.paragraphs < paragraphs) continue;
    // Copied out because the insert below may move the vector's storage and leave b dangling.
    const uint16_t seg = b.segment;
    const uint16_t rest = static_cast<uint16_t>(b.paragraphs - paragraphs);
    b.owner = owner;
    if (rest > 0) {
      b.paragraphs = paragraphs;
      s.arena.insert(s.arena.begin() + static_cast<long>(i) + 1,
                     MemBlock{static_cast<uint16_t>(seg + paragraphs + 1),
                              static_cast<uint16_t>(rest - 1), 0});
    }
    write_mcbs(m, s);
    return seg;
  }
  return std::nullopt;
}

}  // namespace dosk

AllocResult Dos::allocate(uint16_t paragraphs) {
  m_.hw.activity.work();
  if (auto seg = allocate_for(m_, *s_, paragraphs, current_psp(*s_)))
    return AllocResult{false, *seg, 0};
  set_extended(*s_, kNoMemory);
  // On failure the caller also gets the largest free size, which is how a probe with FFFFh
  // paragraphs learns what it can ask for.
  return AllocResult{true, kNoMemory, largest_free(*s_)};
}

AllocResult Dos::resize(uint16_t segment, uint16_t paragraphs) {
  m_.hw.activity.work();
  // Only an owned block can be resized; a free block's segment is refused like an unknown one.
  auto it = std::find_if(s_->arena.begin(), s_->arena.end(),
                         [&](const MemBlock& b) { return b.segment == segment && b.owner != 0; });
  if (it == s_->arena.end()) {
    set_extended(*s_, kBadBlock);
    return AllocResult{true, kBadBlock, 0};
  }
  const size_t i = static_cast<size_t>(it - s_->arena.begin());
  MemBlock& b = s_->arena[i];
  if (paragraphs <= b.paragraphs) {
    const uint16_t rest = static_cast<uint16_t>(b.paragraphs - paragraphs);
    if (rest > 0) {
      b.paragraphs = paragraphs;
      s_->arena.insert(s_->arena.begin() + static_cast<long>(i) + 1,
                       MemBlock{static_cast<uint16_t>(segment + paragraphs + 1),
                                static_cast<uint16_t>(rest - 1), 0});
      merge_free(*s_);
    }
    write_mcbs(m_, *s_);
    return AllocResult{false, segment, 0};
  }
  // Growing takes from a free block right behind this one.
  uint32_t available = b.paragraphs;
  const bool next_free = i + 1 < s_->arena.size() && s_->arena[i + 1].owner == 0 &&
                         s_->arena[i + 1].segment == segment + b.paragraphs + 1;
  // The neighbour's header counts as well: a block of 20 with 30 free behind it can reach 51.
  if (next_free) available += 1u + s_->arena[i + 1].paragraphs;
  if (paragraphs > available) {
    set_extended(*s_, kNoMemory);
    // The block keeps its old size, and the caller is told the largest size it could have grown
    // to.
    return AllocResult{true, kNoMemory, static_cast<uint16_t>(std::min<uint32_t>(available, 0xFFFF))};
  }
  // Reaching this point means next_free was true: without it, available equals the present size,
  // and a larger request has already returned. The size is read before the erase removes the
  // entry.
  const uint16_t next_size = s_->arena[i + 1].paragraphs;
  s_->arena.erase(s_->arena.begin() + static_cast<long>(i) + 1);
  MemBlock& grown = s_->arena[i];
  const uint32_t total = grown.paragraphs + 1u + next_size;
  grown.paragraphs = paragraphs;
  // Growing 20 to 40 out of a total of 51 leaves 11: one header and a free block of 10 at segment
  // + 41. An exact fit leaves no block behind.
  if (total > paragraphs) {
    s_->arena.insert(s_->arena.begin() + static_cast<long>(i) + 1,
                     MemBlock{static_cast<uint16_t>(segment + paragraphs + 1),
                              static_cast<uint16_t>(total - paragraphs - 1), 0});
  }
  write_mcbs(m_, *s_);
  return AllocResult{false, segment, 0};
}

}  // namespace pc
