#pragma once
// Imitation: replies of the right shape, filled with random but plausible values, made up
// from the request instead of asking a device. Some replies are made wrong at random so that
// the failure paths of the decoders get exercised as well.

#include "protocol/exchange.h"

#include <array>
#include <functional>
#include <random>

namespace fots {

struct Program;

// The serial number every imitated device carries.
constexpr int kImitatedNumber = 20560;

// Phi(z) of the standard normal distribution for z = 0.00, 0.01 ... 3.99, four decimals.
const std::array<double, 400>& NormalTable();
// The inverse of Phi by linear interpolation in NormalTable, clamped to its ends (0..3.99);
// p is at least 0.5.
double NormalQuantile(double p);
// To the nearest integer, a half to the even neighbour.
long long Round(double x);

class Imitation : public ImitationSource {
public:
    explicit Imitation(const Program& program);

    // Seeds the generator from the clock (each time the switch is operated).
    void reseed();
    void seed(std::uint64_t value) { rng_.seed(value); }

    double RandomUniform();
    int RandomInt(int n); // 0 .. n-1
    double NormalRandom(double sd, double mean);
    int NormalByte(); // Round(NormalRandom(255, 0)), 0 outside 0..255

    void Imitate(const Tab& request, Tab& reply) override;

    // Waits after an imitated calibration reply (the exchange engine's Pause); unset: no wait.
    std::function<void(unsigned ms)> pause;

private:
    Tab header(const Tab& request, int length) const;
    void seal(Tab& frame) const;
    void state128(Tab& f);
    void state225(Tab& f);
    void state227(Tab& f);
    void stateTwoSystems(Tab& f, int flows, bool masses);
    void currentNumbers(const Tab& request, Tab& reply);
    void calibration(const Tab& request, Tab& reply);

    const Program& program_;
    std::mt19937_64 rng_;
};

} // namespace fots
