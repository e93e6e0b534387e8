#pragma once

// The engine's random source. The client draws through Engine::random(); tests seed it or inject
// their own.

#include <cstdint>
#include <random>

namespace engine {

class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual void seed(uint64_t s) = 0;
    // Uniform in [lo, hi], both included; hi < lo gives lo.
    virtual int64_t uniformInt(int64_t lo, int64_t hi) = 0;
    // Uniform in [0, 1).
    virtual double uniformReal() = 0;
};

class DefaultRandom : public RandomSource {
public:
    explicit DefaultRandom(uint64_t s = 1) : gen_(s) {}
    void seed(uint64_t s) override { gen_.seed(s); }
    int64_t uniformInt(int64_t lo, int64_t hi) override;
    double uniformReal() override;

private:
    std::mt19937_64 gen_;
};

}  // namespace engine
