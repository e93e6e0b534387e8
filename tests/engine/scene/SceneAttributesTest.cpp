// Reading numbers from a description: the short decimals most attributes hold take a quick path,
// which must give the very float the general reading gives.

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "engine/scene/SceneAttributes.h"

namespace engine::test {
namespace {

std::optional<float> general(const std::string& s)
{
    float v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

uint32_t bitsOf(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, sizeof b);
    return b;
}

TEST(SceneNumberTest, TextsAndWhatTheyRead)
{
    const struct {
        const char* text;
        std::optional<float> want;
    } cases[] = {
        {"590", 590.0f},        {"-540", -540.0f},     {"0.5", 0.5f},       {"-0.25", -0.25f},
        {"+3", 3.0f},           {" 12 ", 12.0f},       {"1234567", 1234567.0f},
        {"12345678", 12345678.0f},                     {"0.1", 0.1f},       {"3.1415927", 3.1415927f},
        {"1e3", 1000.0f},       {"007", 7.0f},         {"1..2", std::nullopt},
        {"-", std::nullopt},    {"+", std::nullopt},   {"", std::nullopt},  {"1,5", std::nullopt},
        {"12px", std::nullopt}, {"nan", std::nullopt}, {"inf", std::nullopt}, {"1e60", std::nullopt},
        {"--1", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto got = sceneparse::number(c.text);
        ASSERT_EQ(got.has_value(), c.want.has_value());
        if (c.want) {
            EXPECT_EQ(*got, *c.want);
        }
    }
    // Negative zero stays negative, as the general reading has it.
    ASSERT_TRUE(sceneparse::number("-0").has_value());
    EXPECT_TRUE(std::signbit(*sceneparse::number("-0")));
    // Forms the quick path leaves to the general reading read as it reads them.
    for (const char* s : {"1.", ".5", "-.5", "0.00000001", "99999999.5"}) {
        SCOPED_TRACE(s);
        auto got = sceneparse::number(s);
        auto want = general(s);
        ASSERT_EQ(got.has_value(), want.has_value());
        if (want) {
            EXPECT_EQ(bitsOf(*got), bitsOf(*want));
        }
    }
}

TEST(SceneNumberTest, ShortDecimalsRoundAsTheGeneralReadingDoes)
{
    // Every count of decimals up to seven digits, over mantissas spread across their range.
    uint32_t seed = 12345;
    for (int fraction = 0; fraction <= 7; ++fraction) {
        for (int i = 0; i < 20000; ++i) {
            seed = seed * 1664525u + 1013904223u;
            const uint32_t m = seed % 10000000u;
            std::string digits = std::to_string(m);
            if (int(digits.size()) <= fraction) digits.insert(0, std::size_t(fraction + 1) - digits.size(), '0');
            std::string text = digits;
            if (fraction > 0) text.insert(text.size() - std::size_t(fraction), ".");
            if (i % 2) text.insert(0, "-");
            auto got = sceneparse::number(text);
            auto want = general(text);
            ASSERT_TRUE(got && want) << text;
            ASSERT_EQ(bitsOf(*got), bitsOf(*want)) << text;
        }
    }
}

}  // namespace
}  // namespace engine::test
