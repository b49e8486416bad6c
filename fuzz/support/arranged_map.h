// What the arranged-map harnesses share: the map controller's part (slots handed out in order,
// the block maps the arrangement asks for remembered), a map model over a skeleton image with
// its arrangement property created and stepped as the map controller's creation steps do, and
// the walk over a ready arrangement (block maps built, range moved over the shapes, points
// placed in blocks and floors, validity, lights and the draw preparation).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/object/map_controller.h"

namespace varo {
class CObject;
}
namespace vesk {
class CMapArrangementParam;
}

namespace varo::fuzz {

class SlotMaps final : public IMapController {
public:
    struct Block {
        uint32_t slot;
        uint32_t dataId;
        const char* name;  // the arrangement's block entry keeps it
        CObject* object = nullptr;
    };

    void Term() override {}
    bool CreateMap(uint8_t area, uint32_t* out, const MapCreateInfo& info) override;
    bool CreateMapKept(uint8_t area, uint32_t* out, const MapCreateInfo& info) override {
        return CreateMap(area, out, info);
    }
    bool IsKindLoading(uint8_t) override { return false; }
    bool IsMapLoading(uint32_t) override { return false; }
    bool IsAnyMapLoading() override { return false; }
    bool Update() override { return true; }
    bool ReleaseMap(uint32_t) override { return true; }
    bool ReleaseAllMaps() override { return true; }
    bool CollectReleasedMaps() override { return true; }
    CObject* GetMapObject(uint32_t index) override;
    uint32_t FindMapByName(const uint32_t*) override { return kInvalidMapIndex; }
    uint8_t SendEventToCurrentMap(const uint32_t*, void**, uint32_t, uint8_t) override { return 0; }
    uint8_t SendMapMessage(uint32_t, MapMessageBatch*, uint8_t) override { return 0; }
    uint8_t SendMapEvent(uint32_t, const uint32_t*, void**, uint32_t, uint8_t) override { return 0; }
    uint32_t GetCurrentMap() override { return kInvalidMapIndex; }
    void SetCurrentMap(uint32_t) override {}
    uint32_t GetInvalidMapIndex() override { return kInvalidMapIndex; }

    uint32_t next = 200;
    bool collecting = false;  // while the arrangement makes its block maps
    std::vector<Block> blocks;
};

// Once per process: the start-up registration and the object system.
void SetUpArrangedMaps();

// The map "field_map" (base path "map/") over the skeleton image: the skeleton resource takes a
// copy of the bytes, the map model's arrangement is created and stepped until ready, `explore`
// runs on a ready one, and everything is deleted again. The map controller is `maps` meanwhile.
void RunArrangedMap(const uint8_t* skeleton, size_t size, SlotMaps& maps,
                    void (*explore)(vesk::CMapArrangementParam& arrangement, SlotMaps& maps));

// The walk over a ready arrangement.
void ExploreArrangement(vesk::CMapArrangementParam& arrangement, SlotMaps& maps);

}  // namespace varo::fuzz
