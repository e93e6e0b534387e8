// Encrypts one resource file into the signed form FileUtils decrypts on read.
// Usage: QX_RESOURCE_KEY=<key text> qx_encrypt_resource <in> <out>
// The key comes from the environment so that it never shows in a process list or a shell history.

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/services/FileUtils.h"
#include "engine/services/ResourceCipher.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: QX_RESOURCE_KEY=<key> %s <in> <out>\n", argv[0]);
        return 2;
    }
    const char* keyText = std::getenv("QX_RESOURCE_KEY");
    const auto key = engine::resourceKeyFromText(keyText ? keyText : "");
    if (!key) {
        std::fprintf(stderr, "%s: QX_RESOURCE_KEY is not set\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    const std::vector<uint8_t> plain((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (engine::hasResourceSignature(plain)) {
        std::fprintf(stderr, "%s: %s is already encrypted\n", argv[0], argv[1]);
        return 1;
    }
    const std::vector<uint8_t> out = engine::encryptResource(plain, *key);
    const std::string_view bytes(reinterpret_cast<const char*>(out.data()), out.size());
    return engine::writeFileAtomic(argv[2], bytes) ? 0 : 1;
}
