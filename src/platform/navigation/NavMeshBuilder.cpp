/*
 * Turns a triangle list into Detour tile blobs with Recast, and blobs into a live dtNavMesh. Build
 * converts the settings to voxels, picks a tile size, labels each triangle with a Recast id, then
 * lets worker threads draw tile numbers from a shared atomic counter. Each worker runs BuildTile
 * with its own scratch and writes to the result slot of its tile, so no lock is needed. After the
 * join the slots are gathered in tile order. CreateMesh copies such blobs into Detour, and
 * ExpectedTileSize works out from a tile header how long its blob must be.
 */
#include "platform/navigation/NavMeshBuilder.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <thread>

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

namespace engine {
namespace {

// Recast's area ids: 0 is solid-but-not-walkable. Areas are rasterised with ids whose order
// decides overlaps (a span shared by ground and road or water keeps the larger id), and the
// carving id is cleared once the filters have run, so water at ground level still cuts a hole.
constexpr unsigned char kCarveId = RC_WALKABLE_AREA;
// NavArea values cannot be passed straight through: Walkable is 0, which Recast reads as its null
// area.
unsigned char RecastId(NavArea a) {
    switch (a) {
        case NavArea::Walkable: return 1;
        case NavArea::Road: return 2;
        case NavArea::NotWalkable: return kCarveId;
    }
    return 1;
}
NavArea AreaOfRecastId(unsigned char id) { return id == 2 ? NavArea::Road : NavArea::Walkable; }

struct Config {
    rcConfig rc{};
    int tilesX = 0, tilesZ = 0;
    int maxPolys = 0;  // per tile, from the bits Detour's references leave for polygons
    float bmin[3], bmax[3];
};

struct TileInput {
    const NavMeshGeometry* geometry;
    const std::vector<unsigned char>* ids;   // per triangle, slope already applied
    const std::vector<float>* triBounds;     // min x, min z, max x, max z per triangle
};

// Frees Recast's intermediate structures of one tile on every return path.
struct TileScratch {
    rcHeightfield* solid = nullptr;
    rcCompactHeightfield* chf = nullptr;
    rcContourSet* cset = nullptr;
    rcPolyMesh* pmesh = nullptr;
    rcPolyMeshDetail* dmesh = nullptr;
    // Release leaves these two alone, so a worker's next tile reuses their capacity.
    std::vector<int> tris;
    std::vector<unsigned char> ids;
    ~TileScratch() { Release(); }
    void Release() {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
        // Nulling matters because Release runs again at the next tile and in the destructor; a
        // stale pointer would be freed twice.
        solid = nullptr;
        chf = nullptr;
        cset = nullptr;
        pmesh = nullptr;
        dmesh = nullptr;
    }
};

// Builds tile (tx, tz); an empty blob when the tile has no walkable surface. Returns the name of
// the failed step, or null.
const char* BuildTile(const Config& cfg, const TileInput& in, int tx, int tz, TileScratch& s,
                      std::vector<unsigned char>& blob) {
    s.Release();
    rcContext ctx(false);
    rcConfig c = cfg.rc;
    const float tileWorld = c.tileSize * c.cs;
    // Tile origins step by tileWorld without the border, the same grid Build hands to Detour as
    // orig and tileWidth.
    c.bmin[0] = cfg.bmin[0] + tx * tileWorld;
    c.bmin[1] = cfg.bmin[1];
    c.bmin[2] = cfg.bmin[2] + tz * tileWorld;
    c.bmax[0] = c.bmin[0] + tileWorld;
    c.bmax[1] = cfg.bmax[1];
    c.bmax[2] = c.bmin[2] + tileWorld;
    // The border lets neighbouring tiles agree on their shared edges.
    c.bmin[0] -= c.borderSize * c.cs;
    c.bmin[2] -= c.borderSize * c.cs;
    c.bmax[0] += c.borderSize * c.cs;
    c.bmax[2] += c.borderSize * c.cs;

    s.tris.clear();
    s.ids.clear();
    const auto& tb = *in.triBounds;
    const auto& tris = in.geometry->triangles;
    for (int t = 0, n = in.geometry->triangleCount(); t < n; ++t) {
        const float* b = &tb[size_t(t) * 4];
        // The test uses the widened bounds and keeps touching triangles, so geometry in the border
        // strip is rasterised too; a triangle across several tiles goes into each of them.
        if (b[2] < c.bmin[0] || b[0] > c.bmax[0] || b[3] < c.bmin[2] || b[1] > c.bmax[2]) continue;
        s.tris.insert(s.tris.end(), {tris[t * 3], tris[t * 3 + 1], tris[t * 3 + 2]});
        s.ids.push_back((*in.ids)[t]);
    }
    // Null with an empty blob means there is nothing to build here, which Build does not report.
    if (s.ids.empty()) return nullptr;

    s.solid = rcAllocHeightfield();
    if (!s.solid || !rcCreateHeightfield(&ctx, *s.solid, c.width, c.height, c.bmin, c.bmax, c.cs, c.ch))
        return "heightfield";
    if (!rcRasterizeTriangles(&ctx, in.geometry->vertices.data(), in.geometry->vertexCount(), s.tris.data(),
                              s.ids.data(), int(s.ids.size()), *s.solid, c.walkableClimb))
        return "rasterisation";
    // The filters need the solid spans, so they run before the compact field is built; the first
    // can mark low obstacles walkable again, and the next two take away ledges and spans without
    // headroom.
    rcFilterLowHangingWalkableObstacles(&ctx, c.walkableClimb, *s.solid);
    rcFilterLedgeSpans(&ctx, c.walkableHeight, c.walkableClimb, *s.solid);
    rcFilterWalkableLowHeightSpans(&ctx, c.walkableHeight, *s.solid);

    s.chf = rcAllocCompactHeightfield();
    if (!s.chf || !rcBuildCompactHeightfield(&ctx, c.walkableHeight, c.walkableClimb, *s.solid, *s.chf))
        return "compact heightfield";
    rcFreeHeightField(s.solid);
    s.solid = nullptr;
    // Clearing comes before erosion, so the mesh is also pulled back by the agent radius from
    // carved footprints, not just from ledges and walls.
    for (int i = 0; i < s.chf->spanCount; ++i)
        if (s.chf->areas[i] == kCarveId) s.chf->areas[i] = RC_NULL_AREA;
    if (!rcErodeWalkableArea(&ctx, c.walkableRadius, *s.chf)) return "erosion";
    if (!rcBuildDistanceField(&ctx, *s.chf)) return "distance field";
    if (!rcBuildRegions(&ctx, *s.chf, c.borderSize, c.minRegionArea, c.mergeRegionArea)) return "regions";

    s.cset = rcAllocContourSet();
    if (!s.cset || !rcBuildContours(&ctx, *s.chf, c.maxSimplificationError, c.maxEdgeLen, *s.cset))
        return "contours";
    if (s.cset->nconts == 0) return nullptr;
    s.pmesh = rcAllocPolyMesh();
    if (!s.pmesh || !rcBuildPolyMesh(&ctx, *s.cset, c.maxVertsPerPoly, *s.pmesh)) return "polygons";
    s.dmesh = rcAllocPolyMeshDetail();
    if (!s.dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *s.pmesh, *s.chf, c.detailSampleDist, c.detailSampleMaxError, *s.dmesh))
        return "detail mesh";
    if (s.pmesh->npolys == 0) return nullptr;
    // Vertex indices in a tile are 16-bit; checking here names the cause, where
    // dtCreateNavMeshData would just return false.
    if (s.pmesh->nverts >= 0xffff) return "too many vertices";
    if (s.pmesh->npolys > cfg.maxPolys) return "too many polygons";

    // Detour's default filter passes a polygon only when it shares a flag with the filter, so each
    // polygon carries its area's bit: an area mask is then the filter's include flags.
    for (int i = 0; i < s.pmesh->npolys; ++i) {
        // Id 1 becomes area 0 with flag 1, id 2 becomes area 2 with flag 4.
        NavArea area = AreaOfRecastId(s.pmesh->areas[i]);
        s.pmesh->areas[i] = static_cast<unsigned char>(area);
        s.pmesh->flags[i] = static_cast<unsigned short>(1u << unsigned(area));
    }

    dtNavMeshCreateParams p{};
    p.verts = s.pmesh->verts;
    p.vertCount = s.pmesh->nverts;
    p.polys = s.pmesh->polys;
    p.polyAreas = s.pmesh->areas;
    p.polyFlags = s.pmesh->flags;
    p.polyCount = s.pmesh->npolys;
    p.nvp = s.pmesh->nvp;
    p.detailMeshes = s.dmesh->meshes;
    p.detailVerts = s.dmesh->verts;
    p.detailVertsCount = s.dmesh->nverts;
    p.detailTris = s.dmesh->tris;
    p.detailTriCount = s.dmesh->ntris;
    // Back to world units from the rounded voxel counts, so Detour gets the sizes the mesh was
    // really built with.
    p.walkableHeight = c.walkableHeight * c.ch;
    p.walkableRadius = c.walkableRadius * c.cs;
    p.walkableClimb = c.walkableClimb * c.ch;
    p.tileX = tx;
    p.tileY = tz;
    p.tileLayer = 0;
    rcVcopy(p.bmin, s.pmesh->bmin);
    rcVcopy(p.bmax, s.pmesh->bmax);
    p.cs = c.cs;
    p.ch = c.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&p, &data, &size)) return "tile data";
    blob.assign(data, data + size);
    dtFree(data);
    return nullptr;
}

// Smallest bit count whose power of two reaches v: 1 gives 0, 5 gives 3, 4096 gives 12.
int Log2Ceil(unsigned v) {
    int bits = 0;
    while ((1u << bits) < v) ++bits;
    return bits;
}

}  // namespace

void NavMeshDtDeleter::operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }

NavMeshData NavMeshBuilder::Build(const NavMeshGeometry& geometry, const NavMeshSettings& settings,
                                  std::vector<std::string>* failures, int threads) {
    NavMeshData out;
    Vector3 lo, hi;
    if (geometry.empty() || !geometry.Bounds(lo, hi)) return out;

    Config cfg;
    rcConfig& c = cfg.rc;
    c.cs = settings.cellSize;
    c.ch = settings.cellHeight;
    c.walkableSlopeAngle = settings.maxSlope;
    // Height and radius round up and climb rounds down, so rounding errs on the strict side: with
    // 0.25 cells, height 1.8 becomes 8, radius 0.6 becomes 3 and step 0.4 becomes 1.
    c.walkableHeight = int(std::ceil(settings.agentHeight / c.ch));
    c.walkableClimb = int(std::floor(settings.stepHeight / c.ch));
    c.walkableRadius = int(std::ceil(settings.agentRadius / c.cs));
    c.maxEdgeLen = int(12.f / c.cs);
    c.maxSimplificationError = 1.3f;
    c.minRegionArea = 8 * 8;
    c.mergeRegionArea = 20 * 20;
    c.maxVertsPerPoly = 6;
    c.detailSampleDist = 6.f * c.cs;
    c.detailSampleMaxError = 1.f * c.ch;
    // Erosion eats walkableRadius cells inward from the grid's edge; the border must absorb that,
    // with 3 cells to spare.
    c.borderSize = c.walkableRadius + 3;

    // Detour's 32-bit polygon references share 22 bits between tile and polygon indices; keep at
    // least 10 bits for polygons by growing the tiles on large levels.
    const float cellsX = std::ceil((hi.x - lo.x) / c.cs), cellsZ = std::ceil((hi.z - lo.z) / c.cs);
    // Must precede the int casts. The cap gives at most 64 x 64 tiles of 1024 cells, 4096 in all,
    // so the loop below ends within 12 bits.
    if (!(cellsX <= kMaxGridCells && cellsZ <= kMaxGridCells)) {
        if (failures)
            failures->push_back("input spans " + std::to_string(int(hi.x - lo.x)) + " x " +
                                std::to_string(int(hi.z - lo.z)) + " units, wider than the build takes");
        return out;
    }
    const int gridW = std::max(int(cellsX), 1), gridH = std::max(int(cellsZ), 1);
    int tileCells = kTileCells;
    int tileBits = 0;
    // For a 10000 x 10000 grid, 128-cell tiles give 79 x 79 = 6241, needing 13 bits; doubling to
    // 256 gives 40 x 40 = 1600, 11 bits, and maxPolys becomes 2048.
    for (;;) {
        cfg.tilesX = (gridW + tileCells - 1) / tileCells;
        cfg.tilesZ = (gridH + tileCells - 1) / tileCells;
        tileBits = Log2Ceil(unsigned(cfg.tilesX * cfg.tilesZ));
        if (tileBits <= 12 || tileCells >= 1024) break;
        tileCells *= 2;
    }
    c.tileSize = tileCells;
    // The other 10 of the 32 bits go to the tile salt, the fewest dtNavMesh::init accepts.
    cfg.maxPolys = 1 << (22 - tileBits);
    c.width = c.height = tileCells + c.borderSize * 2;
    cfg.bmin[0] = lo.x;
    cfg.bmin[1] = lo.y;
    cfg.bmin[2] = lo.z;
    cfg.bmax[0] = hi.x;
    cfg.bmax[1] = hi.y + settings.agentHeight;
    cfg.bmax[2] = hi.z;

    // Triangle areas with the slope limit applied once, and flat bounds to pick each tile's share.
    const int nt = geometry.triangleCount();
    std::vector<unsigned char> ids(size_t(nt), 0);
    std::vector<float> triBounds(size_t(nt) * 4);
    // n.y / len below is the cosine of the triangle's tilt, so a 45 degree limit gives 0.707 and a
    // 30 degree slope (0.866) passes; downward faces are negative and fail.
    const float walkableY = std::cos(settings.maxSlope * Mathf::Deg2Rad);
    const float* v = geometry.vertices.data();
    for (int t = 0; t < nt; ++t) {
        const float* a = v + geometry.triangles[t * 3] * 3;
        const float* b = v + geometry.triangles[t * 3 + 1] * 3;
        const float* d = v + geometry.triangles[t * 3 + 2] * 3;
        Vector3 e0(b[0] - a[0], b[1] - a[1], b[2] - a[2]), e1(d[0] - a[0], d[1] - a[1], d[2] - a[2]);
        Vector3 n = glm::cross(e0, e1);
        float len = glm::length(n);
        NavArea area = geometry.areas[t];
        // A carving triangle carves at any slope, so a wall marked not walkable is not climbed.
        bool flat = len > 0.f && n.y / len > walkableY;
        // Triangles that are too steep get the null area but are still rasterised, so they block
        // as solid.
        ids[t] = (area == NavArea::NotWalkable || flat) ? RecastId(area) : RC_NULL_AREA;
        float* tb = &triBounds[size_t(t) * 4];
        tb[0] = std::min({a[0], b[0], d[0]});
        tb[1] = std::min({a[2], b[2], d[2]});
        tb[2] = std::max({a[0], b[0], d[0]});
        tb[3] = std::max({a[2], b[2], d[2]});
    }

    const int tileCount = cfg.tilesX * cfg.tilesZ;
    std::vector<std::vector<unsigned char>> blobs(static_cast<size_t>(tileCount));
    std::vector<const char*> failed(static_cast<size_t>(tileCount), nullptr);
    TileInput in{&geometry, &ids, &triBounds};
    // fetch_add hands out each tile number once. With 3 tiles per row, number 7 is tile (1, 2).
    std::atomic<int> next{0};
    auto work = [&] {
        TileScratch scratch;
        for (int i; (i = next.fetch_add(1)) < tileCount;)
            failed[size_t(i)] = BuildTile(cfg, in, i % cfg.tilesX, i / cfg.tilesX, scratch, blobs[size_t(i)]);
    };
    if (threads <= 0) threads = int(std::max(1u, std::thread::hardware_concurrency()));
    threads = std::min(threads, tileCount);
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread works too.
    for (int t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (auto& t : pool) t.join();

    out.params.orig[0] = cfg.bmin[0];
    out.params.orig[1] = cfg.bmin[1];
    out.params.orig[2] = cfg.bmin[2];
    out.params.tileWidth = out.params.tileHeight = tileCells * c.cs;
    out.params.maxTiles = 1 << tileBits;
    out.params.maxPolys = cfg.maxPolys;
    // Reading the slots in tile order makes the output independent of thread timing; failed and
    // empty tiles have no blob and are left out.
    for (int i = 0; i < tileCount; ++i) {
        if (failed[size_t(i)] && failures)
            failures->push_back("tile " + std::to_string(i % cfg.tilesX) + "," + std::to_string(i / cfg.tilesX) +
                                ": " + failed[size_t(i)] + " failed");
        if (!blobs[size_t(i)].empty()) out.tiles.push_back(std::move(blobs[size_t(i)]));
    }
    return out;
}

DtNavMeshPtr NavMeshBuilder::CreateMesh(const NavMeshData& data) {
    DtNavMeshPtr mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(&data.params))) return nullptr;
    for (const auto& tile : data.tiles) {
        // addTile links polygons by writing into the buffer, so each mesh gets its own copy;
        // DT_TILE_FREE_DATA makes the mesh free it with dtFree, hence dtAlloc.
        auto* copy = static_cast<unsigned char*>(dtAlloc(int(tile.size()), DT_ALLOC_PERM));
        std::memcpy(copy, tile.data(), tile.size());
        if (dtStatusFailed(mesh->addTile(copy, int(tile.size()), DT_TILE_FREE_DATA, 0, nullptr))) {
            // On failure the mesh has not taken the buffer, so it is freed here; the tiles added
            // before go with `mesh`.
            dtFree(copy);
            return nullptr;
        }
    }
    return mesh;
}

size_t NavMeshBuilder::ExpectedTileSize(const unsigned char* blob, size_t available) {
    if (available < sizeof(dtMeshHeader)) return 0;
    dtMeshHeader h;
    std::memcpy(&h, blob, sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION) return 0;
    const int counts[] = {h.vertCount, h.polyCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount,
                          h.detailTriCount, h.bvNodeCount, h.offMeshConCount};
    // The cap keeps the products below from wrapping a 64-bit size_t.
    for (int n : counts)
        if (n < 0 || n > (1 << 24)) return 0;
    // Rounds up to a multiple of 4, as Detour pads each section: 13 becomes 16, 16 stays.
    auto a4 = [](size_t n) { return (n + 3) & ~size_t(3); };
    return a4(sizeof(dtMeshHeader)) + a4(sizeof(float) * 3 * size_t(h.vertCount)) +
           a4(sizeof(dtPoly) * size_t(h.polyCount)) + a4(sizeof(dtLink) * size_t(h.maxLinkCount)) +
           a4(sizeof(dtPolyDetail) * size_t(h.detailMeshCount)) + a4(sizeof(float) * 3 * size_t(h.detailVertCount)) +
           a4(4 * size_t(h.detailTriCount)) + a4(sizeof(dtBVNode) * size_t(h.bvNodeCount)) +
           a4(sizeof(dtOffMeshConnection) * size_t(h.offMeshConCount));
}

}  // namespace engine
