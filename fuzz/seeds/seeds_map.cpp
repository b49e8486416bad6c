// Seeds of the arranged map harnesses: map node trees written by our skeleton writer with their
// node names, in both byte orders. A small map (box and cylinder blocks with range shapes, a
// local light, the global light, a nested "bk" node), a larger one whose blocks hold model,
// instanced-model, gimmick-variant, board and point nodes, extra lights and a block without
// shapes, and labyrinth rooms with doors, points and variants under floors of each kind.
#include <string>
#include <vector>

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

namespace {

// The rooms of a labyrinth map: each block with its range shape, four doors (attach points of
// a "func_bk_" group, facing the four ways), placement points of several kinds and, for two of
// them, a gimmick variant group.
SkeletonSpec Labyrinth() {
    SkeletonSpec spec;
    spec.withNames = true;
    spec.bones = {{.name = "root"}, {.name = "light_g_sun", .parent = 0}};
    const char* rooms[] = {"bk00", "bk01", "bk02", "bk03", "bk80", "bk90"};
    const char* points[] = {"entr_01", "door_01", "npce_a", "btlrange_s5", "tbox_1", "escp", "heal", "npc_boss"};
    constexpr float kTurns[4][4] = {{0, 0, 0, 1}, {0, 0.7071068f, 0, 0.7071068f}, {0, 1, 0, 0}, {0, -0.7071068f, 0, 0.7071068f}};
    constexpr float kDoorAt[4][3] = {{0, 0, 10}, {10, 0, 0}, {0, 0, -10}, {-10, 0, 0}};
    for (int r = 0; r < 6; ++r) {
        const int block = static_cast<int>(spec.bones.size());
        spec.bones.push_back({.name = std::string(rooms[r]) + "_field_map", .parent = 0});
        const int shapes = static_cast<int>(spec.bones.size());
        spec.bones.push_back({.name = "spatial_b" + std::to_string(r), .parent = block});
        spec.bones.push_back({.name = "room_range", .parent = shapes, .scale = {20, 8, 20}});
        const int doors = static_cast<int>(spec.bones.size());
        spec.bones.push_back({.name = "func_bk_doors", .parent = block});
        const int doorCount = r == 5 ? 1 : 4;  // the dead end has one door
        for (int d = 0; d < doorCount; ++d) {
            spec.bones.push_back({.name = "attp_" + std::to_string(d), .parent = doors,
                                  .rotation = {kTurns[d][0], kTurns[d][1], kTurns[d][2], kTurns[d][3]},
                                  .translation = {kDoorAt[d][0], kDoorAt[d][1], kDoorAt[d][2]}});
        }
        const int group = static_cast<int>(spec.bones.size());
        spec.bones.push_back({.name = "func_pt_points", .parent = block});
        for (int p = 0; p < 3; ++p) {
            spec.bones.push_back({.name = points[(r * 3 + p) % 8], .parent = group,
                                  .translation = {static_cast<float>(p), 0, static_cast<float>(r)}});
        }
        if (r == 2 || r == 4) {
            for (const char* variant : {"rand_mdl_a1_box", "rand_mdl_a2_box"}) {
                const int v = static_cast<int>(spec.bones.size());
                spec.bones.push_back({.name = variant, .parent = block});
                spec.bones.push_back({.name = "model_r_box", .parent = v});
            }
        }
    }
    return spec;
}

std::vector<uint8_t> Floor(const std::vector<uint8_t>& flags, uint8_t answers, const std::vector<uint8_t>& tree) {
    std::vector<uint8_t> input(flags);
    input.resize(13, 0);
    input.push_back(answers);
    input.insert(input.end(), tree.begin(), tree.end());
    return input;
}

}  // namespace

VARO_SEED_MAKER(labyrinth_floor) {
    const std::vector<uint8_t> tree = WriteSkeleton(Labyrinth()).Emit(false);
    const std::vector<uint8_t> swapped = WriteSkeleton(Labyrinth()).Emit(true);
    // A normal floor of five rooms, one of eight in the other byte order, a rest floor, a boss
    // floor, a gimmick floor on "r11", the tutorial and the special exit.
    sink.Write("labyrinth_floor", "normal.bin", Floor({5}, 0x1, tree));
    sink.Write("labyrinth_floor", "normal_swapped.bin", Floor({8}, 0x3, swapped));
    sink.Write("labyrinth_floor", "rest.bin", Floor({2, 0, 1}, 0, tree));
    sink.Write("labyrinth_floor", "boss.bin", Floor({3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 0x1, tree));
    sink.Write("labyrinth_floor", "gimmick.bin", Floor({6, 0, 0, 1, 0, 1}, 0x7, tree));
    sink.Write("labyrinth_floor", "tutorial.bin", Floor({4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, 0x4, tree));
    sink.Write("labyrinth_floor", "special_exit.bin", Floor({4, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1}, 0x4, tree));
}
