// A map controller for arranged-map tests: hands out map slots from 200 up and records the data
// ids it creates maps for and the slots it releases; it can be told to refuse every creation.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/object/map_controller.h"

namespace vesk::test {

class SlotMaps : public varo::IMapController {
public:
    void Term() override {}
    bool CreateMap(uint8_t, uint32_t* out, const varo::MapCreateInfo& info) override {
        if (refuse) {
            *out = varo::kInvalidMapIndex;
            return false;
        }
        made.push_back(info.dataId);
        *out = next++;
        return true;
    }
    bool CreateMapKept(uint8_t a, uint32_t* out, const varo::MapCreateInfo& info) override { return CreateMap(a, out, info); }
    bool IsKindLoading(uint8_t) override { return false; }
    bool IsMapLoading(uint32_t) override { return false; }
    bool IsAnyMapLoading() override { return false; }
    bool Update() override { return true; }
    bool ReleaseMap(uint32_t index) override {
        released.push_back(index);
        return true;
    }
    bool ReleaseAllMaps() override { return true; }
    bool CollectReleasedMaps() override { return true; }
    varo::CObject* GetMapObject(uint32_t) override { return nullptr; }
    uint32_t FindMapByName(const uint32_t*) override { return varo::kInvalidMapIndex; }
    uint8_t SendEventToCurrentMap(const uint32_t*, void**, uint32_t, uint8_t) override { return 0; }
    uint8_t SendMapMessage(uint32_t, varo::MapMessageBatch*, uint8_t) override { return 0; }
    uint8_t SendMapEvent(uint32_t, const uint32_t*, void**, uint32_t, uint8_t) override { return 0; }
    uint32_t GetCurrentMap() override { return varo::kInvalidMapIndex; }
    void SetCurrentMap(uint32_t) override {}
    uint32_t GetInvalidMapIndex() override { return varo::kInvalidMapIndex; }

    uint32_t next = 200;
    bool refuse = false;
    std::vector<uint32_t> made;
    std::vector<uint32_t> released;
};

}  // namespace vesk::test
