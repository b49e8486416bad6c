// The control action's type, its request queue and the frame's dispatch into the action
// parameters (see chara_ctrl_action.h).
#include "game/chara/action/chara_ctrl_action.h"

#include <cmath>
#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/object/search_list.h"
#include "engine/physics/ray_query.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/movement/chara_move_settings.h"
#include "game/model/model_controller.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/map/map_queries.h"

namespace vesk {

using varo::operator""_h;

namespace chara_ctrl_action_detail {

// Wraps CompleteCharaCtrlActionClass, which returns a bool, as the plain void function the startup
// record takes.
void CompleteCharaCtrlActionAtStartup() {
    CompleteCharaCtrlActionClass();
}
VARO_STARTUP_RECORD(kCharaCtrlActionRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteCharaCtrlActionAtStartup, nullptr, nullptr);

// A tuning value shared by all characters. CtrlGroundProbeHits reads it on each pressed jump, so a
// change through SetCtrlJumpProbeLength counts from the next one.
float g_ctrlJumpProbeLength = 0.3f;

// Enabled and not on its way out, with the second enable bit, here and up to a root object.
bool IsCtrlOwnerLive(const varo::CObject* owner) {
    // A null owner is not live, so a component without an object can queue neither a jump nor a
    // command through the Request methods.
    if (owner == nullptr || !owner->IsActiveInHierarchy()) return false;
    // The walk starts at the owner itself and ends at the first root object. That root's own bit
    // is still tested, but nothing above it is. A chain that runs out of parents without a root
    // passes as well.
    for (const varo::CObject* o = owner; o != nullptr; o = o->GetParent()) {
        if (!o->HasFlag(varo::kObjectEnable2)) return false;
        if (o->HasFlag(varo::kObjectRoot)) return true;
    }
    return true;
}

// Copies a typed record into a fresh queue entry. T must be plain data of at most 64 bytes, since
// the copy has no size check of its own. The header's static_assert covers the command record, the
// largest of the request types.
template <class T>
bool AddCtrlRequestRecord(CCharaCtrlAction::BtlAiReqList& list, uint32_t kind, const T& record) {
    uint8_t* payload = list.AddRequest(kind);
    if (payload == nullptr) return false;
    std::memcpy(payload, &record, sizeof record);
    return true;
}

// Counterpart of AddCtrlRequestRecord: T must be the type that was stored under the entry's kind.
// Copying out instead of casting the byte array keeps the access within the aliasing rules.
template <class T>
T ReadCtrlPayload(const uint8_t* payload) {
    T record;
    std::memcpy(&record, payload, sizeof record);
    return record;
}

varo::TVector3 CtrlOwnerPosition(const varo::CObject* owner) {
    return owner != nullptr ? owner->GetLocalPos() : varo::TVector3();
}

float CtrlOwnerYaw(const varo::CObject* owner) {
    return owner != nullptr ? GetRotationYaw(owner->GetLocalRot()) : 0.0f;
}

// The handlers, indexed by kind (0 none).
struct CtrlHandlerArgs {
    // Points into the queue entry, which Dispatch frees right after the handler returns. Handlers
    // therefore work on a copy and keep no pointer to it.
    const uint8_t* payload;
    CCharaActParam& param;
    // Shared by all handlers of one frame, so a later request sees and may overwrite what an
    // earlier one wrote. UpdatePhase02 turns it into direction, yaw and state after the last
    // handler.
    CtrlActMoveResult& result;
    varo::CObject* owner;
};

// Serves plain and priority moves alike, because their difference is settled in Dispatch. It
// writes the options, speed rate and target straight to the parameters, but leaves the vector and
// the run flag in the result for UpdatePhase02.
void HandleCtrlMove(const CtrlHandlerArgs& a) {
    const CtrlActMoveRequest r = ReadCtrlPayload<CtrlActMoveRequest>(a.payload);
    CCharaActParam& p = a.param;
    CtrlActMoveResult& out = a.result;
    // A move lock stops controllers but not a script that holds the control mode. The return comes
    // before any write, so a locked move changes neither the target nor the small-move count.
    if (p.m_moveLocked != 0 && p.m_ctrlMode != kCharaCtrlByScript) return;
    if (p.m_ctrlMode != kCharaCtrlByScript) p.m_ctrlMode = kCharaCtrlByRequests;
    out.move = varo::TVector4(r.x, r.y, r.z, 0.0f);
    const float length = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
    // Despite its name the field serves here as a length threshold. At or above it the character
    // runs at once and the small-move count starts over.
    if (length >= p.m_walkStartDuration) {
        out.moving = 1;
        out.smallMoveFrames = 0;
    } else if (length > 0.0f) {
        ++out.smallMoveFrames;
    } else {
        out.smallMoveFrames = 0;
    }
    // Short pushes move nothing for four frames; held longer, they walk.
    if (out.smallMoveFrames >= 1 && out.smallMoveFrames <= 4 && p.m_ctrlMode != kCharaCtrlByScript && out.moving == 0) {
        out.move = varo::TVector4(0.0f, 0.0f, 0.0f, 0.0f);
    } else if (out.smallMoveFrames >= 5) {
        out.moving = 0;
    }
    // Index 1 is not carried over from the request. UpdatePhase02 leaves that element alone too
    // when it resets the others.
    p.m_moveOptions[0] = r.options[0];
    p.m_moveOptions[2] = r.options[2];
    p.m_moveOptions[3] = r.options[3];
    p.m_moveSpeedRate = r.speedScale > 0.0f ? r.speedScale : 1.0f;
    out.yawOffset = r.yawOffset;
    if (p.m_triggerOnMove != 0) p.m_actionTrigger = 1;
    // A move without a target keeps the one already set, whereas HandleCtrlLookTarget clears it on
    // a zero handle.
    if (r.targetHandle != 0) {
        p.m_targetNameCrc = varo::hash32(r.targetHandle);
        p.m_targetPartsNameCrc = varo::hash32(r.targetPart);
    }
}

// Casts one ray straight down from the owner's position and tells whether anything lies within the
// probe length.
bool CtrlGroundProbeHits(const varo::CObject* owner) {
    const float length = g_ctrlJumpProbeLength;
    // Written as a negated comparison so that a NaN length also turns the probe off, along with
    // zero and negative ones.
    if (!(length > 0.0f) || owner == nullptr) return false;
    const varo::TVector3 from = CtrlOwnerPosition(owner);
    varo::RAY_QUERY_INFO query;
    varo::InitRaycastQueryDefault(query);
    query.origin = varo::TVector4(from.x, from.y, from.z, 1.0f);
    query.direction = varo::TVector4(0.0f, -1.0f, 0.0f, 0.0f);
    query.distance = length;
    query.filterWords[0] = 0x101;
    query.outputFlags = varo::kRayOutDistance;
    varo::RAY_HIT_RESULT hit;
    return varo::RaycastQuery(query, &hit, 1) != 0;
}

// Decides whether a press becomes a jump and with what power. The outcome goes to the parameters
// in one block at the end, so a refused press also writes its power and count, with
// m_jumpRequested at 0.
void HandleCtrlJump(const CtrlHandlerArgs& a) {
    const CtrlActJumpRequest r = ReadCtrlPayload<CtrlActJumpRequest>(a.payload);
    CCharaActParam& p = a.param;
    int8_t count = p.m_jumpCount;
    uint8_t pressed = r.pressed != 0 ? 1 : 0;
    float power = r.power;
    uint8_t forced = 0;
    if (pressed != 0) {
        const bool airborne = p.m_charaColState == 2 && p.m_jumpBlocked == 0;
        // A press on the ground with no jump wanted starts afresh with count 0. Otherwise a
        // negative count is a stock of further jumps: at -1 the next press is accepted and raises
        // it to 0, and the one after that is refused.
        if (!p.m_isWantJump && !airborne) {
            count = 0;
        } else if (count < 0) {
            ++count;
        } else {
            pressed = 0;
        }
        const bool probeHit = CtrlGroundProbeHits(a.owner);
        // This runs even when the press was refused above. A pending jump, or land kind 2 with
        // ground under the probe, marks the jump as forced and replaces the requested power with
        // -1.
        if (p.m_pendingJump != 0 || (p.m_landKind == 2 && probeHit)) {
            power = -1.0f;
            forced = 1;
            p.m_pendingJump = 0;
        }
        if (pressed != 0 && p.m_triggerOnJump != 0) p.m_actionTrigger = 1;
    } else if (power != 0.0f) {
        power = std::fmax(power, p.m_jumpHeight);
    }
    p.m_jumpHeight = power;
    p.m_jumpRequested = pressed;
    p.m_jumpCount = count;
    p.m_jumpForced = forced;
    p.m_jumpTime = -1.0f;
}

void HandleCtrlLookTarget(const CtrlHandlerArgs& a) {
    const CtrlActLookTargetRequest r = ReadCtrlPayload<CtrlActLookTargetRequest>(a.payload);
    CCharaActParam& p = a.param;
    // Handle 0 switches target mode off and clears target, part and option together, so that no
    // part of an old target stays behind.
    const bool on = r.targetHandle != 0;
    p.m_isTargetMode = on;
    p.m_targetNameCrc = varo::hash32(on ? r.targetHandle : 0);
    p.m_targetPartsNameCrc = varo::hash32(on ? r.targetPart : 0);
    p.m_lookTargetOption = on ? r.targetOption : 0;
}

void HandleCtrlStance(const CtrlHandlerArgs& a) {
    const CtrlActStanceRequest r = ReadCtrlPayload<CtrlActStanceRequest>(a.payload);
    a.param.m_isAttackMode = r.stanceA != 0;
    a.param.m_stanceB = r.stanceB;
    // Zero means no trigger in this request, so one set by an earlier request of the same frame
    // survives.
    if (r.actionTrigger != 0) a.param.m_actionTrigger = r.actionTrigger;
}

void HandleCtrlCommand(const CtrlHandlerArgs& a) {
    const CtrlActCommandRequest r = ReadCtrlPayload<CtrlActCommandRequest>(a.payload);
    // Returning before the first write keeps the previous command, its serial and the control mode
    // intact.
    if (r.commandId == 0) return;
    CCharaActParam& p = a.param;
    p.m_cmdSerial = r.serial;
    p.m_actionTrigger = r.bytes[1];
    p.m_ctrlMode = kCharaCtrlByCommand;
    CHARA_CTRL_COMMAND& c = p.m_ctrlCommand;
    c.actionId = r.actionId;
    c.value = r.commandValue;
    c.id = r.commandId;
    c.byte2 = r.bytes[2];
    c.wordA = r.wordA;
    c.byte0 = r.bytes[0];
    c.byte3 = r.bytes[3];
    c.wordB = r.wordB;
    // The current target is the default. A look target queued before this command in the same
    // frame is therefore used, while one queued after it is not.
    c.target = p.m_targetNameCrc.value;
    c.targetOption = p.m_lookTargetOption;
    if (r.targetLookupKind != 0) {
        if (varo::IObjectSearch* search = varo::GetObjectSearch()) {
            // Only lookup kind 5 supplies a key. Any other non-zero kind, an unknown name or an
            // object without a search handle falls through to the default target.
            const uint32_t key = r.targetLookupKind == 5 ? r.targetKey : 0;
            const uint32_t handle = key != 0 ? search->FindByName(key, varo::CObjectSearchList::kMaxLists) : 0;
            const varo::CObject* found = handle != 0 ? search->Get(handle) : nullptr;
            if (found != nullptr && found->GetSearchHandle() != 0) {
                c.target = found->GetSearchHandle();
                c.targetValue = r.targetValue;
                c.targetOption = r.targetOption;
            }
        }
    }
    if (r.yawOffset != 0.0f) {
        a.result.yawOffset = r.yawOffset;
        // Builds a unit vector on the ground plane, with yaw 0 facing +Z: an owner at yaw 0 and an
        // offset of a quarter turn give (1, 0, 0). UpdatePhase02 sees a length of 1, so the
        // command turns the character and also sets it moving.
        const float yaw = CtrlOwnerYaw(a.owner) + r.yawOffset;
        a.result.move = varo::TVector4(std::sin(yaw), 0.0f, std::cos(yaw), 0.0f);
    }
}

using CtrlHandler = void (*)(const CtrlHandlerArgs&);
// The order must match CtrlActRequestKind, because Dispatch indexes with the kind directly. A new
// kind needs its entry here and in the enum; the null for kind 0 is never called, as Dispatch
// skips free entries.
constexpr CtrlHandler kCtrlHandlers[kCtrlActKindCount] = {
    nullptr, &HandleCtrlMove, &HandleCtrlMove, &HandleCtrlJump, &HandleCtrlLookTarget, &HandleCtrlStance, &HandleCtrlCommand,
};

}  // namespace chara_ctrl_action_detail

using namespace chara_ctrl_action_detail;

bool CompleteCharaCtrlActionClass() {
    return varo::CompleteAndBindClass<CCharaCtrlAction>("CCharaCtrlAction"_h);
}

CCharaCtrlAction* FindCharaCtrlAction(varo::CObject* object) {
    return object != nullptr ? dynamic_cast<CCharaCtrlAction*>(object->FindProperty("CCharaCtrlAction"_h, false)) : nullptr;
}

// Null tells the controller that it cannot steer through requests. The checks run from the
// cheapest on, and model is known to be non-null by the second property lookup because a control
// action was found on it.
CCharaCtrlAction* FindMapObjectMoveRequests(const MapObject& object) {
    if (object.loadState != kMapObjectLoadReady) return nullptr;
    varo::CObject* model = GetModelObject(object.model);
    CCharaCtrlAction* action = FindCharaCtrlAction(model);
    if (action == nullptr || !action->GetEnable()) return nullptr;
    auto* move = dynamic_cast<CCharaMoveCtrl*>(model->FindProperty("CCharaMoveCtrl"_h, false));
    return move != nullptr && move->GetEnable() ? action : nullptr;
}

float GetCtrlJumpProbeLength() {
    return g_ctrlJumpProbeLength;
}

void SetCtrlJumpProbeLength(float length) {
    g_ctrlJumpProbeLength = length;
}

float GetCtrlStandInMoveSpeed(uint8_t moveState) {
    // States above running count as running too.
    if (moveState >= kCharaMoveRun) return 6.0f;
    return moveState == kCharaMoveWalk ? 3.0f : 0.0f;
}

varo::CComponentType* CCharaCtrlAction::StaticComponentType() {
    static varo::CComponentType s_type("CCharaCtrlAction", varo::kPhase02);
    return &s_type;
}

CCharaCtrlAction::CCharaCtrlAction() {
    // Only the count and the kinds are reset. The payload bytes stay unset until AddRequest zeroes
    // them for a new entry.
    m_requests.ClearRequests();
}

// ---- the queue ----

uint8_t* CCharaCtrlAction::BtlAiReqList::AddRequest(uint32_t kind) {
    // A kind without a handler would hold a counted entry that dispatch cannot run (kind 0 would
    // even look free): refused.
    if (count >= kSlots || kind == kCtrlActFree || kind >= kCtrlActKindCount) return nullptr;
    // Requests normally append, so index order is the order of adding. The search is the fallback
    // when the slot at count is taken, and an entry placed lower that way also runs earlier.
    CtrlActRequest* entry = entries[count].kind == kCtrlActFree ? &entries[count] : FindFreeRequest();
    if (entry == nullptr) return nullptr;
    entry->kind = kind;
    // Clears what a previous, longer record left behind, since the typed adds overwrite only the
    // size of their own record.
    std::memset(entry->payload, 0, sizeof entry->payload);
    ++count;
    return entry->payload;
}

bool CCharaCtrlAction::BtlAiReqList::Add(const CtrlActMoveRequest& request) {
    return AddCtrlRequestRecord(*this, kCtrlActMove, request);
}

bool CCharaCtrlAction::BtlAiReqList::AddPriorityMove(const CtrlActMoveRequest& request) {
    return AddCtrlRequestRecord(*this, kCtrlActPriorityMove, request);
}

bool CCharaCtrlAction::BtlAiReqList::AddLookTarget(const CtrlActLookTargetRequest& request) {
    return AddCtrlRequestRecord(*this, kCtrlActLookTarget, request);
}

bool CCharaCtrlAction::BtlAiReqList::AddStance(const CtrlActStanceRequest& request) {
    return AddCtrlRequestRecord(*this, kCtrlActStance, request);
}

bool CCharaCtrlAction::BtlAiReqList::AddCommand(const CtrlActCommandRequest& request) {
    return AddCtrlRequestRecord(*this, kCtrlActCommand, request);
}

bool CCharaCtrlAction::BtlAiReqList::AddJump(const CtrlActJumpRequest& request) {
    return AddCtrlRequestRecord(*this, kCtrlActJump, request);
}

void CCharaCtrlAction::BtlAiReqList::ClearRequests() {
    count = 0;
    // Resetting the count alone would not do: AddRequest looks at each entry's kind, and stale
    // kinds would make slots look taken.
    for (CtrlActRequest& entry : entries) entry.kind = kCtrlActFree;
}

CtrlActRequest* CCharaCtrlAction::BtlAiReqList::FindFreeRequest() {
    for (CtrlActRequest& entry : entries) {
        if (entry.kind == kCtrlActFree) return &entry;
    }
    return nullptr;
}

// ---- the controllers' adds that read the character ----

bool CCharaCtrlAction::RequestJump(bool pressed, float t, float power) {
    // Only once an update has found the action parameters: a jump asked for before that (in the
    // frame the character is built) is not queued.
    if (m_actParam == nullptr) return false;
    float high = m_actParam->m_jumpHeightTune;
    float low = m_actParam->m_jumpHeightRow;
    uint8_t kind = 0;
    if (CScnGameWorld* world = GetScnGameWorld()) kind = GetMapKind(world->GetWorldMapId());
    // Map kinds 3, 6 and 7 use the W pair as it is, kinds 2, 4 and 8 the normal pair, and the
    // rest, including 0 when there is no world, the normal pair at 70 percent.
    if (kind == 3 || kind == 6 || kind == 7) {
        high = m_actParam->m_jumpHeightW;
        low = m_actParam->m_jumpHeightRowW;
    } else if (kind != 2 && kind != 4 && kind != 8) {
        high *= 0.7f;
        low *= 0.7f;
    }
    CtrlActJumpRequest request;
    // With low 1.0, high 2.0 and t 0.5, map kind 2 gives 1.5 and map kind 1 gives (1.4 - 0.7) *
    // 0.5 + 0.7 = 1.05. t is not clamped here, so the caller has to keep it within 0..1.
    request.power = power != 0.0f ? power : (high - low) * t + low;
    request.pressed = pressed ? 1 : 0;
    if (!IsCtrlOwnerLive(GetObject())) return false;
    return m_requests.AddJump(request);
}

uint32_t CCharaCtrlAction::RequestCommand(const CtrlActCommandRequest& request) {
    CCharaAction* action = FindAction();
    if (action == nullptr) return 0;
    const uint32_t serial = action->NextCommandSerial();
    // The serial goes into a copy, as the caller's request is const; whatever serial the caller
    // filled in is overwritten. HandleCtrlCommand later stores it in m_cmdSerial.
    CtrlActCommandRequest queued = request;
    queued.serial = serial;
    if (IsCtrlOwnerLive(GetObject())) m_requests.AddCommand(queued);
    return serial;
}

// ---- the frame ----

CCharaActParam* CCharaCtrlAction::FindActParam() {
    // A failed lookup is tried again on the next call, a found one is kept. RequestJump reads the
    // cached pointer without looking it up, so it depends on an update having come here first.
    if (m_actParam == nullptr) m_actParam = FindCharaActParam(GetObject());
    return m_actParam;
}

CCharaAction* CCharaCtrlAction::FindAction() {
    if (m_action == nullptr) m_action = FindCharaAction(GetObject());
    return m_action;
}

// Runs the queue in index order and leaves it empty.
void CCharaCtrlAction::Dispatch(CCharaActParam& param, CtrlActMoveResult& result) {
    const uint32_t count = m_requests.count < kSlots ? m_requests.count : kSlots;
    // A priority move or a command overrides the plain moves of the frame.
    bool overridden = false;
    // Needs a pass of its own because the overriding request may sit behind the move. With a move
    // at index 0 and a command at index 3, the move must be dropped before its handler would write
    // options and target.
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t kind = m_requests.entries[i].kind;
        overridden = overridden || kind == kCtrlActPriorityMove || kind == kCtrlActCommand;
    }
    for (uint32_t i = 0; i < count; ++i) {
        CtrlActRequest& entry = m_requests.entries[i];
        if (overridden && entry.kind == kCtrlActMove) entry.kind = kCtrlActFree;
        if (entry.kind != kCtrlActFree && entry.kind < kCtrlActKindCount) {
            kCtrlHandlers[entry.kind](CtrlHandlerArgs{entry.payload, param, result, GetObject()});
        }
        // Freed whether or not a handler ran, so that the next frame fills the slots from index 0
        // again.
        entry.kind = kCtrlActFree;
    }
    m_requests.count = 0;
}

void CCharaCtrlAction::UpdatePhase02() {
    CCharaActParam* param = FindActParam();
    // Neither early return empties the queue. Orders added before both components are found wait
    // for the first update that gets past here, within the 32 slots.
    if (param == nullptr) return;
    CCharaAction* action = FindAction();
    if (action == nullptr) return;
    varo::CObject* owner = GetObject();
    // While the action player is off or the character inactive, nobody may order it.
    if (owner == nullptr || !action->GetEnable() || !owner->IsActiveInHierarchy()) {
        m_requests.ClearRequests();
        return;
    }
    const varo::TVector3 position = CtrlOwnerPosition(owner);
    const float yaw = CtrlOwnerYaw(owner);
    // Has to be read before m_moveState is reset to standing below; it is the only memory of last
    // frame's run that HandleCtrlMove gets.
    const bool wasRunning = param->m_moveState >= kCharaMoveRun;
    // These fields go back to rest each frame, so a request has to be repeated to keep its effect.
    // Target, control mode, speed rate and jump height are not reset here and last until a later
    // write.
    param->m_refPosition = position;
    param->m_moveRot.y = yaw;
    param->m_moveOptions[0] = 0;
    param->m_moveState = kCharaMoveStand;
    param->m_jumpRequested = 0;
    param->m_actionTrigger = 0;
    param->m_moveOptions[2] = param->m_moveOptions[3] = 0;
    // Checked after the reset, so a held character really stands instead of keeping last frame's
    // state and trigger.
    if (m_moveCtrlEnable == 0) {
        m_requests.ClearRequests();
        param->m_moveSpeed = GetCtrlStandInMoveSpeed(kCharaMoveStand);
        return;
    }

    CtrlActMoveResult result;
    result.smallMoveFrames = m_smallMoveFrames;
    result.moving = wasRunning ? 1 : 0;
    Dispatch(*param, result);
    m_smallMoveFrames = result.smallMoveFrames;

    const varo::TVector3 move(result.move.x, result.move.y, result.move.z);
    // The reference position lies one move vector ahead of the owner; without a move it is the
    // owner's own position.
    param->m_refPosition = varo::AddVec3(position, move);
    const float length = varo::LengthVec3(move);
    // A NaN length fails the first test and an infinite one the second, so the division below only
    // sees a usable length.
    if (length > 0.0f && std::isfinite(length)) {
        param->m_moveDir = varo::ScaleVec3(move, 1.0f / length);
        // Inverse of the sine and cosine in HandleCtrlCommand: (0, 0, 1) gives yaw 0 and (1, 0, 0)
        // a quarter turn.
        param->m_moveRot.y = std::atan2(param->m_moveDir.x, param->m_moveDir.z);
        param->m_moveState = result.moving != 0 ? kCharaMoveRun : kCharaMoveWalk;
    } else {
        // The offset turns a character on the spot. With a move vector the facing comes from the
        // direction alone.
        param->m_moveRot.y = yaw + result.yawOffset;
    }
    // Without an action player to give the motion's speeds, the state's stand-in speed.
    param->m_moveSpeed = GetCtrlStandInMoveSpeed(param->m_moveState);
}

}  // namespace vesk
