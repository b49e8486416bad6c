// The layer weight rules of the permanent extra motions: a constant table of handler name hashes,
// sorted at compile time and bisected, and the eight rules. Layer i is the play entry on track
// 31 + i; a layer without an entry is skipped, and a rule that names a fixed layer (the core's
// fourth, the status switch's third) leaves it alone when the set has fewer motions.
#include "game/chara/action/action_layer_weights.h"

#include <array>

#include "engine/foundation/hash.h"
#include "engine/foundation/sorted_key_table.h"
#include "engine/model/anime/play_anime.h"
#include "engine/object/dispatch_sort.h"
#include "game/chara/action/chara_act_param.h"
#include "game/system/seam.h"

namespace vesk {
using varo::operator""_h;

namespace action_layer_weights_detail {

constexpr uint32_t kLayerAngryBit = 30;  // the "ANGRY" status bit (0x40000000 of the first word)
// 46 = 32 + 14, so LayerStatusBit reads bit 14 of the second status word.
constexpr uint32_t kLayerCoreOpenBit = 46;
// 72 = 2 * 32 + 8: bit 8 of the third status word.
constexpr uint32_t kLayerMamonoBit = 72;
constexpr uint32_t kLayerKeepFlag = 0x400;
// Tested against the raw info->count, before LayerSet cuts that count down to its capacity.
constexpr uint32_t kLayerMpMaxLayers = 32;

// The layers of one set: the play entries on tracks 31 .. 31 + n - 1 (null where none plays).
struct LayerSet {
    // Borrowed pointers into the player's entries. Each rule builds its set anew on every call, so
    // none is kept from one call to the next.
    varo::PLAY_MANAGE_INFO* entries[ACT_MULTI_MOT_INFO::kMotionCapacity] = {};
    uint32_t count = 0;

    LayerSet(const ACT_MULTI_MOT_INFO& info, const varo::gmdCObjPlayAnime& player) {
        // Clamped so that neither this loop nor At can index past the array.
        count = info.count < ACT_MULTI_MOT_INFO::kMotionCapacity ? info.count : ACT_MULTI_MOT_INFO::kMotionCapacity;
        for (uint32_t i = 0; i < count; ++i)
            entries[i] = player.FindEntryOn(static_cast<uint8_t>(kActLayerFirstTrack + i), 0);
    }
    // Layers at or past the set's count are not the set's: they are never written.
    varo::PLAY_MANAGE_INFO* At(uint32_t i) const { return i < count ? entries[i] : nullptr; }
    // A missing layer is skipped silently, so rules can name fixed indices without testing them.
    // The method is const because it writes through the pointer, not to the set.
    void Set(uint32_t i, float weight) const {
        if (varo::PLAY_MANAGE_INFO* e = At(i)) e->m_weight = weight;
    }
    void ClearAll() const {
        for (uint32_t i = 0; i < count; ++i) Set(i, 0.0f);
    }
    // Only this layer shows.
    void Choose(uint32_t i) const {
        // Clearing comes first, so an index with no entry leaves the whole set at weight 0:
        // Choose(4) on a set of three shows nothing.
        ClearAll();
        Set(i, 1.0f);
    }
    // False for a missing layer too, so a rule that waits on one keeps waiting.
    bool Finished(uint32_t i) const {
        const varo::PLAY_MANAGE_INFO* e = At(i);
        return e != nullptr && e->m_reachedEnd != 0;
    }
    // Clears the end mark along with the frames; otherwise Finished would still report the
    // previous run on the next call.
    void Rewind(uint32_t i) const {
        if (varo::PLAY_MANAGE_INFO* e = At(i)) {
            e->m_frame = e->m_startFrame;
            e->m_prevFrame = e->m_startFrame;
            e->m_reachedEnd = 0;
            e->m_loopCount = 0;
        }
    }
};

bool LayerStatusBit(const CCharaActParam& param, uint32_t bit) {
    // The 128 limit covers four 32-bit words and guards the array index. The shift binds tighter
    // than &, so the bit is moved down before it is masked.
    return bit < 128 && (param.m_stateFlags[bit / 32] >> (bit % 32) & 1u) != 0;
}

// Blends two neighbouring layers by a position on the scale 0 .. count - 1. With four layers and v
// = 1.25, layer 1 gets 0.75 and layer 2 gets 0.25.
bool LayerMpMaterialChange(const ACT_MULTI_MOT_INFO* info, varo::gmdCObjPlayAnime* player, CCharaActParam* param) {
    if (info == nullptr || player == nullptr || param == nullptr) return false;
    if (info->count == 0 || info->count > kLayerMpMaxLayers) return false;
    const LayerSet layers(*info, *player);
    const float v = param->m_layerPosition;
    // Cannot wrap below zero, since a count of 0 has already been refused.
    const uint32_t last = layers.count - 1;
    // This case and the next write a single layer; the weights of the others stay as they were.
    if (v == 0.0f) {
        layers.Set(0, 1.0f);
    } else if (v >= static_cast<float>(last)) {
        layers.Set(last, 1.0f);
    } else if (layers.count > 1) {
        // Every other layer below the last goes out first, so the pair that holds v keeps both
        // of its weights.
        uint32_t held = last;
        // The interval is open below and closed above, so a whole v belongs to the lower pair: v =
        // 1 gives held = 0 and into = 1, which puts layer 0 at 0 and layer 1 at 1. The last layer
        // is not touched here.
        for (uint32_t i = 0; i < last; ++i) {
            const float low = static_cast<float>(i);
            if (v > low && v <= low + 1.0f) {
                held = i;
            } else {
                layers.Set(i, 0.0f);
            }
        }
        // A negative v matches no interval, so held stays at last and no pair is written.
        if (held < last) {
            const float into = v - static_cast<float>(held);
            layers.Set(held, 1.0f - into);
            layers.Set(held + 1, into);
        }
    }
    return true;
}

bool LayerTimeMaterialChange(const ACT_MULTI_MOT_INFO* info, varo::gmdCObjPlayAnime* player, CCharaActParam* param) {
    // The layers play on with the weights they were started with.
    return info != nullptr && player != nullptr && param != nullptr;
}

bool LayerAngryMaterialChange(const ACT_MULTI_MOT_INFO* info, varo::gmdCObjPlayAnime* player, CCharaActParam* param) {
    if (info == nullptr || player == nullptr || param == nullptr) return false;
    // Layer 1 while the bit is set, otherwise layer 0.
    LayerSet(*info, *player).Choose(LayerStatusBit(*param, kLayerAngryBit) ? 1 : 0);
    return true;
}

// Crossfades from layer k to k + 1 by the rate: with three layers, k = 1 and t = 0.25 give 0.75 on
// layer 1 and 0.25 on layer 2. From the last layer on there is no partner, so the last shows
// fully. The rate is used as it comes, without a clamp.
bool LayerSuicideTimerChange(const ACT_MULTI_MOT_INFO* info, varo::gmdCObjPlayAnime* player, CCharaActParam* param) {
    if (info == nullptr || player == nullptr || param == nullptr) return false;
    const LayerSet layers(*info, *player);
    layers.ClearAll();
    if (layers.count == 0) return true;
    const uint32_t k = param->m_layerTimerIndex;
    const float t = param->m_layerTimerRate;
    if (k + 1 < layers.count) {
        layers.Set(k, 1.0f - t);
        layers.Set(k + 1, t);
    } else {
        layers.Set(layers.count - 1, 1.0f);
    }
    return true;
}

// A four-state cycle kept in the param between calls, at most one step per call: 0 waits for the
// bit, 1 plays until its layer ends, 2 holds while the bit stays set, 3 plays until its layer ends
// and returns to 0. The state number is also the layer shown.
bool LayerCb00400CoreChange(const ACT_MULTI_MOT_INFO* info, varo::gmdCObjPlayAnime* player, CCharaActParam* param) {
    if (info == nullptr || player == nullptr || param == nullptr) return false;
    const LayerSet layers(*info, *player);
    const bool open = LayerStatusBit(*param, kLayerCoreOpenBit);
    // A reference, so each step is written back to the param for the next call.
    uint8_t& state = param->m_layerCoreState;
    switch (state) {
        case 0:
            if (open) {
                state = 1;
                layers.Rewind(1);
            }
            break;
        case 1:
            // The status bit is not read here: if it drops midway, layer 1 still plays out, and
            // state 2 then moves on to 3 a call later.
            if (layers.Finished(1)) state = 2;
            break;
        case 2:
            if (!open) {
                state = 3;
                layers.Rewind(3);
            }
            break;
        case 3:
            if (layers.Finished(3)) state = 0;
            break;
        default:
            // An unknown stored value restarts the cycle, which keeps the state within 0 .. 3
            // below.
            state = 0;
            break;
    }
    layers.ClearAll();
    if (state < ACT_MULTI_MOT_INFO::kMotionCapacity) layers.Set(state, 1.0f);
    // Layer 4 shows in every state, so it is set again after ClearAll.
    layers.Set(4, 1.0f);
    return true;
}

bool LayerCo00100CoreChange(const ACT_MULTI_MOT_INFO* info, varo::gmdCObjPlayAnime* player, CCharaActParam* param) {
    if (info == nullptr || player == nullptr || param == nullptr) return false;
    const LayerSet layers(*info, *player);
    // The overlay keeps the other layers as they are.
    if (varo::PLAY_MANAGE_INFO* base = layers.At(0)) {
        // The flag is only ever added by this rule, on every call; nothing here takes it off.
        base->m_playFlags |= kLayerKeepFlag;
        base->m_weight = 1.0f;
    }
    if (varo::PLAY_MANAGE_INFO* angry = layers.At(1)) {
        angry->m_playFlags |= kLayerKeepFlag;
        angry->m_weight = LayerStatusBit(*param, kLayerAngryBit) ? 1.0f : 0.0f;
    }
    return true;
}

// Picks the layer from the phase, with two special cases by param id hash. For other ids, phases
// 1-2, 4-5 and 7-8 give layers 0, 1 and 2, phases 3, 6 and 9 give layer 3, and the rest, 0
// included, give 4.
uint32_t LayerRamikiruChoice(uint32_t paramId, uint8_t phase) {
    if (paramId == "para_ce20001_labyrinth"_h) return phase == 2 ? 3 : 4;
    if (paramId == "para_ce20002_labyrinth"_h || paramId == "para_ce20003_labyrinth"_h)
        return phase == 2 || phase == 5 || phase == 8 || phase == 11 ? 3 : 4;
    switch (phase) {
        case 1:
        case 2:
            return 0;
        case 4:
        case 5:
            return 1;
        case 7:
        case 8:
            return 2;
        case 3:
        case 6:
        case 9:
            return 3;
        default:
            return 4;
    }
}

bool LayerRamikiruChange(const ACT_MULTI_MOT_INFO* info, varo::gmdCObjPlayAnime* player, CCharaActParam* param) {
    if (info == nullptr || player == nullptr || param == nullptr) return false;
    const ILayerWeightBattle* battle = Seam<ILayerWeightBattle>::Get();
    uint8_t phase = 0;
    bool hpZero = false;
    // With no battle seam, or no phase found for this id, the rule returns false before any weight
    // is written.
    if (battle == nullptr || !battle->FindBattleCharaPhase(param->m_paramIdCrc, &phase, &hpZero)) return false;
    // Zero HP overrides the phase and takes layer 4.
    LayerSet(*info, *player).Choose(hpZero ? 4 : LayerRamikiruChoice(param->m_paramIdCrc, phase));
    return true;
}

bool LayerMamonoChange(const ACT_MULTI_MOT_INFO* info, varo::gmdCObjPlayAnime* player, CCharaActParam* param) {
    if (info == nullptr || player == nullptr || param == nullptr) return false;
    // Layers 0 and 2 are never chosen, so they go to 0 on each call.
    LayerSet(*info, *player).Choose(LayerStatusBit(*param, kLayerMamonoBit) ? 1 : 3);
    return true;
}

using LayerRow = varo::SortedKeyEntry<LayerWeightHandler>;
// Must change together with the rows below, as it sizes the array and bounds the search.
constexpr uint32_t kLayerHandlerCount = 8;
// Rows may be written in any order; they are sorted by unsigned hash at compile time, the order
// the bisection relies on.
constexpr auto kLayerRows = varo::MakeSortedDispatchRows<varo::DispatchKeyOrder::kUnsigned>(std::array<LayerRow, kLayerHandlerCount>{{
    {"MP_MATERIAL_CHANGE"_h, &LayerMpMaterialChange},
    {"TIME_MATERIAL_CHANGE"_h, &LayerTimeMaterialChange},
    {"ANGRY_MATERIAL_CHANGE"_h, &LayerAngryMaterialChange},
    {"SUICIDE_TIMER_CHANGE"_h, &LayerSuicideTimerChange},
    {"cb00400_core_change"_h, &LayerCb00400CoreChange},
    {"co00100_core_change"_h, &LayerCo00100CoreChange},
    {"RAMIKIRU_CHANGE"_h, &LayerRamikiruChange},
    {"MAMONO_CHANGE"_h, &LayerMamonoChange},
}});
static_assert(varo::SortedTableKeysAscending(kLayerRows.data(), kLayerHandlerCount));

}  // namespace action_layer_weights_detail

// A hash that is not in the table gives null, so test the result before calling it.
LayerWeightHandler FindLayerWeightHandler(uint32_t nameHash) {
    using namespace action_layer_weights_detail;
    return varo::FindSortedTableValue<LayerWeightHandler>(nameHash, kLayerRows.data(),
                                                          static_cast<int32_t>(kLayerHandlerCount), nullptr);
}

}  // namespace vesk
