// The battle's answers to the skill information panel (IBattleSkillLookup,
// game/menu/main/skill_info_panel.h): a command's looked-up data, its cost without a character
// and the last command of a command list.
#include "game/menu/main/skill_info_panel.h"

#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/hits/btl_hit_param.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/loaded_table.h"
#include "game/system/seam.h"

namespace vesk {
namespace battle_skill_lookup_detail {

// The class holds no state, so a single constant instance serves every caller through the seam.
class CBattleSkillLookup final : public IBattleSkillLookup {
public:
    bool LookupCmd(uint32_t cmdId, SKILL_CMD_FACTS& out) const override {
        BTL_CMD_DATA_LOOKUP data;
        // On failure `out` keeps whatever the caller had in it.
        if (!LookupBtlCmdData(cmdId, data)) return false;
        out.kind = data.effectId;
        out.power = data.firstInt;
        out.element = data.element;
        return true;
    }

    // The cost is worked out on a block that holds only the command, with null in place of the
    // character, so no fighter's values enter it.
    uint32_t GetCmdMpCost(uint32_t cmdId) const override {
        BtlHitParam block;
        SetBtlHitParamCommand(block, cmdId);
        return CalcCmdMpCost(block, nullptr);
    }

    // Three answers are possible: 0 for an id of 0, an unknown id or a missing table; the id
    // itself when the record has no charge run; otherwise value1 of the run's last entry. A run of
    // three entries answers with entries[2].
    uint32_t GetLastListCommand(uint32_t listId) const override {
        const GDSBattleCmd* table = LoadedGameTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
        const BtlCmdRecord* record =
            table != nullptr && listId != 0 ? table->FindBattleCmdRecord(listId) : nullptr;
        if (record == nullptr) return 0;
        const BtlChargeRecord* charge = FindCmdSubRecord(*record);
        const BtlChargeInfo* entries = nullptr;
        const uint32_t count = charge != nullptr ? GetBtlChargeRun(*table, *charge, &entries) : 0u;
        return count != 0 ? static_cast<uint32_t>(entries[count - 1].value1) : listId;
    }
};

const CBattleSkillLookup g_battleSkillLookup;
// Defined after the instance it refers to, as objects of one source file are initialised in the
// order they are written.
const SeamLink<IBattleSkillLookup> g_battleSkillLookupLink(g_battleSkillLookup);

}  // namespace battle_skill_lookup_detail
}  // namespace vesk
