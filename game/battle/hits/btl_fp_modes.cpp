// FP modes over the "CharaFpMode" rows. A mode hash outside the slot's set changes nothing after
// the action-parameter and "SPARK" steps; rows past the row list's end are not read.
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/hits/btl_fp_modes.h"

#include <algorithm>

#include "engine/foundation/hash.h"
#include "game/battle/battle_manager.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/battle/hits/hit_cmd_objs.h"
#include "game/chara/action/chara_act_param.h"
#include "game/data/chara/chara_face_tables.h"
#include "game/data/loaded_table.h"
#include "game/model/model_controller.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"

namespace vesk {

namespace btl_fp_modes_detail {

using varo::operator""_h;

void FpModeRowBits(BtlCharaWork& chara, const FpModeData& row) {
    if (row.value2) chara.stateBits |= kBtlStateBitA;
    if (row.value4) chara.stateBits |= kBtlStateBitB;
    if (row.value5) chara.stateBits |= kBtlStateBitC;
}

// A mode row's enemy group (0 names none) is brought into play: every slot of it not out on the
// field is made ready, with the field option the mode change asks for.
void RequestFpModeGroup(const FpModeData& row, uint8_t fieldOption) {
    EnemyGenerateManager* enemies = row.value6 != 0 ? GetEnemyGenerateManager() : nullptr;
    if (enemies != nullptr) enemies->ResetGroupCharasReady(static_cast<uint32_t>(row.value6), false, fieldOption);
}

}  // namespace btl_fp_modes_detail

using namespace btl_fp_modes_detail;

bool TestBtlCharaStateBits(const BtlCharaWork& chara, uint32_t mask) {
    return (chara.stateBits & mask) != 0;
}

void SetBtlCharaStateBits(BtlCharaWork& chara, uint32_t mask) {
    chara.stateBits |= mask;
}

void SetupFpModes(BtlCharaWork& chara, uint32_t modeSetId) {
    const GDSCharaFpMode* table = LoadedGameTable<GDSCharaFpMode>(GameDataSlot::CharaFpMode);
    const FpModeInfo* info = table != nullptr && modeSetId != 0 ? table->FindFpMode(modeSetId) : nullptr;
    if (info == nullptr) return;
    chara.fpFirstRow = static_cast<int16_t>(info->dataRef[0]);
    chara.fpModeCount = info->dataRef[1];
    chara.fpMode = 0;
}

void ChangeFpMode(CBattleManager& manager, BtlCharaWork& chara, uint32_t modeHash) {
    if (chara.fpModeCount == 0) return;
    const GDSCharaFpMode* table = LoadedGameTable<GDSCharaFpMode>(GameDataSlot::CharaFpMode);
    const FpModeData* rows = table != nullptr && chara.fpFirstRow >= 0 ? table->m_data.At(chara.fpFirstRow) : nullptr;
    uint32_t count = 0;
    if (rows != nullptr) {
        const uint32_t total = table->m_data.GetCount();
        const uint32_t first = static_cast<uint32_t>(chara.fpFirstRow);
        count = first < total ? std::min<uint32_t>(chara.fpModeCount, total - first) : 0u;
    }
    ChangeFpModeOverRows(manager, chara, rows, count, modeHash);
}

void ChangeFpModeOverRows(CBattleManager& manager, BtlCharaWork& chara, const FpModeData* rows, uint32_t rowCount,
                          uint32_t modeHash) {
    if (chara.fpModeCount == 0) return;
    MapObject* object = GetBtlCharaMapObject(chara);
    if (object != nullptr) {
        if (CCharaActParam* param = FindMapObjectActParam(*object)) param->m_fpMode = modeHash;
    }
    if (modeHash == "SPARK"_h && chara.dead == 0 && chara.dying == 0) {
        EnsureCharaHitCmdObj(manager, chara.inUse, "cb00400_elekmode_hit"_h, "hit_speak_mode"_h, 5);
    }
    if (rows == nullptr) rowCount = 0;
    if (modeHash != 0) {
        if (rowCount < 2) return;
        const FpModeData* row = nullptr;
        for (uint32_t i = 1; i < rowCount && row == nullptr; ++i) {
            if (static_cast<uint32_t>(rows[i].value1) == modeHash) row = &rows[i];
        }
        if (row == nullptr) return;  // not a mode of this character: the current one stays
        FpModeRowBits(chara, *row);
        // Entering the mode (not the upkeep's re-application) brings in its enemy group.
        if (modeHash != chara.fpMode) RequestFpModeGroup(*row, 1);
        // The mode's always-on effect (bit 0 names none), raised again with every upkeep.
        if (row->value7 != 0 && object != nullptr && object->HasModel())
            SetAlwaysEffBit(GetModelObject(object->model), row->value7);
    } else if (rowCount > 0) {
        FpModeRowBits(chara, rows[0]);
        if (chara.fpMode != 0) RequestFpModeGroup(rows[0], 0);
    }
    chara.fpMode = modeHash;
}

void RefreshBtlFpMode(CBattleManager& manager, BtlCharaWork& chara) {
    chara.stateBits = 0;
    // The mode the character's actions hold (a motion may have switched it) is the one applied;
    // without action parameters the slot's current mode.
    const MapObject* object = GetBtlCharaMapObject(chara);
    const CCharaActParam* param = object != nullptr ? FindMapObjectActParam(*object) : nullptr;
    ChangeFpMode(manager, chara, param != nullptr ? param->m_fpMode : chara.fpMode);
}

}  // namespace vesk
