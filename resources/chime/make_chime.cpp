// Writes the program's own reminder sound, DEFAULT.WAV: a soft two-note chime of about a
// second, 44100 Hz, 16-bit mono. Run by the build; the file is not kept in the source tree.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {

constexpr int Rate = 44100;
constexpr double Seconds = 1.1;

// A bell-like note: a fundamental with two quieter, faster-fading partials.
double note(double t, double frequency)
{
    if (t < 0)
        return 0;
    const double pi = 3.14159265358979323846;
    double attack = std::min(1.0, t / 0.004);  // no click at the start
    return attack * (0.60 * std::exp(-3.2 * t) * std::sin(2 * pi * frequency * t) +
                     0.25 * std::exp(-5.5 * t) * std::sin(2 * pi * frequency * 2.0 * t) +
                     0.10 * std::exp(-9.0 * t) * std::sin(2 * pi * frequency * 3.01 * t));
}

void put16(std::ofstream& out, std::uint16_t v)
{
    char b[2] = {char(v & 0xff), char(v >> 8)};
    out.write(b, 2);
}

void put32(std::ofstream& out, std::uint32_t v)
{
    put16(out, std::uint16_t(v & 0xffff));
    put16(out, std::uint16_t(v >> 16));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_chime OUTPUT.WAV\n");
        return 2;
    }
    const int frames = int(Rate * Seconds);
    std::vector<std::int16_t> samples(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        double t = double(i) / Rate;
        // E5, then A5 a fifth of a second later; the last 50 ms fade to silence.
        double v = note(t, 659.25) + 0.8 * note(t - 0.2, 880.0);
        double tail = std::min(1.0, (Seconds - t) / 0.05);
        samples[size_t(i)] = std::int16_t(std::lround(0.45 * v * tail * 32767.0));
    }

    std::ofstream out(argv[1], std::ios::binary);
    const std::uint32_t dataBytes = std::uint32_t(frames) * 2;
    out.write("RIFF", 4);
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);  // format chunk size
    put16(out, 1);   // PCM
    put16(out, 1);   // mono
    put32(out, Rate);
    put32(out, Rate * 2);  // bytes a second
    put16(out, 2);         // bytes a frame
    put16(out, 16);        // bits a sample
    out.write("data", 4);
    put32(out, dataBytes);
    for (std::int16_t s : samples)
        put16(out, std::uint16_t(s));
    return out ? 0 : 1;
}
