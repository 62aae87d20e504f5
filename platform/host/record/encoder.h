#pragma once
// What a recording's encoder module does for the recorder (recorder.h). The recorder turns
// what the monitor shows into pictures that each hold from one refresh to a later one, and
// the speaker into sound samples; an encoder writes them as a file format.
//
// Two modules implement it, each the only part that links its library, loaded with dlopen
// when a recording of its kind is made: libpt_record_gif.so (giflib) for .gif and
// libpt_record_video.so (FFmpeg's libavformat and libavcodec) for .mp4 and .webm. So a run
// without a recording loads neither, and a GIF recording does not load FFmpeg.
//
// Times are in units of 1/420 s (kRecordUnitsPerSecond): every refresh of a 60 Hz and of a
// 70 Hz display falls on a whole unit, so timestamps are exact. Every call runs on the
// recorder's worker thread, one after the other.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/hardware/frame.h"

namespace pc {

inline constexpr int64_t kRecordUnitsPerSecond = 420;
// The sound: mono, signed 16 bits.
inline constexpr int kRecordSampleRate = 48000;

enum class RecordFormat : uint8_t { Gif, Mp4, Webm };

struct RecordSettings {
  RecordFormat format = RecordFormat::Gif;
  int width = 640;    // every picture handed over has this size (the recording's 4:3 shape)
  int height = 480;
  double refresh_hz = 70.0;  // of the first screen: the rate a video announces
};

class RecordEncoder {
 public:
  virtual ~RecordEncoder() = default;
  // Starts the file on fd, which stays the caller's: it syncs, closes and renames it. An
  // error is one line (empty on success).
  virtual std::string open(int fd, const RecordSettings& settings) = 0;
  // A picture shown from `start` for `duration` units (duration > 0); pictures come in time
  // order, each different from the one before.
  virtual std::string picture(const Frame& frame, int64_t start, int64_t duration) = 0;
  // The next `count` sound samples, following those given before (sample 0 is at time 0).
  virtual std::string sound(const int16_t* samples, size_t count) {
    (void)samples;
    (void)count;
    return {};
  }
  // Ends the file at `end` units (after the last picture's end). An error is one line.
  virtual std::string close(int64_t end) = 0;
  // A line for standard error about the recording (how direct colour was quantised),
  // empty when there is nothing to say.
  virtual std::string note() const { return {}; }
};

// Each module's entry point, looked up by name after loading:
//   extern "C" RecordEncoder* pt_make_record_encoder(RecordFormat);
// It returns a new encoder that the caller owns, or null for a format it does not write.
inline constexpr const char* kRecordEncoderEntry = "pt_make_record_encoder";
using MakeRecordEncoder = RecordEncoder* (*)(RecordFormat);
inline constexpr const char* kGifModuleFile = "libpt_record_gif.so";
inline constexpr const char* kVideoModuleFile = "libpt_record_video.so";

}  // namespace pc
