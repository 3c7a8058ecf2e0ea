// wav_info FILE: what libsndfile reads in a WAVE file, for the shell tests:
// "<frames> <rate> <channels> <bits> <peak> <title>" (bits 8 or 16; peak of the samples as
// 16-bit values). Exit 1 when the file does not open.
#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    SF_INFO info{};
    SNDFILE* f = sf_open(argv[1], SFM_READ, &info);
    if (!f) {
        std::fprintf(stderr, "%s: %s\n", argv[1], sf_strerror(nullptr));
        return 1;
    }
    const int sub = info.format & SF_FORMAT_SUBMASK;
    const int bits = sub == SF_FORMAT_PCM_U8 ? 8 : sub == SF_FORMAT_PCM_16 ? 16 : 0;
    std::vector<short> s(static_cast<std::size_t>(info.frames * info.channels));
    sf_read_short(f, s.data(), info.frames);
    int peak = 0;
    for (short v : s)
        peak = std::max(peak, std::abs(static_cast<int>(v)));
    const char* title = sf_get_string(f, SF_STR_TITLE);
    std::printf("%lld %d %d %d %d %s\n", static_cast<long long>(info.frames), info.samplerate,
                info.channels, bits, peak, title ? title : "-");
    sf_close(f);
    return 0;
}
