#pragma once

// How this module reads files: the host passes the file layer in (search paths, resource decryption),
// so nothing here touches the disk for resources. Empty bytes mean "no such file".

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

using BytesProvider = std::function<std::vector<uint8_t>(const std::string& path)>;

}  // namespace engine
