// The menu character's requests and its update (see kingdom_menu_chara3d.h). Every request is
// taken by the update in a fixed order: view, visibility, model, first pose and fades, motion,
// queued motion, face, mouth, next action, move.
#include "game/menu/kingdom/kingdom_menu_chara3d.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "engine/foundation/registration.h"
#include "engine/model/model_component.h"
#include "engine/object/component_lookup.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/pipeline/screen_fade.h"
#include "engine/menu/menu_object.h"
#include "game/data/kingdom/kingdom_chara_action_config.h"
#include "game/data/loaded_table.h"
#include "game/model/model_controller.h"
#include "game/system/seam.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_model.h"

namespace vesk {
namespace kingdom_menu_chara3d_detail {

using varo::operator""_h;

// The startup record below hands this function to the class registration stage, which makes the
// component known by its hashed name.
void CompleteKingdomMenuChara3DClass() {
    varo::CompleteAndBindClass<CKingdomMenuChara3D>("CKingdomMenuChara3D"_h);
}
VARO_STARTUP_RECORD(kKingdomMenuChara3DClassRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteKingdomMenuChara3DClass, nullptr, nullptr);

// Plain global without a lock, so names must be drawn on one thread. It starts at 0, which makes
// the first name end in 00001.
uint16_t g_nameCounter = 0;

// The face StepFacial returns to when a held face runs out.
constexpr uint32_t kNormalFace = "NORMAL"_h;
constexpr float kFaceBlend = 0.3f;
// Goes with a clear request when an action row has no positive lip time.
constexpr float kDefaultLipTime = 0.3f;
constexpr uint8_t kLipModeApplied = 3;
constexpr uint8_t kShownBit = 0x4;  // the field object's display bit and the model object's flag
// Either bit is enough, because the tests compare the masked kind with zero: 0x20, 0x40 and 0x60
// all pass, while the default object value 1024 (0x400) does not.
constexpr uint32_t kFunyaKindBits = 0x20 | 0x40;
constexpr uint8_t kCaptureForMenuView = 2;

// Null while the table is not there, so callers test the result before each lookup.
const GDSKingdomCharaActionConfig* KingdomCharaActions() {
    return LoadedGameTable<GDSKingdomCharaActionConfig>(GameDataSlot::KingdomCharaActionConfig);
}

// Reads exactly four floats in the order x, y, z, yaw. The pointer must not be null; ApplyAction
// checks both ends before it calls.
KingdomCharaPlace PlaceOf(const float* v) {
    return KingdomCharaPlace{v[0], v[1], v[2], v[3]};
}

// Null when nothing answers the seam. Every user has to test it and keep its own state consistent
// without the answer.
const IKingdomMenuCharaModel* CharaModel() {
    return Seam<IKingdomMenuCharaModel>::Get();
}

// The object is looked up from its handle each time and never cached as a pointer, so an object
// deleted elsewhere shows up as null here. Handle 0 means that no object was made.
MapObject* KingdomMenuCharaObject(uint32_t handle) {
    CMapObjectManager* objects = GetMapObjectManager();
    return objects != nullptr && handle != 0 ? objects->FindMapObjectByHandle(handle) : nullptr;
}

void PlaceModel(varo::CObject& model, const varo::TVector3& position, float yaw) {
    model.SetLocalPos(position);
    model.SetLocalRotXYZ(varo::TVector3(0.0f, yaw, 0.0f));
}

// Accepts null because StepFades passes on the result of GetModel as it is. A model without the
// model component is left alone.
void SetModelAlpha(varo::CObject* model, float alpha) {
    if (model == nullptr) return;
    if (auto* component = varo::FindComponent<varo::gmdCObjModelComponent>(model)) component->SetAlpha(alpha, 0.0f);
}

}  // namespace kingdom_menu_chara3d_detail

using namespace kingdom_menu_chara3d_detail;

// The counter steps before it is used and wraps from 65535 to 1, skipping 0. CreateModel leaves
// the object id at 0 so that the name's hash serves, which is why each new object draws a fresh
// name. A full name takes 20 characters plus the terminator.
void NextKingdomMenuCharaName(char* out, uint32_t size) {
    g_nameCounter = g_nameCounter == 0xFFFF ? 1 : static_cast<uint16_t>(g_nameCounter + 1);
    std::snprintf(out, size, "menu_chara_mdl_%05u", static_cast<unsigned>(g_nameCounter));
}

void ResetKingdomMenuCharaNameCounter(uint16_t value) {
    g_nameCounter = value;
}

// The timer counts down from the duration and the rest is the share still to go. With duration 2,
// timer 2 and dt 0.5 the timer becomes 1.5 and the rest 0.75, so a fade-out gives alpha 0.75 and a
// fade-in 0.25. The negated comparison also turns away a NaN duration.
float StepKingdomCharaFade(float& duration, float& timer, float dt, bool fadeIn) {
    if (!(duration > 0.0f)) return -1.0f;
    timer -= dt;
    float rest = timer / duration;
    // Overshoot is cut to the exact end value. Zeroing the duration is what marks the fade as
    // finished, so the next call returns -1. A timer that lands exactly on 0 already gives the end
    // value but finishes one call later.
    if (timer < 0.0f) {
        timer = 0.0f;
        duration = 0.0f;
        rest = 0.0f;
    }
    return fadeIn ? 1.0f - rest : rest;
}

// Returns the target whenever nothing runs, so an inactive move is no source for the present
// position; StepMove tests the active flag first. For x from 0 to 10 over 2 seconds, after 1
// second t is 0.5: linear gives 5, easing 1 gives sin(π/4), about 7.07.
KingdomCharaPlace StepKingdomCharaMove(KingdomCharaMove& move, float dt) {
    if (move.active == 0) return move.to;
    if (!(move.duration > 0.0f) || !(move.remaining > 0.0f)) {
        // Nothing left to glide (a move of no time included): it lands on its target.
        move.active = 0;
        move.remaining = 0.0f;
        return move.to;
    }
    move.remaining -= dt;
    // Past the end the target is returned as stored, not mixed, so no rounding error remains in
    // the final place.
    if (move.remaining < 0.0f) {
        move.active = 0;
        move.remaining = 0.0f;
        return move.to;
    }
    float t = 1.0f - move.remaining / move.duration;
    if (move.easing == 1) t = std::sin(t * (std::numbers::pi_v<float> * 0.5f));
    // Yaw is mixed as a plain number without wrapping: a turn from 3 to -3 radians goes back
    // through 0 and not the short way over π.
    const auto mix = [t](float a, float b) { return (1.0f - t) * a + t * b; };
    return KingdomCharaPlace{mix(move.from.x, move.to.x), mix(move.from.y, move.to.y), mix(move.from.z, move.to.z),
                             mix(move.from.yaw, move.to.yaw)};
}

// The function-local static gives one type object for the whole class, made on first use. The
// phase given here is the one in which UpdatePhase02 runs.
varo::CComponentType* CKingdomMenuChara3D::StaticComponentType() {
    static varo::CComponentType s_type("CKingdomMenuChara3D", varo::kPhase02);
    return &s_type;
}

// ---- Requests ----

void CKingdomMenuChara3D::SetSetup(const KingdomCharaSetup& setup) {
    // Only the pointer is stored, so the face data must outlive this component or be replaced by a
    // later setup. A null pointer keeps the face given earlier.
    if (setup.funyaFacial != nullptr) m_funyaFacial = setup.funyaFacial;
    m_request.model = setup.model;
    m_request.motion = setup.motion;
    // Place and object value go straight into the state, not into the request block. They count
    // when a model is next created and first posed; a model already standing is not moved by them.
    m_position = varo::TVector3(setup.place.x, setup.place.y, setup.place.z);
    m_yaw = setup.place.yaw;
    m_objectValue = setup.objectValue;
    m_request.reflectionProbe = setup.reflectionProbe;
}

// Overwrites the whole motion request, so fields the caller left at their defaults replace what an
// earlier, still pending call asked for.
void CKingdomMenuChara3D::SetMotion(const KingdomCharaMotion& motion) {
    m_request.motion = motion.motion;
    m_request.followUp = motion.followUp;
    m_request.queued = motion.queued;
    m_request.param1 = motion.param1;
    m_request.param2 = motion.param2;
    m_request.param3 = motion.param3;
    m_request.slot = motion.slot;
    m_request.loop = motion.loop;
}

void CKingdomMenuChara3D::PlayFunyaFace() {
    const MapObject* object = KingdomMenuCharaObject(m_objectHandle);
    const IKingdomMenuCharaModel* chara = CharaModel();
    if (object == nullptr || IsMapObjectLoading(*object) || chara == nullptr) return;
    if ((object->kind & kFunyaKindBits) != 0) chara->PlayFunyaFacial(m_objectHandle, m_funyaFacial);
}

// A zero hash returns before anything is written, so a face request already pending survives.
bool CKingdomMenuChara3D::SetFacial(uint32_t facialHash, float holdTime, float weight) {
    if (facialHash == 0) return false;
    m_request.facial = facialHash;
    m_request.facialHold = holdTime;
    m_request.facialWeight = weight;
    return true;
}

void CKingdomMenuChara3D::SetMove(const KingdomCharaPlace& from, const KingdomCharaPlace& to, float duration,
                                  uint8_t easing) {
    // The remaining time is left out on purpose of this block: StepMove fills it from the duration
    // when it takes the request.
    m_request.move.from = from;
    m_request.move.to = to;
    m_request.move.duration = duration;
    m_request.move.easing = easing;
    m_request.move.active = 1;
}

// The lookup comes before any write, so an unknown id leaves all pending requests as they were.
bool CKingdomMenuChara3D::SetChara(uint32_t actionId) {
    const GDSKingdomCharaActionConfig* actions = KingdomCharaActions();
    const KingdomCharaActionRecord* record = actions != nullptr ? actions->FindCharaActionById(actionId) : nullptr;
    if (record == nullptr) return false;
    ApplyAction(*record);
    return true;
}

// The signed selector is compared in its unsigned form, so -1 is looked up as 0xFFFFFFFF.
bool CKingdomMenuChara3D::SetCharaBySelectors(uint32_t selector1, int32_t selector2) {
    const GDSKingdomCharaActionConfig* actions = KingdomCharaActions();
    const KingdomCharaActionRecord* record =
        actions != nullptr ? actions->FindCharaAction(selector1, static_cast<uint32_t>(selector2)) : nullptr;
    if (record == nullptr) return false;
    ApplyAction(*record);
    return true;
}

// The result points into the table's own record; callers read it at once and must not free it.
const float* CKingdomMenuChara3D::GetActionPosition(uint32_t positionId) {
    const GDSKingdomCharaActionConfig* actions = KingdomCharaActions();
    const KingdomCharaPosRecord* place = actions != nullptr ? actions->FindCharaPos(positionId) : nullptr;
    return place != nullptr ? place->vector : nullptr;
}

// Turns one table row into requests. Model, motion and lip time are written for every row, whereas
// face, next action and move are written only when their hash is not zero, so earlier requests of
// those three stay pending.
void CKingdomMenuChara3D::ApplyAction(const KingdomCharaActionRecord& record) {
    // The row's values: model hash4, motion parameter value5, idle loop flag6, motion hash7,
    // motion loop flag8, face hash9 with its weight, hold time and lip time, next action hash13
    // after value14 seconds, move hash15.
    m_request.model = record.hash4;
    m_request.motion = record.hash7;
    m_request.queued = 0;
    m_request.param1 = record.value5;
    m_request.param2 = -1.0f;
    m_request.param3 = 0;
    m_request.slot = 0;
    m_request.loop = record.hash7 != 0 ? record.flag8 : record.flag6;
    // The row stores the weight first and the hold time second, the reverse of SetFacial's
    // parameters, hence index 1 before index 0.
    if (record.hash9 != 0) SetFacial(record.hash9, record.values10to12[1], record.values10to12[0]);
    const float lip = record.values10to12[2];
    if (lip > 0.0f) {
        SetLipTime(true, lip);
    } else {
        SetLipTime(false, kDefaultLipTime);
    }
    if (record.hash13 != 0) SetNextAction(record.hash13, record.value14);
    if (record.hash15 == 0) return;
    const GDSKingdomCharaActionConfig* actions = KingdomCharaActions();
    const KingdomCharaMoveRecord* move = actions != nullptr ? actions->FindCharaMove(record.hash15) : nullptr;
    if (move == nullptr) return;
    const float* from = GetActionPosition(move->startPos);
    const float* to = GetActionPosition(move->endPos);
    // Both ends must be found. If one is missing the move is dropped, but everything requested
    // above still takes effect.
    if (from != nullptr && to != nullptr) SetMove(PlaceOf(from), PlaceOf(to), move->value4, move->value5);
}

// ---- State ----

bool CKingdomMenuChara3D::IsReady() const {
    const MapObject* object = KingdomMenuCharaObject(m_objectHandle);
    return object != nullptr && !IsMapObjectLoading(*object);
}

varo::CObject* CKingdomMenuChara3D::GetModel() const {
    const MapObject* object = KingdomMenuCharaObject(m_objectHandle);
    if (object == nullptr || IsMapObjectLoading(*object) || object->loadState != kMapObjectLoadReady) return nullptr;
    return GetModelObject(object->model);
}

void CKingdomMenuChara3D::SetHidden(bool hidden) {
    // A call before the object is ready is not remembered, and FirstSetup sets the drawn bit
    // later. The bit is separate from m_hidden, which the fades write and IsVisible reads.
    if (!IsReady()) return;
    // Bit 0x4 is the drawn bit of both: hiding clears it, showing sets it again.
    MapObject* object = KingdomMenuCharaObject(m_objectHandle);
    object->flags0 = static_cast<uint8_t>(hidden ? (object->flags0 & ~kShownBit) : (object->flags0 | kShownBit));
    if (varo::CObject* model = GetModel()) model->SetFlag(kShownBit, !hidden);
}

// Does nothing on a second call, since the handle is 0 by then; EndView and Detach rely on that
// when both release.
void CKingdomMenuChara3D::ReleaseModel() {
    CMapObjectManager* objects = GetMapObjectManager();
    if (objects == nullptr || m_objectHandle == 0) return;
    objects->DeleteMapObject(m_objectHandle);
    m_objectHandle = 0;
    // A model asked for again after its object went is made anew, not taken as the one shown.
    m_current.model = 0;
    // The flag makes sure the reflection is released once for each time it was added. It is
    // cleared even when nothing answers the seam.
    if (m_current.reflectionProbeActive != 0) {
        if (const IKingdomMenuCharaModel* chara = CharaModel()) chara->ReleaseReflectionProbe();
        m_current.reflectionProbeActive = 0;
    }
}

void CKingdomMenuChara3D::Detach() {
    ReleaseModel();
    // Only a shown view has switched the field and locked the actions. One still starting has
    // nothing of that to undo.
    if (m_viewState == kViewShown) EndView();
    varo::CComponent::Detach();
}

// ---- The update ----

void CKingdomMenuChara3D::StepView() {
    // The menu 3D view: asked for, the pipeline captures the field (state 1) and the next frame
    // the menu camera takes over (state 2); no longer asked for, a shown view ends.
    switch (m_viewState) {
        case kViewNone:
            if (m_view3D != 0) {
                varo::CRenderPipeline& pipeline = varo::GetRenderPipeline();
                pipeline.m_captureRequest = kCaptureForMenuView;
                // The fades take the change from the frame the capture shows.
                varo::FADE_FRAME_MARKS& marks = varo::GetFadeFrameMarks();
                marks.marks[0] = marks.marks[1] = static_cast<int32_t>(pipeline.m_frameCount + 1);
                m_viewState = kViewStarting;
            }
            break;
        case kViewStarting:
            // The view was withdrawn before the field was switched, so the state simply goes back
            // without EndView.
            if (m_view3D == 0) {
                m_viewState = kViewNone;
                break;
            }
            if (const IFieldMenuView* field = Seam<IFieldMenuView>::Get()) {
                field->EnterMenu3DView();
                field->SetCharaActionLock(true);
            }
            if (const IKingdomMenuCharaModel* chara = CharaModel()) chara->SetMenuViewCamera(true);
            SetEnable(true);
            if (m_viewMenu != 0) {
                if (varo::CMenuObject* menu = varo::GetMenuObject(m_viewMenu)) {
                    menu->SetActive(true);
                    if (m_viewMenuShow != 0) menu->SetVisible(true);
                }
            }
            // Set last; from here on Step lets a character with a 3D view create its model, and
            // Detach knows that the view must be ended.
            m_viewState = kViewShown;
            break;
        case kViewShown:
            if (m_view3D == 0) EndView();
            break;
        default:
            m_viewState = kViewNone;
            break;
    }
}

// Undoes what the starting state did. The model goes first, while the field is still in the menu
// view, and the pipeline flag is cleared here directly so that it goes off even when no field
// answers the seam.
void CKingdomMenuChara3D::EndView() {
    ReleaseModel();
    if (const IFieldMenuView* field = Seam<IFieldMenuView>::Get()) {
        field->LeaveMenu3DView(true);
        field->SetCharaActionLock(false);
    }
    varo::GetRenderPipeline().m_menuView = 0;
    if (const IKingdomMenuCharaModel* chara = CharaModel()) chara->SetMenuViewCamera(false);
    m_viewState = kViewNone;
}

void CKingdomMenuChara3D::Step(float dt) {
    // Runs before the visibility test, because SetView(false, ...) also withdraws the 3D view and
    // a shown view must still be able to end.
    StepView();
    if (m_visible == 0) {
        // The release has to come before the reset: it reads reflectionProbeActive from the
        // current block, and a block already cleared would leave the reflection standing. Pending
        // requests are kept for the next time the character is visible.
        ReleaseModel();
        m_current = Current{};
        return;
    }
    // Until the view is shown no request is taken, so they all wait in the request block.
    if (m_view3D != 0 && m_viewState != kViewShown) return;
    CMapObjectManager* objects = GetMapObjectManager();
    if (objects == nullptr) return;
    // A request for the model already shown creates nothing and stays pending; it is taken only
    // once ReleaseModel has zeroed the current model.
    if (m_request.model != 0 && m_request.model != m_current.model) CreateModel();

    MapObject* object = KingdomMenuCharaObject(m_objectHandle);
    // While the object loads, motion, face, mouth, action and move requests all wait, and no timer
    // runs down.
    if (object == nullptr || IsMapObjectLoading(*object)) return;
    varo::CObject* model = object->loadState == kMapObjectLoadReady ? GetModelObject(object->model) : nullptr;
    if (model != nullptr) {
        // Comes before the fades and the motion, so that a requested motion can replace the idle
        // one set there within the same update.
        if (m_firstSetup != 0) FirstSetup(*model);
        StepFades(dt);
    }
    StepMotion(model);
    StepFacial(dt);
    StepLip(model);
    // An action that falls due here writes new requests. Its move is taken by StepMove right below
    // in this update, while its model, motion, face and mouth wait for the next one.
    StepNextAction(dt);
    StepMove(dt, model);
}

// Step has already checked the object manager, which is used here without a test. The request is
// copied and cleared first, and the current model is set after ReleaseModel, because that call
// zeroes it.
void CKingdomMenuChara3D::CreateModel() {
    const uint32_t model = m_request.model;
    m_request.model = 0;
    ReleaseModel();
    m_current.model = model;
    CMapObjectManager* objects = GetMapObjectManager();
    char name[MapObject::kNameSize];
    NextKingdomMenuCharaName(name, sizeof name);
    MAP_OBJECT_DESC desc;
    desc.name = name;
    desc.id = 0;  // the name's hash serves
    desc.kind = m_objectValue;
    desc.modelHash = m_current.model;
    desc.charaId = m_current.model;
    desc.words[2] = 2;
    desc.words[3] = 11;
    // The drawn bit starts cleared, so nothing is shown before FirstSetup has placed and posed the
    // model.
    desc.flags0 = 0x00;
    desc.flags1 = 0x2A;
    desc.byteValue = 0x20;
    const uint32_t handle = objects->CreateMapObject(desc);
    MapObject* object = objects->FindMapObjectByHandle(handle);
    // A full table: the model stays current, so it is not asked for again until another one is.
    if (object == nullptr) return;
    object->scale = varo::TVector3(1.0f, 1.0f, 1.0f);
    // If creation already began loading, the model it holds is let go before the state goes back
    // to requested and the parts are loaded anew.
    if (object->loadState == kMapObjectLoadBuilding || object->loadState == kMapObjectLoadStaging ||
        object->loadState == kMapObjectLoadReady)
        ReleaseMapObjectModel(*object);
    object->loadState = kMapObjectLoadRequested;
    LoadMapObjectParts(*object);
    LoadMapObjectEffectFiles(*object);
    // Stored only on success. After a failure the handle is still 0 from ReleaseModel, and Step
    // stops at the null object.
    m_objectHandle = handle;
    m_firstSetup = 1;
}

// Runs once per created object, in the first update that finds its model ready. The caller has
// checked that the object exists.
void CKingdomMenuChara3D::FirstSetup(varo::CObject& model) {
    MapObject* object = KingdomMenuCharaObject(m_objectHandle);
    // The position is the setup's or the last one a move reached, so a model made anew after a
    // move stands where the former one had arrived.
    PlaceModel(model, m_position, m_yaw);
    object->flags0 = static_cast<uint8_t>(object->flags0 | kShownBit);
    // The field lights the new model at its next light refresh.
    if (CScnGameWorld* world = GetScnGameWorld()) {
        world->m_sceneCutFlags[1] = 1;
        world->m_sceneCutFlags[2] = 1;
    }
    const IKingdomMenuCharaModel* chara = CharaModel();
    if (chara != nullptr) chara->PrepareFirstPose(&model);
    // Gives the model a defined pose even when no motion was requested.
    CMapObjectManager::MotionRequest idle;
    idle.motion = kIdleMotion;
    GetMapObjectManager()->SetMapObjectEntry(m_objectHandle, idle);
    if ((object->kind & kFunyaKindBits) != 0 && chara != nullptr) chara->PlayFunyaFacial(m_objectHandle, m_funyaFacial);
    // The request is cleared only when the reflection was really added; otherwise it stays for the
    // next model's first setup.
    if (m_request.reflectionProbe != 0 && chara != nullptr && chara->AddReflectionProbe(&model, m_position.y)) {
        m_request.reflectionProbe = 0;
        m_current.reflectionProbeActive = 1;
    }
    m_firstSetup = 0;
}

void CKingdomMenuChara3D::StepFades(float dt) {
    varo::CObject* model = GetModel();
    // Both run on the one timer: the fade-in's alpha and hidden flag are the ones that stay.
    for (const bool in : {false, true}) {
        float& request = in ? m_request.fadeIn : m_request.fadeOut;
        float& duration = in ? m_current.fadeIn : m_current.fadeOut;
        // A new request restarts the fade from its full length, even in the middle of a running
        // one. Requests of 0 or less never get past this test.
        if (request > 0.0f) {
            duration = request;
            m_fadeTimer = request;
            request = 0.0f;
        }
        const float alpha = StepKingdomCharaFade(duration, m_fadeTimer, dt, in);
        // A negative result means that no such fade runs, so alpha and hidden flag keep the values
        // of the last fade.
        if (alpha < 0.0f) continue;
        m_alpha = alpha;
        // Changes with the fade's first step, not its last: a character fading out counts as
        // hidden at once, though still partly drawn.
        m_hidden = in ? 0 : 1;
        SetModelAlpha(model, alpha);
    }
}

void CKingdomMenuChara3D::StepMotion(varo::CObject* model) {
    const IKingdomMenuCharaModel* chara = CharaModel();
    if (m_request.motion != 0) {
        m_current.motion = m_request.motion;
        // An explicit follow-up wins. Without one, a motion that does not loop falls back to idle,
        // and a looping one gets 0, meaning none.
        m_current.followUp = m_request.followUp != 0 ? m_request.followUp : m_request.loop == 0 ? kIdleMotion : 0;
        m_current.param1 = m_request.param1;
        m_current.param2 = m_request.param2;
        m_current.param3 = m_request.param3;
        m_current.slot = m_request.slot;
        m_current.loop = m_request.loop;
        m_current.queued = m_request.queued;
        // Back to the defaults of the request block, so that a later request which sets only some
        // fields does not inherit these.
        m_request.motion = 0;
        m_request.followUp = 0;
        m_request.param1 = 0.0f;
        m_request.param2 = -1.0f;
        m_request.param3 = 0;
        m_request.slot = 0;
        m_request.loop = 0;
        uint32_t play = m_current.motion != 0 ? m_current.motion : kIdleMotion;
        // A motion the model lacks is replaced by idle; without the seam nothing can be confirmed,
        // so idle is used as well.
        if (chara == nullptr || !chara->HasMotion(play, model)) play = kIdleMotion;
        bool ended = false;
        // A motion that already plays is not sent again, which would restart it.
        if (chara == nullptr || chara->GetPlayingMotion(model, &ended) != play) {
            CMapObjectManager::MotionRequest request;
            request.motion = play;
            request.nextMotion = m_current.followUp;
            // The start is a whole number cut toward zero: 12.9 becomes 12.
            request.start = varo::TruncToI32(m_current.param1);
            request.blend = m_current.param2;
            request.mode = static_cast<int32_t>(m_current.param3);
            request.slot = m_current.slot;
            GetMapObjectManager()->SetMapObjectEntry(m_objectHandle, request);
        }
    }
    // The queued motion starts once the follow-up motion reports its end, with the parameters of
    // the motion before it.
    if (m_current.queued != 0 && chara != nullptr) {
        bool ended = false;
        // With motion A, follow-up B and queued C, the end of A is not enough: B must be playing
        // and report its own end. C then goes into the request block and starts in the next
        // update.
        if (chara->GetPlayingMotion(model, &ended) == m_current.followUp && ended) {
            m_request.motion = m_current.queued;
            m_request.followUp = 0;
            m_request.param1 = m_current.param1;
            m_request.param2 = m_current.param2;
            m_request.param3 = m_current.param3;
            m_request.slot = m_current.slot;
            m_request.loop = m_current.loop;
            m_current.queued = 0;
        }
    }
}

// Step guarantees the object, so its facial data is used without a null test.
void CKingdomMenuChara3D::StepFacial(float dt) {
    MapObject* object = KingdomMenuCharaObject(m_objectHandle);
    if (m_request.facial != 0) {
        m_current.facial = m_request.facial;
        m_current.facialHold = m_request.facialHold;
        const float weight = m_request.facialWeight;
        SetFacialMotionRequest(object->facial, m_current.facial, weight, kFaceBlend, weight, weight);
        m_request.facial = 0;
        // The hold time starts to count in the next update, so the frame that sets the face does
        // not shorten it.
        return;
    }
    // A hold of 0 or less sets no end: the face stays until another one is requested.
    if (!(m_current.facialHold > 0.0f)) return;
    m_current.facialHold -= dt;
    // With a hold of 1.0 and dt 0.4 the rest goes 0.6, 0.2, -0.2, and the third step brings the
    // normal face back. The negative rest then stops the test above from passing, so this happens
    // once.
    if (m_current.facialHold < 0.0f) SetFacialMotionRequest(object->facial, kNormalFace, 1.0f, kFaceBlend, 1.0f, 1.0f);
}

void CKingdomMenuChara3D::StepLip(varo::CObject* model) {
    if (m_request.lip == kLipApply) {
        m_current.lipTime = m_request.lipTime;
        m_current.lipMode = kLipModeApplied;
        // The request counts as taken even when there is no model or no seam to pass the time to.
        if (const IKingdomMenuCharaModel* chara = CharaModel(); chara != nullptr && model != nullptr)
            chara->SetAutoLipTime(model, m_current.lipTime);
    } else if (m_request.lip == kLipClear) {
        m_current.lipMode = 0;
    }
    m_request.lip = 0;
}

// A newly taken action replaces one still waiting, and its delay starts to count in the next
// update. The delay must be above 0 for the action to be run.
void CKingdomMenuChara3D::StepNextAction(float dt) {
    if (m_request.nextAction != 0) {
        m_current.nextAction = m_request.nextAction;
        m_current.nextDelay = m_request.nextDelay;
        m_request.nextAction = 0;
        m_request.nextDelay = -1.0f;
        return;
    }
    if (!(m_current.nextDelay > 0.0f)) return;
    m_current.nextDelay -= dt;
    if (m_current.nextDelay < 0.0f) {
        // The id is taken out of the current block before it is applied. SetChara may request a
        // follower of its own, so rows can chain: each becomes current in a later update.
        const uint32_t action = m_current.nextAction;
        m_current.nextAction = 0;
        SetChara(action);
    }
}

// Position and yaw are updated even without a model, so one that appears later is placed where the
// move has got to.
void CKingdomMenuChara3D::StepMove(float dt, varo::CObject* model) {
    if (m_request.move.active != 0) {
        m_current.move = m_request.move;
        // The full duration is set here, so a move of 1 second at dt 0.25 is taken in one update
        // and reaches its target four updates later.
        m_current.move.remaining = m_request.move.duration;
        m_request.move.active = 0;
        // A move of no time lands at once; any other starts gliding next frame.
        if (m_current.move.duration > 0.0f) return;
    }
    if (m_current.move.active == 0) return;
    const KingdomCharaPlace place = StepKingdomCharaMove(m_current.move, dt);
    m_position = varo::TVector3(place.x, place.y, place.z);
    m_yaw = place.yaw;
    if (model != nullptr) PlaceModel(*model, m_position, m_yaw);
}

CKingdomMenuChara3D* AddKingdomMenuChara3D(varo::CObject* object) {
    return varo::AddComponent<CKingdomMenuChara3D>(object);
}

// The way to get the component without risking a second one on the same object, which
// AddKingdomMenuChara3D does not check for.
CKingdomMenuChara3D* GetOrAddKingdomMenuChara3D(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    if (CKingdomMenuChara3D* found = varo::FindComponent<CKingdomMenuChara3D>(object)) return found;
    return AddKingdomMenuChara3D(object);
}

// Takes a search handle instead of a pointer, so a caller can hold on to it after the object has
// gone and simply gets null. Handle 0 is never looked up.
CKingdomMenuChara3D* FindKingdomMenuChara3D(uint32_t objectSearchHandle) {
    varo::CObject* object = objectSearchHandle != 0 ? varo::FindObjectBySearchHandle(objectSearchHandle) : nullptr;
    return object != nullptr ? varo::FindComponent<CKingdomMenuChara3D>(object) : nullptr;
}

}  // namespace vesk
