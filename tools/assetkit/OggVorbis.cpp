/*
 * Encodes mono float samples into an Ogg Vorbis stream held in memory. Samples pass through
 * libvorbis as analysis blocks, which become packets, and libogg gathers the packets into pages
 * that are appended to one byte vector. The order of calls is fixed: headers first, then the
 * samples in blocks, then an empty write that marks the end and flushes the last page, and then
 * the bytes are taken out.
 */
#include "OggVorbis.h"

#include "Image.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace assetkit {

namespace {

// A fixed stream serial number keeps the output the same from build to build.
constexpr int kStreamSerial = 0x54617276;
// Samples handed over per call; the sound is mono, so a frame is one float.
constexpr std::size_t kBlockFrames = 1024;

// The encoder's state, cleared in the order libvorbis wants whatever happens.
class Encoder {
public:
    // The settings in info_ must be complete before the analysis state is built from them.
    Encoder(int sampleRate, float quality) {
        vorbis_info_init(&info_);
        if (vorbis_encode_init_vbr(&info_, 1, sampleRate, quality) != 0) {
            // A destructor does not run for an object whose constructor threw, so what was set up
            // so far is cleared by hand.
            vorbis_info_clear(&info_);
            char what[96];
            std::snprintf(what, sizeof what, "at %d Hz of quality %g", sampleRate, quality);
            throw ToolError(std::string("the Vorbis encoder takes no mono sound ") + what);
        }
        vorbis_comment_init(&comment_);
        vorbis_analysis_init(&dsp_, &info_);
        vorbis_block_init(&dsp_, &block_);
        ogg_stream_init(&stream_, kStreamSerial);
    }
    // The reverse of the set-up order: the block belongs to dsp_, and dsp_ refers to info_, so
    // info_ goes last.
    ~Encoder() {
        ogg_stream_clear(&stream_);
        vorbis_block_clear(&block_);
        vorbis_dsp_clear(&dsp_);
        vorbis_comment_clear(&comment_);
        vorbis_info_clear(&info_);
    }
    // The members own memory of the C libraries; a copy would clear the same memory a second time.
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    // The three header packets, each on a page of its own as the format asks.
    void writeHeaders() {
        ogg_packet identification, comments, codebooks;
        vorbis_analysis_headerout(&dsp_, &comment_, &identification, &comments, &codebooks);
        ogg_stream_packetin(&stream_, &identification);
        ogg_stream_packetin(&stream_, &comments);
        ogg_stream_packetin(&stream_, &codebooks);
        ogg_page page;
        // Flush hands out pages even when they are not full, so the audio packets start on a fresh
        // page after the headers.
        while (ogg_stream_flush(&stream_, &page) != 0)
            append(page);
    }

    // Feeds samples; an empty span ends the stream.
    void write(const float* samples, std::size_t count) {
        // A count of 0 skips the buffer but still reaches vorbis_analysis_wrote, which takes 0 as
        // the end of the stream.
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp_, static_cast<int>(count));
            std::copy(samples, samples + count, buffer[0]);
        }
        vorbis_analysis_wrote(&dsp_, static_cast<int>(count));
        drain();
    }

    // Callable only on an rvalue, which makes it plain at the call that the encoder gives its
    // output away.
    std::vector<std::uint8_t> bytes() && { return std::move(out_); }

private:
    void drain() {
        // Samples are buffered until a whole block can be analysed, so one write may yield no
        // block or several.
        while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
            // No packet is asked for here, because the bitrate manager takes the block and hands
            // out the packets below.
            vorbis_analysis(&block_, nullptr);
            vorbis_bitrate_addblock(&block_);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp_, &packet) != 0) {
                ogg_stream_packetin(&stream_, &packet);
                ogg_page page;
                while (ogg_stream_pageout(&stream_, &page) != 0)
                    append(page);
            }
        }
        ogg_page page;
        // Before the final packet a partly filled page stays back to collect more packets; after
        // it, the rest must be forced out.
        if (ogg_stream_eos(&stream_) == 0)
            return;
        while (ogg_stream_flush(&stream_, &page) != 0)
            append(page);
    }

    // The page points into memory owned by the ogg stream, so its bytes are copied before the
    // stream is used again.
    void append(const ogg_page& page) {
        out_.insert(out_.end(), page.header, page.header + page.header_len);
        out_.insert(out_.end(), page.body, page.body + page.body_len);
    }

    vorbis_info info_;
    vorbis_comment comment_;
    vorbis_dsp_state dsp_;
    vorbis_block block_;
    ogg_stream_state stream_;
    std::vector<std::uint8_t> out_;
};

} // namespace

std::vector<std::uint8_t> oggVorbisBytes(const std::vector<float>& samples, int sampleRate,
                                         float quality) {
    if (samples.empty())
        throw ToolError("no samples to encode");
    Encoder encoder(sampleRate, quality);
    encoder.writeHeaders();
    // 2500 samples go in as 1024, 1024 and 452. The loop does not pass a count of 0, which would
    // end the stream early.
    for (std::size_t at = 0; at < samples.size(); at += kBlockFrames)
        encoder.write(samples.data() + at, std::min(kBlockFrames, samples.size() - at));
    encoder.write(nullptr, 0);
    return std::move(encoder).bytes();
}

} // namespace assetkit
