// The army characters' easy-action block and its frame step (see army_charas.h).
#include "game/army/units/army_charas.h"

#include "engine/object/object_flags.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/camera/camera_list.h"
#include "engine/object/component.h"
#include "game/camera/camera_ctrl_menu.h"
#include "engine/foundation/hash.h"
#include "engine/model/anime/animation.h"
#include "game/army/army_actor_services.h"
#include "game/army/army_battle_manager.h"
#include "game/army/units/army_chara_events.h"
#include "game/army/army_global_param.h"
#include "game/army/army_groups.h"
#include "game/army/army_mission_groups.h"
#include "game/army/units/army_units.h"
#include "game/chara/action/easy_action_player.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/record_lookups.h"
#include "game/model/model_controller.h"
#include "game/world/game_world.h"
#include "game/world/trigger_scripts.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_model.h"

namespace vesk {

using varo::operator""_h;


namespace army_charas_detail {

// Both halves of the fallback: GetArmyCharaActionConfig returns this id and writes the path below
// whenever a figure has no file of its own, so the two must keep naming the same data.
constexpr uint32_t kArmyCommonActId = "armyCommonAct"_h;
constexpr const char* kArmyCommonActPath = "common/action/army/act_army.cfg.bin";
constexpr uint32_t kArmyPlayerCharaId = "cb00000"_h;
constexpr uint32_t kArmySummonFigureActId = "act_army_ce00320"_h;
constexpr uint32_t kArmySummonFigureLoop = "フニャフニャ1L"_h;
constexpr uint32_t kArmySummonFigureLoopFlags = 32;  // loops, restarted from its start
// Either of bits 0x10 and 0x80 marks a summoned figure. Both bits are also part of the own-action
// mask below, so whatever passes this test passes that one too.
constexpr uint32_t kArmySummonedFlags = 0x90;
constexpr uint32_t kArmySpecialSummonModel = "mdl_s30007030"_h;
constexpr uint32_t kArmyOwnActionFlags = 0x98;
// One of the two summoned bits. On a leave request it picks the summon-end exit before the wider
// own-action mask is tested.
constexpr uint32_t kArmySummonEndFlag = 0x80;
// One process-wide generation for the characters' handles: never 0, so no handle has a zero
// high half.
uint16_t g_armyCharaGeneration = 0;

// The object is looked up by handle at every use and no pointer is kept in the record. A null
// result is an ordinary case that callers have to handle.
MapObject* ArmyCharaObject(const ARMY_BTL_CHARA& chara) {
    CMapObjectManager* objects = chara.objHandle != 0 ? GetMapObjectManager() : nullptr;
    return objects != nullptr ? objects->FindMapObjectByHandle(chara.objHandle) : nullptr;
}

EA_ACT_PLAYER* ArmyCharaPlayer(CArmyBattleData& data, const ARMY_BTL_CHARA& chara) {
    return chara.actionPlayer != 0 ? data.charaActions.FindPlayer(chara.actionPlayer) : nullptr;
}

// The field object reports its model built: the character stops waiting for it and fades in when
// it was made to (army_chara_events.cpp).
void ArmyCharaModelBuilt(MapObject& object, varo::CObject* engineObject, void* user) {
    CArmyBattleData* data = GetArmyBattleManager().m_pData;
    // The callback's user pointer holds the character's handle, not an address. The slot may have
    // been released or reused by the time the model is built, so the handle is resolved again, and
    // the object must still be the one this character owns.
    const uint32_t handle = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(user));
    ARMY_BTL_CHARA* chara = data != nullptr ? FindArmyChara(*data, handle) : nullptr;
    if (chara == nullptr || chara->objHandle != object.handle) return;
    OnArmyCharaModelBuilt(object, engineObject, *chara);
}

// Queued actions count as busy as well as the one playing. Without the queue check, a leave motion
// could take the gap between two actions for the end of its animation.
bool IsArmyCharaIdle(const EA_ACT_PLAYER& player) {
    if (player.main.nameHash != 0) return false;
    for (const EA_ACT_PLAYER::QueueSlot& slot : player.queue) {
        if (slot.info.nameHash != 0) return false;
    }
    return true;
}

uint32_t PlayArmyCharaNamed(CArmyBattleData& data, const ARMY_BTL_CHARA& chara, uint32_t actionId) {
    return PlayArmyCharaAction(data, nullptr, chara.handle, ARMY_CHARA_ACTION{actionId, -1.0f, 0});
}

// The half second here is matched by the exit timer in StepArmyCharaDeath, which stands in for the
// fade when the character is the player.
void FadeArmyCharaOut(ARMY_BTL_CHARA& chara) {
    if (MapObject* object = ArmyCharaObject(chara)) FadeMapObject(*object, 0.0f, 0.5f);
}

// A missing object counts as faded. The leave motions wait on this, so a character whose object is
// gone still finishes leaving instead of waiting for an alpha that can no longer change.
bool IsArmyCharaFaded(const ARMY_BTL_CHARA& chara) {
    const MapObject* object = ArmyCharaObject(chara);
    return object == nullptr || object->fade.alpha <= 0.0f;
}

// The leave motions, one frame each; `motionKind` goes to 0 once the character has left.
//
// A blown figure flies off on the request's launch, which gravity spends; then it falls until its
// move meets the ground below it (the ray of the army's ground snap), where it lands: the contact
// that starts its death. An army figure's field object has no body of its own that would pull it
// down or report the ground, so the figure's own move does both.
void StepArmyCharaBlownAway(CArmyBattleData& data, ARMY_BTL_CHARA& chara, float dt) {
    ARMY_CHARA_MOTION_WORK& w = chara.work;
    EA_ACT_PLAYER* player = ArmyCharaPlayer(data, chara);
    // A character that was not built yet has no player. Ending the motion here lets
    // StepArmyCharaMotions finish the leave in this same frame.
    if (player == nullptr) {
        chara.motionKind = kArmyMotionNone;
        return;
    }
    // The launch has to be copied now, because UpdateArmyChara clears the request at the end of
    // the frame. The vertical part goes into its own speed, so direction keeps a zero height for
    // the slide after landing.
    if (w.firstFrame != 0) {
        w.direction[0] = chara.request.vector[0];
        w.direction[1] = 0.0f;
        w.direction[2] = chara.request.vector[2];
        w.verticalSpeed = chara.request.vector[1];
        w.fallSpeed = 0.0f;
        w.grounded = 0;
        PlayArmyCharaAction(data, nullptr, chara.handle,
                            ARMY_CHARA_ACTION{chara.request.flags[kArmyMotionFlagStrongBlow] != 0 ? "吹っ飛び強"_h
                                                                                                   : "吹っ飛び弱"_h,
                                              10.0f, 0});
        w.subState = 1;
        // Upper limit on the flight in seconds: a figure that finds no ground below it starts its
        // death when this runs out.
        chara.blowTimer = 10.0f;
    }
    chara.blowTimer = std::fmax(chara.blowTimer - dt, 0.0f);
    MapObject* object = ArmyCharaObject(chara);
    // The grounded mark is set further down, after this test, so a landing starts the death on the
    // following frame. Moving to stage 2 also makes this branch run once.
    if (w.subState == 1 && (chara.blowTimer <= 0.0f || w.grounded != 0)) {
        RestartEaAct(player, true);
        PushEaAction(player, "死"_h);
        // The slide after landing keeps its direction but is set to a speed of 2. A flight of (3,
        // 0, 4) has length 5, so the scale is 0.4 and the slide becomes (1.2, 0, 1.6). A purely
        // vertical flight has length 0 and stays at zero instead of dividing by it.
        const float length = std::sqrt(w.direction[0] * w.direction[0] + w.direction[2] * w.direction[2]);
        const float scale = length > 0.0f ? 2.0f / length : 0.0f;
        w.direction[0] *= scale;
        w.direction[2] *= scale;
        FadeArmyCharaOut(chara);
        w.subState = 2;
    } else if (w.subState == 2 && IsArmyCharaIdle(*player)) {
        chara.motionKind = kArmyMotionNone;
    }
    // Read before gravity is taken off, so the frame that uses up the launch does not also start
    // the fall. With a launch of 4.9 and dt 0.5, the first frame ends with both speeds at 0. The
    // second adds 4.9 to the fall speed, and the vertical speed becomes -4.9.
    const bool launched = w.verticalSpeed > 0.0f;
    w.verticalSpeed = std::fmax(w.verticalSpeed - 9.8f * dt, 0.0f);
    if (!launched && w.subState == 1) w.fallSpeed += 9.8f * dt;
    if (object != nullptr) {
        // In stage 2 the height part of direction is 0, so the dying figure slides level. In stage
        // 1 the fall speed stays 0 until the launch is spent, so the difference is first the rise
        // and then the fall.
        float vy = w.subState == 2 ? w.direction[1] : w.verticalSpeed - w.fallSpeed;
        // The ground is not tested while the figure rises, otherwise it would land on the spot it
        // was launched from.
        if (w.subState == 1 && vy <= 0.0f) {
            static constexpr uint32_t kBlownGroundFilter[4] = {257u, 0u, 0u, 0u};
            varo::TVector3 ground;
            // Zero or negative here. At height 1.0, falling at 4.9 with dt 0.1, the step is -0.49.
            // Ground at 0.8 is above 0.51, so the speed is cut to (0.8 - 1.0) / 0.1 = -2, which
            // covers just the 0.2 that is left.
            const float step = vy * dt;
            if (FindArmyGround(&ground, object->position, kBlownGroundFilter) &&
                ground.y >= object->position.y + step - 1e-4f) {
                // The move ends on the ground, not below it (and one that ended a little below,
                // by a frame of the field longer than the army's, comes back up onto it).
                vy = dt > 0.0f ? (ground.y - object->position.y) / dt : 0.0f;
                w.grounded = 1;
            }
        }
        // With moveIsAbsolute at 0 the delta is a speed per second, which is why the landing
        // correction above divides by dt. The summon-end rise uses 1 and hands over a displacement
        // already multiplied by dt.
        object->moveRequest = 1;
        object->moveIsAbsolute = 0;
        object->moveDelta = varo::TVector3(w.direction[0], vy, w.direction[2]);
        // The heading comes from the negated flight direction, so the figure travels backwards,
        // facing where it was blown from.
        object->rotation.y = std::atan2(-w.direction[0], -w.direction[2]);
    }
}

// Runs in stages kept in subState: play the death, wait until the player is idle, start the fade,
// then wait for the end. Clearing motionKind is what tells StepArmyCharaMotions that the character
// has left.
void StepArmyCharaDeath(CArmyBattleData& data, ARMY_BTL_CHARA& chara, float dt) {
    ARMY_CHARA_MOTION_WORK& w = chara.work;
    EA_ACT_PLAYER* player = ArmyCharaPlayer(data, chara);
    if (player == nullptr) {
        chara.motionKind = kArmyMotionNone;
        return;
    }
    // Counted down before the switch, so the half second set in stage 2 starts to run on the next
    // frame.
    chara.exitTimer = std::fmax(chara.exitTimer - dt, 0.0f);
    switch (w.subState) {
        case 0:
            PushEaAction(player, "死"_h);
            PlayArmyCharaNamed(data, chara, "死亡"_h);
            w.subState = 1;
            break;
        case 1:
            if (IsArmyCharaIdle(*player)) w.subState = 2;
            break;
        case 2:
            // The player's character is not faded out, so its alpha cannot signal the end. The
            // last stage waits for exitTimer in its case and for the fade in the others.
            if (chara.isPlayer == 0) FadeArmyCharaOut(chara);
            w.subState = 3;
            chara.exitTimer = 0.5f;
            break;
        default:
            if (chara.isPlayer != 0 ? chara.exitTimer <= 0.0f : IsArmyCharaFaded(chara)) chara.motionKind = kArmyMotionNone;
            break;
    }
}

void StepArmyCharaFadeOut(ARMY_BTL_CHARA& chara) {
    if (chara.work.subState == 0) {
        FadeArmyCharaOut(chara);
        chara.work.subState = 1;
    } else if (IsArmyCharaFaded(chara)) {
        chara.motionKind = kArmyMotionNone;
    }
}

// Plays an entering action, then fades the figure out under a second action while it rises. A
// missing player counts as idle in stage 2, so the motion goes on to the fade instead of stopping
// there.
void StepArmyCharaSummonEnd(CArmyBattleData& data, ARMY_BTL_CHARA& chara, float dt) {
    ARMY_CHARA_MOTION_WORK& w = chara.work;
    EA_ACT_PLAYER* player = ArmyCharaPlayer(data, chara);
    switch (w.subState) {
        case 0: w.subState = 1; break;
        case 1:
            if (w.firstFrame != 0) break;
            PlayArmyCharaNamed(data, chara, "召喚終了入り"_h);
            w.subState = 2;
            break;
        case 2:
            if (player != nullptr && !IsArmyCharaIdle(*player)) break;
            FadeArmyCharaOut(chara);
            PlayArmyCharaNamed(data, chara, "召喚終了"_h);
            w.subState = 3;
            break;
        default:
            if (IsArmyCharaFaded(chara)) chara.motionKind = kArmyMotionNone;
            break;
    }
    // Tested after the switch, so the rise starts in the same frame as the fade. Over the fade's
    // half second it adds up to about 3.75 units.
    if (w.subState == 3) {
        // It rises out of the field while it fades: 7.5 units a second.
        if (MapObject* object = ArmyCharaObject(chara)) {
            object->moveRequest = 1;
            object->moveIsAbsolute = 1;
            object->moveDelta = varo::TVector3(0.0f, dt * 60.0f * 0.125f, 0.0f);
        }
    }
}

// A character that has left: the player's own is kept, finished (its pick-up shot ended); any
// other is released. The owner's last character tells the mission, unless it only faded out.
void FinishArmyCharaLeave(CArmyBattleData& data, ARMY_BTL_CHARA& chara) {
    // Owner and exit mode are copied first because ReleaseArmyChara wipes the record they are read
    // from.
    const uint32_t owner = chara.owner;
    const uint32_t exitMode = chara.exitMode;
    const bool player = chara.isPlayer != 0;
    if (player) {
        // Stops UpdateArmyChara from stepping this character's motions again, so the leave is
        // completed and reported once although the record stays in its slot.
        chara.finished = 1;
        varo::SendMainCameraEvent("EndPickUpCamera"_h);
    } else {
        ReleaseArmyChara(data, chara);
    }
    if (owner == 0 || exitMode == kArmyExitFadeOut) return;
    bool another = false;
    for (const ARMY_BTL_CHARA& other : data.charas) {
        // A released character already has handle 0 here. The address test matters for the player,
        // whose record is kept and would otherwise count as another character of the same owner.
        if (other.handle != 0 && other.owner == owner && &other != &chara) {
            another = true;
            break;
        }
    }
    // The player's leaving is reported even when the owner still has other characters in the
    // table.
    if (another && !player) return;
    if (CScnGameWorld* world = GetScnGameWorld()) QueueTriggerCommand(*world, kArmyTriggerOwnerLeft, owner, 0);
    ReportArmyGroupMemberBeaten(data, owner);
    CheckArmyFieldTriggers(data);
}

void StepArmyCharaMotions(CArmyBattleData& data, ARMY_BTL_CHARA& chara, float dt) {
    // Has to come first: it decides whether this frame starts a new motion, and it sets firstFrame
    // and exitMode, which the steps below read.
    ApplyArmyCharaMotionRequest(chara);
    if (chara.leaving != 0) {
        switch (chara.exitMode) {
            case kArmyExitBlownAway: StepArmyCharaBlownAway(data, chara, dt); break;
            case kArmyExitFadeOut: StepArmyCharaFadeOut(chara); break;
            case kArmyExitSummonEnd:
                // The summon-end actions are played just for the figure with this action file.
                // Other characters with that exit mode take the ordinary death.
                if (chara.actionConfigId == kArmySummonFigureActId) {
                    StepArmyCharaSummonEnd(data, chara, dt);
                } else {
                    StepArmyCharaDeath(data, chara, dt);
                }
                break;
            default: StepArmyCharaDeath(data, chara, dt); break;
        }
        // A leave step signals its end by changing motionKind. The record may be blank after the
        // finishing call, so the function returns without reading it further.
        if (chara.motionKind != kArmyMotionLeave) FinishArmyCharaLeave(data, chara);
        return;
    }
    switch (chara.motionKind) {
        case kArmyMotionMove:
        case kArmyMotionPlace: ArmyCharaMoveTurn(data, dt, chara); break;
        case kArmyMotionKnockBack: ArmyCharaKnockBack(dt, chara); break;
        case kArmyMotionWarp: ArmyCharaWarp(data, dt, chara); break;
        default: break;
    }
}

// The build step: the model asked for again and the action player made.
void RequestArmyCharaBuild(CArmyBattleData& data, ARMY_BTL_CHARA& chara, MapObject& object) {
    // Set before anything else because both callers test it, which keeps a character from being
    // unloaded and given a player a second time.
    chara.buildRequested = 1;
    UnloadMapObject(object);
    chara.modelLoading = 1;
    chara.actionLoading = 1;
    char path[256];
    chara.actionConfigId = GetArmyCharaActionConfig(chara.charaId, chara.variantId, chara.flags, path, sizeof path);
    EaActStartDesc start;
    start.owner = chara.handle;
    start.dataId = chara.actionConfigId;
    uint8_t param[16] = {};
    // The handle fills the first four bytes of the parameter block and the rest stays zero. It is
    // the same value as the start's owner.
    std::memcpy(param, &chara.handle, sizeof chara.handle);
    start.userParam = param;
    start.play = &PlayArmyCharaMotion;
    start.query = &QueryArmyCharaMotion;
    start.path = path;
    chara.actionPlayer = data.charaActions.FindOrAddEaActData(start);
}

// The loading step: true once the character may go on this frame.
bool StepArmyCharaLoading(CArmyBattleData& data, ARMY_BTL_CHARA& chara, const MapObject& object, float dt) {
    // A character whose build has not been asked for counts as loaded and may go on: its motions
    // already run, while ready at 0 keeps it hidden.
    if (chara.buildRequested == 0) {
        chara.ready = 0;
        chara.loaded = 1;
        return true;
    }
    // Once the three waits are cleared, later frames leave here. The set-up at the end of this
    // function therefore runs a single time.
    if (chara.modelPending == 0 && chara.modelLoading == 0 && chara.actionLoading == 0) {
        chara.ready = 1;
        chara.loaded = 1;
        return true;
    }
    // The delay runs down while a load is still outstanding and holds back the checks below, so it
    // postpones the set-up even if the data arrives sooner.
    if (chara.loadDelay > 0.0f) {
        chara.loadDelay -= dt;
        return false;
    }
    if (chara.modelPending != 0) {
        // A model that failed to load never reports itself built.
        if (object.loadState == kMapObjectLoadFailed) {
            chara.inert = 1;
            chara.loaded = 1;
        }
        return false;
    }
    chara.modelLoading = IsMapObjectLoading(object) ? 1 : 0;
    if (chara.modelLoading != 0) return false;
    EA_ACT_PLAYER* player = ArmyCharaPlayer(data, chara);
    chara.actionLoading = player != nullptr && player->actData != nullptr && player->actData->IsLoadPending() ? 1 : 0;
    if (chara.actionLoading != 0) return false;
    if (player == nullptr || player->GetActData() == nullptr) {
        // No player, or its file failed: loaded, never ready, never updated, so nothing that
        // waits for the characters' loads waits for ever.
        chara.inert = 1;
        chara.loaded = 1;
        return false;
    }
    PushEaAction(player, "基本アクション"_h);
    if (chara.startAction != 0) {
        // The instance is remembered so that UpdateArmyChara can clear it when the action stops.
        // The start action is then zeroed, as it is a one-time order.
        chara.actionInstance = PlayArmyCharaNamed(data, chara, chara.startAction);
        chara.startAction = 0;
    }
    if ((chara.flags & kArmySummonedFlags) != 0 && chara.actionConfigId == kArmySummonFigureActId) {
        // The summoned figure wobbles on its model itself, under whatever its actions play.
        if (varo::gmdCAnimation* animation = varo::FindAnimation(GetModelObject(object.model))) {
            uint32_t play = 0;
            animation->PlayAnime(&play, kArmySummonFigureLoop, kArmySummonFigureLoopFlags, 0, 0, 0);
            animation->SetBlend(0.0f, 0);
        }
    }
    const uint32_t dataFlags = player->GetActData()->generalAttributes;
    // The three lowest attribute bits of the action data are copied into the record. They can be
    // read only here, once the file is known to be loaded.
    chara.dataFlag0 = (dataFlags & 1u) != 0 ? 1 : 0;
    chara.dataFlag1 = (dataFlags & 2u) != 0 ? 1 : 0;
    chara.dataFlag2 = (dataFlags & 4u) != 0 ? 1 : 0;
    if (chara.dataFlag2 != 0) chara.warpDone = 1;
    return false;
}

// A summoned creature whose character base names the one model that is drawn its own way.
bool IsArmySpecialSummonModel(uint32_t flags, uint32_t charaId) {
    // Tested on the flags first, so the character table is not searched for ordinary units. An id
    // with no base record gives false.
    if ((flags & kArmySummonedFlags) == 0 || charaId == 0) return false;
    const CHARA_BASE_INFO* base = GetCharaBase(charaId);
    return base != nullptr && static_cast<uint32_t>(base->partIds[0]) == kArmySpecialSummonModel;
}

void UpdateArmyChara(CArmyBattleData& data, ARMY_BTL_CHARA& chara, bool mayBuild, float dt) {
    MapObject* object = ArmyCharaObject(chara);
    // An inert character is one whose model or action data failed. It is left before the loading
    // step, so it is not retried, and its request and windows are not reset either.
    if (object == nullptr || chara.inert != 0) return;
    chara.moving = 0;
    if (mayBuild && chara.buildRequested == 0) RequestArmyCharaBuild(data, chara, *object);
    if (StepArmyCharaLoading(data, chara, *object, dt)) {
        // The shown bit is rewritten from ready and visible on each frame that passes the loading
        // step. A change made directly on the object is lost, so visibility has to go through the
        // record.
        if (chara.ready != 0 && chara.visible != 0) {
            object->flags0 |= kMapObjectShown;
        } else {
            object->flags0 &= static_cast<uint8_t>(~kMapObjectShown);
        }
        if (chara.auraEffect != 0) SyncArmyCharaEffect(chara, chara.auraEffect);
        // A stored fade is handed over once and its time zeroed. Repeating the call every frame
        // would keep starting the fade again.
        if (chara.fadeTime > 0.0f) {
            FadeMapObject(*object, chara.fadeAlpha, chara.fadeTime);
            chara.fadeTime = 0.0f;
        }
        if (chara.actionInstance != 0 && !IsArmyCharaActionPlaying(data, chara.handle, chara.actionInstance))
            chara.actionInstance = 0;
        if (chara.frozen == 0 && chara.finished == 0) StepArmyCharaMotions(data, chara, dt);
    }
    if (chara.handle == 0) return;  // it left and was released
    // Requests last one frame: a writer that wants a motion to go on has to ask again. The reset
    // also happens on frames spent loading, so a request made then is dropped.
    chara.request = ARMY_CHARA_MOTION_REQUEST{};
    chara.moveWord = 0;
    chara.motionSpeed = 1.0f;
    // The windows close after each update, so whatever opens them has to do so again every frame.
    chara.moveWindow = chara.turnWindow = chara.cancelWindow = chara.attackNextWindow = 0;
    chara.turnRateOverride = 0.0f;
}

}  // namespace army_charas_detail

using namespace army_charas_detail;

void ApplyArmyCharaMotionRequest(ARMY_BTL_CHARA& chara) {
    // The kind's number is its priority. A knock-back (2) replaces a move (1), but a move asked
    // for during a knock-back is ignored, and repeating the current kind continues it without
    // clearing its work. An empty request lets the running motion go on.
    if (chara.request.kind > chara.motionKind) {
        chara.work = ARMY_CHARA_MOTION_WORK{};
        chara.work.firstFrame = 1;
        chara.motionKind = chara.request.kind;
        // The exit mode is chosen once, when the leave is taken up, and the order of the tests
        // matters. A fade-out request wins over every flag. After it, 0x80 gives the summon end,
        // 0x10 or 0x08 the death, and none of these the blown-away exit.
        if (chara.motionKind == kArmyMotionLeave) {
            chara.leaving = 1;
            if (chara.request.flags[kArmyMotionFlagFadeOut] != 0) {
                chara.exitMode = kArmyExitFadeOut;
            } else if ((chara.flags & kArmySummonEndFlag) != 0) {
                chara.exitMode = kArmyExitSummonEnd;
            } else if ((chara.flags & kArmyOwnActionFlags) != 0) {
                chara.exitMode = kArmyExitDeath;
            } else {
                chara.exitMode = kArmyExitBlownAway;
            }
        }
    } else {
        chara.work.firstFrame = 0;
    }
}

// Returns the id of the action data and writes its path if a buffer is given. For a base named
// ce00320 the id is the hash of "act_army_ce00320" and the path is
// "common/action/army/act_army_ce00320.cfg.bin". The hash covers the name alone, without folder or
// extension, and so equals kArmySummonFigureActId.
uint32_t GetArmyCharaActionConfig(uint32_t charaId, uint32_t /*variantId*/, uint32_t flags, char* path,
                                  uint32_t pathSize) {
    // The appearance records carry no action name, so a figure's own file follows its character
    // base's name.
    const CHARA_BASE_INFO* base = (flags & kArmyOwnActionFlags) != 0 && charaId != 0 ? GetCharaBase(charaId) : nullptr;
    if (base != nullptr && base->nameString != nullptr && base->nameString[0] != 0) {
        char name[256];
        std::snprintf(name, sizeof name, "act_army_%s", base->nameString);
        if (path != nullptr && pathSize != 0) std::snprintf(path, pathSize, "common/action/army/%s.cfg.bin", name);
        return varo::CalcNameHash(name);
    }
    if (path != nullptr && pathSize != 0) std::snprintf(path, pathSize, "%s", kArmyCommonActPath);
    return kArmyCommonActId;
}

uint32_t CreateArmyChara(CArmyBattleData& data, uint32_t* outHandle, const ARMY_CHARA_CREATE_INFO& info) {
    // Cleared before the search, so a full table leaves the caller with 0 both here and as the
    // return value.
    if (outHandle != nullptr) *outHandle = 0;
    for (uint32_t slot = 0; slot < kArmyCharaSlots; ++slot) {
        ARMY_BTL_CHARA& chara = data.charas[slot];
        // A handle of 0 marks a free slot, and the first one found is taken. ReleaseArmyChara
        // frees a slot by resetting the whole record.
        if (chara.handle != 0) continue;
        chara = ARMY_BTL_CHARA{};
        // The 16-bit counter wraps from 65535 to 0 and is moved on to 1. Because it rises with
        // every creation, a reused slot gets a handle different from the one before.
        if (++g_armyCharaGeneration == 0) g_armyCharaGeneration = 1;
        chara.handle = ArmySlotHandle::Make(g_armyCharaGeneration, slot).value;
        chara.flags = chara.baseFlags = info.flags;
        chara.userValue = info.userValue;
        chara.fadeInOnBuild = info.fadeInOnBuild;
        chara.bit3Flag = static_cast<uint8_t>((info.flags >> 3) & 1u);
        chara.frozen = info.frozen;
        chara.startAction = info.startAction;
        chara.hasFlag09 = (info.flags & 0x09u) != 0 ? 1 : 0;
        chara.owner = info.owner;
        chara.charaId = info.charaId;
        chara.variantId = info.variantId;
        chara.isPlayer = info.charaId == kArmyPlayerCharaId ? 1 : 0;
        // Starts as waiting: the loading step does not pass a built character until its model has
        // reported itself or failed.
        chara.modelPending = 1;

        const bool playerSide = (info.flags & kArmySidePlayer) != 0;
        const bool ownAction = (info.flags & kArmyOwnActionFlags) != 0;
        const bool specialModel = IsArmySpecialSummonModel(info.flags, info.charaId);
        // Without a manager, or if the object cannot be made, the character still gets its slot
        // and handle. UpdateArmyChara then skips it because it has no object.
        if (CMapObjectManager* objects = GetMapObjectManager()) {
            char name[32];
            std::snprintf(name, sizeof name, "army_%08x", chara.handle);
            MAP_OBJECT_DESC desc;
            desc.name = name;
            desc.charaId = info.charaId;
            desc.kind = (playerSide ? kMapObjectKindArmyPlayerUnit : kMapObjectKindArmyEnemyUnit) |
                        (ownAction ? kMapObjectKindArmyOwnAction : 0u);
            desc.group = kArmyUnitGroup;
            // Its model takes part in the frame like any character's: without the enable bit
            // the field object system keeps its moves pending and it never walks.
            desc.flags = varo::kObjectDefaultFlags;
            desc.values[0] = 1.0f;
            // Having its own action file outweighs the side here, while the kind above carries
            // both.
            desc.words[0] = ownAction ? 0x800000u : (playerSide ? 110018562u : 110020610u);
            desc.words[3] = 11;
            desc.byteValue = 60;
            desc.modelFlags = 2u | (specialModel ? 0x04u : 0u) | (ownAction ? 0x20u : 0u) |
                              (info.useExtraValue != 0 ? 0x40u : 0u);
            chara.objHandle = objects->CreateMapObject(desc);
        }
        if (MapObject* object = ArmyCharaObject(chara)) {
            object->position = varo::TVector3(info.position[0], info.position[1], info.position[2]);
            object->rotation = varo::TVector3(0.0f, info.yaw, 0.0f);
            object->buildCallback = &ArmyCharaModelBuilt;
            // The handle is passed instead of the record's address, to match what
            // ArmyCharaModelBuilt decodes.
            object->buildCallbackData = reinterpret_cast<void*>(static_cast<uintptr_t>(chara.handle));
            object->groundCallback = &PlaceArmyCharaOnGround;
            // Both ground positions start at the place of creation, so they hold a valid point
            // before the first ground search.
            object->groundReferencePosition = object->groundFallbackPosition = object->position;
            if (info.frozen == 0) object->flags0 &= static_cast<uint8_t>(~0x02);
            object->flags0 &= static_cast<uint8_t>(~0x60);
            object->stateFlags &= static_cast<uint8_t>(~0x04);
            object->flags1 = static_cast<uint8_t>((object->flags1 & ~0x01) | (specialModel ? 0x01 : 0x00));
            if (chara.isPlayer != 0) {
                object->flags1 = static_cast<uint8_t>((object->flags1 | 0x40) & ~0x08);
                // The manager keeps the object's handle, not the character's, so it has to be
                // resolved through the map object manager.
                GetArmyBattleManager().m_playerArmyObj = chara.objHandle;
            } else {
                object->flags1 |= 0x08;
            }
        }
        if (outHandle != nullptr) *outHandle = chara.handle;
        return chara.handle;
    }
    return 0;
}

// Builds at once, without the camera conditions UpdateArmyCharas applies. A character already
// asked for is left alone.
void BuildArmyChara(CArmyBattleData& data, ARMY_BTL_CHARA& chara) {
    MapObject* object = ArmyCharaObject(chara);
    if (object != nullptr && chara.buildRequested == 0) RequestArmyCharaBuild(data, chara, *object);
}

// Carries out a request outside the frame update, with a time step of 0. The move controller is
// called directly whatever the kind, so this suits move and place requests. The request is cleared
// afterwards so that the next update does not take it up again.
void ApplyArmyCharaMotionNow(CArmyBattleData& data, ARMY_BTL_CHARA& chara) {
    ApplyArmyCharaMotionRequest(chara);
    ArmyCharaMoveTurn(data, 0.0f, chara);
    chara.request = ARMY_CHARA_MOTION_REQUEST{};
    chara.moveWord = 0;
}

void SetArmyCharaMotionRequest(ARMY_BTL_CHARA& chara, const ARMY_CHARA_MOTION_REQUEST& request) {
    // Replaces the whole request, so the last writer before the update decides the frame.
    chara.request = request;
}

void SetArmyCharaVisible(CArmyBattleData& data, uint32_t handle, uint8_t visible) {
    // Stores the wish alone; the object's shown bit follows at the character's next update.
    if (ARMY_BTL_CHARA* chara = FindArmyChara(data, handle)) chara->visible = visible;
}

bool IsArmyCharaActionPlaying(CArmyBattleData& data, uint32_t handle, uint32_t instance) {
    const ARMY_BTL_CHARA* chara = FindArmyChara(data, handle);
    const EA_ACT_PLAYER* player = chara != nullptr ? ArmyCharaPlayer(data, *chara) : nullptr;
    return player != nullptr && IsEaActPlaying(player, instance);
}

bool PushArmyCharaAction(CArmyBattleData& data, uint32_t handle, uint32_t actionId) {
    const ARMY_BTL_CHARA* chara = FindArmyChara(data, handle);
    EA_ACT_PLAYER* player = chara != nullptr ? ArmyCharaPlayer(data, *chara) : nullptr;
    return player != nullptr && PushEaAction(player, actionId);
}

bool RemoveArmyCharaAction(CArmyBattleData& data, uint32_t handle, uint32_t actionId) {
    const ARMY_BTL_CHARA* chara = FindArmyChara(data, handle);
    EA_ACT_PLAYER* player = chara != nullptr ? ArmyCharaPlayer(data, *chara) : nullptr;
    return player != nullptr && RemoveEaAction(player, actionId);
}

void SetArmyCharaActionState(CArmyBattleData& data, uint32_t handle, uint32_t value) {
    const ARMY_BTL_CHARA* chara = FindArmyChara(data, handle);
    EA_ACT_PLAYER* player = chara != nullptr ? ArmyCharaPlayer(data, *chara) : nullptr;
    // The state picks which of its base action's motions the player shows (stand, walk, run,
    // turn); a change has the player take its base action again.
    SetEaActVariant(player, static_cast<int32_t>(value));
}

uint32_t GetArmyCharaRouteState(CArmyBattleData& data, uint32_t handle) {
    const ARMY_BTL_CHARA* chara = FindArmyChara(data, handle);
    return GetEaRouteState(chara != nullptr ? ArmyCharaPlayer(data, *chara) : nullptr);
}

bool CancelArmyCharaAction(CArmyBattleData& data, uint32_t handle) {
    const ARMY_BTL_CHARA* chara = FindArmyChara(data, handle);
    return CancelEaAct(chara != nullptr ? ArmyCharaPlayer(data, *chara) : nullptr);
}

bool IsArmyCharaActionCurrent(CArmyBattleData& data, uint32_t handle, uint32_t actionId) {
    const ARMY_BTL_CHARA* chara = FindArmyChara(data, handle);
    return IsEaActCurrent(chara != nullptr ? ArmyCharaPlayer(data, *chara) : nullptr, actionId);
}

// One shared bit is enough to match. Characters without an owner are passed over.
bool HasArmyCharaWithFlags(CArmyBattleData& data, uint32_t mask) {
    for (const ARMY_BTL_CHARA& chara : data.charas) {
        if (chara.handle != 0 && chara.owner != 0 && (chara.flags & mask) != 0) return true;
    }
    return false;
}

ARMY_BTL_CHARA* GetArmyUnitChara(CArmyBattleData& data, const ARMY_BTL_SOLDIER& soldier) {
    return soldier.chara != 0 ? FindArmyChara(data, soldier.chara) : nullptr;
}

// A character without an object gives a default vector, which a caller cannot tell from a real
// position.
varo::TVector3 GetArmyCharaPos(const ARMY_BTL_CHARA& chara) {
    const MapObject* object = army_charas_detail::ArmyCharaObject(chara);
    return object != nullptr ? object->position : varo::TVector3();
}

float GetArmyCharaYaw(const ARMY_BTL_CHARA& chara) {
    const MapObject* object = army_charas_detail::ArmyCharaObject(chara);
    return object != nullptr ? object->rotation.y : 0.0f;
}

bool InitArmyCharaTable(CArmyBattleData& data) {
    // Arms ReleaseAllArmyCharas again, which otherwise returns at once after its first run.
    data.charasReleased = 0;
    return data.charaActions.InitEaActDataList(kArmyCharaAreaId, kArmyCharaActDataCapacity, kArmyCharaSlots);
}

// The object and the action player are let go before the record is wiped, since their handles are
// stored in it. The reference stays usable afterwards but names an empty slot.
void ReleaseArmyChara(CArmyBattleData& data, ARMY_BTL_CHARA& chara) {
    CMapObjectManager* objects = GetMapObjectManager();
    if (MapObject* object = objects != nullptr && chara.objHandle != 0 ? objects->FindMapObjectByHandle(chara.objHandle)
                                                                       : nullptr) {
        ReleaseMapObjectModel(*object);
        ResetMapObject(*object);
    }
    if (chara.actionPlayer != 0) data.charaActions.StopPlayer(chara.actionPlayer);
    chara = ARMY_BTL_CHARA{};
    chara.motionSpeed = 1.0f;
}

void ReleaseAllArmyCharas(CArmyBattleData& data) {
    if (data.charasReleased != 0) return;
    for (ARMY_BTL_CHARA& chara : data.charas) {
        if (chara.handle != 0) ReleaseArmyChara(data, chara);
    }
    // Cleared after the loop, because releasing a character still stops its player in this list.
    data.charaActions.ClearEaActDataList();
    data.charasReleased = 1;
}

ARMY_BTL_CHARA* FindArmyChara(CArmyBattleData& data, uint32_t handle) {
    return ResolveArmySlot(data.charas, handle);
}

// Starts an action with the interrupt mark set. The result is 0 when the handle no longer resolves
// or the character has no player yet; otherwise it is the instance to pass to
// IsArmyCharaActionPlaying.
uint32_t PlayArmyCharaAction(CArmyBattleData& data, uint32_t* outInstance, uint32_t chara,
                             const ARMY_CHARA_ACTION& action) {
    if (outInstance != nullptr) *outInstance = 0;
    const ARMY_BTL_CHARA* record = FindArmyChara(data, chara);
    EA_ACT_PLAYER* player = record != nullptr ? data.charaActions.FindPlayer(record->actionPlayer) : nullptr;
    if (player == nullptr) return 0;
    EaActRequest request;
    request.setName = action.actionId;
    request.blendTime = action.blend;
    request.tag = action.flag;
    request.interrupt = 1;
    const uint32_t instance = GetEaActParams(player, request);
    if (outInstance != nullptr) *outInstance = instance;
    return instance;
}

// Differs from PlayArmyCharaAction in leaving the interrupt mark at its default and in the player
// call it uses; handles and failures are treated the same way.
uint32_t StartArmyCharaActionOnce(CArmyBattleData& data, uint32_t* outInstance, uint32_t chara,
                                  const ARMY_CHARA_ACTION& action) {
    if (outInstance != nullptr) *outInstance = 0;
    const ARMY_BTL_CHARA* record = FindArmyChara(data, chara);
    EA_ACT_PLAYER* player = record != nullptr ? data.charaActions.FindPlayer(record->actionPlayer) : nullptr;
    if (player == nullptr) return 0;
    EaActRequest request;
    request.setName = action.actionId;
    request.blendTime = action.blend;
    request.tag = action.flag;
    const uint32_t instance = GetEaActInfo(player, request);
    if (outInstance != nullptr) *outInstance = instance;
    return instance;
}

void ClearArmyCharaFrameFlags(CArmyBattleData& data) {
    for (ARMY_BTL_CHARA& chara : data.charas) {
        chara.frameFlag = 0;
        chara.hideMenuIcon = 0;
    }
}

void UpdateArmyCharas(CArmyBattleData& data, float dt) {
    // The players advance before the characters, so the idle and playing tests in the motions see
    // the actions as they stand in this frame.
    data.charaActions.UpdatePlayers(dt);
    // Nothing is built before the scene's camera exists or while the menu camera holds it.
    static const uint32_t kMenuCamera = "CCameraCtrlMenu"_h;
    const auto* menuCamera = dynamic_cast<const CCameraCtrlMenu*>(varo::FindCameraComponent(kMenuCamera));
    const bool mayBuild = varo::GetCamera(0) != nullptr && (menuCamera == nullptr || !menuCamera->IsActive());
    for (ARMY_BTL_CHARA& chara : data.charas) {
        if (chara.handle != 0) UpdateArmyChara(data, chara, mayBuild, dt);
    }
}

}  // namespace vesk
