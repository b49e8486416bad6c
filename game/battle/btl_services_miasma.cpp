// The miasma phase machine over the installed phase table. A phase index always names an entry
// of the whole phase table; one outside it stops the machine (index -1) rather than being read.
#include "game/battle/btl_services_miasma.h"

#include "engine/object/param_value.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/battle_manager.h"
#include "game/battle/btl_chara_parts.h"

namespace vesk {
namespace btl_services_miasma_detail {

const BTL_MIASMA_PHASE_TABLE* g_miasmaTable = nullptr;

// True when every condition of the transition passes; a condition list outside the table counts
// as taken.
bool MiasmaTransitionPasses(const BTL_MIASMA_PHASE_TABLE& table, const BTL_MIASMA_PHASE_NEXT& next,
                            BtlCharaWork& chara) {
    if (next.firstFunc < 0 || static_cast<uint32_t>(next.firstFunc) >= table.funcCount) return true;
    for (int32_t i = 0; i < next.funcCount; ++i) {
        const uint32_t index = static_cast<uint32_t>(next.firstFunc) + static_cast<uint32_t>(i);
        if (index >= table.funcCount) return false;
        const BTL_MIASMA_PHASE_FUNC& func = table.funcs[index];
        if (func.check == nullptr || !func.check(chara, nullptr, nullptr, func.args, func.argCount)) return false;
    }
    return true;
}

// The phase of the record with the id, or -1.
int32_t FindMiasmaPhaseOfRecord(const BTL_MIASMA_PHASE_TABLE& table, const BTL_MIASMA_PHASE_INFO& info, uint8_t id) {
    for (uint32_t i = 0; i < info.phaseCount; ++i) {
        const uint32_t index = info.firstPhase + i;
        if (index < table.phaseCount && table.phases[index].id == id) return static_cast<int32_t>(index);
    }
    return -1;
}

uint32_t MiasmaRand(uint32_t n) {
    varo::IRand* random = varo::GetRandomChannel(0);
    return random != nullptr && n > 0 ? random->Rand(n) : 0u;
}

// Counts down a positive timer; true when it ran out in this step.
bool CountDownMiasmaTimer(float& timer, float dt) {
    if (!(timer > 0.0f)) return false;
    timer -= dt;
    return timer <= 0.0f;
}

}  // namespace btl_services_miasma_detail

const BTL_MIASMA_PHASE_TABLE* SetBtlMiasmaPhaseTable(const BTL_MIASMA_PHASE_TABLE* table) {
    const BTL_MIASMA_PHASE_TABLE* previous = btl_services_miasma_detail::g_miasmaTable;
    btl_services_miasma_detail::g_miasmaTable = table;
    return previous;
}

const BTL_MIASMA_PHASE_TABLE* GetBtlMiasmaPhaseTable() {
    return btl_services_miasma_detail::g_miasmaTable;
}

bool BindCharaBattleRecord(CBattleManager& manager, uint32_t handle) {
    BtlCharaWork* chara = manager.GetChara(handle);
    const BTL_MIASMA_PHASE_TABLE* table = btl_services_miasma_detail::g_miasmaTable;
    if (chara == nullptr || table == nullptr) return false;
    for (uint32_t i = 0; i < table->infoCount; ++i) {
        const BTL_MIASMA_PHASE_INFO& info = table->infos[i];
        if (info.paramId != chara->charaId) continue;
        chara->miasmaRecord = &info;
        chara->miasmaPhase = static_cast<int16_t>(info.firstPhase);
        chara->miasmaActiveTimer = 0.0f;
        chara->miasmaCycleTimer = 0.0f;
        chara->miasmaEntered = 1;
        chara->miasma = 1;
        return true;
    }
    return false;
}

bool CBattleManager::SetMiasma(uint32_t handle, const varo::ParamValue* args, uint32_t count) {
    BtlCharaWork* chara = GetChara(handle);
    if (chara == nullptr) return false;
    if (args != nullptr && count >= 1 && args[0].GetInt(0) == 0) {
        chara->miasma = 0;
        chara->miasmaPhase = -1;
        chara->miasmaEntered = 0;
        return true;
    }
    return BindCharaBattleRecord(*this, handle);
}

void ActivateCharaPartGroup(CBattleManager& manager, BtlCharaWork& chara, uint8_t group, uint32_t count) {
    CBattleCharaPartData* ordinary[CBtlCharaPartList::kCapacity];
    CBattleCharaPartData* reserve[CBtlCharaPartList::kCapacity];
    uint32_t ordinaryCount = 0;
    uint32_t reserveCount = 0;
    for (CBattleCharaPartData* part = manager.m_partDataList.First(chara.inUse); part != nullptr;
         part = manager.m_partDataList.Next(part)) {
        part->stickyMeshOn = 0;
        if (part->phaseGroup != group || !CheckCharaPartConditions(chara, *part, kBtlPartMeshConditions)) continue;
        if (part->phaseReserve != 0) {
            reserve[reserveCount++] = part;
        } else {
            ordinary[ordinaryCount++] = part;
        }
    }
    for (uint32_t pick = 0; pick < count; ++pick) {
        CBattleCharaPartData** pool = ordinaryCount > 0 ? ordinary : reserve;
        uint32_t& left = ordinaryCount > 0 ? ordinaryCount : reserveCount;
        if (left == 0) break;
        const uint32_t i = btl_services_miasma_detail::MiasmaRand(left);
        pool[i]->stickyMeshOn = 1;
        pool[i] = pool[--left];
    }
}

void UpdateMiasmaPhase(CBattleManager& manager, BtlCharaWork& chara, float dt) {
    using namespace btl_services_miasma_detail;
    const BTL_MIASMA_PHASE_TABLE* table = g_miasmaTable;
    if (chara.miasmaRecord == nullptr || chara.miasma == 0 || table == nullptr) return;
    if (chara.miasmaPhase < 0 || static_cast<uint32_t>(chara.miasmaPhase) >= table->phaseCount) {
        chara.miasmaPhase = -1;
        return;
    }
    bool entered = chara.miasmaEntered != 0;
    chara.miasmaEntered = 0;
    const BTL_MIASMA_PHASE_DATA& current = table->phases[chara.miasmaPhase];
    for (uint32_t i = 0; i < current.nextCount; ++i) {
        if (current.firstNext < 0) break;
        const uint32_t index = static_cast<uint32_t>(current.firstNext) + i;
        if (index >= table->nextCount) break;
        const BTL_MIASMA_PHASE_NEXT& next = table->nexts[index];
        if (!MiasmaTransitionPasses(*table, next, chara)) continue;
        const int32_t target = FindMiasmaPhaseOfRecord(*table, *chara.miasmaRecord, next.targetId);
        if (target >= 0) chara.miasmaPhase = static_cast<int16_t>(target);
        entered = true;
        break;
    }
    const BTL_MIASMA_PHASE_DATA& phase = table->phases[chara.miasmaPhase];
    bool selectNow = false;
    if (entered) {
        chara.miasmaCycleTimer = phase.startDelay;
        selectNow = !(phase.startDelay > 0.0f);
    }
    const bool activeOut = CountDownMiasmaTimer(chara.miasmaActiveTimer, dt);
    const bool cycleOut = CountDownMiasmaTimer(chara.miasmaCycleTimer, dt);
    if (cycleOut || selectNow) {
        ActivateCharaPartGroup(manager, chara, phase.group, phase.count);
        chara.miasmaActiveTimer = phase.activeTime;
        chara.miasmaCycleTimer = phase.activeTime + phase.pauseTime;
    } else if (activeOut) {
        for (CBattleCharaPartData* part = manager.m_partDataList.First(chara.inUse); part != nullptr;
             part = manager.m_partDataList.Next(part)) {
            part->stickyMeshOn = 0;
        }
    }
}

void UpdateMiasmaPhases(CBattleManager& manager, float dt) {
    for (BtlCharaWork& chara : manager.m_charas) {
        if (chara.inUse != 0 && chara.active != 0) UpdateMiasmaPhase(manager, chara, dt);
    }
}

}  // namespace vesk
