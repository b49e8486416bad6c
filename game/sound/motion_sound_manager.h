// CMostionSoundManager: the sounds that characters' motions play at their frames. Its motion
// list exists before the main code, empty (capacity 0) until the sound code sizes it.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"
#include "engine/foundation/list_data_if.h"
#include "engine/foundation/list_memory.h"

namespace vesk {

struct MOTION_SOUND_INFO {
    uint32_t motionHash = 0;
    uint32_t cueHash = 0;
    static constexpr auto kListKey = &MOTION_SOUND_INFO::motionHash;
};

class CMostionSoundManager {
public:
    using MotionList = varo::CListData<MOTION_SOUND_INFO, uint32_t, varo::CListDataMemory<1>,
                                       varo::CListDataDataIF<MOTION_SOUND_INFO>>;
    MotionList& GetMotionList() { return m_motions; }

private:
    MotionList m_motions;
};

CMostionSoundManager& GetMotionSoundManager();

}  // namespace vesk
