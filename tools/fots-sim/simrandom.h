#pragma once
// Small deterministic random numbers for the simulated calculator: the same seed gives the
// same device and the same line faults on every run.

#include <cstdint>

namespace fots::sim {

inline std::uint64_t splitmix64(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next() {
        state_ += 0x9E3779B97F4A7C15ull;
        return splitmix64(state_);
    }
    // Uniform in [0, 1).
    double uniform() { return double(next() >> 11) * (1.0 / 9007199254740992.0); }
    double uniform(double low, double high) { return low + (high - low) * uniform(); }
    // Uniform in 0 .. n - 1 (n > 0).
    int below(int n) { return int(next() % std::uint64_t(n)); }
    // True with probability p; no number is drawn when p <= 0.
    bool chance(double p) { return p > 0 && uniform() < p; }

private:
    std::uint64_t state_;
};

} // namespace fots::sim
