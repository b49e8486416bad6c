// ApexManager: the process-wide cloth runtime objects over the physics record: the SDK (whose
// render-resource manager is the global CPhysicsRenderResourceManager), one clothing scene laid
// over the physics scene (the scene the frame's stepper advances), and the modules "Legacy" and
// "Clothing". Init fills the record; the start-up publishes it (SetApexManager) after Init
// succeeded. Term releases whatever exists, safe without an Init and twice. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/physics/clothing.h"

namespace varo {

struct ApexManager {
    plat::physics::ApexSdk* sdk = nullptr;
    plat::physics::ClothingScene* scene = nullptr;

    // False when the SDK cannot be made (no physics record). Without a clothing module Init
    // still succeeds.
    static bool Init();
    static void Term();
    // Reads the parameter objects of a file held in memory (a block shorter than 32 bytes is
    // offered with a zero-filled head); false when no serializer knows it or reading fails (the
    // objects read so far stay in `out` for the caller to free).
    static bool DeserializeParameterized(std::vector<plat::physics::ParameterObject*>* out, const void* block,
                                         uint32_t size);
};

// The record Init fills (published or not), and the modules it made.
ApexManager& GetApexManagerRecord();
plat::physics::Module* GetLegacyModule();
plat::physics::Module* GetClothingModule();

// The clothing scene's view of contact reports: every shape asks for touch found, persisting
// and lost reports (0x414); setting them does nothing.
class CPhysXInterface final : public plat::physics::PhysXContactInterface {
public:
    void SetContactReportFlags(void*, uint32_t, void*, uint16_t) override {}
    uint32_t GetContactReportFlags(const void*) const override { return 0x414; }
};
CPhysXInterface& GetPhysXInterface();

}  // namespace varo
