// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading an exported video back with a decoder of the test's choosing (FFmpeg's own vp9
// decoder drops the alpha that libvpx's keeps), every picture as RGBA with its alpha.

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/utf8_path.h"

namespace skyvane::test {

struct RgbaPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // R, G, B, A
  const std::uint8_t* at(int x, int y) const {
    return pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
  }
};

struct DecodedVideo {
  std::string failure;  // empty when the file was read to its end
  std::string pixel_format;
  double frame_rate = 0;
  double duration_s = 0;  // the container's
  int sound_streams = 0;
  double sound_s = 0;        // the first sound stream's packets, their durations summed
  double first_sound_s = 0;  // and the first one's time
  std::vector<RgbaPicture> pictures;
};

inline RgbaPicture rgba_of(const AVFrame& frame) {
  RgbaPicture picture;
  picture.width = frame.width;
  picture.height = frame.height;
  picture.pixels.resize(static_cast<std::size_t>(frame.width) * frame.height * 4);
  SwsContext* sws = sws_getContext(
      frame.width, frame.height, static_cast<AVPixelFormat>(frame.format), frame.width,
      frame.height, AV_PIX_FMT_RGBA, SWS_POINT, nullptr, nullptr, nullptr);
  std::uint8_t* out[4] = {picture.pixels.data(), nullptr, nullptr, nullptr};
  const int stride[4] = {frame.width * 4, 0, 0, 0};
  const int* table =
      sws_getCoefficients(frame.colorspace == AVCOL_SPC_BT709 ? SWS_CS_ITU709 : SWS_CS_DEFAULT);
  sws_setColorspaceDetails(sws, table, frame.color_range == AVCOL_RANGE_JPEG, table, 1, 0, 1 << 16,
                           1 << 16);
  sws_scale(sws, frame.data, frame.linesize, 0, frame.height, out, stride);
  sws_freeContext(sws);
  return picture;
}

// Every picture of `path`'s first video stream, decoded by `decoder` (e.g. "libvpx-vp9",
// "prores", "h264", "png").
inline DecodedVideo decode_video(const std::filesystem::path& path, const char* decoder) {
  DecodedVideo video;
  const std::string name = utf8_name(path);
  AVFormatContext* format = nullptr;
  if (avformat_open_input(&format, name.c_str(), nullptr, nullptr) < 0) {
    video.failure = "cannot open " + name;
    return video;
  }
  avformat_find_stream_info(format, nullptr);
  const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
  const AVCodec* codec = avcodec_find_decoder_by_name(decoder);
  if (index < 0 || !codec) {
    video.failure = "no video stream or no decoder " + std::string(decoder);
    avformat_close_input(&format);
    return video;
  }
  for (unsigned i = 0; i < format->nb_streams; ++i) {
    if (format->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) ++video.sound_streams;
  }
  AVStream* stream = format->streams[index];
  video.frame_rate = av_q2d(stream->avg_frame_rate);
  video.duration_s = format->duration == AV_NOPTS_VALUE
                         ? 0.0
                         : static_cast<double>(format->duration) / AV_TIME_BASE;
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  avcodec_parameters_to_context(ctx, stream->codecpar);
  avcodec_open2(ctx, codec, nullptr);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  auto receive = [&] {
    while (avcodec_receive_frame(ctx, frame) == 0) {
      video.pixel_format = av_get_pix_fmt_name(static_cast<AVPixelFormat>(frame->format));
      video.pictures.push_back(rgba_of(*frame));
      av_frame_unref(frame);
    }
  };
  const int sound = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
  bool first_sound = true;
  while (av_read_frame(format, packet) >= 0) {
    if (packet->stream_index == sound) {
      const AVRational base = format->streams[sound]->time_base;
      if (first_sound) video.first_sound_s = static_cast<double>(packet->pts) * av_q2d(base);
      first_sound = false;
      video.sound_s += static_cast<double>(packet->duration) * av_q2d(base);
    }
    if (packet->stream_index == index) {
      avcodec_send_packet(ctx, packet);
      receive();
    }
    av_packet_unref(packet);
  }
  avcodec_send_packet(ctx, nullptr);
  receive();
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&ctx);
  avformat_close_input(&format);
  return video;
}

// One PNG file decoded by FFmpeg's png decoder (the Windows build reads no image files
// through a demuxer); no pixels when it is not a PNG.
inline RgbaPicture decode_png(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  RgbaPicture picture;
  const AVCodec* codec = avcodec_find_decoder_by_name("png");
  AVCodecContext* ctx = avcodec_alloc_context3(codec);
  avcodec_open2(ctx, codec, nullptr);
  AVPacket* packet = av_packet_alloc();
  AVFrame* frame = av_frame_alloc();
  if (av_new_packet(packet, static_cast<int>(bytes.size())) == 0) {
    std::copy(bytes.begin(), bytes.end(), reinterpret_cast<char*>(packet->data));
    if (avcodec_send_packet(ctx, packet) == 0 && avcodec_receive_frame(ctx, frame) == 0) {
      picture = rgba_of(*frame);
    }
  }
  av_frame_free(&frame);
  av_packet_free(&packet);
  avcodec_free_context(&ctx);
  return picture;
}

}  // namespace skyvane::test
