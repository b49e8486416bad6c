// The field characters' per-frame update over 512 built records (each model with the parameters
// and the fade handle a build gives it) against a plain loop that reads the same records and
// writes their models' transforms; the frame's allocations are counted (none are expected).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/object/object_inline.h"
#include "game/chara/look/chara_fade_component.h"
#include "game/chara/chara_param.h"
#include "game/chara/mapobject/map_object_build.h"
#include "game/chara/mapobject/map_object_update.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "game/model/model_controller.h"
#include "bench/support/heap_count.h"

namespace {


varo::bench::CountingAreaAllocator g_allocator;
constexpr uint32_t kRecords = 512;

// 512 built records of a world: each a model object of the world's model controller with its
// parameters and fade handle, shown, at its own place.
struct Field {
    std::unique_ptr<vesk::CScnGameWorld> world;
    vesk::CModelController* previousModels = nullptr;
    vesk::CScnGameWorld* previousWorld = nullptr;
    bool ok = false;

    // Builds in order of dependence: allocators, class registration, object system, world, then
    // the model controller. Any failure returns with `ok` still false, and the destructor copes
    // with a world that was never made.
    Field() {
        varo::IAllocator* entries[varo::kAreaCount] = {};
        for (varo::IAllocator*& e : entries) e = &g_allocator;
        varo::InstallAllocatorTable(entries);
        if (varo::RunStartupRegistration().status != varo::StartupStatus::kOk) return;
        if (!varo::InitObjectSystem(4096, 1024, 64)) return;
        // The pointer is not kept; teardown gets at the object tree through GetRootObject.
        varo::CreateObjectInArea<varo::CObject>(7, "bench_world", nullptr, 0);
        world = std::make_unique<vesk::CScnGameWorld>();
        previousWorld = vesk::SetScnGameWorld(world.get());
        vesk::CModelController& models = world->GetModelController();
        if (!models.Init(7, kRecords, kRecords)) return;
        // The former controller is remembered, as the former world is above, so that the
        // destructor can put both back.
        previousModels = vesk::SetModelController(&models);
        vesk::CMapObjectManager& objects = world->GetMapObjects();
        for (uint32_t i = 0; i < kRecords; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "bench_%03u", i);
            vesk::MAP_OBJECT_DESC desc;
            desc.name = name;
            // Creation gives a handle, which is resolved to the record itself so its fields can be
            // filled in directly.
            vesk::MapObject* object = objects.FindMapObjectByHandle(objects.CreateMapObject(desc));
            if (object == nullptr) return;
            vesk::MDL_CREATE_INFO info;
            info.name = name;
            info.path = "chr/figure.q7sk";
            info.loadKind = 1;
            info.memoryArea = vesk::kMapObjectModelArea;
            object->model = *models.AddModel(info);
            // Lays the records out on a grid 32 wide and 16 deep: i = 100 stands at x = 4, z = 3,
            // and the last, i = 511, at x = 31, z = 15.
            object->position = varo::TVector3(static_cast<float>(i % 32), 0.0f, static_cast<float>(i / 32));
            object->applyFlags = varo::kObjectEnabled | varo::kObjectEnable2 | varo::kObjectDisplay;
            // The ready state is written by hand instead of being reached through loading. The
            // plain loop below skips records in any other state.
            object->loadState = vesk::kMapObjectLoadReady;
        }
        // Runs once after all 512 models have been requested, and before the loop below, which
        // needs the model objects to exist.
        models.ProcessRequests();
        for (vesk::MapObject& object : objects.GetTables()->objects.records) {
            varo::CObject* model = vesk::GetModelObject(object.model);
            // A handle of 0 marks a slot with no object. This loop goes over the raw storage, so
            // it has to skip such slots itself.
            if (object.handle == 0 || model == nullptr) continue;
            vesk::AddCharaParam(model);
            vesk::FindOrAddCharaFadeComponent(model);
            // Comes after the parameters and the fade component have been added, so that both are
            // there to be found.
            vesk::FindMapObjectComponents(object);
            model->SetLocalPos(object.position);
        }
        ok = true;
    }
    ~Field() {
        // Records and models are released first, while the world that owns them is alive. The
        // global pointers are then restored before the world is destroyed, so they never point at
        // a dead one.
        if (world != nullptr) {
            world->GetMapObjects().Reset();
            world->GetModelController().Term();
        }
        vesk::SetModelController(previousModels);
        vesk::SetScnGameWorld(previousWorld);
        world.reset();
        // Deleting the root can leave deletions pending, so they are flushed before the object
        // system is shut down. The allocators are reset last, after everything that drew on them.
        if (varo::CObject* root = varo::GetRootObject()) varo::CObject::Delete(root);
        varo::FlushPendingDeletes();
        varo::TermObjectSystem();
        varo::ResetObjectRoots();
        varo::ResetAllAllocators();
    }
};

void BM_MapObjectUpdate512(benchmark::State& state) {
    Field field;
    if (!field.ok) {
        state.SkipWithError("no field");
        return;
    }
    vesk::MAP_OBJECT_FRAME frame;
    // A fixed step of 1/60 s and an identity camera matrix, so every iteration gets the same frame
    // input.
    frame.dt = 1.0f / 60.0f;
    frame.camera = varo::GetIdentityMatrix44();
    vesk::CMapObjectManager& objects = field.world->GetMapObjects();
    vesk::MapTables& maps = field.world->GetMapTables();
    vesk::UpdateFieldCharacters(objects, maps, frame);  // the first frame settles the flags
    // Read after the settling frame, so that whatever the setup and the first update allocate is
    // left out of the per-frame figure.
    const uint64_t before = varo::bench::g_areaAllocations.load();
    for (auto _ : state) {
        vesk::UpdateFieldCharacters(objects, maps, frame);
        // Makes the compiler treat memory as read here, so the writes of one frame cannot be
        // dropped or merged with the next.
        benchmark::ClobberMemory();
    }
    // The difference is averaged over the iterations: 0 means no frame allocated, and 1 would mean
    // one allocation per frame.
    state.counters["allocations_per_frame"] =
        static_cast<double>(varo::bench::g_areaAllocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MapObjectUpdate512);

// The floor: the same records read and their models' position and yaw written.
void BM_PlainRecordTransformLoop512(benchmark::State& state) {
    // Builds its own field with the same setup as the update benchmark, so both loops work on
    // equal records and the two times can be compared.
    Field field;
    if (!field.ok) {
        state.SkipWithError("no field");
        return;
    }
    vesk::MapObjectTables& tables = *field.world->GetMapObjects().GetTables();
    for (auto _ : state) {
        for (vesk::MapObject& object : tables.objects.records) {
            // Unused slots and records that are not ready are passed over before the model is
            // looked up; models that are gone or not enabled are passed over after it.
            if (object.handle == 0 || object.loadState != vesk::kMapObjectLoadReady) continue;
            varo::CObject* model = vesk::GetModelObject(object.model);
            if (model == nullptr || !model->HasFlag(varo::kObjectEnabled)) continue;
            model->SetLocalPos(object.position);
            // Only the yaw is taken from the record; pitch and roll are written as 0. The marker
            // in w goes with a vector of Euler angles, so these numbers are not a quaternion.
            model->SetLocalRot(varo::TVector4(0.0f, object.rotation.y, 0.0f, varo::CObject::kEulerMarker));
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainRecordTransformLoop512);

}  // namespace
