// Name lists indexed by number: fixed names kept as constant lists of name hashes whose position is
// the number (hit element, Funya type, fighting style, foot, ...), and the Funya facial pairs.
// Every reader goes through an accessor that bounds the number as its list defines, so no number
// reads outside a list. A 0 entry is the empty name and means none.
#pragma once

#include <array>
#include <cstdint>

#include "engine/foundation/hash.h"

namespace varo {
class IRand;
}

namespace vesk::name_lists {
using varo::hash32;
using varo::operator""_h;

inline constexpr std::array<hash32, 9> kCameraCtrlClasses = {
    "CCameraCtrlChase"_h,       "CCameraCtrlBattle"_h, "CCameraCtrlInterPolate"_h,
    "CCameraCtrlPickUp"_h,      "CCameraCtrlOffset"_h, "CCameraCtrlShake"_h,
    "CCameraCtrlSuperSaiyan"_h, "CCameraCtrlEvent"_h,  "CCameraCtrlFootPlace"_h};
inline constexpr std::array<hash32, 3> kFightingStyles = {"dodiv_00_classic"_h, "dodiv_01_maid"_h,
                                                          "dodiv_02_pedigree"_h};
inline constexpr std::array<hash32, 3> kFightingStyleOpenFlags = {
    "flg_dodiv_00_open"_h, "flg_dodiv_01_open"_h, "flg_dodiv_02_open"_h};
inline constexpr std::array<hash32, 2> kMaidStyleSkills = {"dodiv01_010"_h, "dodiv01_020"_h};
inline constexpr std::array<hash32, 6> kHitKinds = {"no_define_hit"_h,          "default_skill_hit"_h,
                                                    "default_skill_critical"_h, "default_enemy_hit"_h,
                                                    "default_enemy_critical"_h, "default_hit_thunder"_h};
inline constexpr std::array<hash32, 7> kHitByElement = {
    "default_hit"_h,       "default_hit_fire"_h, "default_hit_water"_h, "default_hit_wind"_h,
    "default_hit_shine"_h, "default_hit_dark"_h, "default_hit"_h};
inline constexpr std::array<hash32, 7> kCriticalByElement = {
    "default_critical"_h,          "default_hit_fire_critical"_h,  "default_hit_water_critical"_h,
    "default_hit_wind_critical"_h, "default_hit_shine_critical"_h, "default_hit_dark_critical"_h,
    "default_critical"_h};
inline constexpr std::array<hash32, 5> kSEffects = {"s06"_h, "s09"_h, "s12"_h, "s13"_h, "s15"_h};
inline constexpr std::array<hash32, 2> kFootNames = {"foot_01"_h, "foot_02"_h};
inline constexpr std::array<hash32, 3> kBldNames = {"bld_010"_h, "bld_020"_h, "bld_030"_h};
inline constexpr std::array<hash32, 5> kSpecialMonsterImages = {"db05_img1"_h, "db05_img2"_h, "db05_img3"_h,
                                                                "db05_img4"_h, "db05_img5"_h};
inline constexpr std::array<hash32, 4> kEe14Effects = {"ee14500"_h, "ee14510"_h, "ee14100"_h, "ee14110"_h};
inline constexpr std::array<hash32, 6> kFunyaBursts = {"funya_bomb_06"_h, "funya_bomb_01"_h,
                                                       "funya_bomb_02"_h, "funya_bomb_03"_h,
                                                       "funya_bomb_04"_h, "funya_bomb_05"_h};
inline constexpr std::array<hash32, 6> kFunyaMagicShots = {"funya_mgi_shot_00"_h, "funya_mgi_shot_01"_h,
                                                           "funya_mgi_shot_02"_h, "funya_mgi_shot_03"_h,
                                                           "funya_mgi_shot_04"_h, "funya_mgi_shot_05"_h};
// Position 6 (the seventh Funya type) has no effect.
inline constexpr std::array<hash32, 7> kFunyaEffectsA = {"eb05700"_h, "eb05710"_h, "eb05720"_h, "eb05730"_h,
                                                         "eb05740"_h, "eb05750"_h, hash32{}};
inline constexpr std::array<hash32, 7> kFunyaEffectsB = {"eb05701"_h, "eb05711"_h, "eb05721"_h, "eb05731"_h,
                                                         "eb05741"_h, "eb05751"_h, hash32{}};
inline constexpr std::array<hash32, 7> kFunyaEffectsC = {"eb05800"_h, "eb05810"_h, "eb05820"_h, "eb05830"_h,
                                                         "eb05840"_h, "eb05850"_h, hash32{}};
inline constexpr std::array<hash32, 4> kEnemyLocators = {"l_a4"_h, "r_a4"_h, "l_l4"_h, "r_l4"_h};

// {face position A, weight A, face position B, weight B}.
struct FunyaFacialPair {
    hash32 positionA;
    float weightA;
    hash32 positionB;
    float weightB;
};
inline constexpr std::array<FunyaFacialPair, 6> kFunyaFacialPairs = {{
    {"表情位置1L"_h, 1.0f, "表情位置2L"_h, 1.0f},
    {"表情位置1L"_h, 1.0f, "表情位置3L"_h, 0.7f},
    {"表情位置1L"_h, 1.0f, "表情位置4L"_h, 0.7f},
    {"表情位置2L"_h, 1.0f, "表情位置3L"_h, 0.7f},
    {"表情位置2L"_h, 1.0f, "表情位置4L"_h, 0.7f},
    {"表情位置3L"_h, 1.0f, "表情位置4L"_h, 1.0f},
}};

// ---- Readers by number -------------------------------------------------------------------------
// Each answers 0 (no name) where its list gives none.

// The open flag of fighting style n; 0 for n of 3 or more.
hash32 GetFightingStyleOpenFlag(uint32_t style);
// Fighting style n; 0 past the list.
hash32 GetFightingStyle(uint32_t style);
// The maid style skill of a display column: a column above 1 uses position 0.
hash32 GetMaidStyleSkill(uint32_t column);
// The foot effect name of foot n; 0 (nothing to do) for n of 2 or more.
hash32 GetFootName(uint32_t foot);
// Camera controller class n; 0 past the list.
hash32 GetCameraCtrlClass(uint32_t index);
// bld name n, special monster image n, enemy locator n, s effect n: 0 past the list.
hash32 GetBldName(uint32_t index);
hash32 GetSpecialMonsterImage(uint32_t index);
hash32 GetEnemyLocator(uint32_t index);
hash32 GetSEffect(uint32_t index);
// Funya lists by Funya type. The burst and magic shot lists hold types 0 to 5 (0 past them); the
// three effect lists take types 0 to 6, a type above 6 selects position 0, and type 6 is none.
hash32 GetFunyaBurst(uint32_t type);
hash32 GetFunyaMagicShot(uint32_t type);
hash32 GetFunyaEffectA(uint32_t type);
hash32 GetFunyaEffectB(uint32_t type);
hash32 GetFunyaEffectC(uint32_t type);

// The facial motion's draw: a row by Rand(6) of rng, then each weight times a fresh RandFloat of
// the same generator (A first, then B). The row drawn is stored in *row when row is not null.
FunyaFacialPair DrawFunyaFacialPair(varo::IRand& rng, uint32_t* row = nullptr);

// ---- Battle hit effect set ---------------------------------------------------------------------
// Resolves the 6 + 7 + 7 names of the hit kind, hit by element and critical by element lists into
// entries of the battle hit effect table. At each use until complete: the "foot_smoke_scale"
// entry of the second table first (kept once found; without it nothing more is done), then the
// lists in order, keeping each entry found and stopping at the first list that still has a
// missing entry; missing entries are looked up again at the next use.
struct HitEffectLookups {
    // The entry named nameHash, or null. Either may be null (nothing is found).
    const void* (*findHitEffect)(uint32_t nameHash, void* user) = nullptr;
    const void* (*findSecondTable)(uint32_t nameHash, void* user) = nullptr;
    void* user = nullptr;
};

class CBattleHitEffectSet {
public:
    // One use: resolves what is still missing. True once the set is complete.
    bool Update(const HitEffectLookups& lookups);
    bool IsComplete() const { return m_complete; }
    const void* GetFootSmokeScale() const { return m_footSmokeScale; }
    // Entries by position (null while missing or past the list).
    const void* GetHitKind(uint32_t index) const { return index < 6 ? m_hitKinds[index] : nullptr; }
    const void* GetHitByElement(uint32_t element) const {
        return element < 7 ? m_hitByElement[element] : nullptr;
    }
    const void* GetCriticalByElement(uint32_t element) const {
        return element < 7 ? m_criticalByElement[element] : nullptr;
    }

private:
    const void* m_footSmokeScale = nullptr;
    const void* m_hitKinds[6] = {};
    const void* m_hitByElement[7] = {};
    const void* m_criticalByElement[7] = {};
    bool m_complete = false;
};

}  // namespace vesk::name_lists
