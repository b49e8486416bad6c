#include "game/army/army_camera.h"

#include <algorithm>

#include "engine/app/time_scale_fade.h"
#include "engine/camera/camera.h"
#include "engine/foundation/hash.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/sound/sound_manager.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_global_param.h"
#include "game/army/army_player_cmd.h"
#include "game/camera/camera_ctrl_chase.h"
#include "game/camera/field_cameras.h"
#include "game/sound/game_sound_manager.h"

namespace vesk {

using varo::operator""_h;

namespace army_camera_detail {

constexpr float kArmyDegToRad = 0.017453292f;

void SetArmyMusicVolume(float volume, float fade) {
    CGameSoundManager* manager = GetGameSoundManager();
    if (manager == nullptr) return;
    varo::CSoundManager& sounds = varo::GetSoundManager();
    for (const uint32_t handle : {manager->GetBgmHandle(), manager->GetAmbientHandle()}) {
        if (handle != 0 && sounds.IsPlaying(handle)) sounds.SetVolume(handle, volume, fade);
    }
}

}  // namespace army_camera_detail

using namespace army_camera_detail;

void SetSkillTimeMusic(CArmyBattleData& data, bool on) {
    const CArmyBattleGlobalParam& tuning = GetArmyBattleGlobalParam();
    if (on) {
        if (data.m_skillMusicLowered != 0) return;
        data.m_skillMusicLowered = 1;
        const float level = static_cast<float>(std::min(GetBgmVolumeLevel(), 10u)) * 0.1f;
        SetArmyMusicVolume(level * tuning.skillTimeBgmVolume, tuning.skillTimeBgmVolumeFadeTime);
        return;
    }
    if (data.m_skillMusicLowered == 0) return;
    data.m_skillMusicLowered = 0;
    SetArmyMusicVolume(1.0f, tuning.skillTimeBgmVolumeFadeTime);
}

void SetChaseFreeRotation(bool on) {
    if (CCameraCtrlChase* chase = FindChaseCamera()) chase->SetChaseFlag(CCameraCtrlChase::kFlagNoFreeRotation, !on);
}

void SetArmySkillTime(CArmyBattleData& data, bool on) {
    ArmyPlayerControl& control = data.player;
    if ((control.skillTimeOn != 0) == on) return;
    control.skillTimeOn = on ? 1 : 0;
    const CArmyBattleGlobalParam& tuning = GetArmyBattleGlobalParam();
    if (tuning.skillTimeScaleType != 0) {
        varo::SetTimeScaleFade(on ? tuning.skillTimeScale : 1.0f,
                               on ? tuning.skillTimeScaleFadeOut : tuning.skillTimeScaleFadeIn, 0.0f);
    }
    SetSkillTimeMusic(data, on);
    SetChaseFreeRotation(!on);
}

void UpdateArmyCamera(CArmyBattleData& data, float) {
    CCameraCtrlChase* chase = FindChaseCamera();
    varo::CCamera* camera = chase != nullptr ? chase->GetCamera() : nullptr;
    if (camera == nullptr) return;
    const float c = std::clamp(varo::GetTimeScale(), 0.0f, 1.0f);
    if (GetArmyBattleManager().IsArmyMission9600()) return;  // the giant battle's boss camera
    const uint32_t state = data.currentState;
    if (state == kArmyStateEvent || state == kArmyStateEndEvent || state == kArmyStateEnd) return;
    const float fov = GetArmyBattleGlobalParam().normalSkillFovy * kArmyDegToRad * (1.0f - c) + data.m_chaseFov * c;
    chase->SetFovOverride(fov);
    camera->SetFov(fov);
}

void UpdateSkillDepthOfField(CArmyBattleData& data) {
    if (data.player.m_skillMode == kArmySkillModeOff) return;
    const CArmyBattleGlobalParam& t = GetArmyBattleGlobalParam();
    float v[6] = {t.dofGaussParamX, t.dofGaussParamY, t.dofFocusNearZ, t.dofFocusFarZ, t.dofFocusIn, t.dofFocusOut};
    if (GetArmyBattleManager().IsArmyMission9600()) {
        if (data.m_bossCamActive != 0) {
            const float meteor[6] = {t.bossMeteorDofGaussParamX, t.bossMeteorDofGaussParamY, t.bossMeteorDofFocusNearZ,
                                     t.bossMeteorDofFocusFarZ,   t.bossMeteorDofFocusIn,     t.bossMeteorDofFocusOut};
            std::copy(meteor, meteor + 6, v);
        } else {
            const float boss[6] = {t.bossDofGaussParamX, t.bossDofGaussParamY, t.bossDofFocusNearZ,
                                   t.bossDofFocusFarZ,   t.bossDofFocusIn,     t.bossDofFocusOut};
            std::copy(boss, boss + 6, v);
        }
    }
    varo::CRenderPipeline& pipeline = varo::GetRenderPipeline();
    pipeline.UpsertEffectSource(varo::EFFECT_SOURCE::Float2("dofGaussParam"_h, v[0], v[1]));
    pipeline.UpsertEffectSource(varo::EFFECT_SOURCE::Float1("dofFocusNearZ"_h, v[2]));
    pipeline.UpsertEffectSource(varo::EFFECT_SOURCE::Float1("dofFocusFarZ"_h, v[3]));
    pipeline.UpsertEffectSource(varo::EFFECT_SOURCE::Float1("dofFocusIn"_h, v[4]));
    pipeline.UpsertEffectSource(varo::EFFECT_SOURCE::Float1("dofFocusOut"_h, v[5]));
}

void ReleaseArmyCamera(CArmyBattleData& data) {
    SetArmySkillTime(data, false);
    CCameraCtrlChase* chase = FindChaseCamera();
    if (chase == nullptr || !chase->HasFovOverride()) return;
    chase->ClearFovOverride();
    if (varo::CCamera* camera = chase->GetCamera()) camera->SetFov(data.m_chaseFov);
}

}  // namespace vesk
