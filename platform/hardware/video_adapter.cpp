/*
 * Sets up the adapter's video memory and starting registers, and zeroes ranges of that memory on
 * request. The constructor hands an anonymous mapping to vram_, whose deleter carries the length
 * munmap needs. clear_memory relies on that kind of mapping, because its dropped pages read back
 * as zeros.
 */
#include "platform/hardware/video_adapter.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/hardware/hardware.h"
#include "platform/hardware/video_internal.h"

namespace pc {

VideoAdapter::VideoAdapter(Hardware& hw) : hw_(hw) {
  // The 256 KB floor covers the highest VGA cell, plane offset FFFFh, which read_planes and
  // write_planes index without a check.
  size_t bytes = std::max<size_t>(256 * 1024, static_cast<size_t>(hw_.config.vesa.memory_kb) * 1024);
  bytes &= ~static_cast<size_t>(3);
  void* memory =
      mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) throw std::bad_alloc();
  vram_ = std::unique_ptr<uint8_t[], UnmapVideoMemory>(static_cast<uint8_t*>(memory),
                                                       UnmapVideoMemory{bytes});
  vram_size_ = bytes;
#if defined(PC_VIDEO_AVX2)
  avx2_ = __builtin_cpu_supports("avx2");
  // The 512-bit kernel finishes its run with 256-bit steps, so it needs AVX2 too.
  avx512_ = avx2_ && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
#endif
  seq_[0] = 0x03;
  seq_[4] = 0x02;
  mono_monitor_ =
      hw_.config.adapter == AdapterKind::VgaMono || hw_.config.adapter == AdapterKind::EgaMono;
}

VideoAdapter::~VideoAdapter() = default;

void UnmapVideoMemory::operator()(uint8_t* p) const { munmap(p, size); }

void VideoAdapter::clear_memory(size_t begin, size_t end) {
  end = std::min(end, vram_size_);
  if (begin >= end) return;
  // Below this the pages are cheaper to clear than to give back and fault in again.
  constexpr size_t kGiveBackFrom = 512 * 1024;
  uint8_t* const base = vram_.get();
  if (end - begin >= kGiveBackFrom) {
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // The mapping starts on a page, so offsets round like addresses.
    const size_t first = (begin + page - 1) / page * page;
    const size_t last = end / page * page;
    // With 4 KB pages, 100h-100100h gives back 1000h-100000h and clears both partial ends by hand;
    // if madvise fails, the memset below clears everything.
    if (first < last && madvise(base + first, last - first, MADV_DONTNEED) == 0) {
      std::memset(base + begin, 0, first - begin);
      std::memset(base + last, 0, end - last);
      return;
    }
  }
  std::memset(base + begin, 0, end - begin);
}

}  // namespace pc
