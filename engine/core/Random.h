#pragma once
#include <cstdint>

namespace engine {

// A small, fast, seedable generator (xoshiro128**). The engine owns one shared instance
// (Random::Shared()); a component that needs a fixed sequence keeps its own.
class Random {
public:
    explicit Random(uint64_t seed = 0x9E3779B97F4A7C15ull) { Seed(seed); }
    void Seed(uint64_t seed);

    uint32_t NextU32();
    // [0, 1)
    float value();
    // [min, max) for ints (min when max <= min), [min, max] for floats.
    int Range(int min, int max);
    float Range(float min, float max);
    bool Chance(float probability) { return value() < probability; }

    static Random& Shared();

private:
    uint32_t _s[4];
};

} // namespace engine
