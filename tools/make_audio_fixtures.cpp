// Writes the small sound files the audio tests read (tests/fixtures/audio/content/sounds/):
//   tone.ogg      0.75 s, 16000 Hz, stereo Vorbis: a 440 Hz tone
//   stereo8.wav   0.25 s, 11025 Hz, stereo, 8-bit unsigned: left at the top, right at the bottom
//   broken.wav    a WAV cut off inside its format header
//   notasound.ogg plain text
// Build and run: g++ -std=c++20 tools/make_audio_fixtures.cpp $(pkg-config --cflags --libs vorbisenc vorbis ogg) \
//   -o /tmp/make_audio_fixtures && /tmp/make_audio_fixtures tests/fixtures/audio/content/sounds
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

std::vector<uint8_t> Wav8Stereo(int rate, int frames) {
    std::vector<uint8_t> b;
    const uint32_t data = uint32_t(frames) * 2;
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    Put32(b, 36 + data);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put32(b, 16);
    Put16(b, 1);  // PCM
    Put16(b, 2);
    Put32(b, uint32_t(rate));
    Put32(b, uint32_t(rate) * 2);
    Put16(b, 2);
    Put16(b, 8);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    Put32(b, data);
    for (int i = 0; i < frames; ++i) {
        b.push_back(255);
        b.push_back(0);
    }
    return b;
}

void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

void WriteOgg(const std::string& path, int rate, int frames) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    vorbis_encode_init_vbr(&vi, 2, rate, 0.3f);
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    auto flush = [&](bool all) {
        ogg_page og;
        while (all ? ogg_stream_flush(&os, &og) : ogg_stream_pageout(&os, &og)) {
            std::fwrite(og.header, 1, size_t(og.header_len), f);
            std::fwrite(og.body, 1, size_t(og.body_len), f);
        }
    };
    ogg_packet h, hc, hb;
    vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hb);
    ogg_stream_packetin(&os, &h);
    ogg_stream_packetin(&os, &hc);
    ogg_stream_packetin(&os, &hb);
    flush(true);
    float** buf = vorbis_analysis_buffer(&vd, frames);
    for (int i = 0; i < frames; ++i) buf[0][i] = buf[1][i] = 0.5f * std::sin(2 * M_PI * 440.0 * i / rate);
    vorbis_analysis_wrote(&vd, frames);
    vorbis_analysis_wrote(&vd, 0);
    ogg_packet op;
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
        vorbis_analysis(&vb, nullptr);
        vorbis_bitrate_addblock(&vb);
        while (vorbis_bitrate_flushpacket(&vd, &op)) {
            ogg_stream_packetin(&os, &op);
            flush(false);
        }
    }
    flush(true);
    std::fclose(f);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
}

}  // namespace

int main(int argc, char** argv) {
    std::string dir = argc > 1 ? argv[1] : ".";
    WriteOgg(dir + "/tone.ogg", 16000, 12000);
    auto wav = Wav8Stereo(11025, 2756);
    Write(dir + "/stereo8.wav", wav);
    Write(dir + "/broken.wav", std::vector<uint8_t>(wav.begin(), wav.begin() + 30));
    const char* text = "this is not a sound\n";
    Write(dir + "/notasound.ogg", std::vector<uint8_t>(text, text + std::strlen(text)));
    return 0;
}
