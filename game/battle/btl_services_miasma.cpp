// The miasma phase machine over the parts parameter table's phase records. A phase index always names an entry
// of the whole phase table; one outside it stops the machine (index -1) rather than being read.
#include "game/battle/btl_services_miasma.h"

#include "engine/object/property/param_value.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_chara_parts.h"
#include "game/data/chara/chara_parts_param.h"
#include "game/data/loaded_table.h"

namespace vesk {
namespace btl_services_miasma_detail {

// Borrowed pointer, null by default. While it is set, every lookup through GetBtlMiasmaPhaseTable
// answers from this table and the loaded game data is not consulted.
const BTL_MIASMA_PHASE_TABLE* g_miasmaTable = nullptr;

// True when every condition of the transition passes; a condition list outside the table counts
// as taken.
bool MiasmaTransitionPasses(const BTL_MIASMA_PHASE_TABLE& table, const MiasmaPhaseNext& next, BtlCharaWork& chara) {
    // The start index decides whether there is a list at all: with a firstFunc of -1 the
    // transition is unconditional, so it is taken on the first step that reaches it. A valid start
    // that then runs past the end of the table fails instead, because part of its conditions
    // cannot be checked.
    if (next.firstFunc < 0 || static_cast<uint32_t>(next.firstFunc) >= table.funcCount) return true;
    for (int32_t i = 0; i < next.funcCount; ++i) {
        const uint32_t index = static_cast<uint32_t>(next.firstFunc) + static_cast<uint32_t>(i);
        if (index >= table.funcCount) return false;
        const PartsCheckFunc& func = table.funcs[index];
        // A name the check vocabulary lacks never passes.
        if (func.check == nullptr || !func.check(&chara, &func, nullptr)) return false;
    }
    return true;
}

// The phase of the record with the id, or -1.
int32_t FindMiasmaPhaseOfRecord(const BTL_MIASMA_PHASE_TABLE& table, const MiasmaPhaseInfo& info, uint8_t id) {
    // Ids are only looked up within the record's own run, so two records may use the same id for
    // different phases. The answer is an index into the whole table, not an offset in the run:
    // with firstData 12 and the id on the third entry, it is 14.
    if (info.firstData < 0) return -1;
    for (int32_t i = 0; i < info.dataCount; ++i) {
        const uint32_t index = static_cast<uint32_t>(info.firstData) + static_cast<uint32_t>(i);
        if (index < table.phaseCount && table.phases[index].values[0] == id) return static_cast<int32_t>(index);
    }
    return -1;
}

// The result is used directly as an array index, so n must be the number of entries still open to
// the draw.
uint32_t MiasmaRand(uint32_t n) {
    varo::IRand* random = varo::GetRandomChannel(0);
    return random != nullptr && n > 0 ? random->Rand(n) : 0u;
}

// Counts down a positive timer; true when it ran out in this step.
bool CountDownMiasmaTimer(float& timer, float dt) {
    // A timer at or below 0 counts as stopped, which makes the true result a single event: 0.3
    // less a dt of 0.5 leaves -0.2 and answers true, and the next call answers false.
    if (!(timer > 0.0f)) return false;
    timer -= dt;
    return timer <= 0.0f;
}

}  // namespace btl_services_miasma_detail

// Only the pointer is stored, so the caller keeps the table alive while it is installed.
// Characters bound earlier still point at their record inside the table they were bound from, so
// that one has to outlive their binding too.
const BTL_MIASMA_PHASE_TABLE* SetBtlMiasmaPhaseTable(const BTL_MIASMA_PHASE_TABLE* table) {
    const BTL_MIASMA_PHASE_TABLE* previous = btl_services_miasma_detail::g_miasmaTable;
    btl_services_miasma_detail::g_miasmaTable = table;
    return previous;
}

// A list without data gets the count 0, whatever the list itself says, so the range checks of the
// readers also cover null pointers. The view copies no records and is valid only as long as the
// table's lists are.
BTL_MIASMA_PHASE_TABLE MiasmaPhaseTableOf(const GDSCharaPartsParam& table) {
    BTL_MIASMA_PHASE_TABLE view;
    view.phases = table.m_miasmaPhaseData.Data();
    view.phaseCount = view.phases != nullptr ? table.m_miasmaPhaseData.GetCount() : 0;
    view.nexts = table.m_miasmaPhaseNext.Data();
    view.nextCount = view.nexts != nullptr ? table.m_miasmaPhaseNext.GetCount() : 0;
    view.funcs = table.m_miasmaPhaseFuncs.Data();
    view.funcCount = view.funcs != nullptr ? table.m_miasmaPhaseFuncs.GetCount() : 0;
    view.infos = table.m_miasmaPhaseInfos.Data();
    view.infoCount = view.infos != nullptr ? table.m_miasmaPhaseInfos.GetCount() : 0;
    return view;
}

// The view is built again on each call rather than kept, so it follows whatever table is loaded at
// that moment. On false, `out` is left as it was.
bool GetBtlMiasmaPhaseTable(BTL_MIASMA_PHASE_TABLE& out) {
    if (const BTL_MIASMA_PHASE_TABLE* installed = btl_services_miasma_detail::g_miasmaTable) {
        out = *installed;
        return true;
    }
    const GDSCharaPartsParam* loaded = LoadedGameTable<GDSCharaPartsParam>(GameDataSlot::CharaPartsParam);
    if (loaded == nullptr) return false;
    out = MiasmaPhaseTableOf(*loaded);
    return true;
}

// The first info whose id equals the character's charaId wins. Binding again restarts the machine
// from the first phase, and a failed bind changes nothing on the character.
bool BindCharaBattleRecord(CBattleManager& manager, uint32_t handle) {
    BtlCharaWork* chara = manager.GetChara(handle);
    BTL_MIASMA_PHASE_TABLE table;
    if (chara == nullptr || !GetBtlMiasmaPhaseTable(table)) return false;
    for (uint32_t i = 0; i < table.infoCount; ++i) {
        const MiasmaPhaseInfo& info = table.infos[i];
        if (static_cast<uint32_t>(info.id) != chara->charaId) continue;
        chara->miasmaRecord = &info;
        chara->miasmaPhase = static_cast<int16_t>(info.firstData);
        chara->miasmaActiveTimer = 0.0f;
        chara->miasmaCycleTimer = 0.0f;
        // Both timers at 0 count as stopped, so this flag is what gets the first step to apply the
        // phase's start delay; without it no part would ever be selected until a transition
        // passed.
        chara->miasmaEntered = 1;
        chara->miasma = 1;
        return true;
    }
    return false;
}

// A first argument of 0 switches the machine off; any other value, or no arguments, binds the
// record afresh. Switching off keeps the record pointer, as the cleared miasma byte alone is
// enough to stop the update.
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

// Parts are found under the character's inUse word, which serves as the key of the part list.
void ActivateCharaPartGroup(CBattleManager& manager, BtlCharaWork& chara, uint8_t group, uint32_t count) {
    CBattleCharaPartData* ordinary[CBtlCharaPartList::kCapacity];
    CBattleCharaPartData* reserve[CBtlCharaPartList::kCapacity];
    uint32_t ordinaryCount = 0;
    uint32_t reserveCount = 0;
    for (CBattleCharaPartData* part = manager.m_partDataList.First(chara.inUse); part != nullptr;
         part = manager.m_partDataList.Next(part)) {
        // Cleared before the group test, so marks left by another phase's group go as well.
        part->stickyMeshOn = 0;
        if (part->phaseGroup != group || !CheckCharaPartConditions(chara, *part, kBtlPartMeshConditions)) continue;
        if (part->phaseReserve != 0) {
            reserve[reserveCount++] = part;
        } else {
            ordinary[ordinaryCount++] = part;
        }
    }
    // The pool is chosen anew for each pick, so reserve parts come up only once the ordinary ones
    // are used up. With 2 ordinary parts, 1 reserve part and a count of 4, both ordinary parts and
    // then the reserve part are marked, and the fourth pick ends the loop.
    for (uint32_t pick = 0; pick < count; ++pick) {
        CBattleCharaPartData** pool = ordinaryCount > 0 ? ordinary : reserve;
        uint32_t& left = ordinaryCount > 0 ? ordinaryCount : reserveCount;
        if (left == 0) break;
        const uint32_t i = btl_services_miasma_detail::MiasmaRand(left);
        pool[i]->stickyMeshOn = 1;
        // The last open entry fills the gap and the pool shrinks by one, so no part can be drawn
        // twice.
        pool[i] = pool[--left];
    }
}

// Order within a step: take at most one transition, load the delay of a newly entered phase, count
// both timers down, then select or clear parts. The active timer is not reset by a transition, so
// parts exposed by the old phase stay so until it runs out or the new phase selects.
void UpdateMiasmaPhase(CBattleManager& manager, BtlCharaWork& chara, float dt) {
    using namespace btl_services_miasma_detail;
    BTL_MIASMA_PHASE_TABLE view;
    if (chara.miasmaRecord == nullptr || chara.miasma == 0 || !GetBtlMiasmaPhaseTable(view)) return;
    const BTL_MIASMA_PHASE_TABLE* table = &view;
    // Once at -1 the machine stays stopped until the record is bound again.
    if (chara.miasmaPhase < 0 || static_cast<uint32_t>(chara.miasmaPhase) >= table->phaseCount) {
        chara.miasmaPhase = -1;
        return;
    }
    bool entered = chara.miasmaEntered != 0;
    chara.miasmaEntered = 0;
    const MiasmaPhaseData& current = table->phases[chara.miasmaPhase];
    // A negative run length in the data is an empty run, as the table's own readers take it.
    const uint32_t nextRun = current.nextCount > 0 ? static_cast<uint32_t>(current.nextCount) : 0u;
    // Transitions are tried in table order and the first that passes ends the search, so earlier
    // entries have priority.
    for (uint32_t i = 0; i < nextRun; ++i) {
        if (current.firstNext < 0) break;
        const uint32_t index = static_cast<uint32_t>(current.firstNext) + i;
        if (index >= table->nextCount) break;
        const MiasmaPhaseNext& next = table->nexts[index];
        if (!MiasmaTransitionPasses(*table, next, chara)) continue;
        const int32_t target = FindMiasmaPhaseOfRecord(*table, *chara.miasmaRecord, static_cast<uint8_t>(next.value1));
        if (target >= 0) chara.miasmaPhase = static_cast<int16_t>(target);
        // Set even when the target id is not in the record: the current phase then counts as
        // entered again and its start delay begins anew.
        entered = true;
        break;
    }
    // The phase's record: id, part group, part count; active time, pause time, start delay.
    const MiasmaPhaseData& phase = table->phases[chara.miasmaPhase];
    const uint8_t group = phase.values[1];
    const uint32_t partCount = phase.values[2];
    const float activeTime = phase.floats[0];
    const float pauseTime = phase.floats[1];
    const float startDelay = phase.floats[2];
    bool selectNow = false;
    if (entered) {
        chara.miasmaCycleTimer = startDelay;
        // A delay of 0 would never run out in the countdown below, so the selection is made in
        // this same step instead.
        selectNow = !(startDelay > 0.0f);
    }
    const bool activeOut = CountDownMiasmaTimer(chara.miasmaActiveTimer, dt);
    const bool cycleOut = CountDownMiasmaTimer(chara.miasmaCycleTimer, dt);
    // The cycle timer covers active and pause time together. With 5 active and 3 pause, the marks
    // are cleared after 5 and a new selection comes after 8. It is tested first because with no
    // pause both timers end in the same step, and the new selection already clears the old marks.
    // The timers are loaded after the countdown, so the new times lose nothing to this step.
    if (cycleOut || selectNow) {
        ActivateCharaPartGroup(manager, chara, group, partCount);
        chara.miasmaActiveTimer = activeTime;
        chara.miasmaCycleTimer = activeTime + pauseTime;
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
