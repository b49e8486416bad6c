// The arranged-map harnesses' map controller part, map model and walk.
#include "fuzz/support/arranged_map.h"

#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/model/model_object.h"
#include "engine/model/res_skeleton.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "fuzz/support/fuzz_env.h"
#include "game/map/arrangement/map_arrangement.h"
#include "game/world/map/map_entry_table.h"
#include "game/world/map/map_events.h"

namespace varo::fuzz {

namespace {

using vesk::CMapArrangementParam;
namespace map_event = vesk::map_event;

// The skeleton copy, the model object and its arrangement are all made in this area, and a refused
// copy is freed to it too.
constexpr uint8_t kArea = 7;
// Caps the remembered block maps, and so the objects built for one input; requests past it still
// get a slot number.
constexpr uint32_t kMaxBlockMaps = 64;

// False for a null object as well as for a refused event, so a stepping loop built on it ends in
// either case.
bool Send(CObject* object, uint32_t hash, void** args, int32_t count) {
    return object != nullptr && object->SendEvent(hash, args, count);
}

// A block map as the controller's creation steps make it: its root object built by the
// arrangement, created, stepped until ready, its validity checked.
void MakeBlockMap(CMapArrangementParam& arrangement, SlotMaps::Block& block) {
    // The handler returns the new object through the first argument, which is the address of this
    // pointer. A true result with the pointer still null counts as failure.
    CObject* created = nullptr;
    uint32_t index = block.slot;
    uint32_t dataId = block.dataId;
    uint8_t release = 0;
    void* other[5] = {&created, &index, const_cast<char*>(block.name), &dataId, &release};
    if (!arrangement.OnMessage(map_event::kCtrlOnCreateOther, other, 5, nullptr) || created == nullptr) return;
    // Stored before the create and step events, so that GetMapObject already finds this block by
    // its slot while they run.
    block.object = created;
    vesk::MDL_HANDLE model{dataId, -1};
    const char* noPath = "";
    void* create[5] = {&model, &dataId, const_cast<char*>(block.name), const_cast<char*>(noPath), &index};
    Send(created, map_event::kCtrlOnCreate, create, 5);
    void* step[1] = {&model};
    // Stepping stops at the first false answer; the bound of 8 ends it for a map that keeps asking
    // for more.
    for (int i = 0; i < 8 && Send(created, map_event::kCtrlOnStepToCreate, step, 1); ++i) {
    }
    Send(created, map_event::kOnCheckValidCondition, nullptr, 0);
}

// The arguments are passed as addresses of locals and parameters, so they are valid only during
// the call.
void MoveRange(CMapArrangementParam& arrangement, float x, float y, float z, float radius, float height) {
    TVector3 point(x, y, z);
    uint8_t create = 1;
    void* args[4] = {&point, &radius, &height, &create};
    arrangement.OnMessage(map_event::kOnUpdateActiveRange, args, 4, nullptr);
}

// Volatile, so the compiler has to keep the store and the lookups whose results feed it.
volatile uint32_t g_sink = 0;

}  // namespace

// Every request succeeds and uses up a number: the first gets 200, the next 201, whether or not
// the map is remembered.
bool SlotMaps::CreateMap(uint8_t, uint32_t* out, const MapCreateInfo& info) {
    *out = next++;
    if (collecting && info.kind == vesk::kMapKindBlock && blocks.size() < kMaxBlockMaps)
        blocks.push_back({*out, info.dataId, info.name});
    return true;
}

// Null both for a slot that was not remembered and for a block whose object has not been made.
CObject* SlotMaps::GetMapObject(uint32_t index) {
    for (const Block& b : blocks)
        if (b.slot == index) return b.object;
    return nullptr;
}

void SetUpArrangedMaps() {
    static const bool done = [] {
        // Comes first because it installs the allocator table that the later steps allocate from.
        SetUpEnvironment();
        if (RunStartupRegistration().status != StartupStatus::kOk) __builtin_trap();
        if (!InitObjectSystem(256, 64, 64)) __builtin_trap();
        return true;
    }();
    (void)done;
}

void RunArrangedMap(const uint8_t* data, size_t size, SlotMaps& maps,
                    void (*explore)(CMapArrangementParam& arrangement, SlotMaps& maps)) {
    IMapController* previous = SetMapController(&maps);
    // Empty input still gets a one-byte block, so the set-up sees a real pointer together with
    // size 0.
    void* bytes = AllocateFromAllocator(size != 0 ? size : 1, kArea, {16, 0});
    if (bytes == nullptr) __builtin_trap();
    if (size != 0) std::memcpy(bytes, data, size);
    CResSkeleton skeleton;
    // Refused bytes stay the caller's, unless the set-up gave them back (a later version).
    bool givenBack = false;
    // A refusal does not end the run: the model and its arrangement are still created, over a
    // skeleton that took no file.
    if (!skeleton.Setup(kArea, bytes, static_cast<uint32_t>(size), &givenBack) && !givenBack)
        FreeToAllocator(bytes, kArea);
    auto* object = CreateObjectInArea<CModelObject>(kArea, "field_map", nullptr, 0);
    if (object == nullptr) __builtin_trap();
    // The model is handed the address of a local, so the object has to be gone before the skeleton
    // is released below.
    object->GetModel().SetSkeleton(&skeleton);
    auto* arrangement = static_cast<CMapArrangementParam*>(
        CreateRegisteredObject(object, kArea, CalcNameHash("CMapArrangementParam")));
    if (arrangement == nullptr) __builtin_trap();
    vesk::MDL_HANDLE model{1, 0};
    // The map's own slot lies below 200, where SlotMaps starts counting, so it cannot match a
    // block map's slot.
    uint32_t own = 5;
    void* args[5] = {&model, nullptr, const_cast<char*>("field_map"), const_cast<char*>("map/"), &own};
    if (arrangement->OnMessage(map_event::kCtrlOnCreate, args, 5, nullptr)) {
        for (int i = 0; i < 10 && arrangement->OnMessage(map_event::kCtrlOnStepToCreate, nullptr, 0, nullptr); ++i) {
        }
        // Readiness is asked separately, since the loop ends alike on a finished arrangement, a
        // failed step or the tenth step.
        if (arrangement->IsReady()) explore(*arrangement, maps);
    }
    CObject::Delete(object);
    // Carries out deletions still queued while the skeleton and this map controller are in place;
    // only then are both taken away.
    FlushPendingDeletes();
    skeleton.Release();
    SetMapController(previous);
}

void ExploreArrangement(CMapArrangementParam& arrangement, SlotMaps& maps) {
    // Only requests made during the next message are remembered; other calls to CreateMap just
    // hand out a number.
    maps.collecting = true;
    arrangement.OnMessage(map_event::kOnCreateBlockInfo, nullptr, 0, nullptr);
    maps.collecting = false;
    // Runs with collecting off: a map requested while a block is built cannot grow the vector and
    // invalidate the reference held here.
    for (SlotMaps::Block& block : maps.blocks) MakeBlockMap(arrangement, block);
    uint32_t seen = 0;
    // The range over every block's first shapes, then far away; points in blocks and floors.
    for (uint32_t b = 0; b < arrangement.GetBlockCount() && b < 16; ++b) {
        const vesk::ArrangementBlock& block = *arrangement.GetBlock(b);
        if (arrangement.GetBlockParam(block) != nullptr) ++seen;
        for (uint32_t s = 0; s < 4; ++s) {
            const vesk::BlockRangeShape* shape = arrangement.GetRangeShape(block, s);
            if (shape == nullptr) break;
            const vesk::RangeShapeBox box = arrangement.GetShapeBox(block, *shape);
            // The shape's index varies the calls: shapes 0 and 2 pass height -1 and a false flag
            // to the point lookups, shapes 1 and 3 pass height 2 and true.
            MoveRange(arrangement, box.centre[0], box.centre[1], box.centre[2], 5.0f, s % 2 == 0 ? -1.0f : 2.0f);
            const float p[3] = {box.centre[0], box.centre[1], box.centre[2]};
            bool inReady = false;
            if (arrangement.FindBlockOfPoint(p, s % 2 != 0, &inReady) != nullptr) ++seen;
            seen += static_cast<uint32_t>(arrangement.FindFloorOfPoint(p, s % 2 != 0));
            seen += arrangement.ClassifyPoint(p, block, *shape);
        }
    }
    MoveRange(arrangement, 1.0e6f, 0.0f, -1.0e6f, 1.0f, -1.0f);
    arrangement.OnMessage(map_event::kOnCheckValidCondition, nullptr, 0, nullptr);
    uint8_t apply = 1;
    void* light[1] = {&apply};
    arrangement.OnMessage(map_event::kOnApplyLight, light, 1, nullptr);
    arrangement.OnMessage(map_event::kOnPrepareDraw, nullptr, 0, nullptr);
    if (const vesk::MapArrangeData* data = arrangement.GetArrangeData()) {
        for (uint32_t i = 0; i < data->count && i < 64; ++i) {
            // Each name is hashed and looked up again; a negative result is a miss and is just not
            // counted.
            if (data->FindNode(CalcNameHash(data->nodes[i].name)) >= 0) ++seen;
        }
    }
    g_sink = g_sink + seen;
}

}  // namespace varo::fuzz
