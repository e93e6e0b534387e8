#pragma once

// A protected store that keeps its entries in memory, so a test can look at what was stored.

#include <map>
#include <optional>
#include <string>

#include "device/ProtectedStore.h"

namespace testsupport {

class MemoryProtectedStore : public device::ProtectedStore {
public:
    std::map<std::string, std::string> table;
    std::optional<std::string> get(const std::string& k) override
    {
        auto it = table.find(k);
        return it == table.end() ? std::nullopt : std::optional(it->second);
    }
    bool set(const std::string& k, const std::string& v) override { return table[k] = v, true; }
    bool remove(const std::string& k) override { return table.erase(k), true; }
};

}  // namespace testsupport
