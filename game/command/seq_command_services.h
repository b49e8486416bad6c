// What the sequence commands ask of the scenes above them (leaving the field for the title). The
// scene module installs its answers once at start-up; without them the commands do nothing and
// still give their result. Main thread only.
#pragma once

namespace vesk {

struct SeqSceneServices {
    // Ends the field and creates the title over the main scene.
    void (*returnToTitle)() = nullptr;
};

// Installs the services and returns the previous ones.
SeqSceneServices SetSeqSceneServices(const SeqSceneServices& services);
const SeqSceneServices& GetSeqSceneServices();

}  // namespace vesk
