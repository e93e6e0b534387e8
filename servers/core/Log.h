#pragma once

// The servers' log lines go to stderr; the fuzz target turns them off so that its own report stays
// readable (and sanitizer reports still reach stderr).

#include <atomic>

namespace standin {

inline std::atomic<bool>& quietFlag()
{
    static std::atomic<bool> quiet{false};
    return quiet;
}
inline void setQuiet(bool q) { quietFlag() = q; }
inline bool quiet() { return quietFlag(); }

}  // namespace standin
