// The dissolve fades' timelines answered from the character fade table (see IEffFadeRecords in
// game/effect/eff_fade_inout.h).
#include "game/data/eff_chr_fade_config.h"
#include "game/data/game_data_root.h"
#include "game/effect/eff_fade_inout.h"
#include "game/system/seam.h"

namespace vesk {
namespace eff_chr_fade_records_detail {

// Answers a fade id in two steps: the definition is found by that id, then the parameter record by
// the definition's fadeParamId. No state is kept, so the root and its table are fetched again on
// each call.
class CEffFadeRecords final : public IEffFadeRecords {
public:
    bool FindFade(uint32_t fadeId, EFF_FADE_TIMELINE* out) const override {
        const GameDataRoot* root = GetGameDataRoot();
        const GDSEffChrFade* table = root != nullptr ? root->GetTable<GDSEffChrFade>(GameDataSlot::EffChrFade) : nullptr;
        const EffFadeDefRecord* def = table != nullptr ? table->FindFadeDef(fadeId) : nullptr;
        // A definition without its parameter record counts as not found, so true means that both
        // exist.
        if (def == nullptr || table->FindEffChrFadeRecord(def->fadeParamId) == nullptr) return false;
        // A null out turns the call into a plain existence test.
        if (out != nullptr) {
            out->fadeType = def->value3;
            out->detach = def->value2;
            out->hold = def->value10;
            out->length = def->value4;
            out->switchPoint = def->value5;
            out->effectPoint = def->value7;
        }
        return true;
    }
};

const CEffFadeRecords g_records;
// Declared after g_records, because objects of one file are initialised in order and the link
// takes that object.
const SeamLink<IEffFadeRecords> g_recordsLink(g_records);

}  // namespace eff_chr_fade_records_detail
}  // namespace vesk
