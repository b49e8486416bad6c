// The always-on effects' definitions answered from the effect tables and the command effects'
// placement rules (see IChrAlwaysEffEntries in game/effect/chr_always_eff.h).
#include "engine/foundation/math_types.h"
#include "engine/object/object.h"
#include "engine/object/property/param_value.h"
#include "game/battle/bullets/cmd_eff_place.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/data/effects/eff_chr_always_config.h"
#include "game/data/game_data_root.h"
#include "game/effect/chr_always_eff.h"
#include "game/system/seam.h"

namespace vesk {
namespace chr_always_eff_entries_detail {

// This turns rows of the always-on effect tables into what the effect code needs to play them. The
// class has no state of its own: each call works from the entry or set passed in, and placement
// also reads the command effect rules from the game data root. One constant instance is published
// through a seam link, so callers reach it by the interface. Null arguments give false or a count
// of zero in the play and row queries.
class CChrAlwaysEffEntries final : public IChrAlwaysEffEntries {
public:
    bool ResolvePlay(EffChrAlwaysEntry* entry, varo::CObject* owner, CHR_ALWAYS_EFF_PLAY* out) const override {
        if (entry == nullptr || owner == nullptr || out == nullptr) return false;
        const GameDataRoot* root = GetGameDataRoot();
        const GDSCmdEffConfig* rules =
            root != nullptr ? root->GetTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig) : nullptr;
        // A table that is present but not yet loaded counts as absent, so the lookups below get
        // null rules rather than half-read ones.
        if (rules != nullptr && !rules->IsLoaded()) rules = nullptr;
        const CmdEffPosKindDef* position = GDSEffChrAlways::GetPosKindDef(entry, rules);
        if (position == nullptr) return false;
        CMD_EFF_PLACE_RESULT placed;
        CMD_EFF_POS_REQ where;
        where.posDef = position;
        where.base = owner;
        // A failed placement leaves before the caller's record is written, so out is changed only
        // when the answer is true.
        if (!CalcCmdEffectPos(&placed, where)) return false;
        // Both factors start at 1, which is the size used when the entry has no scale definition.
        // Only the first one reaches the play record.
        float scale[2] = {1.0f, 1.0f};
        if (const CmdEffSclKindDef* sizes = GDSEffChrAlways::GetSclKindDef(entry, rules)) {
            CMD_EFF_SCALE_REQ size;
            size.scaleDef = sizes;
            size.object = owner;
            CalcCmdEffectScale(scale, size);
        }
        // The placement may come back without an entry; anchor kind 0 then stands in for it, and
        // the pointer is read again only in the bone case.
        const uint8_t anchor = placed.entry != nullptr ? placed.entry->anchorKind : 0;
        *out = CHR_ALWAYS_EFF_PLAY{};
        out->effectId = static_cast<uint32_t>(entry->effectId);
        out->position = placed.position;
        out->scale = scale[0];
        // On a bone the effect is attached, so the position becomes the rotated offset instead of
        // the placed point set a few lines above; the order of the two writes matters.
        if (anchor == kCmdEffPosBone) {
            out->attachBone = static_cast<uint32_t>(placed.entry->anchorInt);
            out->position = placed.rotatedOffset;
        }
        out->playFlags = entry->mode;
        out->onGround = anchor == kCmdEffPosObject ? 1 : 0;
        // The casts keep the bit pattern, so a stored -1 arrives as 0xFFFFFFFF.
        for (uint32_t i = 0; i < 3; ++i) out->motions[i] = static_cast<uint32_t>(entry->values4to6[i]);
        out->fadeTime = entry->value17;
        return true;
    }
    bool GetEntryEvent(const EffChrAlwaysDefine* set, uint16_t index, uint32_t which, uint32_t* hash,
                       const varo::ParamValue** values) const override {
        const EffChrAlwaysEntry* entry = set != nullptr ? set->entries.At(index) : nullptr;
        if (entry == nullptr || which > 2) return false;
        // The selector picks 0 for enter, 1 for exit and 2 for the name. The same parameter block
        // goes with all three, and either output may be null when the caller does not want it.
        const uint32_t hashes[3] = {entry->enterHash, entry->exitHash, entry->nameHash};
        if (hash != nullptr) *hash = hashes[which];
        if (values != nullptr) *values = entry->params;
        return true;
    }
    uint16_t GetRowCount(const EffChrAlwaysDefine* set) const override {
        return set != nullptr && set->entries.Data() != nullptr ? static_cast<uint16_t>(set->entries.GetCount() & 0xFFFF)
                                                                : 0;
    }
    bool GetRow(const EffChrAlwaysDefine* set, uint16_t index, CHR_ALWAYS_EFF_ROW* out) const override {
        EffChrAlwaysEntry* entry = set != nullptr ? set->entries.At(index) : nullptr;
        if (entry == nullptr || out == nullptr) return false;
        // The row's status bit is the entry's slot number (the one the set's slot mask records),
        // its flag bit the tenth value and its effect slot the third (the "Default" set's rows
        // lie 128 higher, apart from the character's own).
        *out = CHR_ALWAYS_EFF_ROW{};
        out->entry = entry;
        out->effectId = static_cast<uint32_t>(entry->effectId);
        // Any negative number is folded to -1, so a slot of -7 and one of -1 read alike; the tag
        // below is treated the same way.
        out->state = entry->slot < 0 ? -1 : entry->slot;
        out->tag = entry->value10 < 0 ? -1 : entry->value10;
        // Only the low byte is kept: 0x0105 becomes 5 and -1 becomes 255.
        out->slot = static_cast<uint8_t>(entry->value3 & 0xFF);
        out->time = entry->value17;
        out->fadeOnEnd = entry->flag18;
        return true;
    }
    void ReferenceSet(const EffChrAlwaysDefine* set, bool take) const override {
        if (take)
            GDSEffChrAlways::RequestDefineEffects(set);
        else
            GDSEffChrAlways::ReleaseDefineEffects(set);
    }
};

const CChrAlwaysEffEntries g_entries;
// The link takes the instance by reference and is declared after it, so the instance is
// constructed first within this unit.
const SeamLink<IChrAlwaysEffEntries> g_entriesLink(g_entries);

}  // namespace chr_always_eff_entries_detail
}  // namespace vesk
