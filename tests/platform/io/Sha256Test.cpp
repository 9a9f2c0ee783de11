/*
 * Compares Sha256Hex with known digests, each written as 64 lowercase hex digits.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/io/Sha256.h"

TEST(Sha256, KnownVectorsAsLowercaseHex) {
    struct Case {
        // Held as std::string so that an input can contain a zero byte. The 56-byte input needs a
        // second 64-byte block once padding and length are added: 56 + 1 + 8 = 65.
        std::string bytes, hex;
    } cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        // A zero byte is data, not the end of the text.
        {std::string(1, '\0'), "6e340b9cffb37a989ca544e6bb780a2c78901d3fb33738768511a30617afa01d"},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::Sha256Hex(c.bytes), c.hex) << "input of " << c.bytes.size() << " bytes";
}
