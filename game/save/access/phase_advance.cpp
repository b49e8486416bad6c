// The phase advance check over the phase table and the phase status.
#include "game/save/access/phase_advance.h"

#include "game/save/game_data_container.h"
#include "game/data/events/phase_config.h"

namespace vesk {

bool AdvancePendingPhase() {
    GameDataRoot* root = GetGameDataRoot();
    GameDataTableSet* container = GetGameDataContainer();
    const GDSPhaseConfig* phases = root != nullptr ? root->GetTable<GDSPhaseConfig>(GameDataSlot::PhaseConfig) : nullptr;
    if (container == nullptr || phases == nullptr || !phases->IsLoaded()) return false;
    CGDDPhaseStatus& status = container->phaseStatus;
    const uint32_t current = status.GetCurrentPhaseNumber();
    const PHASE_DATA* phase = phases->FindPhaseByNumber(current);
    // A phase without an advance condition is moved on by other means (events, scripts).
    if (phase == nullptr || phase->advanceCondition == nullptr || !EvaluateCondition(phase->advanceCondition))
        return false;
    const PHASE_DATA* next = phases->FindNextPhase(phase);
    const uint32_t number = next != nullptr ? uint32_t{next->major} * 10000u + next->minor
                                            : (uint32_t{phase->major} + 1u) * 10000u;
    status.SetNextPhaseNumber(number);
    return true;
}

}  // namespace vesk
