#pragma once

// The attributes of one element of a scene description, as text, with typed readers. Each reader
// marks the attribute as taken; what no applier took is kept on the node as user info (the widget
// skins read their own values from there).
//
// A reader returns nullopt when the attribute is absent or does not parse; a value that does not
// parse is logged once with the file and line, so a typo in a description is seen, not guessed at.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {


class SceneAttributes {
public:
    // The file's name and every added name and value are read in place, not copied: they must
    // outlive these attributes (the parsed document and the reader's file name do).
    SceneAttributes(const std::string& file, int line) : file_(&file), line_(line) {}
    SceneAttributes(std::string&& file, int line) = delete;

    void reserve(int count)
    {
        if (count > int(kFixed)) spill_.reserve(static_cast<std::size_t>(count));
    }
    void add(std::string_view name, std::string_view value)
    {
        // Most elements have a handful of attributes: kept inline, without a heap block each.
        if (spill_.empty() && fixedCount_ < kFixed) {
            fixed_[fixedCount_++] = {name, value, false};
        } else {
            if (spill_.empty()) spill_.assign(fixed_.begin(), fixed_.begin() + fixedCount_);
            spill_.push_back({name, value, false});
        }
        present_ |= bitOf(name);
    }

    bool has(std::string_view name) const;
    // Read by some reader already (a type applier that took the size for itself).
    bool isTaken(std::string_view name) const;
    std::optional<std::string> str(std::string_view name);
    std::optional<float> number(std::string_view name);
    std::optional<int> integer(std::string_view name);
    // "1", "true", "yes" / "0", "false", "no".
    std::optional<bool> flag(std::string_view name);
    // "#rrggbb".
    std::optional<Color3B> color(std::string_view name);
    // "#rrggbb" or "#rrggbbaa".
    std::optional<Color4B> color4(std::string_view name);
    // Two numbers apart: "x y".
    std::optional<Vec2> pair(std::string_view name);
    // Four numbers: "l t r b".
    std::optional<Rect> quad(std::string_view name);
    // Opacity 0-255, clamped.
    std::optional<uint8_t> byte(std::string_view name);

    // Attributes no reader took, in document order.
    std::vector<std::pair<std::string, std::string>> untaken() const;

    const std::string& file() const { return *file_; }
    int line() const { return line_; }

private:
    struct Item {
        std::string_view name, value;
        bool taken = false;
    };
    // One bit a name: most names asked for are absent, and a clear bit says so without a scan.
    static uint64_t bitOf(std::string_view n)
    {
        return n.empty() ? 1 : uint64_t(1) << ((n.size() * 7 + uint8_t(n.front()) + uint8_t(n.back()) * 3) & 63);
    }
    std::span<Item> items() { return spill_.empty() ? std::span<Item>(fixed_.data(), fixedCount_) : std::span<Item>(spill_); }
    std::span<const Item> items() const
    {
        return spill_.empty() ? std::span<const Item>(fixed_.data(), fixedCount_) : std::span<const Item>(spill_);
    }
    Item* find(std::string_view name);
    template <class Parse>
    auto read(std::string_view name, Parse parse, const char* expected) -> decltype(parse(std::string_view()));
    void bad(const Item& it, const char* expected) const;

    const std::string* file_;
    int line_;
    static constexpr std::size_t kFixed = 12;
    std::array<Item, kFixed> fixed_{};
    std::size_t fixedCount_ = 0;
    std::vector<Item> spill_;
    uint64_t present_ = 0;
};

// Shared parsers, also used for key frames.
namespace sceneparse {
std::optional<float> number(std::string_view s);
std::optional<int> integer(std::string_view s);
std::optional<bool> flag(std::string_view s);
std::optional<Color4B> color(std::string_view s);  // alpha 255 when "#rrggbb"
std::optional<Vec2> pair(std::string_view s);
// Up to `n` numbers apart by spaces or commas; nullopt unless exactly n.
bool numbers(std::string_view s, float* out, int n);
}  // namespace sceneparse

}  // namespace engine
