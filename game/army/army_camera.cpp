/*
 * Fits the chase camera, the music and the shadow projection to the army battle, and gives the
 * field's values back afterwards. SetArmySkillTime fades the time scale, and UpdateArmyCamera
 * reads that scale each frame to blend the field of view, so the two meet only through the
 * engine's clock. In the giant battle UpdateArmyBossCamera takes over: it finds the giant, moves
 * the attack blend, then writes projection, lighting and camera. What it replaces is stored once
 * in CArmyBattleData under flags such as m_bossCamRecalced and m_bossProjSaved, which
 * EndArmyBossCamera reads to restore and then clears. ReleaseArmyCamera undoes everything at
 * tear-down.
 */
#include "game/army/army_camera.h"

#include <algorithm>
#include <cmath>

#include "engine/app/time_scale_fade.h"
#include "engine/camera/camera.h"
#include "engine/foundation/hash.h"
#include "engine/light/light_instances.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/sound/sound_manager.h"
#include "game/army/army_battle_manager.h"
#include "game/army/units/army_charas.h"
#include "game/army/commands/army_cmds.h"
#include "game/army/army_global_param.h"
#include "game/army/army_groups.h"
#include "game/army/commands/army_player_cmd.h"
#include "game/army/units/army_units.h"
#include "game/camera/camera_ctrl_chase.h"
#include "game/camera/field_cameras.h"
#include "game/map/lights/light_anime_list.h"
#include "game/model/model_controller.h"
#include "game/sound/game_sound_manager.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk {

using varo::operator""_h;

namespace army_camera_detail {

constexpr float kArmyDegToRad = 0.017453292f;

// Sets music and ambient sound together over the same fade. A handle of 0 or a sound that has
// stopped is passed over, so one of them may be missing without affecting the other.
void SetArmyMusicVolume(float volume, float fade) {
    CGameSoundManager* manager = GetGameSoundManager();
    if (manager == nullptr) return;
    varo::CSoundManager& sounds = varo::GetSoundManager();
    for (const uint32_t handle : {manager->GetBgmHandle(), manager->GetAmbientHandle()}) {
        if (handle != 0 && sounds.IsPlaying(handle)) sounds.SetVolume(handle, volume, fade);
    }
}

// The giant: the first group of side bit 0x08 whose first unit and its leader soldier stand.
struct ArmyGiant {
    // Both point into the battle data's own tables, so they are looked up again each frame and not
    // kept. They are either both set or both null.
    const ARMY_BTL_GROUP* group = nullptr;
    const ARMY_BTL_SOLDIER* leader = nullptr;
};
ArmyGiant FindArmyGiant(CArmyBattleData& data) {
    for (uint32_t slot = 0; slot < data.groupHighWater && slot < kArmyGroupSlots; ++slot) {
        const ARMY_BTL_GROUP& group = data.groups[slot];
        // A handle of 0 marks an empty slot. A side-bit group whose first unit or leader no longer
        // resolves does not end the search; a later group can still be the giant.
        if (group.handle == 0 || (group.side & 0x08u) == 0) continue;
        const ARMY_BTL_UNIT* unit = GetArmyUnit(data, group.members[0]);
        const ARMY_BTL_SOLDIER* leader = unit != nullptr ? GetArmySoldier(data, unit->soldiers[0]) : nullptr;
        if (leader != nullptr) return ArmyGiant{&group, leader};
    }
    return ArmyGiant{};
}

// The giant winds up or runs its diffuse beam or its dark-ball radiation.
bool IsArmyGiantAttacking(CArmyBattleData& data, const ARMY_BTL_SOLDIER& leader) {
    static constexpr uint32_t kCmds[2] = {"cmd_cb00000_diffuse_beam"_h, "cmd_cb00000_dark_ball_radiation"_h};
    static constexpr uint32_t kActions[4] = {"拡散ビーム予備動作"_h, "拡散ビーム"_h, "闇玉全放射予備動作"_h,
                                             "闇玉全放射"_h};
    // The low 16 bits of the handle choose the pool slot, and the whole handle is then compared.
    // Without that comparison a slot since reused by another command could pass for the leader's.
    if (leader.runningCmd != 0) {
        const ARMY_BTL_CMD& cmd = data.cmdPool.cmds[(leader.runningCmd & 0xFFFFu) % kArmyCmdSlots];
        if (cmd.handle == leader.runningCmd && (cmd.cmdId == kCmds[0] || cmd.cmdId == kCmds[1])) return true;
    }
    // The second way to tell: the leader's figure may be playing one of the attack's actions even
    // when the command test above did not match.
    for (const uint32_t action : kActions) {
        if (IsArmyCharaActionCurrent(data, leader.chara, action)) return true;
    }
    return false;
}

// BossCamValues fills this by position, so the order of members here and of values in both its
// lists must stay the same. Angles are still in degrees and playerPer is a percentage;
// UpdateArmyBossCamera converts them.
struct ArmyBossCamValues {
    float length, refOffset[3], localOffset[3], fov, rotX[2], rotY[2], playerPer, targetY, targetOffsetZ,
        skillFov;
};
ArmyBossCamValues BossCamValues(const CArmyBattleGlobalParam& t, bool meteor) {
    if (meteor) {
        return {
            t.bossMeteorCamLength,
            {t.bossMeteorCamRefOffsetX, t.bossMeteorCamRefOffsetY, t.bossMeteorCamRefOffsetZ},
            {t.bossMeteorCamLocalPosOffsetX, t.bossMeteorCamLocalPosOffsetY, t.bossMeteorCamLocalPosOffsetZ},
            t.bossMeteorCamFov,
            {t.bossMeteorCamMinRotX, t.bossMeteorCamMaxRotX},
            {t.bossMeteorCamMinRotY, t.bossMeteorCamMaxRotY},
            t.bossMeteorCamRefPlayerPosPer,
            t.bossMeteorCamRefTargetY,
            t.bossMeteorCamRefTargetOffsetZ,
            t.bossMeteorSkillFovy};
    }
    return {t.bossCamLength,
            {t.bossCamRefOffsetX, t.bossCamRefOffsetY, t.bossCamRefOffsetZ},
            {t.bossCamLocalPosOffsetX, t.bossCamLocalPosOffsetY, t.bossCamLocalPosOffsetZ},
            t.bossCamFov,
            {t.bossCamMinRotX, t.bossCamMaxRotX},
            {t.bossCamMinRotY, t.bossCamMaxRotY},
            t.bossCamRefPlayerPosPer,
            t.bossCamRefTargetY,
            t.bossCamRefTargetOffsetZ,
            t.bossSkillFovy};
}

// The frame's shadow projection values (what the main stage fits the shadows of the scene, the
// giant and the party leader with), in the order of m_bossProj.
constexpr uint32_t kArmyShadowProjNames[7] = {"z_near"_h,     "z_far"_h,     "cam_ref_zf"_h, "min_height"_h,
                                              "max_height"_h, "light_pos"_h, "ref_scale"_h};

// The boss camera's projection values go to the light the frame's shadows are fitted with; the
// light's own are kept the first time so that the camera's end gives them back.
void ApplyArmyBossProjection(CArmyBattleData& data) {
    varo::CLightData* light = varo::GetRenderPipeline().m_lightData;
    if (light == nullptr) return;
    // Read only before the first write. On later frames the light already holds the boss values,
    // and reading it again would lose the field's.
    if (data.m_bossProjSaved == 0) {
        for (uint32_t i = 0; i < 7; ++i)
            data.m_fieldProj[i] = varo::ReadLightFloat(light, kArmyShadowProjNames[i], 0.0f);
        data.m_bossProjSaved = 1;
    }
    for (uint32_t i = 0; i < 7; ++i) varo::WriteLightValue(light, kArmyShadowProjNames[i], &data.m_bossProj[i], 4);
}

// Only the shadow projection is blended between the boss and great-attack sets; the camera values
// switch whole with m_bossCamActive. m_bossCamRecalced stays 0 through the first complete pass, so
// it marks both the saving of the field's camera near the middle and the single recalculation at
// the end.
void UpdateArmyBossCamera(CArmyBattleData& data, CCameraCtrlChase& chase, varo::CCamera& camera, float c,
                          float dt) {
    // Each early return leaves the blend, the flags and the camera as the last full frame set
    // them; putting them back is left to EndArmyBossCamera.
    const int32_t state = data.currentState;
    if (state == kArmyStateEndEvent || state == kArmyStateEnd || data.m_skillCamBlock != 0 ||
        data.groups[0].handle == 0)
        return;
    const uint32_t playerHandle = GetArmyPlayerChara(data);
    CMapObjectManager* objects = playerHandle != 0 ? GetMapObjectManager() : nullptr;
    MapObject* player = objects != nullptr ? objects->FindMapObjectByHandle(playerHandle) : nullptr;
    if (player == nullptr) return;
    const CArmyBattleGlobalParam& t = GetArmyBattleGlobalParam();
    const ArmyGiant giant = FindArmyGiant(data);
    const bool attacking = giant.leader != nullptr && IsArmyGiantAttacking(data, *giant.leader);
    // Null when the battle does not own the map light. The flag and the blend below still move
    // then; only the light animation is left out.
    LightAnimeList* lights = data.lightOwned != 0 ? GetLightAnimeList() : nullptr;
    if (attacking) {
        // m_bossCamActive still holds last frame's answer here, so "start" plays only on the
        // change from 0 to 1. It has to be tested before the next line sets it; "end" below works
        // the same way.
        if (data.m_bossCamActive == 0 && lights != nullptr) lights->Play(data.lightAnimId, "start"_h);
        data.m_bossCamActive = 1;
        data.m_bossCamBlend += dt;
    } else {
        if (data.m_bossCamActive != 0 && lights != nullptr) lights->Play(data.lightAnimId, "end"_h);
        data.m_bossCamActive = 0;
        data.m_bossCamBlend -= dt;
    }
    // A change time tuned to 0 or below (or not a number) switches at once.
    const float change = t.meteor_proj_change_time > 0.0f ? t.meteor_proj_change_time : 0.0f;
    // m_bossCamBlend counts time, not a fraction. The upper limit keeps a long attack from storing
    // up time that would delay the way back, and an attack that ends early turns round from where
    // the blend stands. The change time is made non-negative first because std::clamp needs its
    // low bound not above its high one.
    data.m_bossCamBlend = std::clamp(data.m_bossCamBlend, 0.0f, change);
    // With a change time of 2 and 1.5 gathered, k is 0.75; a projection value going from 10 to 30
    // is then 25.
    const float k = change > 0.0f ? data.m_bossCamBlend / change : (data.m_bossCamActive != 0 ? 1.0f : 0.0f);
    // Both lists follow the order of kArmyShadowProjNames, since the index alone ties a value to
    // its name when it is written to the light.
    const float from[7] = {t.proj_boss_cam_zn, t.proj_boss_cam_zf,  t.proj_boss_cam_ref_zf, t.proj_boss_y_min,
                           t.proj_boss_y_max,  t.proj_boss_lgt_pos, t.proj_boss_res_scl};
    const float to[7] = {t.meteor_proj_boss_cam_zn, t.meteor_proj_boss_cam_zf, t.meteor_proj_boss_cam_ref_zf,
                         t.meteor_proj_boss_y_min,  t.meteor_proj_boss_y_max,  t.meteor_proj_boss_lgt_pos,
                         t.meteor_proj_boss_res_scl};
    for (uint32_t i = 0; i < 7; ++i) data.m_bossProj[i] = from[i] + (to[i] - from[i]) * k;
    ApplyArmyBossProjection(data);
    // The party leader is lit by the battle's light set, not by the map place it stands in.
    varo::CObject* leaderModel = player->HasModel() ? GetModelObject(player->model) : nullptr;
    // The light set is applied every frame, but the follow flag is taken away only once that has
    // succeeded. The handle is kept only if the flag was set, so a leader that was not following
    // the map's light is not made to follow it at the end.
    if (data.lightOwned != 0 && data.lightAnime != nullptr && leaderModel != nullptr &&
        ApplyCharaLightSet(*leaderModel, *data.lightAnime)) {
        if (data.m_leaderLightHeld == 0 && (player->lightFlags & kMapObjectLightFollow) != 0) {
            player->lightFlags = static_cast<uint8_t>(player->lightFlags & ~kMapObjectLightFollow);
            data.m_leaderLightHeld = player->handle;
        }
    }

    // The saving must come before ResetChaseCamera, which overwrites the offsets and the length.
    // The field of view is not among these values; ReleaseArmyCamera puts it back from m_chaseFov.
    if (data.m_bossCamRecalced == 0) {
        // What the battle replaces on the field's camera, so that its end can give it back.
        data.m_chaseSaved.posOffset = chase.GetLocalPosOffset();
        data.m_chaseSaved.refOffset = chase.GetCameraRefOffset();
        data.m_chaseSaved.length = chase.GetCamLength();
        data.m_chaseSaved.rotBase = chase.GetRotBaseX();
        data.m_chaseSaved.rotMin = chase.GetRotMinX();
        data.m_chaseSaved.rotMax = chase.GetRotMaxX();
        data.m_chaseSaved.yawMin = chase.GetYawLimit(0);
        data.m_chaseSaved.yawMax = chase.GetYawLimit(1);
        ResetChaseCamera();
    }
    const ArmyBossCamValues v = BossCamValues(t, data.m_bossCamActive != 0);
    // The base pitch is passed back as it is; only the limits around it are replaced, turned from
    // degrees into radians.
    chase.ApplyMapCameraParams(varo::TVector3(v.localOffset[0], v.localOffset[1], v.localOffset[2]),
                               varo::TVector3(v.refOffset[0], v.refOffset[1], v.refOffset[2]), v.length,
                               chase.GetRotBaseX(), v.rotX[0] * kArmyDegToRad, v.rotX[1] * kArmyDegToRad);
    chase.SetYawLimits(v.rotY[0] * kArmyDegToRad, v.rotY[1] * kArmyDegToRad);
    const float fov = ((1.0f - c) * v.fov + c * v.skillFov) * kArmyDegToRad;
    chase.SetFovOverride(fov);
    camera.SetFov(fov);
    // The reference leans toward a point part of the way from the giant to the player, raised,
    // and moved on along that line.
    if (giant.group != nullptr) {
        // With the giant at (0, 0, 0), the player at (30, 0, 40) and playerPer 50, the point
        // starts at (15, targetY, 20). The height comes from the giant alone, so the player's own
        // height does not move it.
        const varo::TVector3 from3 = giant.group->position;
        const varo::TVector3 at = player->position;
        const float per = v.playerPer * 0.01f;
        varo::TVector3 target(from3.x + (at.x - from3.x) * per, from3.y + v.targetY,
                              from3.z + (at.z - from3.z) * per);
        const float dx = at.x - from3.x, dz = at.z - from3.z;
        const float d = std::sqrt(dx * dx + dz * dz);
        // Giant and player on the same spot give no direction, and dividing by d would fail, so
        // the offset is left out. In the example above d is 50 and the direction (0.6, 0.8); an
        // offset of 10 moves the point to (21, targetY, 28), toward the player.
        if (d > 0.0f) {
            target.x += dx / d * v.targetOffsetZ;
            target.z += dz / d * v.targetOffsetZ;
        }
        chase.SetBattleRefTarget(target);
    } else {
        // Without a standing giant the last target must not stay behind on the chase camera.
        chase.ClearBattleRefTarget();
    }
    // Sent once, after all values of the first frame are in place. Setting the flag earlier would
    // skip this.
    if (data.m_bossCamRecalced == 0) {
        camera.SendRecalcCamera(true, false);
        data.m_bossCamRecalced = 1;
    }
}

}  // namespace army_camera_detail

using namespace army_camera_detail;

void SetSkillTimeMusic(CArmyBattleData& data, bool on) {
    const CArmyBattleGlobalParam& tuning = GetArmyBattleGlobalParam();
    if (on) {
        if (data.m_skillMusicLowered != 0) return;
        data.m_skillMusicLowered = 1;
        // Levels above 10 count as 10. Level 8 with a skill-time volume of 0.5 gives 0.8 * 0.5 =
        // 0.4.
        const float level = static_cast<float>(std::min(GetBgmVolumeLevel(), 10u)) * 0.1f;
        SetArmyMusicVolume(level * tuning.skillTimeBgmVolume, tuning.skillTimeBgmVolumeFadeTime);
        return;
    }
    if (data.m_skillMusicLowered == 0) return;
    data.m_skillMusicLowered = 0;
    SetArmyMusicVolume(1.0f, tuning.skillTimeBgmVolumeFadeTime);
}

// The chase flag has the opposite sense, it forbids the rotation, hence the negation.
void SetChaseFreeRotation(bool on) {
    if (CCameraCtrlChase* chase = FindChaseCamera()) chase->SetChaseFlag(CCameraCtrlChase::kFlagNoFreeRotation, !on);
}

void SetArmySkillTime(CArmyBattleData& data, bool on) {
    ArmyPlayerControl& control = data.player;
    // Acts on a change only, so a repeated call does not restart the fades. The field of view is
    // not touched here; it follows the time scale in UpdateArmyCamera.
    if ((control.skillTimeOn != 0) == on) return;
    control.skillTimeOn = on ? 1 : 0;
    const CArmyBattleGlobalParam& tuning = GetArmyBattleGlobalParam();
    // Type 0 leaves the game's speed alone, while the music and the rotation still switch.
    if (tuning.skillTimeScaleType != 0) {
        varo::SetTimeScaleFade(on ? tuning.skillTimeScale : 1.0f,
                               on ? tuning.skillTimeScaleFadeOut : tuning.skillTimeScaleFadeIn, 0.0f);
    }
    SetSkillTimeMusic(data, on);
    SetChaseFreeRotation(!on);
}

void ResetChaseCamera() {
    CCameraCtrlChase* chase = FindChaseCamera();
    if (chase == nullptr) return;
    // The pitch base and limits are handed back unchanged, and the yaw limits are not touched.
    chase->ApplyMapCameraParams(varo::TVector3(), varo::TVector3(0.0f, 3.0f, 0.0f), 13.0f,
                                chase->GetRotBaseX(), chase->GetRotMinX(), chase->GetRotMaxX());
    chase->SetFovOverride(1.0471976f);
    if (varo::CCamera* camera = chase->GetCamera()) camera->SetFov(1.0471976f);
}

void UpdateArmyCamera(CArmyBattleData& data, float dt) {
    CCameraCtrlChase* chase = FindChaseCamera();
    varo::CCamera* camera = chase != nullptr ? chase->GetCamera() : nullptr;
    if (camera == nullptr) return;
    const float c = std::clamp(varo::GetTimeScale(), 0.0f, 1.0f);
    // The giant battle branches off before the state test below and makes its own, which lets
    // kArmyStateEvent through.
    if (GetArmyBattleManager().IsArmyMission9600()) {
        UpdateArmyBossCamera(data, *chase, *camera, c, dt);
        return;
    }
    const uint32_t state = data.currentState;
    if (state == kArmyStateEvent || state == kArmyStateEndEvent || state == kArmyStateEnd) return;
    // The tuned angle is in degrees and m_chaseFov already in radians, so only the first term is
    // converted. With 40 degrees tuned, a field value of 60 and a time scale of 0.25, the result
    // is 30 + 15 = 45 degrees.
    const float fov = GetArmyBattleGlobalParam().normalSkillFovy * kArmyDegToRad * (1.0f - c) + data.m_chaseFov * c;
    chase->SetFovOverride(fov);
    camera->SetFov(fov);
}

void UpdateSkillDepthOfField(CArmyBattleData& data) {
    if (data.player.m_skillMode == kArmySkillModeOff) return;
    const CArmyBattleGlobalParam& t = GetArmyBattleGlobalParam();
    // The three sets share this order, because the writes at the end go by index. A set replaces
    // another whole; nothing is blended.
    float v[6] = {t.dofGaussParamX, t.dofGaussParamY, t.dofFocusNearZ, t.dofFocusFarZ, t.dofFocusIn, t.dofFocusOut};
    if (GetArmyBattleManager().IsArmyMission9600()) {
        // Set by UpdateArmyBossCamera, so the depth of field changes with the camera values.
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

// Each part is guarded by its own flag, so a second call, or one in a battle without the giant,
// restores nothing. The field of view override and m_bossCamBlend are left as they are;
// ReleaseArmyCamera deals with both.
void EndArmyBossCamera(CArmyBattleData& data) {
    CCameraCtrlChase* chase = FindChaseCamera();
    if (chase != nullptr && data.m_bossCamRecalced != 0) {
        // The boss camera's values go, the field's own come back.
        const auto& saved = data.m_chaseSaved;
        chase->ApplyMapCameraParams(saved.posOffset, saved.refOffset, saved.length, saved.rotBase,
                                    saved.rotMin, saved.rotMax);
        chase->SetYawLimits(saved.yawMin, saved.yawMax);
        chase->ClearBattleRefTarget();
    }
    data.m_bossCamRecalced = 0;
    data.m_bossCamActive = 0;
    // The field's shadow projection comes back with its camera.
    varo::CLightData* light = varo::GetRenderPipeline().m_lightData;
    if (data.m_bossProjSaved != 0 && light != nullptr) {
        for (uint32_t i = 0; i < 7; ++i) varo::WriteLightValue(light, kArmyShadowProjNames[i], &data.m_fieldProj[i], 4);
    }
    // Cleared even when there was no light to write to, so the next boss frame reads the light's
    // values anew.
    data.m_bossProjSaved = 0;
    // The leader follows the map's light again, landing on it at once.
    if (data.m_leaderLightHeld != 0) {
        CMapObjectManager* objects = GetMapObjectManager();
        // Looked up by handle because the figure may have gone since; then there is nothing to
        // give back and only the handle is cleared.
        if (MapObject* leader = objects != nullptr ? objects->FindMapObjectByHandle(data.m_leaderLightHeld) : nullptr)
            leader->lightFlags = static_cast<uint8_t>(leader->lightFlags | kMapObjectLightFollow | kMapObjectLightSnap);
        data.m_leaderLightHeld = 0;
    }
}

void ReleaseArmyCamera(CArmyBattleData& data) {
    SetArmySkillTime(data, false);
    EndArmyBossCamera(data);
    data.m_bossCamBlend = 0.0f;
    CCameraCtrlChase* chase = FindChaseCamera();
    // Without an override the field of view is not held, and the camera keeps the one it has.
    if (chase == nullptr || !chase->HasFovOverride()) return;
    chase->ClearFovOverride();
    if (varo::CCamera* camera = chase->GetCamera()) camera->SetFov(data.m_chaseFov);
}

}  // namespace vesk
