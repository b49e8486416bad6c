// Arranged maps over the node tree of their map model: the input is a skeleton file (either byte
// order) whose optional node-name block names the nodes. The skeleton resource takes it as a
// loaded file; the map model's arrangement property is created over it and stepped until ready
// (node table, block infos, range shapes, lights, blocks and their id index), its block maps are
// made as the map controller makes them (each block's root object built by the arrangement and
// created over the same node table: children, boards, lights), the active range is moved over
// the blocks' shapes, points are placed in blocks and floors, validity is checked again, and the
// map is deleted. Nothing may stay allocated.
#include "fuzz/fuzz_target.h"
#include "fuzz/support/arranged_map.h"
#include "fuzz/support/fuzz_env.h"

namespace fuzz_map_arrangement {

VARO_FUZZ_TARGET(map_arrangement) {
    varo::fuzz::SetUpArrangedMaps();
    varo::fuzz::SetUpEnvironment(64u << 20);
    if (size == 0) return 0;
    const uint64_t before = varo::fuzz::LiveBlocks();
    {
        varo::fuzz::SlotMaps maps;
        varo::fuzz::RunArrangedMap(data, size, maps, &varo::fuzz::ExploreArrangement);
    }
    varo::fuzz::ExpectLiveBlocks(before, "arranged map");
    return 0;
}

}  // namespace fuzz_map_arrangement
