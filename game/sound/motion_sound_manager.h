// vesk::CMostionSoundManager: owner of the motion-sound list, the sounds that animation play
// records started (one entry per record, keyed by the record's id). The start-up creates the list
// once with the animation play record count; the teardown empties and releases it. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/allocator.h"
#include "engine/foundation/list_data.h"

namespace vesk {

struct MOTION_SOUND_INFO {
    uint32_t playRecordId = 0;  // the animation play record that started the sound
    uint32_t soundHandle = 0;  // its play object handle (0: none)
    static constexpr auto kListKey = &MOTION_SOUND_INFO::playRecordId;
};

class CMostionSoundManager {
public:
    using MotionSoundList = varo::CListData<MOTION_SOUND_INFO, uint32_t, varo::CListDataMemory<1>,
                                            varo::CListDataDataIF<MOTION_SOUND_INFO, uint32_t>>;

    // Creates the keyed list in memory area `areaId`; false when it cannot, or when it exists.
    bool CreateList(uint32_t capacity, uint8_t areaId = varo::kAreaConstant);
    // Empties, then releases the list. Safe when it was never created, and twice.
    void ReleaseList();
    MotionSoundList& GetList() { return m_list; }

private:
    MotionSoundList m_list;
};

CMostionSoundManager& GetMotionSoundManager();

}  // namespace vesk
