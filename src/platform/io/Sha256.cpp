#include "platform/io/Sha256.h"

#include <openssl/evp.h>

#include "platform/core/Log.h"

namespace engine {

std::string Sha256Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // Fails only when OpenSSL itself is unusable (no provider for the digest): an empty digest
    // then matches no stored one, so a tamper check fails closed.
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr) != 1 || length != 32) {
        Log::Error("OpenSSL could not compute a SHA-256 digest");
        return {};
    }
    static constexpr char hex[] = "0123456789abcdef";
    std::string out(2 * length, '0');
    for (unsigned int i = 0; i < length; ++i) {
        out[2 * i] = hex[digest[i] >> 4];
        out[2 * i + 1] = hex[digest[i] & 0xF];
    }
    return out;
}

}  // namespace engine
