// The one seedable source of random numbers.
#pragma once

#include <cstdint>

namespace rs {

class Random {
public:
    explicit Random(std::uint64_t seed = 1) { setSeed(seed); }
    void setSeed(std::uint64_t seed);
    // Uniform integer in [a, b); a when b <= a.
    int range(int a, int b);
    // Uniform float in [a, b].
    float range(float a, float b);
    std::uint64_t next();

private:
    std::uint64_t state_ = 0;
};

}  // namespace rs
