// The kingdom screen's presentations (see kingdom_presentations.h).
#include "game/menu/kingdom/kingdom_presentations.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/effect/line_operate_param.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/text/text_format.h"
#include "engine/menu/menu_input.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/menu/menu_object.h"
#include "engine/object/component_lookup.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "engine/pipeline/screen_fade.h"
#include "game/data/kingdom/kingdom_mode_config.h"
#include "game/data/loaded_table.h"
#include "game/data/text_queries.h"
#include "game/menu/kingdom/kingdom_menus.h"
#include "game/menu/kingdom/kingdom_screen_rules.h"
#include "game/menu/kingdom/menu_kingdom.h"
#include "game/menu/lua_menu_object.h"
#include "game/system/seam.h"
#include "game/menu/kingdom/kingdom_menu_chara3d.h"
#include "game/menu/menu_access.h"
#include "game/menu/windows/menu_talk_win.h"
#include "game/save/access/chara_appearance.h"
#include "game/save/access/kingdom_queries.h"
#include "game/save/access/play_counters.h"
#include "game/save/kingdom/kingdom_status.h"
#include "game/world/game_world.h"
#include "game/world/trigger_scripts.h"

namespace vesk {
using varo::operator""_h;

namespace kingdom_presentation_detail {

// Measured against the sum of the frame times that StepCameraWait is given, so the wait lasts
// about 30 frames at 1/30 second a frame.
constexpr float kCameraWaitSeconds = 1.0f;
constexpr float kPartWaitSeconds = 2.0f;
// Highest part index a building level can select; KingdomBuildPartIndex maps level 5 and anything
// above it to part 5 before it looks at how many parts the building has.
constexpr uint32_t kLastBuildPart = 5;
// The telop kinds here serve twice: the step that requests a telop sends the kind, and the step
// after it polls IsKingdomTelopOpen with the same kind. Both uses must change together, or the
// wait ends at once.
constexpr uint8_t kAbilityTelop = 4;
constexpr uint8_t kAbilityTrigger = 83;
constexpr uint8_t kBuiltTrigger = 143;
constexpr uint8_t kBuiltTelop = 13;
constexpr uint8_t kLevelUpTelop = 1;
constexpr uint8_t kCastleTrigger = 145;
constexpr float kCastleFadeSeconds = 0.5f;
constexpr uint8_t kGoldTrigger = 142;
constexpr uint8_t kCharaLevelUpTelop = 14;
// Used for the character's fade-in as well as both of its fade-outs, at the talk window's end and
// at the banner's close.
constexpr float kCharaFadeSeconds = 0.1f;
// The presented character's ride value: the time its mouth moves on its own as it greets.
constexpr float kCharaRideValue = 1.5f;
// Pi / 180. It turns the fourth direction value of a reward record into radians, so 90 becomes
// about 1.5708.
constexpr float kGoldCharaDegreesToRadians = 0.017453292f;

// The character is looked up from its search handle at each call and no pointer is kept between
// frames. Null covers a zero handle, an object that is gone and an object without the component;
// the steps take null as "go on without a character", so a failed creation cannot stall them.
CKingdomMenuChara3D* PresentedChara(const KingdomPresentation& p) {
    varo::CObject* object = p.chara3dHandle != 0 ? varo::FindObjectBySearchHandle(p.chara3dHandle) : nullptr;
    return object != nullptr ? varo::FindComponent<CKingdomMenuChara3D>(object) : nullptr;
}

// The presentation's character is still fading out (false without one).
bool PresentedCharaFading(const KingdomPresentation& p) {
    // Either sign is enough: the fade-out flag, or a fade timer that has not run down to zero yet.
    // The release steps wait for this, so the character is not removed halfway through its fade.
    const CKingdomMenuChara3D* chara = PresentedChara(p);
    return chara != nullptr && (chara->IsFadingOut() || chara->m_fadeTimer > 0.0f);
}

// The record follows the current stock and is chosen again on each call. StepGoldMode empties the
// stock in step 103, after the character has been released, so the choice does not change through
// that while the character is on screen. Null means no table, or a stock below the id of each
// record.
const KingdomRewardBlock* GoldCharaRecord() {
    const auto* mode = LoadedGameTable<GDSKingdomModeConfig>(GameDataSlot::KingdomModeConfig);
    if (mode == nullptr) return nullptr;
    uint32_t count = 0;
    const KingdomGoldReward* records = mode->GetGoldRewards(&count);
    const KingdomGoldReward* chosen = SelectKingdomGoldRecord(records, count, GetKgStock());
    return chosen != nullptr ? &chosen->reward : nullptr;
}

// Clears the sub-state, its step and its timer and nothing else. The building, the event values
// and the part handles stay as they were, so a following presentation must set whatever it reads
// itself.
void EndKingdomPresentation(KingdomPresentation& p) {
    p.subState = kKingdomSubNone;
    p.subStep = 0;
    p.subTimer = 0.0f;
}

// Without a game world the trigger is dropped silently. StepCastleLevelUp queues its trigger
// directly instead, because it has to know whether the command was accepted.
void FireKingdomPresentationTrigger(uint8_t kind, uint32_t id) {
    if (CScnGameWorld* world = GetScnGameWorld()) QueueTriggerCommand(*world, kind, id, 0);
}

// Null without kingdom data or for building 0, and otherwise whatever the lookup gives. Callers
// test the result on each frame and keep no pointer from one step to the next.
KINGDOM_BUILDING_DATA_P* PresentedBuilding(const KingdomPresentation& p) {
    CGDDKingdomStatus* kingdom = GetKingdomStatus();
    return kingdom != nullptr && p.building != 0 ? kingdom->GetBuilding(varo::CHandle{p.building}) : nullptr;
}

}  // namespace kingdom_presentation_detail

using namespace kingdom_presentation_detail;

// Resets the step and the timer, which the step functions rely on being zero at their first call.
// The resident in eventChara is not touched here: StepCharaLevelUp reads it from its first frame,
// so it has to be set by the time that runs.
void StartKingdomPresentation(KingdomPresentation& p, uint8_t subState, uint32_t building) {
    p.subState = subState;
    p.subStep = 0;
    p.subTimer = 0.0f;
    p.building = building;
}

// Advances the running sub-state by one frame. The result is true whenever a sub-state was
// stepped, also on the frame in which it ended itself; false means there was none to step. The
// caller therefore learns of the end one call later, or from subState.
bool StepKingdomPresentation(KingdomPresentation& p, float frameTime, varo::CMenuObject* screen) {
    // An effect the presentation keeps is held for this frame; one no longer kept ends by itself.
    if (p.effect != 0) {
        if (varo::CEffectObjComponent* effect = varo::GetEffectComponent(p.effect)) effect->SetHold(0.0f);
    }
    switch (p.subState) {
        case kKingdomSubCameraWait:
            StepCameraWait(p, frameTime);
            return true;
        case kKingdomSubConstruction:
            // Step 0 belongs to BeginKingdomConstruction, which pays for the level and picks step
            // 1 or 10 or ends the presentation. StepConstruction has no case for 0, and its
            // default branch would finish the construction at once.
            if (p.subStep == 0) BeginKingdomConstruction(p);
            else StepConstruction(p, frameTime);
            return true;
        case kKingdomSubCastleLevelUp:
            StepCastleLevelUp(p);
            return true;
        case kKingdomSubAbilityComplete:
            StepAbilityComplete(p);
            return true;
        case kKingdomSubCharaLevelUp:
            StepCharaLevelUp(p, screen);
            return true;
        case kKingdomSubMainInfoEffect:
            StepKingdomFlyEffect(p, frameTime, screen, false);
            return true;
        case kKingdomSubMoneyEffect:
            StepKingdomFlyEffect(p, frameTime, screen, true);
            return true;
        default:
            return false;
    }
}

// Needs subTimer at zero on entry, which StartKingdomPresentation sees to. busy is raised on each
// frame of the wait, the last one included.
void StepCameraWait(KingdomPresentation& p, float frameTime) {
    p.busy = 1;
    p.subTimer += frameTime;
    if (p.subTimer >= kCameraWaitSeconds) EndKingdomPresentation(p);
}

// Pays for the level and prepares the animation. True leaves the construction at step 1 (a part
// was just made and must be hidden first) or step 10 (straight to the effect). False means the
// presentation has already ended and the menus are back, so there is nothing left to step.
bool BeginKingdomConstruction(KingdomPresentation& p) {
    KINGDOM_BUILDING_DATA_P* building = PresentedBuilding(p);
    CGDDKingdomStatus* kingdom = GetKingdomStatus();
    if (building == nullptr || kingdom == nullptr || p.partCount == 0) {
        // Nothing of the building stands on the map: only the end (the completion trigger of a
        // building that is already built). The menus the reservation suspended come back, or the
        // screen would stand without input for good (a map whose model could not be read has no
        // parts at all).
        if (building != nullptr && building->level == 1) FireKingdomPresentationTrigger(kBuiltTrigger, building->buildingID.value);
        if (auto* screen = dynamic_cast<CMenuKingdom*>(varo::GetMenuObject("kingdom_menu"_h))) screen->UpdateNumInfo();
        SuspendKingdomScreens(false);
        EndKingdomPresentation(p);
        return false;
    }
    // Taken before the payment raises the level. From then on StepConstruction recognises the same
    // first build by level 1, so moving this line below the payment would lose the first-build
    // case here.
    const bool firstBuild = building->level == 0;
    // The money may have changed since the level-up was reserved: an unpaid construction plays
    // nothing and gives the menus back.
    if (!kingdom->LevelUpBuildingPaid(varo::CHandle{p.building})) {
        SuspendKingdomScreens(false);
        EndKingdomPresentation(p);
        return false;
    }
    if (firstBuild) CloseMenuScreen("kingdom_menu_building"_h);
    // The level is read after the payment, so this is the part of the new level: level 3 with six
    // parts gives part 3, with three parts it gives part 2. StepConstruction and SwitchBuildParts
    // take the index from eventValue for the rest of the construction.
    p.eventValue = KingdomBuildPartIndex(building->level, p.partTotal != 0 ? p.partTotal : p.partCount);
    SuspendKingdomScreens(true);
    // Step 10 is the default. Step 1 replaces it only when the map really made a part now; a part
    // that already has a handle, has no name or could not be made needs no waiting.
    p.subStep = 10;
    // The part of the new level not built on the map yet is made now and kept hidden until the
    // animation's switch frame.
    const uint32_t part = p.eventValue;
    const IKingdomMapRefresh* map = Seam<IKingdomMapRefresh>::Get();
    if (map != nullptr && part < p.partTotal && p.partHandles[part] == 0 && p.partNames[part] != 0 &&
        map->CreateMapPart(p.partNames[part]))
        p.subStep = 1;
    return true;
}

namespace kingdom_presentation_detail {

// Null for an index out of range, an empty handle or an object that has left the map, which lets
// the loops run over all kParts slots and skip the gaps.
varo::CObject* PresentedPart(const KingdomPresentation& p, uint32_t index) {
    return index < KingdomPresentation::kParts && p.partHandles[index] != 0
               ? varo::FindObjectBySearchHandle(p.partHandles[index])
               : nullptr;
}

// The building's parts looked up again by name (a part made during the construction appears);
// the number found.
uint32_t ResolvePresentedParts(KingdomPresentation& p) {
    // ResolvePartObject is given the address of the stored handle, so the lookup renews
    // partHandles in place. partTotal, the number of named slots to search, is not changed;
    // partCount becomes the number found, and a result of 0 makes StepConstruction give up the
    // animation.
    uint32_t found = 0;
    for (uint32_t i = 0; i < p.partTotal && i < KingdomPresentation::kParts; ++i) {
        if (p.partNames[i] != 0 && ResolvePartObject(p.partNames[i], &p.partHandles[i]) != nullptr) ++found;
    }
    p.partCount = found;
    return found;
}

// The switch frame of the build animation: the map checks its conditions, then the new part and
// the parts below it back to the first older build are enabled and the older builds' parts are
// disabled and removed. Part 0 is never touched.
void SwitchBuildParts(const KingdomPresentation& p) {
    const IKingdomMapRefresh* map = Seam<IKingdomMapRefresh>::Get();
    if (map == nullptr) return;
    map->CheckMapConditions();
    const uint32_t top = p.eventValue;
    if (top >= KingdomPresentation::kParts) return;
    // Starts all false. PlanKingdomBuildSwitch fills entries 1 to top, and the loop below reads
    // exactly those, so the two ranges must stay the same.
    bool enable[KingdomPresentation::kParts] = {};
    PlanKingdomBuildSwitch(p.partExtras, top, enable);
    // Runs from the new part downwards and stops before 0, which also keeps the unsigned index
    // from wrapping. With top 0 nothing is switched.
    for (uint32_t n = top; n >= 1; --n) {
        if (p.partNames[n] == 0) continue;
        map->EnableMapPart(p.partNames[n], enable[n]);
        // A part that is not kept is first disabled by the line above and then removed, in that
        // order.
        if (!enable[n]) map->RemoveMapPart(p.partNames[n]);
    }
}

// Three numbers of a build animation function of the kingdom screen's script at `timer`; the
// defaults when the screen, its script or the function is missing.
varo::TVector3 BuildAnimeVector(CLuaMenuObject* screen, const char* name, float timer, const varo::TVector3& fallback) {
    // The fallback applies per component as well as to the whole vector: if the call succeeds but
    // only its first result is a number, 0.5, a scale with fallback (1, 1, 1) becomes (0.5, 1, 1).
    if (screen == nullptr) return fallback;
    const varo::ScriptValue arg = CLuaMenuObject::Number(timer);
    varo::ScriptValue results[3] = {varo::ScriptValue::None(), varo::ScriptValue::None(), varo::ScriptValue::None()};
    if (!screen->CallLayerFunctionResults(name, &arg, 1, results, 3)) return fallback;
    float v[3] = {fallback.x, fallback.y, fallback.z};
    for (uint32_t i = 0; i < 3; ++i) {
        if (results[i].type == varo::kScriptFloat) v[i] = results[i].value.f;
        else if (results[i].type == varo::kScriptInt) v[i] = static_cast<float>(results[i].value.i);
        else if (results[i].type == varo::kScriptUnsigned) v[i] = static_cast<float>(results[i].value.u);
    }
    return varo::TVector3(v[0], v[1], v[2]);
}

}  // namespace kingdom_presentation_detail

// Runs the construction after the payment: 1 hides the new part, 10 starts the effect and saves
// the scales, 20 plays the scripted animation, 30 waits for the effect, 40 and 41 show the telop
// and wait for it, and 100 fires the trigger and ends. Building and screen are looked up again
// each frame, and either may be missing.
void StepConstruction(KingdomPresentation& p, float frameTime) {
    const KINGDOM_BUILDING_DATA_P* building = PresentedBuilding(p);
    // The level was already raised in BeginKingdomConstruction, so 1 here is what was 0 there.
    const bool firstBuild = building != nullptr && building->level == 1;
    const uint32_t buildingId = building != nullptr ? building->buildingID.value : 0u;
    auto* screen = dynamic_cast<CLuaMenuObject*>(varo::GetMenuObject("kingdom_menu"_h));
    // The parts are found afresh each frame; a building none of whose parts is left on the map
    // goes straight to its end.
    if (p.partTotal != 0 && p.subStep < 100 && ResolvePresentedParts(p) == 0) {
        // The menus were suspended when the construction was paid for: they come back.
        SuspendKingdomScreens(false);
        // Jumps past the telop to the default branch below, in this same frame. The check above
        // leaves out steps from 100 on, so the menus are not resumed twice.
        p.subStep = 100;
    }
    switch (p.subStep) {
        case 1: {
            // The part just made stays hidden until the switch frame; asked again each frame until
            // it takes it, for at most two seconds (a part that never comes does not hold the
            // construction up).
            const IKingdomMapRefresh* map = Seam<IKingdomMapRefresh>::Get();
            const uint32_t part = p.eventValue;
            // Counts from zero because the presentation's start cleared the timer and the steps
            // before this one do not use it.
            p.subTimer += frameTime;
            if (map == nullptr || part >= KingdomPresentation::kParts || p.subTimer >= kPartWaitSeconds ||
                map->EnableMapPart(p.partNames[part], false))
                p.subStep = 10;
            return;
        }
        case 10:
            p.effect = PlayKingdomCameraEffect(false);
            p.subStep = 20;
            // The timer becomes the script's animation time from here on. Without the reset, up to
            // two seconds spent in step 1 would be skipped at the start of the animation.
            p.subTimer = 0.0f;
            // The scales are saved once, before the animation touches them. Step 20 multiplies
            // these saved values and not the current ones, so factors do not pile up: a saved 2.0
            // with factor 0.5 gives 1.0 on each frame, not 1.0 and then 0.5. Slots without a part
            // save 1.
            for (uint32_t i = 0; i < KingdomPresentation::kParts; ++i) {
                const varo::CObject* part = PresentedPart(p, i);
                const varo::TVector3 scale = part != nullptr ? part->GetLocalScale() : varo::TVector3(1.0f, 1.0f, 1.0f);
                p.savedScales[i][0] = scale.x;
                p.savedScales[i][1] = scale.y;
                p.savedScales[i][2] = scale.z;
            }
            return;
        case 20: {
            p.subTimer += frameTime;
            int32_t state = 0;
            const varo::ScriptValue arg = CLuaMenuObject::Number(p.subTimer);
            // The script decides how long the animation lasts: it answers 0 when it is over and 2
            // when the parts are to be switched. A missing screen or a failed call counts as 0, so
            // the construction moves on and does not wait for a script that cannot answer.
            if (screen == nullptr || !screen->CallLayerFunctionInt("IsSimulateBuildAnime", &arg, 1, &state)) state = 0;
            if (state == 0) {
                p.subStep = 30;
                p.subTimer = 0.0f;
                for (uint32_t i = 0; i < KingdomPresentation::kParts; ++i) {
                    varo::CObject* part = PresentedPart(p, i);
                    if (part == nullptr) continue;
                    // Puts back the scale from before the animation, so that whatever factor the
                    // last frame used does not stay on the part.
                    part->SetLocalScale(varo::TVector3(p.savedScales[i][0], p.savedScales[i][1], p.savedScales[i][2]));
                    // The new part stands where the leader is: the party steps aside (the parts
                    // after it keep their scale as it is).
                    if (IsLeaderInsideObject(part)) {
                        MovePartyToBuildingSafePos(p.building);
                        break;
                    }
                }
                return;
            }
            // Done before the new transform is applied. Parts are looked up through their handles
            // again in the loop below, so one that has gone by then is skipped.
            if (state == 2) SwitchBuildParts(p);
            const varo::TVector3 move = BuildAnimeVector(screen, "SimulateBuildAnimeTrans", p.subTimer, {0.0f, 0.0f, 0.0f});
            const varo::TVector3 scale = BuildAnimeVector(screen, "SimulateBuildAnimeScale", p.subTimer, {1.0f, 1.0f, 1.0f});
            const varo::TVector3 diffuse =
                BuildAnimeVector(screen, "SimulateBuildAnimeDiffuse", p.subTimer, {1.0f, 1.0f, 1.0f});
            for (uint32_t i = 0; i < KingdomPresentation::kParts; ++i) {
                varo::CObject* part = PresentedPart(p, i);
                if (part == nullptr) continue;
                // Every part gets the same offset and the same scale factors, so the building
                // moves as one piece while each part keeps its own base size.
                part->SetLocalPosOffset(move);
                part->SetLocalScale(varo::TVector3(p.savedScales[i][0] * scale.x, p.savedScales[i][1] * scale.y,
                                                   p.savedScales[i][2] * scale.z));
                if (varo::gmdCObjModel* model = varo::GetObjectModel(part)) {
                    const varo::TVector4 colour(diffuse.x, diffuse.y, diffuse.z, 1.0f);
                    // The colour is written only when a component differs, which leaves the model
                    // untouched on frames where the script returns the same diffuse value.
                    if (model->m_colour.x != colour.x || model->m_colour.y != colour.y || model->m_colour.z != colour.z ||
                        model->m_colour.w != colour.w)
                        model->m_colour = colour;
                }
            }
            return;
        }
        case 30:
            // The telop has to wait until the camera effect's object can no longer be found. The
            // handle is then cleared, which also ends the holding done in StepKingdomPresentation.
            if (p.effect != 0 && varo::GetEffectObject(p.effect) != nullptr) return;
            p.effect = 0;
            p.subStep = 40;
            // The raised building's conditions change what the map shows around it.
            if (const IKingdomMapRefresh* refresh = Seam<IKingdomMapRefresh>::Get()) refresh->RefreshMapObjects();
            return;
        case 40: {
            KingdomTelopRequest request;
            request.kind = firstBuild ? kBuiltTelop : kLevelUpTelop;
            request.values[0] = buildingId;
            ShowKingdomTelop(request);
            p.subStep = 41;
            return;
        }
        case 41:
            // Both kinds are checked, so the wait does not depend on firstBuild still giving the
            // same answer as in step 40.
            if (IsKingdomTelopOpen(kBuiltTelop) || IsKingdomTelopOpen(kLevelUpTelop)) return;
            SuspendKingdomScreens(false);
            // A building just built offers its menu at once (while every function is open).
            if (firstBuild) {
                if (auto* kingdom = dynamic_cast<CMenuKingdom*>(screen)) kingdom->OpenBuildingMenu(p.building, true);
            }
            // Falls into the default branch, so the trigger, the refreshed numbers and the end
            // follow in the frame in which the telop is found closed. The step number matters only
            // as the mark of the end that the part check at the top tests.
            p.subStep = 100;
            [[fallthrough]];
        default:
            if (firstBuild) FireKingdomPresentationTrigger(kBuiltTrigger, buildingId);
            if (auto* kingdom = dynamic_cast<CMenuKingdom*>(screen)) kingdom->UpdateNumInfo();
            EndKingdomPresentation(p);
            return;
    }
}

// Finishes a development and announces it: step 0 does the change, 10 and 11 show the telop and
// wait for it, and the end fires the trigger. The ability is finished before the player sees the
// telop.
void StepAbilityComplete(KingdomPresentation& p) {
    switch (p.subStep) {
        case 0: {
            KINGDOM_BUILDING_DATA_P* building = PresentedBuilding(p);
            // The id is copied before FinishDevelopment is called, and the telop and the trigger
            // use this copy. It is 0 when the building cannot be found.
            p.eventValue = building != nullptr ? building->devAbilityID.value : 0u;
            if (CGDDKingdomStatus* kingdom = GetKingdomStatus()) kingdom->FinishDevelopment(varo::CHandle{p.building});
            SuspendKingdomScreens(true);
            p.subStep = 10;
            return;
        }
        case 10: {
            KingdomTelopRequest request;
            request.kind = kAbilityTelop;
            request.values[0] = p.eventValue;
            ShowKingdomTelop(request);
            p.subStep = 11;
            return;
        }
        case 11:
            if (IsKingdomTelopOpen(kAbilityTelop)) return;
            SuspendKingdomScreens(false);
            p.subStep = 100;
            [[fallthrough]];
        default:
            FireKingdomPresentationTrigger(kAbilityTrigger, p.eventValue);
            EndKingdomPresentation(p);
            return;
    }
}

// Creates the castle or the building effect in front of the main camera, turned like the camera.
// The result is the effect object's search handle, or 0 without a camera or when creation fails;
// both callers store it in p.effect, where 0 means there is nothing to hold or wait for.
uint32_t PlayKingdomCameraEffect(bool castle) {
    varo::CCamera* camera = varo::GetCamera(0);
    if (camera == nullptr) return 0;
    const varo::TVector3& eye = camera->GetEye();
    const varo::TVector3& ref = camera->GetRef();
    // Share of the way from the eye to the look-at point: with the eye at z 0 and the look-at
    // point at z 10, the effect stands at z 2.
    constexpr float kTowardsRef = 0.2f;
    varo::EFFECT_PLAY_PARAM request;
    varo::InitEffectPlayParam(&request);
    request.effectId = castle ? "ee80050"_h : "ee80000"_h;
    request.position = varo::TVector3(eye.x + (ref.x - eye.x) * kTowardsRef, eye.y + (ref.y - eye.y) * kTowardsRef,
                                      eye.z + (ref.z - eye.z) * kTowardsRef);
    request.rotation = varo::MatrixToQuat(camera->GetWorldMatrix());
    varo::CEffectObjComponent* made = varo::CreateEffect(request);
    varo::CObject* effect = made != nullptr ? made->GetObject() : nullptr;
    return effect != nullptr ? effect->GetSearchHandle() : 0u;
}

// Plays the castle effect, covers the screen in white and only then pays for and raises the
// castle. Steps 20 and 21 leave the switch with break when their wait is over, so the commit below
// runs once, in that same frame; the other paths return.
void StepCastleLevelUp(KingdomPresentation& p) {
    varo::FADE_SLOT_SET* fades = varo::GetFadeSlotSet();
    switch (p.subStep) {
        case 0:
            SuspendKingdomScreens(true);
            p.subStep = 10;
            return;
        case 10:
            p.effect = PlayKingdomCameraEffect(true);
            PlayUiSound("ee80000"_h);
            p.subStep = 20;
            return;
        case 20: {
            const varo::CEffectObjComponent* effect = p.effect != 0 ? varo::GetEffectComponent(p.effect) : nullptr;
            if (effect != nullptr) {
                // The fade waits until the effect has left its first stage. If the effect is
                // missing or has vanished, the else path skips the fade and commits directly.
                if (effect->GetCurrentStage() == 0) return;
                // No second fade is started when the screen is already fully faded out; step 21
                // then simply waits until the slot is no longer busy.
                if (fades != nullptr && !varo::IsFadeOutComplete(fades))
                    varo::StartWhiteFade(fades, 0.0f, 1.0f, kCastleFadeSeconds);
                p.subStep = 21;
                return;
            }
            p.subStep = 30;
            break;
        }
        case 21:
            if (fades != nullptr && varo::IsFadeBusy(fades, varo::kFadeSlotMain)) return;
            p.subStep = 30;
            break;
        default:
            break;
    }
    // Step 30, entered from 20 or 21 in the same frame.
    p.effect = 0;
    // With the handle just cleared, StepKingdomPresentation stops holding the effect from the next
    // frame on.
    CGDDKingdomStatus* kingdom = GetKingdomStatus();
    bool handedOver = false;
    // The payment comes first and decides the rest: if it fails, the castle is not raised and no
    // trigger is queued. handedOver also stays false when the trigger could not be queued.
    if (kingdom != nullptr && kingdom->LevelUpBuildingPaid(varo::CHandle{p.building})) {
        kingdom->LevelUpCastle();
        CScnGameWorld* world = GetScnGameWorld();
        handedOver = world != nullptr && QueueTriggerCommand(*world, kCastleTrigger, 0, 0);
    }
    if (handedOver) {
        // After a hand-over the kingdom screen is told to end and no fade back is started here.
        // Otherwise the screen stays, and the white is faded out again to show it.
        p.endRequest = 1;
        CloseMenuScreen("kingdom_menu_building"_h);
        if (varo::CMenuObject* screen = varo::GetMenuObject("kingdom_menu"_h)) screen->NotifyEvent(varo::kMevEndMenu, 0, 0, 0);
    } else if (fades != nullptr) {
        varo::StartWhiteFade(fades, 1.0f, 0.0f, kCastleFadeSeconds);
    }
    SuspendKingdomScreens(false);
    EndKingdomPresentation(p);
}

// Call it until it returns true: false means the screen is still busy and nothing was made yet.
// True does not promise a character, and after it the function must not be called again, or the
// handle of the object just made would be overwritten.
bool CreateKingdomPresentationChara(KingdomPresentation& p, varo::CMenuObject* screen) {
    if (screen != nullptr && screen->IsBusy()) return false;
    varo::CObject* object = varo::CreateObjectInArea<varo::CObject>(
        screen != nullptr ? screen->m_layerHeapId : varo::kAreaMenuObj, "kingdom_chara_3d_obj", nullptr, 0);
    // The handle is stored before the component is added, so an object whose component could not
    // be added is still deleted by the release step.
    p.chara3dHandle = object != nullptr ? object->GetSearchHandle() : 0u;
    CKingdomMenuChara3D* chara = object != nullptr ? AddKingdomMenuChara3D(object) : nullptr;
    if (chara == nullptr) return true;  // the set-up and release steps find no character
    // The character is presented in the menu 3D view: the view menu and its show flag set here
    // are what that view brings up, and the set-up and the release both go by the view's state,
    // so the view is asked for (without it they would wait on a view that never comes).
    chara->m_viewMenu = screen != nullptr ? screen->m_menuId : 0u;
    chara->m_viewMenuShow = 1;
    chara->SetView(true, true);
    return true;
}

// Returns false only while the character's view is not shown yet, and the caller repeats the step
// until then. A missing character counts as done. Model, place, motion, face and fade-in are all
// set in the one call that finds the view shown.
bool SetupKingdomPresentationChara(KingdomPresentation& p, const KingdomRewardBlock& record, uint32_t model,
                                   varo::CMenuObject* screen, uint32_t lightLayer) {
    CKingdomMenuChara3D* chara = PresentedChara(p);
    if (chara == nullptr) return true;
    if (!chara->IsViewShown()) return false;
    KingdomCharaSetup setup;
    setup.model = model;
    // The first three values are taken as they are; the fourth is given in degrees in the record
    // and is passed on in radians.
    setup.place = {record.direction[0], record.direction[1], record.direction[2], record.direction[3] * kGoldCharaDegreesToRadians};
    setup.objectValue = 1024;
    chara->SetSetup(setup);
    KingdomCharaMotion motion;
    motion.motion = record.b;
    motion.followUp = record.c;
    motion.queued = record.d;
    motion.param1 = 0.05f;
    motion.param2 = -1.0f;
    motion.param3 = 0;
    motion.slot = 0;
    // A follow-up without a queued motion is where the character stays: no idle motion after it.
    motion.loop = record.d == 0 && record.c != 0 ? 1 : 0;
    chara->SetMotion(motion);
    // A zero entry leaves the character's face as it is.
    if (record.e != 0) chara->SetFacial(record.e, -1.0f, record.rate);
    chara->SetLipTime(true, kCharaRideValue);
    chara->SetFadeIn(kCharaFadeSeconds);
    // The character is lit by the light of the panel it stands beside.
    if (screen != nullptr && lightLayer != 0) AddLayerModelLight(screen->FindLayerObject(lightLayer, 0));
    return true;
}

// Works in two stages: it asks the view to hide and returns false while the view is still shown,
// then a later call deletes the object. An object without the component is deleted at once. With
// handle 0 it does nothing and returns true, so an extra call does no harm.
bool ReleaseKingdomPresentationChara(KingdomPresentation& p) {
    varo::CObject* object = p.chara3dHandle != 0 ? varo::FindObjectBySearchHandle(p.chara3dHandle) : nullptr;
    CKingdomMenuChara3D* chara = object != nullptr ? varo::FindComponent<CKingdomMenuChara3D>(object) : nullptr;
    if (chara != nullptr) {
        chara->SetView(false, false);
        chara->m_viewMenuShow = 0;
        if (chara->IsViewShown()) return false;
    }
    if (object != nullptr) object->RequestDelete();
    p.chara3dHandle = 0;
    return true;
}

// Runs as the banner starts to close, so the talk window and the character go away together with
// it. The user value is a search handle and not a pointer: if the character has been deleted
// meanwhile, the lookup finds nothing and only the window is closed.
void OnKingdomLevelUpTelopCloseStart(uint64_t user) {
    CloseTalkWindow();
    varo::CObject* object = user != 0 ? varo::FindObjectBySearchHandle(static_cast<uint32_t>(user)) : nullptr;
    if (CKingdomMenuChara3D* chara = object != nullptr ? varo::FindComponent<CKingdomMenuChara3D>(object) : nullptr) {
        chara->SetFadeOut(kCharaFadeSeconds);
    }
}

// Raises a resident's rank and presents the character with a banner and a talk text. The rank
// changes in step 0, so each later shortcut, such as a missing record, model or character,
// shortens the show but does not lose the rank. All paths go through 20 and 21, which give the
// menus back.
void StepCharaLevelUp(KingdomPresentation& p, varo::CMenuObject* screen) {
    const varo::CHandle resident{p.eventChara};
    // The record, base data and model are looked up again on each frame, so from step 10 on they
    // are read after the rank-up made in step 0.
    const KingdomCharaRankUp* rankUp = p.eventChara != 0 ? GetResidentRankUpConfig(resident) : nullptr;
    const KingdomRewardBlock* record = rankUp != nullptr ? &rankUp->reward : nullptr;
    const CHARA_BASE_INFO* base = p.eventChara != 0 ? GetResidentCharaBase(resident) : nullptr;
    const CharaModelRecord* model = base != nullptr ? GetCharaModelRecord(base->charaId, 0) : nullptr;
    switch (p.subStep) {
        case 0:
            SetCommonBackgroundVisible(false);
            SuspendKingdomScreens(true);
            if (CGDDKingdomStatus* kingdom = GetKingdomStatus()) kingdom->RankUpResident(resident);
            p.subStep = 10;
            return;
        case 10:
            if (CreateKingdomPresentationChara(p, screen)) p.subStep = 11;
            return;
        case 11:
            if (PresentedChara(p) == nullptr) {
                // Without a character the steps run on to the release with neither the banner nor
                // the talk text, because both are tied to a character being found.
                p.subStep = 12;
            } else if (record == nullptr || model == nullptr) {
                // With no record or model there is nothing to set up, so the object already made
                // goes straight to its release.
                p.subStep = 20;
            } else if (SetupKingdomPresentationChara(p, *record, model->modelId, screen, "kingdom_menu_info_main"_h)) {
                p.subStep = 12;
            }
            return;
        case 12: {
            CKingdomMenuChara3D* chara = PresentedChara(p);
            if (chara == nullptr) {
                p.subStep = 13;
                return;
            }
            // Holds the banner back until the character reports that it is ready.
            if (!chara->IsReady()) return;
            if (record == nullptr) {
                p.subStep = 20;
                return;
            }
            KingdomTelopRequest request;
            request.kind = kCharaLevelUpTelop;
            request.values[0] = p.eventChara;
            // The character is found again by its object's search handle when the banner closes.
            request.closeStart = &OnKingdomLevelUpTelopCloseStart;
            request.closeStartUser = p.chara3dHandle;
            ShowKingdomTelop(request);
            p.subStep = 13;
            return;
        }
        case 13:
            if (record == nullptr) {
                p.subStep = 20;
                return;
            }
            if (PresentedChara(p) != nullptr) ShowTalkValueText(record->a, 0);
            p.subStep = 14;
            return;
        case 14:
            // The banner's close callback starts the fade-out, and step 15 then waits for it. A
            // banner that was not shown counts as closed.
            if (IsKingdomTelopOpen(kCharaLevelUpTelop)) return;
            p.subStep = 15;
            return;
        case 15:
            if (PresentedCharaFading(p)) return;
            p.subStep = 20;
            return;
        case 20:  // the release's first frame hides the character
            // The result can be ignored: if this call already finishes the release, the handle is
            // 0 and the call in step 21 returns true.
            ReleaseKingdomPresentationChara(p);
            p.subStep = 21;
            return;
        case 21:
            if (!ReleaseKingdomPresentationChara(p)) return;
            SuspendKingdomScreens(false);
            p.subStep = 100;
            return;
        default:
            // The common background, hidden in step 0, returns one frame after the menus are
            // resumed.
            SetCommonBackgroundVisible(true);
            EndKingdomPresentation(p);
            return;
    }
}

// Presents the character beside the money panel, then pays the stored gold out. It runs on
// modeStep and its own mode fields and does not touch subState or subStep. Missing records or
// characters lead past the show to the payout, so the gold is collected either way.
void StepGoldMode(KingdomPresentation& p, varo::CMenuObject* screen) {
    p.modeBusy = 1;
    const KingdomRewardBlock* record = GoldCharaRecord();
    switch (p.modeStep) {
        case 0:
            if (CreateKingdomPresentationChara(p, screen)) p.modeStep = 1;
            return;
        case 1:
            if (record == nullptr) {
                p.modeStep = 10;
            } else if (SetupKingdomPresentationChara(p, *record, varo::CalcNameHash("cp00020"), screen,
                                                     "kingdom_menu_info_money"_h)) {
                p.modeStep = 2;
            }
            return;
        case 2: {
            CKingdomMenuChara3D* chara = PresentedChara(p);
            // A missing character does not block this step: the talk text is still shown without
            // it.
            if (chara != nullptr && !chara->IsReady()) return;
            if (record == nullptr) {
                p.modeStep = 10;
                return;
            }
            ShowTalkValueText(record->a, static_cast<int32_t>(GetKgStock()));
            p.modeStep = 3;
            return;
        }
        case 3:
            // If the text could not be shown, the window is not open and the step goes on to the
            // fade-out at once.
            if (IsTalkWindowOpen()) return;
            if (CKingdomMenuChara3D* chara = PresentedChara(p)) chara->SetFadeOut(kCharaFadeSeconds);
            p.modeStep = 4;
            return;
        case 4:
            if (PresentedCharaFading(p)) return;
            p.modeStep = 10;
            return;
        case 10:  // the release's first frame hides the character
            ReleaseKingdomPresentationChara(p);
            p.modeStep = 11;
            return;
        case 11:
            if (ReleaseKingdomPresentationChara(p)) p.modeStep = 100;
            return;
        case 100:
            if (screen != nullptr) screen->OnBack("kingdom_menu_text"_h);
            p.modeStep = 101;
            return;
        // Lets two frames pass between the back request and the first check of the screen in step
        // 103.
        case 101:
        case 102:
            ++p.modeStep;
            return;
        case 103: {
            // The payout waits until the screen is idle and has a current group entry again.
            // Without a screen there is nothing to wait for.
            if (screen != nullptr && (screen->IsBusy() || screen->GetCurrentGroupEntry() == nullptr)) return;
            // The amount must be read before the box is emptied, because both the credit and
            // reqMoney need it.
            const uint32_t stock = GetKgStock();
            EmptyKgBox();
            // The credit is capped at 9999999, which also keeps the cast to a signed value in
            // range. A stock of 12000000 adds 9999999, while reqMoney receives the full 12000000.
            AddKingdomPoints(static_cast<int32_t>(std::min<uint32_t>(stock, 9999999u)));
            p.reqMoney = stock;
            p.modeStep = 104;
            return;
        }
        case 104:
            p.modeGroup = 0;
            FireKingdomPresentationTrigger(kGoldTrigger, 0);
            // modeDone reports the end to the caller. Since modeStep goes back to 0, one more call
            // would begin the whole mode again from the creation of the character.
            p.modeDone = 1;
            p.modeStep = 0;
            return;
        default:
            return;
    }
}

namespace kingdom_presentation_detail {

// Tied to KingdomFlyShare, whose factor 2.5 is 1 / 0.4. If one changes, the other must change with
// it, or the effect stops short of its target or runs past it.
constexpr float kFlySeconds = 0.4f;
constexpr float kFlyDepth = 0.97f;
constexpr float kFlyStartAhead = 5.0f;

// A point of the render target given in percent of its size, unprojected through the main camera
// at the fly depth; the origin without a camera or a size.
varo::TVector3 KingdomFlyPoint(const KingdomScreenPercent& percent) {
    const KingdomScreenInput in = GetKingdomScreenInput();
    const varo::CCamera* camera = varo::GetCamera(0);
    varo::TVector3 point;
    if (camera == nullptr || in.renderW == 0 || in.renderH == 0) return point;
    // The percentage becomes a whole pixel, rounded down: 82 percent of a width of 1280 is 1049.6
    // and gives 1049.
    const auto x = static_cast<int32_t>(static_cast<float>(in.renderW) * percent.x / 100.0f);
    const auto y = static_cast<int32_t>(static_cast<float>(in.renderH) * percent.y / 100.0f);
    (void)camera->ScreenToWorld(&point, x, y, kFlyDepth, static_cast<int32_t>(in.renderW),
                                static_cast<int32_t>(in.renderH));
    return point;
}

// The money panel's points move with the display's aspect and fit mode.
KingdomScreenPercent KingdomMoneyPercentNow(bool target) {
    const KingdomScreenInput in = GetKingdomScreenInput();
    // The render width counts twice for layouts 1 and 2 before it is compared with the output
    // width. For example, width 1280 in layout 1 gives 2560, and an output width of 1920 then
    // gives a scale of 0.75. A width of 0 gives scale 1 and avoids the division.
    const uint32_t c = in.renderW * (in.layout == 1 || in.layout == 2 ? 2u : 1u);
    const float outputScale = c != 0 ? static_cast<float>(KingdomOutputWidth(in)) / static_cast<float>(c) : 1.0f;
    return KingdomMoneyFlyPercent(target, in.aspect, in.fitMode, outputScale, !in.mappingOn);
}

// Where the main information's effect starts: 5 ahead of the camera towards its look-at point
// when the building has a part on the map, else the origin.
varo::TVector3 KingdomMainInfoStart(const KingdomPresentation& p) {
    const varo::CCamera* camera = varo::GetCamera(0);
    if (camera == nullptr || PresentedPart(p, 0) == nullptr) return varo::TVector3();
    const varo::TVector3& eye = camera->GetEye();
    const varo::TVector3& ref = camera->GetRef();
    varo::TVector3 dir(ref.x - eye.x, ref.y - eye.y, ref.z - eye.z);
    const float length = std::sqrt(dir.x * dir.x + dir.y * dir.y + dir.z * dir.z);
    // When the eye and the look-at point coincide, the direction stays zero and the effect starts
    // at the eye itself; the check avoids a division by zero.
    if (length > 0.0f) dir = varo::TVector3(dir.x / length, dir.y / length, dir.z / length);
    return varo::TVector3(eye.x + dir.x * kFlyStartAhead, eye.y + dir.y * kFlyStartAhead, eye.z + dir.z * kFlyStartAhead);
}

// Reaches all group scripts of the screen with the panel's hash as the one argument. A null
// screen, or one that is not a Lua menu, is skipped.
void CallKingdomPanelScript(varo::CMenuObject* screen, const char* name, uint32_t panel) {
    auto* lua = dynamic_cast<CLuaMenuObject*>(screen);
    if (lua == nullptr) return;
    const varo::ScriptValue arg = CLuaMenuObject::Unsigned(panel);
    lua->CallAllGroupScripts(name, &arg, 1);
}

}  // namespace kingdom_presentation_detail

// Starts the flying effect at the point with its line switched on, adding the line parameter if
// the effect has none. It returns 0 when no effect could be made, and the flight then runs its
// time without a visible object.
uint32_t PlayFlyEffect(const varo::TVector3& point) {
    varo::EFFECT_PLAY_PARAM request;
    varo::InitEffectPlayParam(&request);
    request.effectId = "ee80100"_h;
    request.position = point;
    varo::CEffectObjComponent* made = varo::CreateEffect(request);
    varo::CObject* effect = made != nullptr ? made->GetObject() : nullptr;
    if (effect == nullptr) return 0;
    varo::ActivateLineEffect(varo::FindOrAddLineOperateParam(effect));
    return effect->GetSearchHandle();
}

void EndEffectTrail(uint32_t handle) {
    varo::CObject* effect = handle != 0 ? varo::GetEffectObject(handle) : nullptr;
    // A deactivated line takes no new nodes: the trail drawn so far runs out.
    if (effect != nullptr) varo::DeactivateLineEffect(varo::FindLineOperateParam(effect));
}

// Flies an effect to the money panel or the main information panel and refreshes that panel after
// the effect has gone. The two kinds differ in start point, target and script call. It reuses
// construction fields: savedScales[0] holds the start point and, from step 20, partHandles[0]
// holds the ending effect's handle.
void StepKingdomFlyEffect(KingdomPresentation& p, float frameTime, varo::CMenuObject* screen, bool money) {
    p.busy = 1;
    switch (p.subStep) {
        case 0: {
            varo::TVector3 start;
            if (money) {
                start = KingdomFlyPoint(KingdomMoneyPercentNow(false));
            } else {
                // The main information flight refreshes the money panel at its start and the main
                // panel at its end; the money flight refreshes the money panel at its end.
                CallKingdomPanelScript(screen, "UpdateMoneyInfo", "kingdom_menu_info_money"_h);
                start = KingdomMainInfoStart(p);
            }
            // The start is fixed in world space on the first frame, while step 10 computes the
            // target again on each frame, so the flight still ends at the panel when the camera
            // moves.
            p.savedScales[0][0] = start.x;
            p.savedScales[0][1] = start.y;
            p.savedScales[0][2] = start.z;
            p.effect = PlayFlyEffect(start);
            p.subStep = 1;
            return;
        }
        case 1: {
            const varo::CEffectObjComponent* effect = p.effect != 0 ? varo::GetEffectComponent(p.effect) : nullptr;
            // An effect that vanished is forgotten: the flight goes on without it.
            if (effect != nullptr && effect->GetCurrentStage() == 0) return;
            EndEffectTrail(p.effect);
            p.subStep = 10;
            return;
        }
        case 10: {
            const varo::TVector3 target =
                KingdomFlyPoint(money ? KingdomMoneyPercentNow(true) : KingdomScreenPercent{87.0f, 13.0f});
            p.subTimer += frameTime;
            varo::CEffectObjComponent* effect = p.effect != 0 ? varo::GetEffectComponent(p.effect) : nullptr;
            if (p.subTimer > kFlySeconds) {
                // The clamp makes the last position exactly the target. Without it the cubic would
                // overshoot: at 0.8 seconds KingdomFlyShare gives 2, twice the distance.
                p.subTimer = kFlySeconds;
                p.subStep = 20;
                if (effect != nullptr) effect->RequestNextStage();
            }
            const float k = KingdomFlyShare(p.subTimer);
            const varo::TVector3 start(p.savedScales[0][0], p.savedScales[0][1], p.savedScales[0][2]);
            const varo::TVector3 at(start.x + (target.x - start.x) * k, start.y + (target.y - start.y) * k,
                                    start.z + (target.z - start.z) * k);
            varo::CObject* object = effect != nullptr ? effect->GetObject() : nullptr;
            if (object != nullptr) {
                const varo::TVector3& now = object->GetLocalPos();
                if (now.x != at.x || now.y != at.y || now.z != at.z) object->SetLocalPos(at);
            }
            return;
        }
        case 20:
            // No longer held, the effect plays out its end by itself.
            p.partHandles[0] = p.effect;
            // Clearing p.effect ends the hold from the next frame on; step 21 uses the copy in
            // partHandles[0] to wait until the effect object is gone.
            p.effect = 0;
            p.subStep = 21;
            return;
        case 21:
            if (p.partHandles[0] != 0 && varo::GetEffectObject(p.partHandles[0]) != nullptr) return;
            p.partHandles[0] = 0;
            p.subStep = 100;
            [[fallthrough]];
        default:
            if (money) CallKingdomPanelScript(screen, "UpdateMoneyInfo", "kingdom_menu_info_money"_h);
            else CallKingdomPanelScript(screen, "UpdateMainInfo", "kingdom_menu_info_main"_h);
            EndKingdomPresentation(p);
            return;
    }
}

// Puts the value into the text's VALUE1 tag and sends the result to the talk window. False without
// a running window or a text, and then nothing is requested. If the replacement reports failure,
// the request is still made but the result is false.
bool ShowTalkValueText(uint32_t textId, int32_t value) {
    CMenuTalkWin* window = GetTalkWindow();
    if (window == nullptr || !window->IsRunning()) return false;
    const TextEntry text = GetTextAnyTable(textId);
    if (text == nullptr || *text == nullptr) return false;
    // Sixteen characters are enough for any 32-bit value: -2147483648 takes 11 and the terminator
    // one more.
    char number[16];
    std::snprintf(number, sizeof number, "%d", value);
    const varo::NamedTagEntry tag{"VALUE1"_h, number};
    varo::NamedTagTable tags{&tag, 1};
    char converted[kTalkLabelSize];
    const bool ok = varo::ReplaceDelimitedText(converted, sizeof converted, *text, varo::kNamedTagDesc, &tags);
    TALK_WIN_REQUEST request;
    request.SetLabel(converted);
    window->Request(request, false);
    return ok;
}

bool IsTalkWindowOpen() {
    const CMenuTalkWin* window = GetTalkWindow();
    // A pending request counts as open, so a caller that has just asked for a text does not take
    // the window for closed before it appears.
    return window != nullptr && (!window->IsClosed() || window->IsPending());
}

void CloseTalkWindow() {
    // The open check also proves that the window exists, so the second lookup needs no null test
    // of its own.
    if (IsTalkWindowOpen()) GetTalkWindow()->Close();
}

// Limits the level twice, first to the last part index and then to the parts the building has:
// level 7 with four parts gives 5 and then 3. Without parts the result is 0, and the test keeps
// partCount - 1 from wrapping.
uint32_t KingdomBuildPartIndex(uint32_t level, uint32_t partCount) {
    const uint32_t part = std::min(level, kLastBuildPart);
    return partCount == 0 ? 0u : std::min(part, partCount - 1);
}

// Walks down from the new part and keeps parts up to and including the first one with an extra id.
// With partIndex 4 and an id only at 2, parts 4, 3 and 2 are enabled and 1 is not; with an id at
// 4, only 4 stays. Entry 0 is not written, and enable needs room for partIndex + 1 entries.
void PlanKingdomBuildSwitch(const uint32_t* extraIds, uint32_t partIndex, bool* enable) {
    bool passed = false;
    for (uint32_t n = partIndex; n >= 1; --n) {
        enable[n] = n == partIndex || !passed;
        if (extraIds[n] != 0) passed = true;
    }
}

// Shifts the base points of the money flight to match how the picture is fitted to the display.
// Without the mapping, or for a mode the branches do not handle, the base points are returned
// unchanged.
KingdomScreenPercent KingdomMoneyFlyPercent(bool target, float aspect, uint8_t fitMode, float outputScale,
                                            bool mappingOff) {
    KingdomScreenPercent p = target ? KingdomScreenPercent{82.0f, 25.0f} : KingdomScreenPercent{19.0f, 28.0f};
    if (mappingOff) return p;
    uint8_t mode = fitMode;
    // Modes 1 and 4 are resolved to 2 or 3 by the aspect, in opposite ways: at aspect 1.25 mode 1
    // becomes 3 and mode 4 becomes 2.
    if (mode == 1) mode = aspect > 1.0f ? 3 : 2;
    else if (mode == 4) mode = aspect > 1.0f ? 2 : 3;
    float c = 1.0f;
    float t = 1.0f;
    if (mode == 2) {
        c = 1.0f / aspect;
        t = aspect;
    } else if (mode == 3) {
        t = aspect;
    } else if (mode == 5) {
        c = t = outputScale;
    } else {
        return p;
    }
    // Only factors above 1 move a point. In mode 3 at aspect 1.25 the target moves right from 82
    // to 82.8 and the start moves left from 19 to 17.4, twice as far.
    if ((mode == 3 || mode == 5) && t > 1.0f) p.x = target ? 82.0f + (t - 1.0f) * 3.2f : 19.0f - (t - 1.0f) * 3.2f * 2.0f;
    // In mode 2 at aspect 0.8 the factor is 1.25: the target's y goes from 25 to about 23.5 and
    // the start's y from 28 to about 31.0.
    if (c > 1.0f) p.y = target ? 25.0f - (c - 1.0f) * 3.0030036f * 2.0f : (c - 1.0f) * 12.012014f + 28.0f;
    return p;
}

// An ease-out curve: 0 at time 0, 0.875 at 0.2 seconds and 1 at 0.4, so most of the way is covered
// early. It does not clamp, so the timer must be kept within 0 to 0.4.
float KingdomFlyShare(float timer) {
    const float u = 1.0f - 2.5f * timer;
    return 1.0f - u * u * u;
}

// The last record whose id the stock reaches wins, so the table has to be in ascending order of
// id: with ids 0, 100 and 500 a stock of 250 picks the second. Null when the table is null or
// empty or when the stock is below all ids.
const KingdomGoldReward* SelectKingdomGoldRecord(const KingdomGoldReward* records, uint32_t count, int64_t stock) {
    const KingdomGoldReward* chosen = nullptr;
    for (uint32_t i = 0; records != nullptr && i < count; ++i) {
        if (stock >= records[i].id) chosen = &records[i];
    }
    return chosen;
}

}  // namespace vesk
