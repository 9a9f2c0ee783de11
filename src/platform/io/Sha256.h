// SHA-256 digests for the save file's tamper check, on OpenSSL's EVP interface.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// The digest of `bytes` as 64 lowercase hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);

}  // namespace engine
