// Builds a tiled Detour nav-mesh from nav-mesh geometry with Recast. Runs once per scene when its
// nav-mesh is not in the cache (scene load or first query); tiles are built on worker threads.
#pragma once

#include <string>
#include <vector>

#include <DetourNavMesh.h>

#include "platform/navigation/NavMeshGeometry.h"
#include "platform/navigation/NavMeshSettings.h"

namespace engine {

// A built nav-mesh as Detour tile blobs: what the cache stores and what a dtNavMesh is made from.
struct NavMeshData {
    dtNavMeshParams params{};
    std::vector<std::vector<unsigned char>> tiles;
};

struct NavMeshDtDeleter {
    void operator()(dtNavMesh* m) const;
};
using DtNavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshDtDeleter>;

class NavMeshBuilder {
public:
    // Tile edge in voxels, 32..1024; grown by the build when a level would need too many tiles.
    static constexpr int kTileCells = 128;
    // Widest input the build takes, in voxels along x or z (about 20 km at the default cell size):
    // at most 64 x 64 of the largest tiles, so tile and polygon indices fit Detour's references.
    static constexpr int kMaxGridCells = 1 << 16;

    // `failures` receives one line per tile Recast could not build (the rest of the mesh stands), or
    // one line and no mesh when the input is wider than kMaxGridCells. Vertex bounds must be finite.
    static NavMeshData Build(const NavMeshGeometry& geometry, const NavMeshSettings& settings,
                             std::vector<std::string>* failures = nullptr, int threads = 0);

    // A Detour mesh holding copies of the tiles; null when Detour rejects the data.
    static DtNavMeshPtr CreateMesh(const NavMeshData& data);

    // Size in bytes Detour will read for the tile whose header starts `blob`; 0 when the header is
    // not one of Detour's. Lets a loader refuse a tile before handing it to Detour.
    static size_t ExpectedTileSize(const unsigned char* blob, size_t available);
};

}  // namespace engine
