// Seeds of the arranged map harness: map node trees written by our skeleton writer with their
// node names, in both byte orders. A small map (box and cylinder blocks with range shapes, a
// local light, the global light, a nested "bk" node) and a larger one whose blocks hold model,
// instanced-model, gimmick-variant, board and point nodes, extra lights and a block without
// shapes.
#include <string>

#include "fuzz/seeds/seed_writers.h"
#include "tools/assetwriter/skeleton_writer.h"

namespace {

using varo::assetwriter::SkeletonBone;
using varo::assetwriter::SkeletonSpec;
using varo::assetwriter::WriteSkeleton;

SkeletonSpec SmallMap() {
    SkeletonSpec spec;
    spec.withNames = true;
    spec.bones = {
        {.name = "root"},
        {.name = "bk_box", .parent = 0},
        {.name = "spatial_b0", .parent = 1},
        {.name = "box0", .parent = 2, .scale = {20, 10, 20}},
        {.name = "bk_cyl", .parent = 0, .translation = {50, 0, 0}},
        {.name = "spatial_c1", .parent = 4},
        {.name = "cyl1", .parent = 5, .scale = {5, 4, 5}, .translation = {100, 0, 0}},
        {.name = "bk_nested", .parent = 4},
        {.name = "light_l_cyl", .parent = 4},
        {.name = "bk_bare", .parent = 0},
        {.name = "light_g_sun", .parent = 0},
    };
    return spec;
}

SkeletonSpec LargeMap() {
    SkeletonSpec spec;
    spec.withNames = true;
    spec.bones = {{.name = "root"}, {.name = "world", .parent = 0}};
    for (int b = 0; b < 4; ++b) {
        const int block = static_cast<int>(spec.bones.size());
        const std::string n = std::to_string(b);
        spec.bones.push_back({.name = "bk_room" + n, .parent = 1, .rotation = {0, 0.3826834f, 0, 0.9238795f},
                              .translation = {30.0f * static_cast<float>(b), 0, 0}});
        const int group = static_cast<int>(spec.bones.size());
        spec.bones.push_back({.name = b % 2 == 0 ? "spatial_b" + n : "spatial_s" + n, .parent = block});
        spec.bones.push_back({.name = "range" + n + "a", .parent = group, .scale = {10, 6, 10}});
        spec.bones.push_back({.name = "range" + n + "b", .parent = group, .scale = {4, 12, 4}, .translation = {5, 0, 0}});
        spec.bones.push_back({.name = "model_r_wall_0" + n, .parent = block, .translation = {1, 2, 3}});
        spec.bones.push_back({.name = "model_i_tree_" + n, .parent = block});
        spec.bones.push_back({.name = "rand_mdl_a" + n + "_box", .parent = block});
        spec.bones.push_back({.name = "cl_board_" + n, .parent = block, .scale = {2, 1, 2}});
        spec.bones.push_back({.name = "aabb_box_" + n, .parent = block});
        spec.bones.push_back({.name = "func_pt_" + n, .parent = block});
        spec.bones.push_back({.name = "light_l_room" + n, .parent = block});
        spec.bones.push_back({.name = "door_" + n, .parent = block, .rotation = {0, 0, 0, 1}});
    }
    spec.bones.push_back({.name = "bk_empty", .parent = 0});
    spec.bones.push_back({.name = "light_s_extra0", .parent = 0});
    spec.bones.push_back({.name = "light_s_extra1", .parent = 1});
    spec.bones.push_back({.name = "light_g_moon", .parent = 0});
    return spec;
}

}  // namespace

VARO_SEED_MAKER(map_arrangement) {
    sink.Write("map_arrangement", "small.q7sk", WriteSkeleton(SmallMap()).Emit(false));
    sink.Write("map_arrangement", "small_swapped.q7sk", WriteSkeleton(SmallMap()).Emit(true));
    sink.Write("map_arrangement", "large.q7sk", WriteSkeleton(LargeMap()).Emit(false));
    sink.Write("map_arrangement", "large_swapped.q7sk", WriteSkeleton(LargeMap()).Emit(true));
}
