// The miasma phase machine: a character whose parameter has a miasma phase record steps through
// phases that choose which parts of one group are exposed for a while (their phase-active mark,
// the sticky mesh-on state the part pass reads), moving between phases when every condition of
// a transition passes. The records are the loaded parts parameter table's (tests may install
// their own); indices outside it are treated as missing, never read.
#pragma once

#include <cstdint>

namespace varo {
struct ParamValue;
}

namespace vesk {

class CBattleManager;
class GDSCharaPartsParam;
struct BtlCharaWork;
struct MiasmaPhaseData;
struct MiasmaPhaseInfo;
struct MiasmaPhaseNext;
struct PartsCheckFunc;

// The phase machine reads the records of the "CharaPartsParam" table (MiasmaPhaseInfo, its run of
// MiasmaPhaseData, their MiasmaPhaseNext transitions and their PartsCheckFunc conditions) through
// this view of its lists.
struct BTL_MIASMA_PHASE_TABLE {
    const MiasmaPhaseData* phases = nullptr;
    uint32_t phaseCount = 0;
    const MiasmaPhaseNext* nexts = nullptr;
    uint32_t nextCount = 0;
    const PartsCheckFunc* funcs = nullptr;
    uint32_t funcCount = 0;
    const MiasmaPhaseInfo* infos = nullptr;
    uint32_t infoCount = 0;
};
// The view of a loaded parts parameter table.
BTL_MIASMA_PHASE_TABLE MiasmaPhaseTableOf(const GDSCharaPartsParam& table);
// Installs a table in place of the loaded game data's (null: the game data's again) and returns
// the previous one.
const BTL_MIASMA_PHASE_TABLE* SetBtlMiasmaPhaseTable(const BTL_MIASMA_PHASE_TABLE* table);
// The installed table, else the view of the loaded "CharaPartsParam" (false: neither).
bool GetBtlMiasmaPhaseTable(BTL_MIASMA_PHASE_TABLE& out);

// Binds the record of the character's parameter: first phase current, both timers 0, the
// phase-entered flag and the miasma byte set. False for a stale handle or no record.
bool BindCharaBattleRecord(CBattleManager& manager, uint32_t handle);
// One step of the character's phase machine (nothing without a bound record or miasma byte).
void UpdateMiasmaPhase(CBattleManager& manager, BtlCharaWork& chara, float dt);
// The frame's step for every active character.
void UpdateMiasmaPhases(CBattleManager& manager, float dt);
// Clears every part's phase-active mark, then marks up to `count` parts of the group whose mesh
// conditions pass, drawn at random from the ordinary parts first and the reserve parts after.
void ActivateCharaPartGroup(CBattleManager& manager, BtlCharaWork& chara, uint8_t group, uint32_t count);

}  // namespace vesk
