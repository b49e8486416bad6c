// The status visuals' definitions and animation tracks answered from the status effect table and
// the effect table (see IStatusEffRecords in game/effect/status_eff_component.h).
#include "game/data/effects/effect_define_config.h"
#include "game/data/effects/effect_status_config.h"
#include "game/data/game_data_root.h"
#include "game/effect/status_eff_component.h"
#include "game/system/seam.h"

namespace vesk {
namespace status_eff_records_detail {

// Looks its tables up through the game data root at each call, so no table pointer is held here
// and a missing root or table simply gives false.
class CStatusEffRecords final : public IStatusEffRecords {
public:
    // The result says whether the record exists. A null out turns the call into a pure test, and
    // on a miss out is left as it was.
    bool FindStatusDef(uint32_t nameHash, STATUS_EFF_DEF* out) const override {
        const GameDataRoot* root = GetGameDataRoot();
        const GDSEffectStatusConfig* table =
            root != nullptr ? root->GetTable<GDSEffectStatusConfig>(GameDataSlot::EffectStatusConfig) : nullptr;
        // Hash 0 is turned away because records whose name was never hashed carry it.
        const EffStatusRecord* r = table != nullptr && nameHash != 0 ? table->FindStatus(nameHash) : nullptr;
        if (r == nullptr || out == nullptr) return r != nullptr;
        out->nameHash = r->nameHash;
        for (int i = 0; i < 5; ++i) out->trackIds[i] = static_cast<uint32_t>(r->values2to6[i]);
        out->duration = r->value7;
        out->textureFile = r->secondName;
        out->textureNameHash = static_cast<uint32_t>(r->value9);
        // The array starts at value 10 of the file entry, so index 0 is value 10 and index 6 is
        // value 16.
        out->distance = r->values10to16[0];
        out->uvScale[0] = r->values10to16[1];
        out->uvScale[1] = r->values10to16[2];
        out->uvScroll[0] = r->values10to16[3];
        out->uvScroll[1] = r->values10to16[4];
        out->fadeIn = r->values10to16[5];
        out->fadeOut = r->values10to16[6];
        out->priority = r->values17to19[0];
        out->loopMode = r->values17to19[1];
        out->kind = r->values17to19[2];
        out->attachmentId = static_cast<uint32_t>(r->value20);
        return true;
    }

    bool FindTrack(uint32_t id, STATUS_EFF_TRACK* out) const override {
        const GameDataRoot* root = GetGameDataRoot();
        const GDSEffectConfig* table = root != nullptr ? root->GetTable<GDSEffectConfig>(GameDataSlot::EffectConfig) : nullptr;
        // Unlike the hash in FindStatusDef, an id of 0 is searched for like any other.
        const EffectColorAnimRecord* r = table != nullptr ? table->FindColorAnim(id) : nullptr;
        if (r == nullptr || out == nullptr) return r != nullptr;
        *out = STATUS_EFF_TRACK{};
        // The reset just above means that nothing remains in out from an earlier track.
        out->keyCount = r->curve.count;
        out->keyTimes = r->curve.GetTimes();
        out->keyValues = r->curve.GetColors();
        return true;
    }
};

const CStatusEffRecords g_statusEffRecords;
// Must follow g_statusEffRecords: objects of one source file are constructed in the order of their
// definitions, and the link is given that object.
const SeamLink<IStatusEffRecords> g_statusEffRecordsLink(g_statusEffRecords);

}  // namespace status_eff_records_detail
}  // namespace vesk
