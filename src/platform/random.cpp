// splitmix64: small, fast and the same on every platform, so a seed replays the same game.
#include "platform/random.h"

namespace rs {

void Random::setSeed(std::uint64_t seed) {
    state_ = seed;
}

std::uint64_t Random::next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

int Random::range(int a, int b) {
    if (b <= a) return a;
    auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    // Rejection keeps every value equally likely.
    std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t value;
    do value = next();
    while (value >= limit);
    return static_cast<int>(a + static_cast<std::int64_t>(value % span));
}

float Random::range(float a, float b) {
    // 24 random bits over [0, 2^24 - 1] / (2^24 - 1): both ends reachable.
    double unit = static_cast<double>(next() >> 40) / static_cast<double>((1u << 24) - 1);
    return static_cast<float>(a + (b - a) * unit);
}

}  // namespace rs
