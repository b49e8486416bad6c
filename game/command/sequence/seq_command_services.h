// What the sequence commands ask of the scenes above them (leaving the field for the title). The
// scene module installs its answers once at start-up; without them the commands do nothing and
// still give their result. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

struct SeqSceneServices {
    // Ends the field and creates the title over the main scene.
    void (*returnToTitle)() = nullptr;
    // Files the map jump of a jump record of the installed field world (false: not filed).
    bool (*requestMapJumpById)(uint32_t jumpId) = nullptr;
    // Files an encounter battle's map jump for the enemy placement (battle map 0: the chosen one),
    // keeping the way back when `recordReturn` (the given place x, y, z, facing in radians with
    // `useGivenPlace`); false when the map-jump request is busy.
    bool (*requestEncounterBattle)(uint32_t placementId, uint32_t battleMapId, bool recordReturn, bool useGivenPlace,
                                   const float (&place)[4]) = nullptr;
};

// Installs the services and returns the previous ones.
SeqSceneServices SetSeqSceneServices(const SeqSceneServices& services);
const SeqSceneServices& GetSeqSceneServices();

}  // namespace vesk
