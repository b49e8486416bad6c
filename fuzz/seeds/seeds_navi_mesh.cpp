// Seeds of the navigation mesh reader: a plain grid, a grid with border links and links of every
// flag on a newer version, and two grids side by side whose border links meet (one input, the
// second file following the first).
#include "fuzz/seeds/seed_writers.h"
#include "tools/assetwriter/navi_mesh_writer.h"

VARO_SEED_MAKER(navi_mesh) {
    using namespace assetwriter;
    sink.Write("navi_mesh", "grid.navm", WriteNaviMesh(MakeNaviGrid(2, 2, 1.0f, {0, 0, 0}, false, false)));

    NaviMeshSpec flagged = MakeNaviGrid(3, 2, 2.0f, {-3, 1, -2}, true, true);
    flagged.version = 103;
    flagged.vertexFlags.resize(flagged.vertices.size());
    for (size_t i = 0; i < flagged.vertexFlags.size(); ++i) flagged.vertexFlags[i] = static_cast<uint32_t>(i % 3);
    if (flagged.links.size() >= 3) {
        flagged.links[0].flags = 0x01;  // restricted toward node A
        flagged.links[0].value = 1.5f;
        flagged.links[1].flags = 0x82;  // restricted toward node B, flag-7 searches only
        flagged.links[2].value = 0.0f;  // closed
    }
    sink.Write("navi_mesh", "grid_flags.navm", WriteNaviMesh(flagged));

    std::vector<uint8_t> pair = WriteNaviMesh(MakeNaviGrid(2, 2, 1.0f, {0, 0, 0}, false, true));
    const std::vector<uint8_t> right = WriteNaviMesh(MakeNaviGrid(2, 2, 1.0f, {2, 0, 0}, true, false));
    pair.insert(pair.end(), right.begin(), right.end());
    sink.Write("navi_mesh", "border_pair.navm", pair);
}
