/*
 * Saves a built nav-mesh to a file and reads it back only while it still matches its inputs. Key
 * hashes those inputs, Save stores the key and a payload digest in the header, and Load compares
 * both before parsing. Its checks run from cheap to costly: magic, format, key, digest, then each
 * tile's size. Put and Reader move raw bytes in the machine's own layout, so writer and reader
 * must agree on field order and types.
 */
#include "platform/navigation/NavMeshCache.h"

#include <cctype>
#include <cstring>

#include "platform/io/File.h"
#include "platform/io/Paths.h"
#include "platform/io/Sha256.h"

namespace engine {
namespace {

// Bump whenever the build or the file layout changes, so old caches are rebuilt.
constexpr uint32_t kFormat = 1;
constexpr char kMagic[8] = {'I', 'H', 'N', 'A', 'V', 'M', 'S', 'H'};
constexpr size_t kKey = 64;     // hex digits of a SHA-256
constexpr size_t kDigest = 64;  // the payload's SHA-256, hex

// Copies the object's bytes as they lie in memory, so T must be trivially copyable without
// pointers, and the argument's type fixes the width in the file.
template <class T>
void Put(std::string& out, const T& v) {
    out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

// Reads fixed-size values off a byte buffer, refusing to run past its end.
struct Reader {
    const std::string& buf;
    size_t at = 0;
    template <class T>
    bool Get(T& v) {
        // `at` stays within the buffer, so the subtraction cannot wrap; code that moves `at`
        // itself has to check the remaining length first, as Load does.
        if (buf.size() - at < sizeof v) return false;
        std::memcpy(&v, buf.data() + at, sizeof v);
        at += sizeof v;
        return true;
    }
};

}  // namespace

std::string NavMeshCache::Key(const NavMeshGeometry& geometry, const NavMeshSettings& settings) {
    std::string bytes;
    Put(bytes, kFormat);
    const float s[] = {settings.agentRadius, settings.agentHeight, settings.stepHeight,
                       settings.maxSlope,    settings.cellSize,    settings.cellHeight};
    Put(bytes, s);
    // Lengths go in ahead of the arrays; otherwise bytes moved from the end of one array to the
    // start of the next would hash alike.
    const uint64_t counts[] = {geometry.vertices.size(), geometry.triangles.size(), geometry.areas.size()};
    Put(bytes, counts);
    auto append = [&bytes](const auto& v) {
        bytes.append(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(v[0]));
    };
    append(geometry.vertices);
    append(geometry.triangles);
    append(geometry.areas);
    return Sha256Hex(bytes);
}

std::string NavMeshCache::PathFor(const std::string& dataDir, const std::string& sceneName) {
    std::string safe;
    // Distinct names can share a file: "a b" and "a_b" both give a_b.navmesh, and the stored key
    // tells whose mesh it holds.
    for (char c : sceneName)
        safe += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_') ? c : '_';
    if (safe.empty()) safe.push_back('_');
    safe += ".navmesh";  // appended: GCC 12 warns (wrongly) about string + literal and = "_" here
    return Paths::Join(Paths::Join(dataDir, "navmesh"), safe);
}

// Layout: magic, format, key (64 hex digits), SHA-256 of the payload, payload.
// Payload: dtNavMeshParams, tile count, then per tile its byte size and its Detour blob.
std::optional<NavMeshData> NavMeshCache::Load(const std::string& path, const std::string& key, std::string& problem) {
    problem.clear();
    if (!File::Exists(path)) return std::nullopt;
    const std::optional<std::string> read = File::ReadText(path);
    if (!read) {
        problem = "cannot be read";
        return std::nullopt;
    }
    const std::string& buf = *read;
    // 8 + 4 + 64 + 64 = 140: key at byte 12, digest at 76, payload from 140.
    const size_t headerSize = sizeof kMagic + sizeof kFormat + kKey + kDigest;
    if (buf.size() < headerSize || std::memcmp(buf.data(), kMagic, sizeof kMagic) != 0) {
        problem = "not a nav-mesh cache file";
        return std::nullopt;
    }
    uint32_t format = 0;
    std::memcpy(&format, buf.data() + sizeof kMagic, sizeof format);
    if (format != kFormat) return std::nullopt;  // written by another version: stale, not damaged
    if (buf.compare(sizeof kMagic + sizeof kFormat, kKey, key) != 0) return std::nullopt;

    const std::string_view payload(buf.data() + headerSize, buf.size() - headerSize);
    if (buf.compare(headerSize - kDigest, kDigest, Sha256Hex(payload)) != 0) {
        problem = "contents damaged (checksum mismatch)";
        return std::nullopt;
    }

    NavMeshData data;
    Reader r{buf, headerSize};
    uint32_t tiles = 0;
    // The tile count is bounded before it sizes the reserve below.
    if (!r.Get(data.params) || !r.Get(tiles) || tiles > uint32_t(data.params.maxTiles)) {
        problem = "bad header";
        return std::nullopt;
    }
    data.tiles.reserve(tiles);
    for (uint32_t i = 0; i < tiles; ++i) {
        uint32_t size = 0;
        // The remaining length is tested first so that ExpectedTileSize reads inside the buffer.
        if (!r.Get(size) || buf.size() - r.at < size ||
            NavMeshBuilder::ExpectedTileSize(reinterpret_cast<const unsigned char*>(buf.data() + r.at), size) != size) {
            problem = "tile " + std::to_string(i) + " is damaged";
            return std::nullopt;
        }
        data.tiles.emplace_back(buf.begin() + long(r.at), buf.begin() + long(r.at + size));
        r.at += size;
    }
    if (r.at != buf.size()) {
        problem = "unexpected bytes after the last tile";
        return std::nullopt;
    }
    return data;
}

// `key` must be 64 characters, since Load finds the digest and payload at fixed offsets after it.
bool NavMeshCache::Save(const std::string& path, const std::string& key, const NavMeshData& data, std::string& problem) {
    std::string payload;
    Put(payload, data.params);
    Put(payload, uint32_t(data.tiles.size()));
    for (const auto& t : data.tiles) {
        Put(payload, uint32_t(t.size()));
        payload.append(reinterpret_cast<const char*>(t.data()), t.size());
    }
    std::string file(kMagic, sizeof kMagic);
    Put(file, kFormat);
    file += key;
    file += Sha256Hex(payload);
    file += payload;
    const std::string dir = path.substr(0, path.find_last_of('/'));
    // The directory may not exist before the first save, so it is made first.
    if (!Paths::EnsureDirectory(dir) || !File::WriteAtomic(path, file)) {
        problem = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace engine
