// The dissolve fades' timelines answered from the character fade table (see IEffFadeRecords in
// game/effect/eff_fade_inout.h).
#include "game/data/effects/eff_chr_fade_config.h"
#include "game/data/game_data_root.h"
#include "game/effect/eff_fade_inout.h"
#include "game/system/seam.h"

namespace vesk {
namespace eff_chr_fade_records_detail {

// Answers a fade id by joining two records of the character fade table: the fade definition found
// by that id, and the parameter set that the definition names. Both are flattened into one
// timeline structure for the caller. The object keeps no state and fetches the table anew on each
// call, so it follows whatever table the data root currently holds.
class CEffFadeRecords final : public IEffFadeRecords {
public:
    // Fails when the root, the table, the definition or its parameter set is missing, and then
    // leaves out untouched. A null out turns the call into a plain existence test.
    bool FindFade(uint32_t fadeId, EFF_FADE_TIMELINE* out) const override {
        const GameDataRoot* root = GetGameDataRoot();
        const GDSEffChrFade* table = root != nullptr ? root->GetTable<GDSEffChrFade>(GameDataSlot::EffChrFade) : nullptr;
        const EffFadeDefRecord* def = table != nullptr ? table->FindFadeDef(fadeId) : nullptr;
        // A found definition implies a table, so testing def alone is enough before table is used.
        const EffFadeParamRecord* set = def != nullptr ? table->FindEffChrFadeRecord(def->fadeParamId) : nullptr;
        if (set == nullptr) return false;
        if (out != nullptr) {
            *out = EFF_FADE_TIMELINE{};
            out->fadeType = def->value3;
            out->detach = def->value2;
            out->hold = def->value10;
            out->length = def->value4;
            out->switchPoint = def->value5;
            out->effectPoint = def->value7;
            out->effectId = static_cast<uint32_t>(def->value6);
            out->attachNode = static_cast<uint32_t>(def->value8);
            out->textureFile = set->name;
            out->a = set->value2;
            for (int i = 0; i < 4; ++i) {
                out->ramp1[i] = set->values3to6[i];
                out->textureHashes[i] = static_cast<uint32_t>(set->values8to11[i]);
                out->ramp2[i] = set->values18to21[i];
                // Index 0 of this array is value 24, so color takes values 26 to 29 and scroll
                // takes 30 to 33; the leftover ends, 24, 25, 34 and 35, are copied below.
                out->color[i] = set->values24to35[2 + i];
                out->scroll[i] = set->values24to35[6 + i];
            }
            for (int i = 0; i < 5; ++i) out->b[i] = set->values13to17[i];
            out->progress[0] = set->values22to23[0];
            out->progress[1] = set->values22to23[1];
            out->edgeWidth = set->values24to35[0];
            out->c = set->values24to35[1];
            out->d[0] = set->values24to35[10];
            out->d[1] = set->values24to35[11];
            out->centreMode = set->value12;
            out->priority = set->value36;
            out->scaleByMatrix = set->flag;
        }
        return true;
    }
};

const CEffFadeRecords g_records;
// Declared after g_records, so that the object is constructed before the link refers to it.
const SeamLink<IEffFadeRecords> g_recordsLink(g_records);

}  // namespace eff_chr_fade_records_detail
}  // namespace vesk
