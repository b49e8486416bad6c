// The miasma phase machine: a character whose parameter has a miasma phase record steps through
// phases that choose which parts of one group are exposed for a while (their phase-active mark,
// the sticky mesh-on state the part pass reads), moving between phases when every condition of
// a transition passes. The records come from a table the parts parameters install (tests install
// their own); indices outside it are treated as missing, never read.
#pragma once

#include <cstdint>

namespace varo {
struct ParamValue;
}

namespace vesk {

class CBattleManager;
struct BtlCharaWork;

// A parts-parameter check: (character, second record, third record, arguments, argument count).
using BtlMiasmaCheckFn = bool (*)(BtlCharaWork& chara, const void* second, const void* third,
                                  const varo::ParamValue* args, uint32_t argCount);

struct BTL_MIASMA_PHASE_FUNC {
    BtlMiasmaCheckFn check = nullptr;  // null: a name the vocabulary lacks (never passes)
    const varo::ParamValue* args = nullptr;
    uint32_t argCount = 0;
};
struct BTL_MIASMA_PHASE_NEXT {
    uint8_t targetId = 0;
    int16_t firstFunc = 0;
    int32_t funcCount = 0;
};
struct BTL_MIASMA_PHASE_DATA {
    uint8_t id = 0;
    uint8_t group = 0;
    uint8_t count = 0;
    float activeTime = 0.0f;
    float pauseTime = 0.0f;
    float startDelay = 0.0f;
    int16_t firstNext = 0;
    uint32_t nextCount = 0;
};
struct BTL_MIASMA_PHASE_INFO {
    uint32_t paramId = 0;
    uint16_t firstPhase = 0;
    uint16_t phaseCount = 0;
};
struct BTL_MIASMA_PHASE_TABLE {
    const BTL_MIASMA_PHASE_DATA* phases = nullptr;
    uint32_t phaseCount = 0;
    const BTL_MIASMA_PHASE_NEXT* nexts = nullptr;
    uint32_t nextCount = 0;
    const BTL_MIASMA_PHASE_FUNC* funcs = nullptr;
    uint32_t funcCount = 0;
    const BTL_MIASMA_PHASE_INFO* infos = nullptr;
    uint32_t infoCount = 0;
};
// Installs the table (null: none) and returns the previous one.
const BTL_MIASMA_PHASE_TABLE* SetBtlMiasmaPhaseTable(const BTL_MIASMA_PHASE_TABLE* table);
const BTL_MIASMA_PHASE_TABLE* GetBtlMiasmaPhaseTable();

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
