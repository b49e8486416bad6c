// Arranged maps over the node tree of their map model: the input is a skeleton file (either byte
// order) whose optional node-name block names the nodes. The skeleton resource takes it as a
// loaded file; the map model's arrangement property is created over it and stepped until ready
// (node table, block infos, range shapes, lights, blocks and their id index), its block maps are
// made as the map controller makes them (each block's root object built by the arrangement and
// created over the same node table: children, boards, lights), the active range is moved over
// the blocks' shapes, points are placed in blocks and floors, validity is checked again, and the
// map is deleted. Nothing may stay allocated.
#include <cstring>
#include <vector>

#include "engine/foundation/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/model/model_object.h"
#include "engine/model/res_skeleton.h"
#include "engine/object/class_registry.h"
#include "engine/object/map_controller.h"
#include "engine/object/object.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_env.h"
#include "game/map/map_arrangement.h"
#include "game/map/map_entry_table.h"
#include "game/map/map_events.h"

namespace {

using namespace vesk;
using varo::kInvalidMapIndex;

constexpr uint8_t kArea = 7;
constexpr uint32_t kMaxBlockMaps = 64;

// The map controller's part: slots handed out in order; block maps the arrangement asks for are
// remembered, so the harness can build them as the controller's creation steps do.
class SlotMaps final : public varo::IMapController {
public:
    void Term() override {}
    bool CreateMap(uint8_t, uint32_t* out, const varo::MapCreateInfo& info) override {
        *out = next++;
        if (collecting && info.kind == kMapKindBlock && blocks.size() < kMaxBlockMaps)
            blocks.push_back({*out, info.dataId, info.name});
        return true;
    }
    bool CreateMapKept(uint8_t area, uint32_t* out, const varo::MapCreateInfo& info) override {
        return CreateMap(area, out, info);
    }
    bool IsKindLoading(uint8_t) override { return false; }
    bool IsMapLoading(uint32_t) override { return false; }
    bool IsAnyMapLoading() override { return false; }
    bool Update() override { return true; }
    bool ReleaseMap(uint32_t) override { return true; }
    bool ReleaseAllMaps() override { return true; }
    bool CollectReleasedMaps() override { return true; }
    varo::CObject* GetMapObject(uint32_t index) override {
        for (const Block& b : blocks)
            if (b.slot == index) return b.object;
        return nullptr;
    }
    uint32_t FindMapByName(const uint32_t*) override { return kInvalidMapIndex; }
    uint8_t SendEventToCurrentMap(const uint32_t*, void**, uint32_t, uint8_t) override { return 0; }
    uint8_t SendMapMessage(uint32_t, varo::MapMessageBatch*, uint8_t) override { return 0; }
    uint8_t SendMapEvent(uint32_t, const uint32_t*, void**, uint32_t, uint8_t) override { return 0; }
    uint32_t GetCurrentMap() override { return kInvalidMapIndex; }
    void SetCurrentMap(uint32_t) override {}
    uint32_t GetInvalidMapIndex() override { return kInvalidMapIndex; }

    struct Block {
        uint32_t slot;
        uint32_t dataId;
        const char* name;  // the arrangement's block entry keeps it
        varo::CObject* object = nullptr;
    };
    uint32_t next = 200;
    bool collecting = false;  // while the arrangement makes its block maps
    std::vector<Block> blocks;
};

void SetUpOnce() {
    static const bool done = [] {
        varo::fuzz::SetUpEnvironment();
        if (varo::RunStartupRegistration().status != varo::StartupStatus::kOk) __builtin_trap();
        if (!varo::InitObjectSystem(256, 64, 64)) __builtin_trap();
        return true;
    }();
    (void)done;
    varo::fuzz::SetUpEnvironment(64u << 20);
}

bool Send(varo::CObject* object, uint32_t hash, void** args, int32_t count) {
    return object != nullptr && object->SendEvent(hash, args, count);
}

// A block map as the controller's creation steps make it: its root object built by the
// arrangement, created, stepped until ready, then its children's maps made.
void MakeBlockMap(CMapArrangementParam& arrangement, SlotMaps::Block& block) {
    varo::CObject* created = nullptr;
    uint32_t index = block.slot;
    uint32_t dataId = block.dataId;
    uint8_t release = 0;
    void* other[5] = {&created, &index, const_cast<char*>(block.name), &dataId, &release};
    if (!arrangement.OnMessage(map_event::kCtrlOnCreateOther, other, 5, nullptr) || created == nullptr) return;
    block.object = created;
    MDL_HANDLE model{dataId, -1};
    const char* noPath = "";
    void* create[5] = {&model, &dataId, const_cast<char*>(block.name), const_cast<char*>(noPath), &index};
    Send(created, map_event::kCtrlOnCreate, create, 5);
    void* step[1] = {&model};
    for (int i = 0; i < 8 && Send(created, map_event::kCtrlOnStepToCreate, step, 1); ++i) {
    }
    Send(created, map_event::kOnCheckValidCondition, nullptr, 0);
}

void MoveRange(CMapArrangementParam& arrangement, float x, float y, float z, float radius, float height) {
    varo::TVector3 point(x, y, z);
    uint8_t create = 1;
    void* args[4] = {&point, &radius, &height, &create};
    arrangement.OnMessage(map_event::kOnUpdateActiveRange, args, 4, nullptr);
}

volatile uint32_t g_sink = 0;

void Explore(CMapArrangementParam& arrangement, SlotMaps& maps) {
    maps.collecting = true;
    arrangement.OnMessage(map_event::kOnCreateBlockInfo, nullptr, 0, nullptr);
    maps.collecting = false;
    for (SlotMaps::Block& block : maps.blocks) MakeBlockMap(arrangement, block);
    uint32_t seen = 0;
    // The range over every block's first shapes, then far away; points in blocks and floors.
    for (uint32_t b = 0; b < arrangement.GetBlockCount() && b < 16; ++b) {
        const ArrangementBlock& block = *arrangement.GetBlock(b);
        if (arrangement.GetBlockParam(block) != nullptr) ++seen;
        for (uint32_t s = 0; s < 4; ++s) {
            const BlockRangeShape* shape = arrangement.GetRangeShape(block, s);
            if (shape == nullptr) break;
            const RangeShapeBox box = arrangement.GetShapeBox(block, *shape);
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
    if (const MapArrangeData* data = arrangement.GetArrangeData()) {
        for (uint32_t i = 0; i < data->count && i < 64; ++i) {
            if (data->FindNode(varo::CalcNameHash(data->nodes[i].name)) >= 0) ++seen;
        }
    }
    g_sink = g_sink + seen;
}

}  // namespace

VARO_FUZZ_TARGET(map_arrangement) {
    SetUpOnce();
    if (size == 0) return 0;
    const uint64_t before = varo::fuzz::LiveBlocks();
    SlotMaps maps;
    varo::IMapController* previous = varo::SetMapController(&maps);
    {
        void* bytes = varo::AllocateFromAllocator(size, kArea, {16, 0});
        if (bytes == nullptr) __builtin_trap();
        std::memcpy(bytes, data, size);
        varo::CResSkeleton skeleton;
        if (!skeleton.Setup(kArea, bytes, static_cast<uint32_t>(size))) varo::FreeToAllocator(bytes, kArea);
        auto* object = varo::CreateObjectInArea<varo::CModelObject>(kArea, "field_map", nullptr, 0);
        if (object == nullptr) __builtin_trap();
        object->GetModel().SetSkeleton(&skeleton);
        auto* arrangement = static_cast<CMapArrangementParam*>(
            varo::CreateRegisteredObject(object, kArea, varo::CalcNameHash("CMapArrangementParam")));
        if (arrangement == nullptr) __builtin_trap();
        MDL_HANDLE model{1, 0};
        uint32_t own = 5;
        void* args[5] = {&model, nullptr, const_cast<char*>("field_map"), const_cast<char*>("map/"), &own};
        if (arrangement->OnMessage(map_event::kCtrlOnCreate, args, 5, nullptr)) {
            for (int i = 0; i < 10 && arrangement->OnMessage(map_event::kCtrlOnStepToCreate, nullptr, 0, nullptr); ++i) {
            }
            if (arrangement->IsReady()) Explore(*arrangement, maps);
        }
        varo::CObject::Delete(object);
        varo::FlushPendingDeletes();
        skeleton.Release();
    }
    varo::SetMapController(previous);
    varo::fuzz::ExpectLiveBlocks(before, "arranged map");
    return 0;
}
