#pragma once

// The attributes of one element of a scene description, as text, with typed readers. Each reader
// marks the attribute as taken; what no applier took is kept on the node as user info (the widget
// skins read their own values from there).
//
// A reader returns nullopt when the attribute is absent or does not parse; a value that does not
// parse is logged once with the file and line, so a typo in a description is seen, not guessed at.

#include <algorithm>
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
        const uint8_t slot = slotOf(name);
        const uint64_t bit = uint64_t(1) << slot;
        if (!(present_ & bit)) first_[slot] = uint8_t(std::min<std::size_t>(count(), 255));
        if (spill_.empty() && fixedCount_ < kFixed) {
            fixed_[fixedCount_++] = {name, value, slot, false};
        } else {
            if (spill_.empty()) spill_.assign(fixed_.begin(), fixed_.begin() + fixedCount_);
            spill_.push_back({name, value, slot, false});
        }
        present_ |= bit;
    }

    // Each reader first asks the mask, inline: most names asked for are absent, and for a name
    // written in the code the mask's bit is known when it is compiled.
    bool has(std::string_view name) const { return mayHave(name) && hasOf(name); }
    // Read by some reader already (a type applier that took the size for itself).
    bool isTaken(std::string_view name) const { return mayHave(name) && isTakenOf(name); }
    std::optional<std::string> str(std::string_view name) { return mayHave(name) ? strOf(name) : std::nullopt; }
    std::optional<float> number(std::string_view name) { return mayHave(name) ? numberOf(name) : std::nullopt; }
    std::optional<int> integer(std::string_view name) { return mayHave(name) ? integerOf(name) : std::nullopt; }
    // "1", "true", "yes" / "0", "false", "no".
    std::optional<bool> flag(std::string_view name) { return mayHave(name) ? flagOf(name) : std::nullopt; }
    // "#rrggbb".
    std::optional<Color3B> color(std::string_view name) { return mayHave(name) ? colorOf(name) : std::nullopt; }
    // "#rrggbb" or "#rrggbbaa".
    std::optional<Color4B> color4(std::string_view name) { return mayHave(name) ? color4Of(name) : std::nullopt; }
    // Two numbers apart: "x y".
    std::optional<Vec2> pair(std::string_view name) { return mayHave(name) ? pairOf(name) : std::nullopt; }
    // Four numbers: "l t r b".
    std::optional<Rect> quad(std::string_view name) { return mayHave(name) ? quadOf(name) : std::nullopt; }
    // Opacity 0-255, clamped.
    std::optional<uint8_t> byte(std::string_view name) { return mayHave(name) ? byteOf(name) : std::nullopt; }

    // Attributes no reader took, in document order.
    std::vector<std::pair<std::string, std::string>> untaken() const;

    const std::string& file() const { return *file_; }
    int line() const { return line_; }

private:
    struct Item {
        std::string_view name, value;
        uint8_t slot;  // slotOf(name): names of another slot are passed over without comparing
        bool taken;
    };
    // One bit a name: most names asked for are absent, and a clear bit says so without a scan.
    static constexpr uint8_t slotOf(std::string_view n)
    {
        return n.empty() ? 0 : uint8_t((n.size() * 7 + uint8_t(n.front()) + uint8_t(n.back()) * 3) & 63);
    }
    bool mayHave(std::string_view name) const { return present_ & (uint64_t(1) << slotOf(name)); }
    bool hasOf(std::string_view name) const;
    bool isTakenOf(std::string_view name) const;
    std::optional<std::string> strOf(std::string_view name);
    std::optional<float> numberOf(std::string_view name);
    std::optional<int> integerOf(std::string_view name);
    std::optional<bool> flagOf(std::string_view name);
    std::optional<Color3B> colorOf(std::string_view name);
    std::optional<Color4B> color4Of(std::string_view name);
    std::optional<Vec2> pairOf(std::string_view name);
    std::optional<Rect> quadOf(std::string_view name);
    std::optional<uint8_t> byteOf(std::string_view name);
    std::size_t count() const { return spill_.empty() ? fixedCount_ : spill_.size(); }
    std::span<Item> items() { return spill_.empty() ? std::span<Item>(fixed_.data(), fixedCount_) : std::span<Item>(spill_); }
    std::span<const Item> items() const
    {
        return spill_.empty() ? std::span<const Item>(fixed_.data(), fixedCount_) : std::span<const Item>(spill_);
    }
    Item* find(std::string_view name);
    const Item* find(std::string_view name) const;
    template <class Parse>
    auto read(std::string_view name, Parse parse, const char* expected) -> decltype(parse(std::string_view()));
    void bad(const Item& it, const char* expected) const;

    const std::string* file_;
    int line_;
    static constexpr std::size_t kFixed = 12;
    std::array<Item, kFixed> fixed_;  // the first fixedCount_ are set
    std::size_t fixedCount_ = 0;
    std::vector<Item> spill_;
    uint64_t present_ = 0;
    // Where the first name of each present slot is (read only for slots present_ has).
    std::array<uint8_t, 64> first_;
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
