// Encrypted resources come from the resource folder, which a player can change. Decryption must
// never read out of bounds, and whatever it accepts must be exactly what encryption makes of it.

#include <cstdlib>

#include "engine/services/ResourceCipher.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const engine::xxtea::Key key = *engine::resourceKeyFromText("fuzzKeyNotDeployed1");
    const std::span<const uint8_t> file(data, size);
    std::vector<uint8_t> plain;
    const engine::ResourceError e = engine::decryptResource(file, key, plain);
    if (e == engine::ResourceError::None) {
        const std::vector<uint8_t> again = engine::encryptResource(plain, key);
        if (again.size() != size || !std::equal(again.begin(), again.end(), data)) std::abort();
    } else if (!plain.empty()) {
        std::abort();
    }
    return 0;
}
