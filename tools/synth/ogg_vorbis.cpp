// Ogg Vorbis in and out for the synthesiser: a fixed stream serial, so output is reproducible.
#include "tools/synth/ogg_vorbis.h"

#include <vorbis/codec.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <fstream>

#include "engine/log/log.h"

namespace Synth {
namespace {

// Converts between interleaved sample buffers and Ogg Vorbis. Encoding sends three header packets,
// then the audio in chunks, through the analyser and bitrate stage into an Ogg stream, and
// collects the finished pages in memory; WriteOggVorbis puts those bytes on disk. Reading decodes
// chunk by chunk back into one interleaved buffer, along with the comments. The library state is
// set up in dependency order and released in reverse.
constexpr int kStreamSerial = 0x47524C4B;
constexpr int kChunkFrames = 4096;

void AppendPage(const ogg_page& page, std::vector<unsigned char>& out) {
  out.insert(out.end(), page.header, page.header + page.header_len);
  out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<unsigned char> EncodeOggVorbis(const Audio& audio, const OggOptions& options) {
  std::vector<unsigned char> out;
  if (audio.channels < 1 || audio.sampleRate <= 0) return out;

  vorbis_info info;
  vorbis_info_init(&info);
  // The encoder can refuse a mix of channels, rate and quality; info still has to be cleared then,
  // and the empty result tells the caller.
  if (vorbis_encode_init_vbr(&info, audio.channels, audio.sampleRate, options.quality) != 0) {
    vorbis_info_clear(&info);
    return out;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  for (const std::string& tag : options.comments) vorbis_comment_add(&comment, tag.c_str());

  vorbis_dsp_state dsp;
  vorbis_block block;
  vorbis_analysis_init(&dsp, &info);
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  ogg_stream_init(&stream, kStreamSerial);

  ogg_packet header, headerComment, headerCode;
  vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
  // A decoder needs these in this order: identification, comments, then the codebooks.
  ogg_stream_packetin(&stream, &header);
  ogg_stream_packetin(&stream, &headerComment);
  ogg_stream_packetin(&stream, &headerCode);
  ogg_page page;
  // the headers end on a page of their own, as players expect
  while (ogg_stream_flush(&stream, &page) != 0) AppendPage(page, out);

  const std::size_t frames = audio.Frames();
  std::size_t done = 0;
  bool ended = false;
  while (!ended) {
    // 10000 frames go in as 4096, 4096 and 1808; the next count is 0, which marks the end. An
    // empty buffer marks it on the first round.
    const std::size_t count = std::min<std::size_t>(kChunkFrames, frames - done);
    if (count == 0) {
      vorbis_analysis_wrote(&dsp, 0);   // end of stream
    } else {
      float** buffer = vorbis_analysis_buffer(&dsp, int(count));
      for (std::size_t i = 0; i < count; ++i) {
        for (int c = 0; c < audio.channels; ++c) buffer[c][i] = audio.At(done + i, c);
      }
      vorbis_analysis_wrote(&dsp, int(count));
      done += count;
    }
    // One chunk may complete several blocks or none, so everything that is ready is drained before
    // more samples go in.
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      ogg_packet packet;
      while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
        ogg_stream_packetin(&stream, &packet);
        while (ogg_stream_pageout(&stream, &page) != 0) {
          AppendPage(page, out);
          // The loop ends with the page that carries the end-of-stream mark, not when the input
          // runs out, so the last packets are written too.
          if (ogg_page_eos(&page) != 0) ended = true;
        }
      }
    }
  }

  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  // Cleared last, because the analysis state refers to it.
  vorbis_info_clear(&info);
  return out;
}

bool WriteOggVorbis(const Audio& audio, const OggOptions& options, const std::string& path) {
  const std::vector<unsigned char> bytes = EncodeOggVorbis(audio, options);
  // A successful encode has at least the header pages, even without samples, so empty means
  // failure.
  if (bytes.empty()) {
    Engine::Log::Error("synth: cannot encode " + path);
    return false;
  }
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  // A failed open also sets the stream's error state, so this one test covers opening and writing.
  if (!file) {
    Engine::Log::Error("synth: cannot write " + path);
    return false;
  }
  return true;
}

std::optional<OggFile> ReadOggVorbis(const std::string& path) {
  OggVorbis_File vf;
  if (ov_fopen(path.c_str(), &vf) != 0) {
    Engine::Log::Error("synth: cannot read " + path + " as Ogg Vorbis");
    return std::nullopt;
  }
  const vorbis_info* info = ov_info(&vf, -1);
  OggFile file;
  if (const vorbis_comment* comment = ov_comment(&vf, -1)) {
    for (int i = 0; i < comment->comments; ++i) {
      // Copied by the stored length, so a zero byte inside a tag does not cut it short.
      file.comments.emplace_back(comment->user_comments[i], std::size_t(comment->comment_lengths[i]));
    }
  }
  Audio& audio = file.audio;
  // Taken once, before decoding, and used for the whole file.
  audio.sampleRate = int(info->rate);
  audio.channels = info->channels;
  for (;;) {
    float** pcm = nullptr;
    int section = 0;
    // May return fewer frames than asked; 0 is the end of the file and a negative value an error.
    const long got = ov_read_float(&vf, &pcm, kChunkFrames, &section);
    if (got == 0) break;
    if (got < 0) {
      ov_clear(&vf);
      Engine::Log::Error("synth: damaged Ogg Vorbis data in " + path);
      return std::nullopt;
    }
    for (long i = 0; i < got; ++i) {
      // Decoded samples come as one array per channel and are interleaved here, before the next
      // read reuses those arrays.
      for (int c = 0; c < audio.channels; ++c) audio.samples.push_back(pcm[c][i]);
    }
  }
  // Also closes the file that ov_fopen opened.
  ov_clear(&vf);
  return file;
}

}  // namespace Synth
