// The battle's answer to the action layers' "RAMIKIRU_CHANGE" rule (ILayerWeightBattle,
// game/chara/action/action_layer_weights.h): the battle character of a parameter id, the id of the
// miasma phase it stands in (the phase byte its layers follow; 0 outside a phase) and whether its
// HP ran out.
#include "game/chara/action/action_layer_weights.h"

#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/btl_services_miasma.h"
#include "game/data/chara/chara_parts_param.h"
#include "game/system/seam.h"

namespace vesk {
namespace battle_layer_weight_link_detail {

// The id of the phase the character's miasma machine stands in, 0 without one.
uint8_t MiasmaPhaseIdOf(const BtlCharaWork& chara) {
    BTL_MIASMA_PHASE_TABLE table;
    if (chara.miasmaPhase < 0 || !GetBtlMiasmaPhaseTable(table)) return 0;
    const auto index = static_cast<uint32_t>(chara.miasmaPhase);
    return index < table.phaseCount && table.phases != nullptr ? table.phases[index].values[0] : 0;
}

class CLayerWeightBattle final : public ILayerWeightBattle {
public:
    bool FindBattleCharaPhase(uint32_t paramIdHash, uint8_t* outPhase, bool* outHpZero) const override {
        CBattleManager* manager = GetBattleManager();
        const BtlCharaWork* chara = manager != nullptr ? manager->FindCharaByParam(paramIdHash) : nullptr;
        if (chara == nullptr) return false;
        const CBtlCharaDataTable* table = GetBtlCharaDataTable();
        const BtlCharaData* data = table != nullptr ? table->GetBtlCharaData(chara->dataHandle) : nullptr;
        if (outPhase != nullptr) *outPhase = MiasmaPhaseIdOf(*chara);
        if (outHpZero != nullptr) *outHpZero = data != nullptr && data->curHp == 0;
        return true;
    }
};

const CLayerWeightBattle g_layerWeightBattle;
const SeamLink<ILayerWeightBattle> g_layerWeightBattleLink(g_layerWeightBattle);

}  // namespace battle_layer_weight_link_detail
}  // namespace vesk
