// The video recording (libpt_record_video.so, the only part that links FFmpeg): .mp4 is
// H.264 (libx264) with AAC sound, .webm is VP9 (libvpx) with Opus sound, muxed by
// libavformat onto the recorder's file descriptor.
//
// Pictures come when they change, each with its start and duration in 1/420 s units, which
// is the video's time base: every refresh of a 60 Hz and a 70 Hz display is a whole unit,
// so the frames' timestamps are exact (WebM keeps milliseconds: within 0.5 ms). A picture
// that stays is repeated every half second, so that players and seeking find a recent frame,
// and once more at the end, so that the video lasts as long as the run. The colours go to
// YUV 4:4:4 through libswscale: 4:2:0 halves the colour resolution, and the sharp colour
// edges of these pictures (a 16-colour screen, a small picture stretched) come out smeared
// far from the screen (about 25 dB against the screen where 4:4:4 keeps over 40).
//
// The sound is the recorder's square waves, mono at 48 kHz, in frames of the sound
// encoder's size.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/host/record/encoder.h"

namespace pc {
namespace {

// libavformat's write callback takes its bytes as const from version 61 on.
#if LIBAVFORMAT_VERSION_MAJOR < 61
using IoBytes = uint8_t*;
#else
using IoBytes = const uint8_t*;
#endif

constexpr int64_t kRepeatUnits = kRecordUnitsPerSecond / 2;

std::string av_error(int err) {
  char buf[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(err, buf, sizeof buf);
  return buf;
}

class VideoEncoder : public RecordEncoder {
 public:
  explicit VideoEncoder(RecordFormat format) : format_(format) {}
  ~VideoEncoder() override { release(); }

  std::string open(int fd, const RecordSettings& settings) override {
    fd_ = fd;
    settings_ = settings;
    // The libraries' own progress lines would cover the terminal; their errors come back
    // here as codes and are said in one line.
    av_log_set_level(AV_LOG_ERROR);
    const bool mp4 = format_ == RecordFormat::Mp4;
    if (int e = avformat_alloc_output_context2(&oc_, nullptr, mp4 ? "mp4" : "webm", nullptr); e < 0)
      return "cannot make the " + std::string(mp4 ? "MP4" : "WebM") + " container: " + av_error(e);
    io_buffer_ = static_cast<unsigned char*>(av_malloc(kIoBuffer));
    oc_->pb = avio_alloc_context(io_buffer_, kIoBuffer, 1, this, nullptr, &VideoEncoder::write_out,
                                 &VideoEncoder::seek_out);
    if (!oc_->pb) return "out of memory";
    io_buffer_ = nullptr;  // the context owns it now
    oc_->flags |= AVFMT_FLAG_CUSTOM_IO;

    // The picture.
    const AVCodec* vcodec = avcodec_find_encoder_by_name(mp4 ? "libx264" : "libvpx-vp9");
    if (!vcodec) return std::string("FFmpeg has no ") + (mp4 ? "H.264 (libx264)" : "VP9 (libvpx)") + " encoder";
    video_ = avcodec_alloc_context3(vcodec);
    video_->width = settings.width;
    video_->height = settings.height;
    video_->pix_fmt = AV_PIX_FMT_YUV444P;
    video_->time_base = AVRational{1, static_cast<int>(kRecordUnitsPerSecond)};
    const int hz = settings.refresh_hz > 0 ? static_cast<int>(settings.refresh_hz + 0.5) : 70;
    video_->framerate = AVRational{hz, 1};
    video_->gop_size = hz * 2;
    video_->max_b_frames = 0;
    const long cores = ::sysconf(_SC_NPROCESSORS_ONLN);
    video_->thread_count = static_cast<int>(cores > 8 ? 8 : cores > 0 ? cores : 1);
    if (oc_->oformat->flags & AVFMT_GLOBALHEADER) video_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    AVDictionary* vopts = nullptr;
    if (mp4) {
      av_dict_set(&vopts, "preset", "veryfast", 0);
      av_dict_set(&vopts, "crf", "10", 0);
    } else {
      av_dict_set(&vopts, "deadline", "realtime", 0);
      av_dict_set(&vopts, "cpu-used", "8", 0);
      av_dict_set(&vopts, "row-mt", "1", 0);
      av_dict_set(&vopts, "tile-columns", "2", 0);
      av_dict_set(&vopts, "crf", "12", 0);
      av_dict_set(&vopts, "b", "0", 0);
    }
    const int ve = avcodec_open2(video_, vcodec, &vopts);
    av_dict_free(&vopts);
    if (ve < 0) return "cannot start the video encoder: " + av_error(ve);
    vstream_ = avformat_new_stream(oc_, nullptr);
    if (!vstream_) return "out of memory";
    vstream_->time_base = video_->time_base;
    vstream_->avg_frame_rate = video_->framerate;
    vstream_->r_frame_rate = video_->framerate;
    avcodec_parameters_from_context(vstream_->codecpar, video_);

    // The sound.
    const AVCodec* acodec = mp4 ? avcodec_find_encoder(AV_CODEC_ID_AAC) : avcodec_find_encoder_by_name("libopus");
    if (!acodec) return std::string("FFmpeg has no ") + (mp4 ? "AAC" : "Opus (libopus)") + " encoder";
    audio_ = avcodec_alloc_context3(acodec);
    audio_->sample_rate = kRecordSampleRate;
    av_channel_layout_default(&audio_->ch_layout, 1);
    audio_->sample_fmt = acodec->sample_fmts ? acodec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
    for (const AVSampleFormat* f = acodec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f)
      if (*f == AV_SAMPLE_FMT_S16 || *f == AV_SAMPLE_FMT_FLTP) {
        audio_->sample_fmt = *f;
        if (*f == AV_SAMPLE_FMT_S16) break;
      }
    audio_->bit_rate = 96000;
    audio_->time_base = AVRational{1, kRecordSampleRate};
    if (oc_->oformat->flags & AVFMT_GLOBALHEADER) audio_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (int e = avcodec_open2(audio_, acodec, nullptr); e < 0) return "cannot start the sound encoder: " + av_error(e);
    astream_ = avformat_new_stream(oc_, nullptr);
    if (!astream_) return "out of memory";
    astream_->time_base = audio_->time_base;
    avcodec_parameters_from_context(astream_->codecpar, audio_);
    audio_frame_size_ = audio_->frame_size > 0 ? audio_->frame_size : 1024;

    if (int e = avformat_write_header(oc_, nullptr); e < 0) return failure(e);

    sws_ = sws_getContext(settings.width, settings.height, AV_PIX_FMT_BGR0, settings.width, settings.height,
                          AV_PIX_FMT_YUV444P, SWS_POINT | SWS_ACCURATE_RND, nullptr,
                          nullptr, nullptr);
    if (!sws_) return "cannot convert the colours";
    frame_ = av_frame_alloc();
    frame_->format = AV_PIX_FMT_YUV444P;
    frame_->width = settings.width;
    frame_->height = settings.height;
    if (av_frame_get_buffer(frame_, 0) < 0) return "out of memory";
    packet_ = av_packet_alloc();
    return {};
  }

  std::string picture(const Frame& f, int64_t start, int64_t duration) override {
    if (f.width != settings_.width || f.height != settings_.height) return "a picture of the wrong size";
    if (av_frame_make_writable(frame_) < 0) return "out of memory";
    const uint8_t* src[1] = {reinterpret_cast<const uint8_t*>(f.pixels.data())};
    const int stride[1] = {f.width * 4};
    sws_scale(sws_, src, stride, 0, f.height, frame_->data, frame_->linesize);
    // The picture, then again every half second while it stays.
    for (int64_t t = start; t < start + duration; t += kRepeatUnits)
      if (std::string e = send_picture(t); !e.empty()) return e;
    return {};
  }

  std::string sound(const int16_t* samples, size_t count) override {
    pending_.insert(pending_.end(), samples, samples + count);
    size_t used = 0;
    while (pending_.size() - used >= static_cast<size_t>(audio_frame_size_)) {
      if (std::string e = send_sound(&pending_[used], audio_frame_size_); !e.empty()) return e;
      used += static_cast<size_t>(audio_frame_size_);
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(used));
    return {};
  }

  std::string close(int64_t end) override {
    // The last picture once more just before the end, so that the video lasts to it.
    if (have_picture_ && end - 1 > last_pts_)
      if (std::string e = send_picture(end - 1); !e.empty()) return e;
    if (!pending_.empty()) {
      pending_.resize(static_cast<size_t>(audio_frame_size_), 0);
      if (std::string e = send_sound(pending_.data(), audio_frame_size_); !e.empty()) return e;
      pending_.clear();
    }
    if (std::string e = drain(video_, vstream_, true); !e.empty()) return e;
    if (std::string e = drain(audio_, astream_, true); !e.empty()) return e;
    if (int e = av_write_trailer(oc_); e < 0) return failure(e);
    avio_flush(oc_->pb);
    if (write_errno_) return std::strerror(write_errno_);
    release();
    return {};
  }

 private:
  static constexpr int kIoBuffer = 1 << 16;

  static int write_out(void* opaque, IoBytes buf, int size) {
    auto* self = static_cast<VideoEncoder*>(opaque);
    int done = 0;
    while (done < size) {
      ssize_t n = ::write(self->fd_, buf + done, static_cast<size_t>(size - done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        self->write_errno_ = n < 0 ? errno : ENOSPC;
        return AVERROR(self->write_errno_);
      }
      done += static_cast<int>(n);
    }
    return done;
  }

  static int64_t seek_out(void* opaque, int64_t offset, int whence) {
    auto* self = static_cast<VideoEncoder*>(opaque);
    if (whence & AVSEEK_SIZE) {
      struct stat st {};
      return ::fstat(self->fd_, &st) == 0 ? static_cast<int64_t>(st.st_size) : AVERROR(errno);
    }
    const off_t r = ::lseek(self->fd_, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
    return r < 0 ? AVERROR(errno) : static_cast<int64_t>(r);
  }

  std::string failure(int e) const { return write_errno_ ? std::strerror(write_errno_) : av_error(e); }

  std::string send_picture(int64_t pts) {
    frame_->pts = pts;
    last_pts_ = pts;
    have_picture_ = true;
    if (int e = avcodec_send_frame(video_, frame_); e < 0) return "the video encoder failed: " + av_error(e);
    return drain(video_, vstream_, false);
  }

  std::string send_sound(const int16_t* samples, int count) {
    AVFrame* a = av_frame_alloc();
    a->format = audio_->sample_fmt;
    a->nb_samples = count;
    av_channel_layout_copy(&a->ch_layout, &audio_->ch_layout);
    a->sample_rate = kRecordSampleRate;
    if (av_frame_get_buffer(a, 0) < 0) {
      av_frame_free(&a);
      return "out of memory";
    }
    if (audio_->sample_fmt == AV_SAMPLE_FMT_S16) {
      std::memcpy(a->data[0], samples, static_cast<size_t>(count) * sizeof(int16_t));
    } else {
      auto* out = reinterpret_cast<float*>(a->data[0]);
      for (int i = 0; i < count; ++i) out[i] = static_cast<float>(samples[i]) / 32768.0f;
    }
    a->pts = samples_sent_;
    samples_sent_ += count;
    const int e = avcodec_send_frame(audio_, a);
    av_frame_free(&a);
    if (e < 0) return "the sound encoder failed: " + av_error(e);
    return drain(audio_, astream_, false);
  }

  // Hands what the encoder has made to the muxer; at the end, everything it still holds.
  std::string drain(AVCodecContext* c, AVStream* st, bool flush) {
    if (flush) avcodec_send_frame(c, nullptr);
    for (;;) {
      const int r = avcodec_receive_packet(c, packet_);
      if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return {};
      if (r < 0) return "the encoder failed: " + av_error(r);
      av_packet_rescale_ts(packet_, c->time_base, st->time_base);
      packet_->stream_index = st->index;
      if (int e = av_interleaved_write_frame(oc_, packet_); e < 0) return failure(e);
    }
  }

  void release() {
    if (sws_) sws_freeContext(sws_);
    sws_ = nullptr;
    av_frame_free(&frame_);
    av_packet_free(&packet_);
    avcodec_free_context(&video_);
    avcodec_free_context(&audio_);
    if (oc_) {
      if (oc_->pb) {
        av_freep(&oc_->pb->buffer);
        avio_context_free(&oc_->pb);
      }
      avformat_free_context(oc_);
      oc_ = nullptr;
    }
    av_freep(&io_buffer_);
  }

  RecordFormat format_;
  RecordSettings settings_;
  int fd_ = -1;
  int write_errno_ = 0;
  unsigned char* io_buffer_ = nullptr;
  AVFormatContext* oc_ = nullptr;
  AVCodecContext* video_ = nullptr;
  AVCodecContext* audio_ = nullptr;
  AVStream* vstream_ = nullptr;
  AVStream* astream_ = nullptr;
  SwsContext* sws_ = nullptr;
  AVFrame* frame_ = nullptr;
  AVPacket* packet_ = nullptr;
  int audio_frame_size_ = 1024;
  int64_t samples_sent_ = 0;
  std::vector<int16_t> pending_;
  int64_t last_pts_ = -1;
  bool have_picture_ = false;
};

}  // namespace
}  // namespace pc

// The module's entry point: the recorder looks it up by this name (kRecordEncoderEntry).
extern "C" pc::RecordEncoder* pt_make_record_encoder(pc::RecordFormat format) {
  return format == pc::RecordFormat::Mp4 || format == pc::RecordFormat::Webm ? new pc::VideoEncoder(format)
                                                                              : nullptr;
}
