// CSceneMain: the first scene of the run, at the bottom of the scene stack until shutdown. Its
// start builds the game's managers and requests the start-up data; it reports itself ready only
// once everything the game needs before the title has loaded, and then creates "SceneTitle" with
// its own parameters (boot mode -1 or 0), or queues its own removal (any other boot mode, or no
// title could be made). While it exists its phase steps run the fades, screen effects, the
// models' callbacks, the notices, achievements and music every other scene relies on. Main
// thread only.
#pragma once

#include <cstdint>

#include "game/scene/scene.h"

namespace vesk {

class CSceneMain final : public CGameScene {
public:
    void OnStart() override;
    void OnEnd() override;
    bool IsReady() override;
    void UpdatePhase2(float dt) override;
    void UpdatePhase4(float dt) override;
    void UpdatePhase8(float dt) override;
    void UpdatePhase80(float dt) override;

    uint8_t m_fixDataRequested = 0;
    uint8_t m_fixDataSetUp = 0;
    uint8_t m_firstCheckDone = 0;
};

// The boot mode: the main scene's parameter entry 0 as an integer (type 1, or a type-3 float
// truncated; 0 otherwise). Only -1 and 0 lead to the title.
int32_t GetBootMode();
void SetBootMode(int32_t mode);

// The sound banks the main scene loads at its start, in order.
inline constexpr const char* kBootSoundBanks[7] = {"#/sound/bgm",    "#/sound/sr",           "#/sound/common",
                                                   "#/sound/ch",     "#/sound/effect",       "#/sound/event_stream",
                                                   "#/sound/event_stream2"};

}  // namespace vesk
