#pragma once
// --record=FILE: what the monitor shows, from the start of the run to its end, at the
// display's own refresh timing, with the speaker's tones, as an animated GIF or a video.
//
// The recorder is not a frontend but a tap on the machine's clock (TimeTap): the screen
// and the speaker change only while the machine's time stands still, so what they are just
// before time moves is what the monitor showed and the speaker played until it stops. Every
// refresh that falls within a move (a frame of a 70 Hz mode every 1/70 s, of a 60 Hz mode
// every 1/60 s, on the grid the clock's retrace follows) shows the screen as it stood. In
// virtual time (headless) that is exact and costs no real time; in real time (window,
// terminal) the refreshes that have gone by are also taken whenever the program looks at
// its input or the clock.
//
// Only a screen that differs from the one before is handed on: a still picture is one
// picture with a long duration. The pictures are stretched to the recording's 4:3 shape
// with sharp pixels, as the window shows them: the smallest 4:3 size of at least 640x480
// that holds every pixel of the first screen (720x540 for the 720x400 text screen a run
// starts on); later screens of other sizes are stretched into it.
//
// Encoding runs on a thread of its own, so the program keeps its pace: in real time a
// screen that finds the encoder's queue full is taken again at the next refresh instead of
// waiting, and in virtual time the program waits for the encoder instead.
//
// The file is written beside its place under a free name (made with O_CREAT|O_EXCL),
// synced and renamed into place when the run ends; an error (a full disk), an abandoned
// recording (a signal) or the process ending leave no half file and an older file as it was.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/hardware/hardware.h"
#include "platform/host/record/encoder.h"

namespace pc {

class Recorder : public TimeTap {
 public:
  // The format a path's ending asks for (.gif, .mp4, .webm, in any case); none for another.
  static std::optional<RecordFormat> format_for(const std::string& path);
  // The recording's size for a first screen of w x h.
  static void record_size(int w, int h, int& out_w, int& out_h);
  // Where the encoder modules are looked for, in order: beside the executable, then in
  // ../lib and ../lib/pixoram (an installed tree) from there.
  static std::vector<std::string> module_dirs();

  // Gets a recording of path ready: the ending, the encoder module (from the first of
  // module_dirs that has it) and the temporary file beside path. Null on failure, with one
  // line in error.
  static std::unique_ptr<Recorder> open(Hardware& hw, const std::string& path, std::string& error,
                                        const std::vector<std::string>& module_dirs = Recorder::module_dirs());
  ~Recorder();
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  // Starts recording at the machine's time now: the first screen fixes the size, and the
  // recorder becomes the clock's tap. Returns an error line (empty on success).
  std::string start();
  // Ends the recording at the machine's time now, waits for the encoder and puts the file in
  // place. Returns an error line (empty on success); on error no file is left.
  std::string finish();
  // Ends the recording without a file: the temporary is removed.
  void abandon();
  // What the encoder has to say (how direct colour was quantised), and screens the encoder
  // could not take in time in real time; empty when nothing.
  std::string note() const;
  const std::string& path() const { return path_; }

  void before_time_moves(int64_t from, int64_t to) override;
  void look(int64_t now) override;

 private:
  struct Item {
    enum class Kind : uint8_t { Picture, Sound, End } kind = Kind::Picture;
    Frame frame;
    int64_t at = 0;  // units from the recording's start
    std::vector<int16_t> samples;
  };

  Recorder(Hardware& hw, std::string path, RecordFormat format);
  // Refreshes up to time t (ns) that have not been taken yet show the screen as it is now.
  void take_refreshes(int64_t t);
  // Sound up to time t (ns) is the speaker as it is now.
  void take_sound(int64_t t);
  void flush_sound();
  // Hands an item to the worker. A picture in real time is dropped (false) when the queue
  // is full; anything else waits for room.
  bool send(Item item);
  void work();
  void detach();
  void remove_temporary();
  void forget_temporary();
  void check_failed();

  Hardware& hw_;
  std::string path_;
  RecordFormat format_;
  std::string tmp_path_;
  int forced_exit_slot_ = -1;
  int fd_ = -1;
  void* module_ = nullptr;
  std::unique_ptr<RecordEncoder> encoder_;
  RecordSettings settings_;
  bool started_ = false;
  bool attached_ = false;
  bool finished_ = false;

  // The program's side.
  int64_t origin_units_ = 0;       // the machine's time of the recording's start, in units
  int64_t origin_ns_ = 0;
  int64_t last_refresh_ = -1;      // the last refresh taken, in the machine's units
  Frame last_sent_;                // the screen last handed on
  bool have_sent_ = false;
  int64_t sound_samples_ = 0;      // samples taken so far (from the machine's time 0 on)
  uint64_t tone_generation_ = ~0ull;
  int64_t tone_start_ns_ = 0;
  std::vector<int16_t> sound_;     // taken, not yet handed on
  uint64_t dropped_ = 0;

  // Shared with the worker.
  mutable std::mutex mu_;
  std::condition_variable cv_;
  std::deque<Item> queue_;
  size_t pictures_queued_ = 0;
  size_t bytes_queued_ = 0;
  std::atomic<bool> failed_{false};
  std::string error_;  // the first encoder error (under mu_)
  std::string note_;   // the encoder's note once it is done (under mu_)
  std::thread worker_;
};

}  // namespace pc
