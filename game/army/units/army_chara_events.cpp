// Army character motion events, model callbacks and attached effects (see army_chara_events.h).
#include "game/army/units/army_chara_events.h"

#include <cstring>

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/hash.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/play_anime.h"
#include "engine/object/component_lookup.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/physics/navi_mesh.h"
#include "game/army/army_actor_services.h"
#include "game/army/army_battle_manager.h"
#include "game/army/units/army_charas.h"
#include "game/army/commands/army_cmd_objs.h"
#include "game/army/commands/army_cmds.h"
#include "game/army/army_global_param.h"
#include "game/army/units/army_units.h"
#include "game/chara/chara_param.h"
#include "game/chara/action/easy_action_player.h"
#include "game/collision/col_collection.h"
#include "game/model/model_controller.h"
#include "game/sound/motion_sound_component.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/navi/navi_mesh_manager.h"

namespace vesk {

using varo::operator""_h;

namespace army_chara_events_detail {

constexpr float kArmyDegreesToRadians = 0.017453292f;
constexpr uint32_t kArmyAuraEffectId = "ea03020"_h;
constexpr uint32_t kArmyAuraLocator = "c_c2"_h;
constexpr uint32_t kArmyShieldEffectId = "ea02600"_h;
constexpr uint32_t kArmyPlayerFigureId = "cb00000"_h;
constexpr uint32_t kArmyPlayerCorePart = "hit_core01"_h;
// The model's play flags: the motion ends instead of looping; it starts again when already playing.
constexpr uint32_t kArmyPlayOnce = 0x10;
constexpr uint32_t kArmyPlayRestart = 0x20;

// Any one of the three flags makes the character pending. The callback lookup, the one-shot
// effects and the aura all treat a pending character as absent, so a caller must be ready for its
// request to do nothing.
bool IsArmyCharaPending(const ARMY_BTL_CHARA& chara) {
    return chara.modelPending != 0 || chara.modelLoading != 0 || chara.actionLoading != 0;
}

// Handle 0 means no object and skips the manager altogether. Null also comes back without a
// manager, so callers test only the result.
MapObject* ArmyEventFieldObject(uint32_t handle) {
    CMapObjectManager* objects = handle != 0 ? GetMapObjectManager() : nullptr;
    return objects != nullptr ? objects->FindMapObjectByHandle(handle) : nullptr;
}

// The soldier a character plays stands as the source of what its motions fire.
ARMY_CMD_ACTOR_REF ArmyEventSource(const ARMY_BTL_CHARA& chara, uint32_t objHandle) {
    return ARMY_CMD_ACTOR_REF{chara.userValue, objHandle, kArmyActorSoldier, 8};
}

// The character a player callback speaks for (its handle rides in the player's parameter bytes)
// and its model's animation; null while either is missing or the character still loads.
ARMY_BTL_CHARA* ArmyCharaOfCallback(void* userParam, varo::gmdCAnimation** outAnimation) {
    // The output pointer is written only on the success path, after every check has passed.
    // Callers start it as null and test just the returned character; a non-null character
    // guarantees a non-null animation.
    CArmyBattleData* data = GetArmyBattleManager().m_pData;
    if (data == nullptr || userParam == nullptr) return nullptr;
    uint32_t handle = 0;
    // The bytes are copied out instead of read through a cast pointer, since nothing here promises
    // their alignment or type. The copied handle is looked up afresh on each callback, so no
    // character pointer is kept between calls.
    std::memcpy(&handle, userParam, sizeof handle);
    ARMY_BTL_CHARA* chara = FindArmyChara(*data, handle);
    if (chara == nullptr || IsArmyCharaPending(*chara)) return nullptr;
    const MapObject* object = ArmyEventFieldObject(chara->objHandle);
    varo::gmdCAnimation* animation = object != nullptr ? varo::FindAnimation(GetModelObject(object->model)) : nullptr;
    if (animation == nullptr) return nullptr;
    *outAnimation = animation;
    return chara;
}

}  // namespace army_chara_events_detail

using namespace army_chara_events_detail;

// Walks the object's property links and returns the first matching parameter, so a repeated call
// finds the one already there. A new one is added only after the whole list has been searched; a
// null object gives null.
CAmryBattleCharaParam* FindOrAddArmyCharaParam(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    for (varo::CObjectLink* link = object->GetFirstProperty(); link != nullptr; link = link->GetNextLink()) {
        if (auto* param = dynamic_cast<CAmryBattleCharaParam*>(link)) return param;
    }
    return AddAmryBattleCharaParam(object);
}

// The way back from an engine object to its army character. It reads the handle that
// OnArmyCharaModelBuilt stores in the parameter and, unlike FindOrAddArmyCharaParam, adds nothing:
// an object without the parameter belongs to no army character and gives null.
ARMY_BTL_CHARA* FindArmyCharaOfObject(varo::CObject* object) {
    CArmyBattleData* data = GetArmyBattleManager().m_pData;
    if (object == nullptr || data == nullptr) return nullptr;
    for (varo::CObjectLink* link = object->GetFirstProperty(); link != nullptr; link = link->GetNextLink()) {
        if (auto* param = dynamic_cast<CAmryBattleCharaParam*>(link)) return FindArmyChara(*data, param->m_handle);
    }
    return nullptr;
}

// Called by motion events to raise one window flag on the character. It only sets flags and closes
// none, and opening a window twice changes nothing further. False means that the object has no
// army character.
bool OpenArmyCharaMotionWindow(varo::CObject* object, ArmyMotionWindow window, float turnDegrees) {
    ARMY_BTL_CHARA* chara = FindArmyCharaOfObject(object);
    if (chara == nullptr) return false;
    switch (window) {
        case ArmyMotionWindow::kMove: chara->moveWindow = 1; break;
        case ArmyMotionWindow::kTurn:
            chara->turnWindow = 1;
            // An angle of 0 means the event names no rate, so an override already set stays as it
            // is. Otherwise degrees become radians: 90 gives 90 x 0.017453292, about 1.5708.
            if (turnDegrees != 0.0f) chara->turnRateOverride = turnDegrees * kArmyDegreesToRadians;
            break;
        case ArmyMotionWindow::kCancel: chara->cancelWindow = 1; break;
        case ArmyMotionWindow::kAttackNext: chara->attackNextWindow = 1; break;
    }
    return true;
}

bool HideArmyCharaMenuIcon(varo::CObject* object) {
    ARMY_BTL_CHARA* chara = FindArmyCharaOfObject(object);
    if (chara == nullptr) return false;
    chara->hideMenuIcon = 1;
    return true;
}

// Needs the battle data, the character and the map object together, because the command object's
// source carries both the character's value and the map object's handle. True means that an object
// runs for this owner id, whether it was just created or was running already.
bool CreateArmyCmdObjFromMotion(varo::CObject* object, uint32_t cmdId, uint32_t ownerId, uint32_t attachJoint) {
    CArmyBattleData* data = GetArmyBattleManager().m_pData;
    ARMY_BTL_CHARA* chara = FindArmyCharaOfObject(object);
    CMapObjectManager* objects = GetMapObjectManager();
    // The map object is found by the engine object's name hash, not through the character's stored
    // handle.
    MapObject* field = objects != nullptr && object != nullptr ? objects->FindMapObjectById(object->GetNameCrc()) : nullptr;
    if (data == nullptr || chara == nullptr || field == nullptr) return false;
    // A looping motion fires the event again while its object lives: that object is kept.
    if (ARMY_CMD_OBJ* running = FindArmyCmdObjByOwner(data->cmdObjs, ownerId)) {
        // Only the owner id decides the match; the command id is not compared. Two events sharing
        // an owner id therefore share one object, and the second merely renews the first.
        running->keep = 1;
        return true;
    }
    ARMY_CMD_OBJ_CREATE_INFO info;
    info.cmdId = cmdId;
    info.def = FindArmyCmdRecord(cmdId);
    // A command id without a record still goes on to creation, with value 0, and CreateArmyCmdObj
    // decides the outcome.
    info.value = info.def != nullptr ? ArmyCmdDef::DefaultValue(*info.def) : 0.0f;
    info.source = ArmyEventSource(*chara, field->handle);
    info.attachJoint = attachJoint;
    info.ownerId = ownerId;
    return CreateArmyCmdObj(*data, nullptr, info) != 0;
}

// Starts a command with the character's soldier as its source and no object handle. The result
// tells whether the character was found, not whether a command came into being: the outcome of
// CreateArmyCmd is not passed on.
bool PlayArmyCmdFromMotion(varo::CObject* object, uint32_t cmdId, uint32_t sourceJoint) {
    CArmyBattleData* data = GetArmyBattleManager().m_pData;
    ARMY_BTL_CHARA* chara = FindArmyCharaOfObject(object);
    if (data == nullptr || chara == nullptr) return false;
    // An event without a command counts as handled. The test stands after the lookup, so an object
    // without a character still gives false.
    if (cmdId == 0) return true;
    ARMY_CMD_CREATE_INFO info;
    info.cmdId = cmdId;
    info.source = ArmyEventSource(*chara, 0);
    info.sourceJoint = sourceJoint;
    CreateArmyCmd(*data, nullptr, info, 0);
    return true;
}

// The action player's play callback. It starts the motion and stores the play id in motionPlay,
// through which QueryArmyCharaMotion later finds the same entry. It returns 0 when the character
// is not ready or there is no description, and 1 once the motion was asked for.
int32_t PlayArmyCharaMotion(EaActPlayDesc* desc, EaActQueryState*, void*, void* userParam) {
    varo::gmdCAnimation* animation = nullptr;
    ARMY_BTL_CHARA* chara = ArmyCharaOfCallback(userParam, &animation);
    if (chara == nullptr || desc == nullptr) return 0;
    // A looping motion plays on; any other plays once. A motion asked for again while the
    // action before it may restart starts from its beginning.
    uint32_t flags = desc->looping != 0 ? 0u : kArmyPlayOnce;
    // The two flags combine: a motion that does not loop, following an action that may restart, is
    // played with 0x10 | 0x20 = 0x30, while a looping one without restart gets 0.
    if (desc->previousAttr4 != 0) flags |= kArmyPlayRestart;
    uint32_t play = 0;
    animation->PlayAnime(&play, desc->motion, flags, 0, 0, 0);
    chara->motionPlay = play;
    varo::gmdCObjPlayAnime* player = animation->GetPlayer();
    if (varo::PLAY_MANAGE_INFO* entry = player != nullptr ? player->GetEntry(play) : nullptr) {
        // The same motion asked for again without a restart plays on where it is; whether it
        // loops follows the request all the same.
        entry->m_playFlags = (entry->m_playFlags & ~kArmyPlayOnce) | (flags & kArmyPlayOnce);
    }
    // A negative blend time means not given and takes the global default. 0 is a given value and
    // is passed on as it stands.
    const float blend = desc->blendTime >= 0.0f ? desc->blendTime : GetArmyBattleGlobalParam().armyCharaFrmIntp;
    animation->SetBlend(blend, 0);
    return 1;
}

// The action player's query callback, the counterpart of PlayArmyCharaMotion. It returns 1
// whenever the character is ready, even with no motion running; the state then keeps what the
// caller put in it.
int32_t QueryArmyCharaMotion(EaActPlayDesc*, EaActQueryState* state, void*, void* userParam) {
    varo::gmdCAnimation* animation = nullptr;
    ARMY_BTL_CHARA* chara = ArmyCharaOfCallback(userParam, &animation);
    if (chara == nullptr) return 0;
    varo::gmdCObjPlayAnime* player = animation->GetPlayer();
    // A motionPlay of 0 means that no motion was started, so the entry lookup is skipped.
    varo::PLAY_MANAGE_INFO* entry = player != nullptr && chara->motionPlay != 0 ? player->GetEntry(chara->motionPlay) : nullptr;
    if (entry != nullptr && entry->m_active != 0 && entry->m_motionHash != 0) {
        // The speed the character's frame asked for carries on into the motion.
        entry->m_speed = chara->motionSpeed;
        if (state != nullptr) {
            state->currentMotion = entry->m_motionHash;
            state->value = entry->GetNormalizedPosition();
            // All three end flags come from the one reached-end mark, so the action player sees
            // them change together.
            state->phaseMotionFinished = entry->m_reachedEnd;
            state->endRequested = entry->m_reachedEnd;
            state->loopMayEnd = entry->m_reachedEnd;
        }
    }
    return 1;
}

// Runs when the model exists. It clears only the model's pending flag: while the model-loading or
// action-loading flag is set, IsArmyCharaPending still holds the character back.
void OnArmyCharaModelBuilt(MapObject& object, varo::CObject* engineObject, ARMY_BTL_CHARA& chara) {
    chara.modelPending = 0;
    if (chara.fadeInOnBuild != 0) {
        // From nothing at once; the character's update hands the fade in to the model.
        FadeMapObject(object, 0.0f, 0.0f);
        chara.fadeAlpha = 1.0f;
        chara.fadeTime = 1.0f;
    }
    // The request is used up here, so a later build of the model fades in only if it is asked for
    // again.
    chara.fadeInOnBuild = 0;
    // This link lets motion events find the character: until the handle is written,
    // FindArmyCharaOfObject cannot lead from this object to this character.
    if (CAmryBattleCharaParam* link = FindOrAddArmyCharaParam(engineObject)) {
        link->m_handle = chara.handle;
        link->m_userValue = chara.userValue;
    }
    // The player's own figure takes army hits on its body only: its core part stays out of them.
    if (chara.charaId == kArmyPlayerFigureId) {
        // The component already held by the map object is preferred; the engine object is searched
        // only when that one is missing.
        CColCollection* parts = object.components.colCollection != nullptr ? object.components.colCollection
                                                                           : FindColCollection(engineObject);
        if (COL_GROUP_INFO* group = parts != nullptr ? parts->GetArmyHitColGroup() : nullptr) {
            for (uint32_t i = 0; i < group->colInfoNum; ++i) {
                COL_GROUP_MEMBER* member = group->GetMember(i);
                // The loop runs on after a match, so every member carrying this part name is
                // switched off.
                if (member != nullptr && member->partNameCrc == kArmyPlayerCorePart) member->enabled = 0;
            }
        }
    }
}

// Searches every vertex of all usable mesh slots, so its cost grows with the size of the meshes.
// Distance counts in the x/z plane only.
void PlaceArmyCharaOnGround(MapObject& object) {
    // The figure stands where the walkable mesh is, over its vertex nearest in the plane; the
    // height comes from the ground below that point.
    varo::TVector3 point = object.groundFallbackPosition;
    const varo::TVector3& reference = object.groundReferencePosition;
    const CMapNaviMeshManager& meshes = GetNaviMeshManager();
    float nearest = 0.0f;
    bool found = false;
    for (uint32_t slot = 0; slot < kNaviMeshSlots; ++slot) {
        const NaviMeshSlot* mesh = meshes.GetMesh(slot);
        if (mesh == nullptr || mesh->generation == 0 || mesh->navi == nullptr) continue;
        const varo::NaviMeshView view = mesh->navi->GetView();
        const uint32_t count = view.GetVertexCount();
        for (uint32_t i = 0; i < count; ++i) {
            const varo::TVector4* vertex = view.GetVertex(i);
            if (vertex == nullptr) continue;
            const float dx = vertex->x - reference.x;
            const float dz = vertex->z - reference.z;
            const float distance = dx * dx + dz * dz;
            // The found flag lets the first vertex in, although nearest still reads 0. Squared
            // distances are enough for comparing: offsets (3, 4) give 25 and (6, 0) give 36, so
            // the first is kept. On a tie the earlier vertex stays.
            if (found && !(distance < nearest)) continue;
            nearest = distance;
            found = true;
            // Only x and z come from the vertex. The height is the reference's, which gives the
            // ground snap its starting level.
            point = varo::TVector3(vertex->x, reference.y, vertex->z);
        }
    }
    static constexpr uint32_t kArmyGroundFilter[4] = {257u, 0u, 0u, 0u};
    varo::TVector3 grounded;
    SnapArmyPosToGround(&grounded, point, kArmyGroundFilter);
    object.position = grounded;
    // The map object and its engine object each hold a position, so both are written; a figure
    // without a model gets only the first.
    if (varo::CObject* engineObject = GetModelObject(object.model)) engineObject->SetLocalPos(grounded);
}

// Plays an effect attached to the character's model and returns its search handle. 0 means that
// nothing was played: no effect id, a pending character, no model or a failed creation.
uint32_t PlayArmyCharaEffect(const ARMY_BTL_CHARA& chara, uint32_t effectId) {
    if (effectId == 0 || IsArmyCharaPending(chara)) return 0;
    const MapObject* object = ArmyEventFieldObject(chara.objHandle);
    varo::CObject* model = object != nullptr ? GetModelObject(object->model) : nullptr;
    if (model == nullptr) return 0;
    varo::EFFECT_PLAY_PARAM request;
    varo::InitEffectPlayParam(&request);
    request.effectId = effectId;
    request.attachTarget = model->GetNameCrc();
    request.position = {object->position.x, object->position.y, object->position.z};
    varo::CEffectObjComponent* component = varo::CreateEffect(request);
    varo::CObject* effect = component != nullptr ? component->GetObject() : nullptr;
    const uint32_t handle = effect != nullptr ? effect->GetSearchHandle() : 0;
    // Matched to the character at once, so an effect started on a hidden character is itself
    // hidden and silent. A handle of 0 is ignored there.
    SyncArmyCharaEffect(chara, handle);
    return handle;
}

// Makes an effect's display and sound follow the character's visibility. An effect that has
// already ended is passed over, so callers may hand in an old handle.
void SyncArmyCharaEffect(const ARMY_BTL_CHARA& chara, uint32_t effectHandle) {
    if (effectHandle == 0 || varo::GetEffectComponent(effectHandle) == nullptr) return;
    varo::CObject* effect = varo::GetEffectObject(effectHandle);
    if (effect == nullptr) return;
    effect->SetFlag(varo::kObjectDisplay, chara.visible != 0);
    // The display flag is set apart from the sound component, so both are switched; with the first
    // alone, the sound component of a hidden effect would stay enabled.
    if (auto* sounds = varo::FindComponent<CMotionSoundComponent>(effect)) sounds->SetEnable(chara.visible != 0);
}

void SetArmyCharaAura(bool show, ARMY_BTL_CHARA* chara, bool stop) {
    if (chara == nullptr || IsArmyCharaPending(*chara)) return;
    if (show) {
        // A held handle stops a second aura from being created when show is asked for repeatedly.
        // After a failed creation the handle is still 0, so the next call tries again.
        if (chara->auraEffect == 0) {
            const MapObject* object = ArmyEventFieldObject(chara->objHandle);
            varo::CObject* model = object != nullptr ? GetModelObject(object->model) : nullptr;
            if (model != nullptr) {
                varo::EFFECT_PLAY_PARAM request;
                varo::InitEffectPlayParam(&request);
                request.effectId = kArmyAuraEffectId;
                request.attachTarget = model->GetNameCrc();
                request.attachBone = kArmyAuraLocator;
                varo::CEffectObjComponent* component = varo::CreateEffect(request);
                varo::CObject* effect = component != nullptr ? component->GetObject() : nullptr;
                chara->auraEffect = effect != nullptr ? effect->GetSearchHandle() : 0;
            }
        }
        // Runs for an aura already held too, so repeated show calls keep it in step with the
        // character's visibility.
        SyncArmyCharaEffect(*chara, chara->auraEffect);
        return;
    }
    if (chara->auraEffect != 0 && stop) {
        varo::SetEffectFadeOut(chara->auraEffect, 0.0f);
        SyncArmyCharaEffect(*chara, chara->auraEffect);
        return;
    }
    // Not stopped: the effect is let go and ends by itself.
    chara->auraEffect = 0;
    SyncArmyCharaEffect(*chara, chara->auraEffect);
}

// Shows the shield at the unit's position, at most once per interval. With an interval of 2
// seconds, a request 1.5 seconds after the last shown one is dropped, and one after the timer has
// run out creates a new effect.
void ShowArmyUnitShieldEffect(ARMY_BTL_UNIT& unit) {
    if (unit.shieldEffectTimer > 0.0f) return;
    varo::EFFECT_PLAY_PARAM request;
    varo::InitEffectPlayParam(&request);
    request.effectId = kArmyShieldEffectId;
    request.position = unit.position;
    varo::CEffectObjComponent* component = varo::CreateEffect(request);
    varo::CObject* effect = component != nullptr ? component->GetObject() : nullptr;
    unit.shieldEffect = effect != nullptr ? effect->GetSearchHandle() : 0;
    // The timer starts even if the effect could not be created, so another attempt also waits for
    // the interval.
    unit.shieldEffectTimer = GetArmyBattleGlobalParam().shieldUnitEffectInterval;
    // The parameters are asked for only here, right after creation. The frame update passes false
    // and moves the effect without touching its soldier range.
    UpdateArmyUnitShieldEffect(unit, true);
}

void UpdateArmyUnitShieldEffect(ARMY_BTL_UNIT& unit, bool params) {
    varo::CObject* effect = unit.shieldEffect != 0 ? varo::GetEffectObject(unit.shieldEffect) : nullptr;
    if (effect == nullptr) return;
    // The setter marks the transform changed only when the position moved.
    effect->SetLocalPos(unit.position);
    varo::CEffectObjComponent* component = params ? varo::FindEffectObjComponent(effect) : nullptr;
    if (component == nullptr) return;
    // The shield spans the soldiers the unit shows; its float pair is the effect's fixed range.
    const int32_t ints[2] = {0, static_cast<int32_t>(unit.soldierSteps)};
    const float floats[2] = {0.0f, 10.0f};
    const int32_t* oldInts = component->GetParamInts();
    const float* oldFloats = component->GetParamFloats();
    // With equal values nothing is written and the transform is not marked, so an unchanged range
    // causes no further work.
    if (oldInts[0] == ints[0] && oldInts[1] == ints[1] && oldFloats[0] == floats[0] && oldFloats[1] == floats[1])
        return;
    component->SetParamWords(ints, floats);
    effect->MarkTransformChanged();
}

// Must run each frame with the frame time: it alone lowers the timer that ShowArmyUnitShieldEffect
// waits on, and it keeps a running shield at its unit's position.
void UpdateArmyUnitShieldEffects(CArmyBattleData& data, float dt) {
    for (ARMY_BTL_UNIT& unit : data.unitTable.units) {
        if (unit.handle == 0) continue;
        // The timer may end a little below 0, for example 0.01 - 0.016 = -0.006. That counts as
        // run out, since both tests ask only whether it is above 0.
        if (unit.shieldEffectTimer > 0.0f) unit.shieldEffectTimer -= dt;
        if (unit.shieldEffect != 0) UpdateArmyUnitShieldEffect(unit, false);
    }
}

}  // namespace vesk
