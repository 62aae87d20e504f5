#include "platform/host/record/recorder.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#include "platform/host/frontend.h"
#include "platform/host/screen_files.h"

namespace pc {

namespace {

__extension__ typedef __int128 i128;

// Screens waiting for the encoder, at most this many and this many bytes (a few large VESA
// screens are as many bytes as many small ones): past that a new screen is dropped in real
// time (and taken again at the next refresh), and in virtual time the program waits.
constexpr size_t kQueuedPictures = 24;
constexpr size_t kQueuedBytes = size_t{48} << 20;
// Sound goes to the encoder in pieces of about a tenth of a second.
constexpr size_t kSoundPiece = kRecordSampleRate / 10;
// The square wave's level: loud enough to hear, well below clipping.
constexpr int16_t kSoundLevel = 6000;

int64_t units_at_or_before(int64_t ns) {
  return static_cast<int64_t>(static_cast<i128>(ns) * kRecordUnitsPerSecond / Clock::kNsPerS);
}
// The machine's time of a unit: rounded up, as the clock's retrace edges are.
int64_t ns_of_unit(int64_t u) {
  i128 n = static_cast<i128>(u) * Clock::kNsPerS;
  return static_cast<int64_t>((n + kRecordUnitsPerSecond - 1) / kRecordUnitsPerSecond);
}
// Units from one refresh to the next: 6 at 70 Hz, 7 at 60 Hz.
int64_t refresh_step(double hz) {
  if (!(hz > 0)) hz = 70.0;
  return std::max<int64_t>(1, std::llround(static_cast<double>(kRecordUnitsPerSecond) / hz));
}

bool same_frame(const Frame& a, const Frame& b) {
  return a.width == b.width && a.height == b.height && a.pixels.size() == b.pixels.size() &&
         std::memcmp(a.pixels.data(), b.pixels.data(), a.pixels.size() * sizeof a.pixels[0]) == 0;
}

std::string lower(std::string s) {
  for (auto& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::optional<RecordFormat> Recorder::format_for(const std::string& path) {
  const std::string ext = lower(std::filesystem::path(path).extension().string());
  if (std::filesystem::path(path).stem().empty()) return std::nullopt;
  if (ext == ".gif") return RecordFormat::Gif;
  if (ext == ".mp4") return RecordFormat::Mp4;
  if (ext == ".webm") return RecordFormat::Webm;
  return std::nullopt;
}

void Recorder::record_size(int w, int h, int& out_w, int& out_h) {
  w = std::max(w, 1);
  h = std::max(h, 1);
  // The 4:3 box that holds every pixel: the other side grows.
  if (static_cast<int64_t>(w) * 3 >= static_cast<int64_t>(h) * 4) h = (w * 3 + 3) / 4;
  else w = (h * 4 + 2) / 3;
  if (w < 640) {
    w = 640;
    h = 480;
  }
  // Video encoders halve the colour planes: even sides.
  out_w = (w + 1) & ~1;
  out_h = (h + 1) & ~1;
}

std::vector<std::string> Recorder::module_dirs() {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return {""};  // the loader's own search, as a last try
  fs::path dir = exe.parent_path();
  return {dir.string(), (dir.parent_path() / "lib").string(),
          (dir.parent_path() / "lib" / "pixoram").string()};
}

Recorder::Recorder(Hardware& hw, std::string path, RecordFormat format)
    : hw_(hw), path_(std::move(path)), format_(format) {}

std::unique_ptr<Recorder> Recorder::open(Hardware& hw, const std::string& path, std::string& error,
                                         const std::vector<std::string>& dirs) {
  std::optional<RecordFormat> format = format_for(path);
  if (!format) {
    error = "--record writes a .gif, .mp4 or .webm file, not \"" + path + "\"";
    return nullptr;
  }
  std::unique_ptr<Recorder> r(new Recorder(hw, path, *format));

  // The module of the format: loaded only now, and only that one.
  const char* file = *format == RecordFormat::Gif ? kGifModuleFile : kVideoModuleFile;
  std::string first_reason, present_reason;
  for (const auto& d : dirs) {
    const std::string p = d.empty() ? std::string(file) : d + "/" + file;
    r->module_ = ::dlopen(p.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (r->module_) break;
    const char* why = ::dlerror();
    std::string reason = why ? why : p + ": not loadable";
    if (first_reason.empty()) first_reason = reason;
    if (present_reason.empty() && ::access(p.c_str(), F_OK) == 0) present_reason = reason;
  }
  if (!r->module_) {
    error = "cannot load the recorder: " + (!present_reason.empty() ? present_reason : first_reason);
    return nullptr;
  }
  auto make = reinterpret_cast<MakeRecordEncoder>(::dlsym(r->module_, kRecordEncoderEntry));
  if (make) r->encoder_.reset(make(*format));
  if (!r->encoder_) {
    error = std::string("cannot load the recorder: ") + file + " has no encoder for " + path;
    return nullptr;
  }

  // The temporary file beside the target, so that the rename stays on one file system,
  // under a name nobody has.
  namespace fs = std::filesystem;
  const fs::path target(path);
  std::random_device rd;
  std::mt19937_64 rng((static_cast<uint64_t>(rd()) << 32) ^ static_cast<uint64_t>(::getpid()));
  int err = 0;
  for (int tries = 0; tries < 100; ++tries) {
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, ".%012llx", static_cast<unsigned long long>(rng() & 0xFFFFFFFFFFFFull));
    const std::string name = "." + target.filename().string() + suffix + ".part";
    const std::string tmp = target.parent_path().empty() ? name : (target.parent_path() / name).string();
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      r->fd_ = fd;
      r->tmp_path_ = tmp;
      // A second signal ends the process at once, past every clean-up: it removes this too.
      r->forced_exit_slot_ = remove_on_forced_exit(tmp);
      break;
    }
    err = errno;
    if (err != EEXIST) break;
  }
  if (r->fd_ < 0) {
    error = "cannot write the recording " + path + ": " + std::strerror(err);
    return nullptr;
  }
  std::error_code ec;
  if (fs::is_directory(target, ec)) {
    error = "cannot write the recording " + path + ": it is a folder";
    return nullptr;
  }
  return r;
}

Recorder::~Recorder() {
  if (!finished_) abandon();
  // The module stays loaded: its libraries may leave threads or exit handlers behind.
}

std::string Recorder::start() {
  started_ = true;
  const int64_t now = hw_.clock.now();
  origin_ns_ = now;
  origin_units_ = units_at_or_before(now);
  Frame first = hw_.video.scanout();
  record_size(first.width, first.height, settings_.width, settings_.height);
  settings_.format = format_;
  settings_.refresh_hz = first.refresh_hz;
  if (std::string e = encoder_->open(fd_, settings_); !e.empty()) {
    abandon();
    return "cannot write the recording " + path_ + ": " + e;
  }
  sound_samples_ = static_cast<int64_t>(static_cast<i128>(now) * kRecordSampleRate / Clock::kNsPerS);
  worker_ = std::thread([this] { work(); });
  // The screen at the start is the first picture.
  last_sent_ = first;
  have_sent_ = true;
  last_refresh_ = origin_units_;
  Item item;
  item.frame = std::move(first);
  item.at = 0;
  send(std::move(item));
  hw_.clock.set_tap(this);
  attached_ = true;
  return {};
}

void Recorder::detach() {
  if (attached_ && hw_.clock.tap() == this) hw_.clock.set_tap(nullptr);
  attached_ = false;
}

void Recorder::check_failed() {
  // The encoder could not go on (a full disk): the run ends; finish() says why.
  if (failed_.load(std::memory_order_relaxed)) {
    detach();
    throw HostStop{2, ""};
  }
}

void Recorder::before_time_moves(int64_t, int64_t to) {
  check_failed();
  take_sound(to);
  take_refreshes(to);
}

void Recorder::look(int64_t now) {
  if (hw_.clock.mode() == TimeMode::Virtual) return;  // every move comes through before_time_moves
  check_failed();
  take_sound(now);
  take_refreshes(now);
}

void Recorder::take_refreshes(int64_t t) {
  const int64_t t_units = units_at_or_before(t);
  // A refresh of the current mode after the last one taken: the one that shows the screen.
  const double hz = hw_.video.refresh_hz();
  const int64_t step = refresh_step(hz);
  const int64_t next = (last_refresh_ / step + 1) * step;
  if (next > t_units || ns_of_unit(next) > t) return;
  Frame f = hw_.video.scanout();
  const int64_t latest = t_units / step * step;
  const int64_t last = ns_of_unit(latest) <= t ? latest : latest - step;
  if (have_sent_ && same_frame(f, last_sent_)) {
    last_refresh_ = last;
    return;
  }
  Item item;
  item.frame = f;
  item.at = next - origin_units_;
  if (!send(std::move(item))) {
    ++dropped_;
    return;  // taken again at the next look, for the same refresh
  }
  last_sent_ = std::move(f);
  have_sent_ = true;
  last_refresh_ = last;
}

void Recorder::take_sound(int64_t t) {
  if (format_ == RecordFormat::Gif) return;
  const SpeakerState s = hw_.pit.speaker();
  if (s.generation != tone_generation_) {
    tone_generation_ = s.generation;
    // The tone began when the speaker changed, which is where the sound taken so far ends.
    tone_start_ns_ = static_cast<int64_t>(static_cast<i128>(sound_samples_) * Clock::kNsPerS / kRecordSampleRate);
  }
  const int64_t end = static_cast<int64_t>(
      (static_cast<i128>(t) * kRecordSampleRate + Clock::kNsPerS - 1) / Clock::kNsPerS);
  for (; sound_samples_ < end; ++sound_samples_) {
    int16_t v = 0;
    if (s.on && s.frequency_hz > 0) {
      // The square wave from the tone's start: high for the first half of each period.
      const double t_s = (static_cast<double>(sound_samples_) / kRecordSampleRate) -
                         static_cast<double>(tone_start_ns_) / 1e9;
      const double phase = t_s * s.frequency_hz;
      v = (phase - std::floor(phase)) < 0.5 ? kSoundLevel : static_cast<int16_t>(-kSoundLevel);
    }
    sound_.push_back(v);
    if (sound_.size() >= kSoundPiece) flush_sound();
  }
}

void Recorder::flush_sound() {
  if (sound_.empty()) return;
  Item item;
  item.kind = Item::Kind::Sound;
  item.samples = std::move(sound_);
  sound_.clear();
  send(std::move(item));
}

bool Recorder::send(Item item) {
  std::unique_lock<std::mutex> lock(mu_);
  if (item.kind == Item::Kind::Picture) {
    const size_t bytes = item.frame.pixels.size() * sizeof(uint32_t);
    auto room = [&] {
      return pictures_queued_ == 0 || (pictures_queued_ < kQueuedPictures && bytes_queued_ + bytes <= kQueuedBytes);
    };
    if (!room()) {
      if (hw_.clock.mode() == TimeMode::Real && item.at > 0) return false;
      cv_.wait(lock, [&] { return room() || failed_.load(); });
    }
    ++pictures_queued_;
    bytes_queued_ += bytes;
  }
  queue_.push_back(std::move(item));
  lock.unlock();
  cv_.notify_all();
  return true;
}

void Recorder::work() {
  Frame current;  // stretched to the recording's size
  int64_t current_start = 0;
  bool have_current = false;
  for (;;) {
    Item item;
    {
      std::unique_lock<std::mutex> lock(mu_);
      cv_.wait(lock, [&] { return !queue_.empty(); });
      item = std::move(queue_.front());
      queue_.pop_front();
      if (item.kind == Item::Kind::Picture) {
        --pictures_queued_;
        bytes_queued_ -= item.frame.pixels.size() * sizeof(uint32_t);
      }
    }
    cv_.notify_all();
    std::string error;
    if (failed_.load()) {
      if (item.kind == Item::Kind::End) break;
      continue;
    }
    switch (item.kind) {
      case Item::Kind::Picture: {
        if (have_current && item.at > current_start)
          error = encoder_->picture(current, current_start, item.at - current_start);
        if (!have_current || item.at > current_start) current_start = item.at;
        current = item.frame.width == settings_.width && item.frame.height == settings_.height
                      ? std::move(item.frame)
                      : scale_frame(item.frame, settings_.width, settings_.height);
        have_current = true;
        break;
      }
      case Item::Kind::Sound:
        error = encoder_->sound(item.samples.data(), item.samples.size());
        break;
      case Item::Kind::End: {
        const int64_t end = std::max(item.at, current_start + 1);
        if (have_current) error = encoder_->picture(current, current_start, end - current_start);
        if (error.empty()) error = encoder_->close(end);
        std::lock_guard<std::mutex> lock(mu_);
        note_ = encoder_->note();
        if (!error.empty() && error_.empty()) error_ = error;
        if (!error.empty()) failed_.store(true);
        return;
      }
    }
    if (!error.empty()) {
      std::lock_guard<std::mutex> lock(mu_);
      if (error_.empty()) error_ = error;
      failed_.store(true);
    }
  }
}

std::string Recorder::finish() {
  if (finished_) return {};
  detach();
  if (!started_) {
    abandon();
    return {};
  }
  const int64_t now = hw_.clock.now();
  if (!failed_.load()) {
    take_sound(now);
    flush_sound();
    take_refreshes(now);
  }
  Item end;
  end.kind = Item::Kind::End;
  // The last picture lasts to the end of the run, at least to its own refresh's end.
  end.at = std::max<int64_t>(units_at_or_before(now) - origin_units_, 1);
  {
    // The end goes in whatever the queue holds: it must reach the worker.
    std::lock_guard<std::mutex> lock(mu_);
    queue_.push_back(std::move(end));
  }
  cv_.notify_all();
  if (worker_.joinable()) worker_.join();
  std::string error;
  {
    std::lock_guard<std::mutex> lock(mu_);
    error = error_;
  }
  if (error.empty() && ::fsync(fd_) != 0) error = std::strerror(errno);
  if (::close(fd_) != 0 && error.empty()) error = std::strerror(errno);
  fd_ = -1;
  if (error.empty() && std::rename(tmp_path_.c_str(), path_.c_str()) != 0) error = std::strerror(errno);
  finished_ = true;
  if (!error.empty()) {
    remove_temporary();
    return "cannot write the recording " + path_ + ": " + error;
  }
  // The rename is on the disk once the folder is.
  const std::filesystem::path parent = std::filesystem::path(path_).parent_path();
  const int dfd = ::open(parent.empty() ? "." : parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  forget_temporary();
  return {};
}

void Recorder::abandon() {
  detach();
  if (worker_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mu_);
      failed_.store(true);
      Item end;
      end.kind = Item::Kind::End;
      queue_.push_back(std::move(end));
    }
    cv_.notify_all();
    worker_.join();
  }
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  remove_temporary();
  finished_ = true;
}

void Recorder::remove_temporary() {
  if (!tmp_path_.empty()) ::unlink(tmp_path_.c_str());
  forget_temporary();
}

void Recorder::forget_temporary() {
  // Only once the temporary is gone or renamed: a signal in between finds no file by its name.
  keep_on_forced_exit(forced_exit_slot_);
  forced_exit_slot_ = -1;
  tmp_path_.clear();
}

std::string Recorder::note() const {
  std::string n;
  {
    std::lock_guard<std::mutex> lock(mu_);
    n = note_;
  }
  if (dropped_ > 0) {
    if (!n.empty()) n += "; ";
    n += std::to_string(dropped_) + " screens came while the encoder was busy and were taken at a later refresh";
  }
  return n;
}

}  // namespace pc
