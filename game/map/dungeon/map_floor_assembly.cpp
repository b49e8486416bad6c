// The labyrinth floor assembly: the placement kinds of node names and the battle-range byte
// (the room tables and the assembly itself are in map_floor_rooms.cpp).
#include "game/map/dungeon/map_floor_assembly.h"

#include <cstring>

#include "game/map/arrangement/map_arrangement.h"

namespace vesk {
namespace floor_assembly_detail {

struct KindTag {
    const char* tag;
    uint8_t length;
    uint16_t kind;
};

// In the order the tags are tested: the eight-character boss and rest tags before their
// four-character stems.
constexpr KindTag kKindOrder[kPlacementKindCount] = {
    {"entrboss", 8, 15}, {"doorboss", 8, 16}, {"healboss", 8, 17}, {"npc_boss", 8, 18}, {"entrrest", 8, 19},
    {"doorrest", 8, 20}, {"healrest", 8, 21}, {"entr", 4, 0},      {"door", 4, 1},      {"escp", 4, 2},
    {"heal", 4, 3},      {"tbox", 4, 4},      {"item", 4, 5},      {"dest", 4, 6},      {"npcp", 4, 7},
    {"npce", 4, 8},      {"npcd", 4, 9},      {"npel", 4, 12},     {"npex", 4, 11},     {"XXXX", 4, 10},
    {"btlrange", 8, 13}, {"enc_boss", 8, 22}, {"escd", 4, 14},
};

}  // namespace floor_assembly_detail

uint16_t FindPlacementKind(const char* name) {
    if (name == nullptr) return kPlacementKindNone;
    for (const floor_assembly_detail::KindTag& tag : floor_assembly_detail::kKindOrder) {
        if (std::strncmp(name, tag.tag, tag.length) == 0) return tag.kind;
    }
    return kPlacementKindNone;
}

uint8_t ParseBattleRange(const char* name) {
    if (name == nullptr || std::strncmp(name, "btlrange", 8) != 0 || name[8] == '\0' || name[9] != 's') return 0;
    uint32_t value = 0;
    for (const char* c = name + 10; *c >= '0' && *c <= '9'; ++c) {
        value = value * 10 + static_cast<uint32_t>(*c - '0');
        if (value > 0xFF) return 0xFF;
    }
    return static_cast<uint8_t>(value);
}

}  // namespace vesk
