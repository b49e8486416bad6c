// The cloth runtime's start and end (see apex_manager.h).
#include "engine/physics/apex_manager.h"

#include <cstring>

#include "engine/physics/cloth_render_resources.h"
#include "engine/physics/physics_step.h"
#include "engine/physics/physx_manager.h"
#include "engine/physics/res_apex.h"

namespace varo {
namespace apex_manager_detail {
// Builds the cloth runtime on top of the physics record and takes it down again. Init works from
// the SDK to the scene and then the two modules, keeping the results in file-wide globals that the
// getters hand out. Term releases them with the modules first and the SDK last, because the SDK is
// what releases the others. Init fills the record without publishing it, while Term withdraws it
// if it is the published one. DeserializeParameterized needs the SDK that a successful Init leaves
// behind.
ApexManager g_record;
plat::physics::Module* g_legacyModule = nullptr;
plat::physics::Module* g_clothingModule = nullptr;
CPhysXInterface g_interface;
}  // namespace apex_manager_detail

ApexManager& GetApexManagerRecord() {
    return apex_manager_detail::g_record;
}

plat::physics::Module* GetLegacyModule() {
    return apex_manager_detail::g_legacyModule;
}

plat::physics::Module* GetClothingModule() {
    return apex_manager_detail::g_clothingModule;
}

CPhysXInterface& GetPhysXInterface() {
    return apex_manager_detail::g_interface;
}

bool ApexManager::Init() {
    using namespace apex_manager_detail;
    using namespace plat::physics;
    // Starting from an empty record lets Init run again without leaking the previous SDK, scene
    // and modules.
    Term();
    const PhysXManager& physx = GetPhysXManagerRecord();
    // 1. The SDK.
    ApexSdkDesc desc;
    desc.physics = physx.physics;
    desc.cooking = physx.cooking;
    desc.renderResourceManager = &GetPhysicsRenderResourceManager();
    uint32_t error = 0;
    g_record.sdk = ApexSdk::Create(desc, &error, 1);
    if (g_record.sdk == nullptr) return false;
    // 2. The scene over the physics scene.
    ClothingSceneDesc sceneDesc;
    sceneDesc.scene = physx.scene;
    sceneDesc.contactInterface = &g_interface;
    g_record.scene = g_record.sdk->CreateScene(sceneDesc);
    // A missing scene does not fail Init, so code using the record must check the scene as well as
    // the SDK.
    if (g_record.scene != nullptr) g_record.scene->SetLodBudget(1.0f);
    // 3. The modules.
    g_legacyModule = g_record.sdk->CreateModule("Legacy");
    g_clothingModule = g_record.sdk->CreateModule("Clothing");
    if (g_clothingModule == nullptr) return true;
    // 4. The clothing module's settings.
    g_clothingModule->Init(g_clothingModule->GetDefaultModuleDesc());
    g_clothingModule->SetCompartmentsEnabled(false);
    g_clothingModule->SetMaxProxyLifetime(15.0f);
    // Scales the cost the module itself reports: a reported 1.0 becomes 0.02.
    g_clothingModule->SetLodUnitCost(0.02f * g_clothingModule->GetLodUnitCost());
    return true;
}

void ApexManager::Term() {
    using namespace apex_manager_detail;
    // Withdraws the published pointer before the objects behind it go away; a different published
    // record is left alone.
    if (GetApexManager() == &g_record) SetApexManager(nullptr);
    if (g_record.sdk != nullptr) {
        g_record.sdk->ReleaseModule(g_clothingModule);
        g_record.sdk->ReleaseModule(g_legacyModule);
    }
    g_clothingModule = nullptr;
    g_legacyModule = nullptr;
    if (g_record.scene != nullptr) {
        // The physics scene is borrowed from the physics record, so the clothing scene lets go of
        // it before it is released.
        g_record.scene->SetPhysicsScene(nullptr);
        if (g_record.sdk != nullptr) g_record.sdk->ReleaseScene(g_record.scene);
        g_record.scene = nullptr;
    }
    if (g_record.sdk != nullptr) g_record.sdk->Release();
    g_record.sdk = nullptr;
}

bool ApexManager::DeserializeParameterized(std::vector<plat::physics::ParameterObject*>* out, const void* block,
                                           uint32_t size) {
    ApexManager& record = GetApexManagerRecord();
    if (record.sdk == nullptr || out == nullptr) return false;
    CApexFileBufferRead stream(block, size);
    uint8_t header[32] = {};
    if (size >= 32) stream.Peek(header, 32);
    const uint32_t type = record.sdk->GetSerializeType(header, 32);
    plat::physics::Serializer* serializer = record.sdk->CreateSerializer(type);
    if (serializer == nullptr) return false;
    const uint32_t error = serializer->Deserialize(stream, *out);
    // Released before the error is looked at, so a failed read does not keep the serializer.
    serializer->Release();
    return error == 0;
}

}  // namespace varo
