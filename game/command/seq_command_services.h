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
};

// Installs the services and returns the previous ones.
SeqSceneServices SetSeqSceneServices(const SeqSceneServices& services);
const SeqSceneServices& GetSeqSceneServices();

}  // namespace vesk
