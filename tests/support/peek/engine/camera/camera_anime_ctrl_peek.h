// Readers of what engine/camera/camera_anime_ctrl.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/camera/camera_anime_ctrl.h"

namespace varo {

struct CameraAnimeCtrlPeek {
    static uint16_t GetAnimeIndex(const CCameraAnimeCtrl& o) { return o.m_animeIndex; }
    static uint8_t GetAttr(const CCameraAnimeCtrl& o) { return o.m_attr; }
};

}  // namespace varo
