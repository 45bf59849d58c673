// SPDX-License-Identifier: GPL-3.0-or-later
#include "video/audio_copy.h"

#include "platform/utf8_path.h"

namespace skyvane::video {

namespace {
// Copies compressed sound packets from an input file into an output muxer, shifted so that the
// export's start becomes time 0. open() picks the stream and sets zero_; write_until() then takes
// growing limits and carries at most one read packet over in packet_. The output's header has to
// be written between the two.
constexpr AVRational MILLISECONDS{1, 1000};
}

std::string AudioCopy::open(const std::filesystem::path& recording, std::int64_t start_ms,
                            AVFormatContext* out) {
  out_ = out;
  AVFormatContext* raw = nullptr;
  const std::string name = utf8_name(recording);
  if (int r = avformat_open_input(&raw, name.c_str(), nullptr, nullptr); r < 0) return av_text(r);
  in_.reset(raw);
  if (int r = avformat_find_stream_info(raw, nullptr); r < 0) return av_text(r);
  index_ = av_find_best_stream(raw, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  if (index_ < 0) return {};
  const AVStream* in = raw->streams[index_];
  // Any answer but 1, a muxer that cannot tell included, leaves stream_ null and returns no error.
  if (avformat_query_codec(out->oformat, in->codecpar->codec_id, FF_COMPLIANCE_NORMAL) != 1) {
    return {};
  }
  stream_ = avformat_new_stream(out, nullptr);
  if (!stream_) return "out of memory";
  if (int r = avcodec_parameters_copy(stream_->codecpar, in->codecpar); r < 0) return av_text(r);
  // The input container's tag may not suit the output's; 0 lets the muxer choose.
  stream_->codecpar->codec_tag = 0;
  stream_->time_base = in->time_base;
  // Times in the export count from the recording's first picture, as the frames do.
  const int picture = av_find_best_stream(raw, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  std::int64_t first_ms = 0;
  if (picture >= 0 && raw->streams[picture]->start_time != AV_NOPTS_VALUE) {
    first_ms = av_rescale_q(raw->streams[picture]->start_time, raw->streams[picture]->time_base,
                            MILLISECONDS);
  }
  // With a first picture at 40 ms, start_ms 2000 and a 1/48000 time base, zero_ is 2040 * 48 =
  // 97920.
  zero_ = av_rescale_q(first_ms + start_ms, MILLISECONDS, in->time_base);
  if (start_ms > 0) av_seek_frame(raw, index_, zero_, AVSEEK_FLAG_BACKWARD);
  done_ = false;
  return {};
}

int AudioCopy::write_until(std::int64_t until_ms) {
  if (done_ || !stream_) return 0;
  const AVRational in_base = in_->streams[index_]->time_base;
  const std::int64_t until = zero_ + av_rescale_q(until_ms, MILLISECONDS, in_base);
  for (;;) {
    if (!pending_) {
      if (av_read_frame(in_.get(), packet_.get()) < 0) {
        done_ = true;
        return 0;
      }
      if (packet_->stream_index != index_ || packet_->pts == AV_NOPTS_VALUE ||
          packet_->pts < zero_) {
        av_packet_unref(packet_.get());
        continue;
      }
      pending_ = true;
    }
    // A packet at or past the limit stays in packet_, and the next call starts with it instead of
    // reading.
    if (packet_->pts >= until) return 0;
    pending_ = false;
    packet_->pts -= zero_;
    packet_->dts = packet_->dts == AV_NOPTS_VALUE ? packet_->pts : packet_->dts - zero_;
    if (packet_->dts < 0) packet_->dts = 0;
    av_packet_rescale_ts(packet_.get(), in_base, stream_->time_base);
    packet_->stream_index = stream_->index;
    packet_->pos = -1;
    // The muxer takes over the packet's data and leaves packet_ blank for the next read.
    if (int r = av_interleaved_write_frame(out_, packet_.get()); r < 0) return r;
  }
}

}  // namespace skyvane::video
