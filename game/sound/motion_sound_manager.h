// vesk::CMostionSoundManager: owner of the shared motion list, the current motion of each layer
// of every model whose motion sound component records motions. One MOT_INFO entry per (model,
// layer), keyed by the model's handle so that a component finds its own entries together. The
// start-up creates the list once ("OBJ_PLAY_ANIME_INFO_NUM" entries, area 7); the teardown
// empties and releases it. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/list_data.h"

namespace vesk {

class CMostionSoundManager {
public:
    struct MOT_INFO {
        uint32_t modelHandle = 0;  // the owner model's handle (the key)
        int16_t layer = 0;
        uint32_t motionHash = 0;  // 0: the layer's motion ended
        static constexpr auto kListKey = &MOT_INFO::modelHandle;
    };
    using MotionList = varo::CListData<MOT_INFO, uint32_t, varo::CListDataMemory<1>,
                                       varo::CListDataDataIF<MOT_INFO, uint32_t>>;

    // Creates the keyed list in memory area `areaId`; false when it cannot, or when it exists.
    bool CreateList(uint32_t capacity, uint8_t areaId = varo::kAreaConstant);
    // Empties, then releases the list. Safe when it was never created, and twice.
    void ReleaseList();
    MotionList& GetList() { return m_list; }

private:
    MotionList m_list;
};

CMostionSoundManager& GetMotionSoundManager();

// The start-up's and teardown's entry points for the one shared list.
bool CreateMotionSoundList(uint32_t capacity);
void ReleaseMotionSoundList();

}  // namespace vesk
