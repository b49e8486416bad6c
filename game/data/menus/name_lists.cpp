// Bounded readers of the name lists, the facial pair draw and the hit effect set.
#include "game/data/menus/name_lists.h"

#include "engine/foundation/random.h"

namespace vesk::name_lists {
namespace name_lists_detail {

// N comes from the array type, so the bound follows the list when entries are added or removed.
// For example, index 2 into the two foot names gives 0.
template <std::size_t N>
hash32 At(const std::array<hash32, N>& list, uint32_t index) {
    return index < N ? list[index] : hash32{};
}

// N is deduced from both arrays, so a name list and an entry array of different lengths do not
// compile together.
template <std::size_t N>
bool ResolveList(const std::array<hash32, N>& names, const void* (&entries)[N],
                 const HitEffectLookups& lookups) {
    bool complete = true;
    for (std::size_t i = 0; i < N; ++i) {
        // Only null slots are looked up, so an entry found in an earlier call keeps its pointer.
        if (entries[i] == nullptr && lookups.findHitEffect != nullptr) {
            entries[i] = lookups.findHitEffect(names[i], lookups.user);
        }
        // A miss does not end the loop: later names still get their lookup in the same call.
        complete = complete && entries[i] != nullptr;
    }
    return complete;
}

}  // namespace name_lists_detail

hash32 GetFightingStyleOpenFlag(uint32_t style) {
    return name_lists_detail::At(kFightingStyleOpenFlags, style);
}
hash32 GetFightingStyle(uint32_t style) {
    return name_lists_detail::At(kFightingStyles, style);
}
hash32 GetMaidStyleSkill(uint32_t column) {
    // The literal 1 is tied to the list's two entries. Column 5 gives "dodiv01_010", not 0.
    return kMaidStyleSkills[column > 1 ? 0 : column];
}
hash32 GetFootName(uint32_t foot) {
    return name_lists_detail::At(kFootNames, foot);
}
hash32 GetCameraCtrlClass(uint32_t index) {
    return name_lists_detail::At(kCameraCtrlClasses, index);
}
hash32 GetBldName(uint32_t index) {
    return name_lists_detail::At(kBldNames, index);
}
hash32 GetSpecialMonsterImage(uint32_t index) {
    return name_lists_detail::At(kSpecialMonsterImages, index);
}
hash32 GetEnemyLocator(uint32_t index) {
    return name_lists_detail::At(kEnemyLocators, index);
}
hash32 GetSEffect(uint32_t index) {
    return name_lists_detail::At(kSEffects, index);
}
hash32 GetFunyaBurst(uint32_t type) {
    return name_lists_detail::At(kFunyaBursts, type);
}
hash32 GetFunyaMagicShot(uint32_t type) {
    return name_lists_detail::At(kFunyaMagicShots, type);
}
hash32 GetFunyaEffectA(uint32_t type) {
    // Type 6 passes the bound and reads the empty last entry, while type 7 falls back to position
    // 0, "eb05700".
    return kFunyaEffectsA[type > 6 ? 0 : type];
}
hash32 GetFunyaEffectB(uint32_t type) {
    return kFunyaEffectsB[type > 6 ? 0 : type];
}
hash32 GetFunyaEffectC(uint32_t type) {
    return kFunyaEffectsC[type > 6 ? 0 : type];
}

FunyaFacialPair DrawFunyaFacialPair(varo::IRand& rng, uint32_t* row) {
    // Rand(6) lies in [0, 6); the bound keeps a replaced generator from reaching past the table.
    uint32_t drawn = rng.Rand(static_cast<uint32_t>(kFunyaFacialPairs.size()));
    if (drawn >= kFunyaFacialPairs.size()) drawn = 0;
    if (row != nullptr) *row = drawn;
    // This is a copy, so the scaling below leaves the constant table unchanged.
    FunyaFacialPair pair = kFunyaFacialPairs[drawn];
    // Separate statements fix the order of the two draws. Row 1 with draws 0.5 and 0.5 gives
    // weights 0.5 and 0.35.
    pair.weightA *= rng.RandFloat();
    pair.weightB *= rng.RandFloat();
    return pair;
}

bool CBattleHitEffectSet::Update(const HitEffectLookups& lookups) {
    // From here on the lookups are not consulted again, so the stored pointers must stay valid for
    // as long as the getters are used.
    if (m_complete) return true;
    if (m_footSmokeScale == nullptr && lookups.findSecondTable != nullptr) {
        m_footSmokeScale = lookups.findSecondTable("foot_smoke_scale"_h, lookups.user);
    }
    if (m_footSmokeScale == nullptr) return false;
    // With five of six hit kinds found, those five are kept and already readable, but both element
    // lists wait for a later call.
    if (!name_lists_detail::ResolveList(kHitKinds, m_hitKinds, lookups)) return false;
    if (!name_lists_detail::ResolveList(kHitByElement, m_hitByElement, lookups)) return false;
    if (!name_lists_detail::ResolveList(kCriticalByElement, m_criticalByElement, lookups)) return false;
    m_complete = true;
    return true;
}

}  // namespace vesk::name_lists
