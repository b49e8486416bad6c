// What the companion creature parameters ("FUNYA_PARAM_INFO", named by their entry values) mean
// to their readers: the battle side (element, attack style, passives, techniques, set kinds) and
// the menus (cost, personality, member capacity). One reading per field, kept here.
#pragma once

#include <cstdint>

#include "game/data/chara/chara_tables.h"

namespace vesk::funya_param_fields {

inline uint8_t Element(const FunyaParamRecord& r) { return r.value2; }
inline uint8_t AttackStyle(const FunyaParamRecord& r) { return r.value24; }
// The menus' personality kind (0-4) is the same byte the battle reads as the attack style.
inline uint8_t Personality(const FunyaParamRecord& r) { return r.value24; }
// The squad's member capacity (also its development rank).
inline uint8_t MemberCapacity(const FunyaParamRecord& r) { return r.value3; }
// The strategy cost: value 4, the one integer no other reader takes, as the byte it is.
inline uint8_t Cost(const FunyaParamRecord& r) { return static_cast<uint8_t>(r.value4); }
inline float DoubleChance(const FunyaParamRecord& r) { return r.doubleChance; }
inline float MotionBaseTime(const FunyaParamRecord& r) { return r.value23; }
inline uint32_t Passive(const FunyaParamRecord& r, uint32_t i) {
    return static_cast<uint32_t>(i == 0 ? r.value6 : r.value8);
}
inline uint32_t ExtraPassive(const FunyaParamRecord& r) { return static_cast<uint32_t>(r.value27); }
inline uint32_t Kind(const FunyaParamRecord& r, uint32_t i) { return static_cast<uint32_t>(i == 0 ? r.value25 : r.value26); }
// Technique i (the first is the creature's own skill; the menus show the first three).
inline uint32_t Technique(const FunyaParamRecord& r, uint32_t i) {
    const int32_t ids[4] = {r.value19, r.value20, r.value21, r.value22};
    return static_cast<uint32_t>(ids[i & 3u]);
}

}  // namespace vesk::funya_param_fields
