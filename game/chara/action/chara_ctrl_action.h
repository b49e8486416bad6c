// CCharaCtrlAction: the component through which a character's controllers (player input, party
// followers, battle AI and commands, scripts, gimmicks) hand it their orders. Controllers never
// write the action parameters: they add requests to the 32-entry queue BtlAiReqList, and once per
// frame (phase 0x2) the component empties the queue into the owner's CCharaActParam, in index
// order, later requests overwriting earlier ones. Requests live one frame. Main thread only; no
// allocation per request.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/object/component_type.h"

namespace vesk {

class CCharaActParam;
class CCharaAction;

enum CtrlActRequestKind : uint32_t {
    kCtrlActFree = 0,
    kCtrlActMove = 1,
    kCtrlActPriorityMove = 2,
    kCtrlActJump = 3,
    kCtrlActLookTarget = 4,
    kCtrlActStance = 5,
    kCtrlActCommand = 6,
    kCtrlActKindCount = 7,
};

// Kinds 1 and 2: a world move vector (its length decides walk or run), a yaw offset used when
// the vector is zero, a speed scale (not above 0: 1.0), a look target when the handle is set.
struct CtrlActMoveRequest {
    float x = 0.0f, y = 0.0f, z = 0.0f;
    float yawOffset = 0.0f;
    float speedScale = 0.0f;
    uint32_t targetHandle = 0;
    uint32_t targetPart = 0;
    uint8_t options[4] = {};
};

struct CtrlActJumpRequest {
    float power = 0.0f;
    uint8_t pressed = 0;
};

struct CtrlActLookTargetRequest {
    uint32_t targetHandle = 0;  // 0: none
    uint32_t targetPart = 0;
    uint8_t targetOption = 0;
};

struct CtrlActStanceRequest {
    uint8_t stanceA = 0;
    uint8_t stanceB = 0;
    uint8_t actionTrigger = 0;
};

struct CtrlActCommandRequest {
    uint32_t actionId = 0;
    uint32_t serial = 0;  // written by RequestCommand
    uint32_t commandId = 0;  // 0: the request is ignored
    uint32_t commandValue = 0;
    uint32_t targetKey = 0;
    uint32_t targetValue = 0;
    uint32_t targetLookupKind = 0;
    uint8_t targetOption = 0;
    uint32_t wordA = 0;
    float yawOffset = 0.0f;
    uint32_t wordB = 0;
    uint8_t bytes[4] = {};
};

struct CtrlActRequest {
    static constexpr uint32_t kPayloadBytes = 64;
    uint32_t kind = kCtrlActFree;
    alignas(4) uint8_t payload[kPayloadBytes];
};
static_assert(sizeof(CtrlActCommandRequest) <= CtrlActRequest::kPayloadBytes);

// The frame's move result the handlers write (on the update's stack).
struct CtrlActMoveResult {
    varo::TVector4 move;  // starts as the zero vector
    float yawOffset = 0.0f;
    uint32_t smallMoveFrames = 0;
    uint8_t moving = 0;
};

class CCharaCtrlAction
    : public varo::TAddPropertyCreator<CCharaCtrlAction, varo::TComponent<CCharaCtrlAction>> {
public:
    static constexpr uint32_t kSlots = 32;
    static varo::CComponentType* StaticComponentType();

    // The request queue: a count of entries added since the last dispatch and 32 entries.
    struct BtlAiReqList {
        uint32_t count = 0;
        CtrlActRequest entries[kSlots];

        // The payload of a new entry of `kind`, or null (count at 32, no free entry, or a kind
        // outside 1..6).
        uint8_t* AddRequest(uint32_t kind);
        // The typed adds: true when queued.
        bool Add(const CtrlActMoveRequest& request);
        bool AddPriorityMove(const CtrlActMoveRequest& request);
        bool AddLookTarget(const CtrlActLookTargetRequest& request);
        bool AddStance(const CtrlActStanceRequest& request);
        bool AddCommand(const CtrlActCommandRequest& request);
        bool AddJump(const CtrlActJumpRequest& request);
        void ClearRequests();
        CtrlActRequest* FindFreeRequest();
    };

    CCharaCtrlAction();
    void UpdatePhase02() override;

    // The typed adds of the queue, for controllers (true when queued).
    bool AddMove(const CtrlActMoveRequest& request) { return m_requests.Add(request); }
    bool AddPriorityMove(const CtrlActMoveRequest& request) { return m_requests.AddPriorityMove(request); }
    bool AddLookTarget(const CtrlActLookTargetRequest& request) { return m_requests.AddLookTarget(request); }
    // The stance switch of a field character ("NORMAL" / "SERIOUS").
    bool AddStance(const CtrlActStanceRequest& request) { return m_requests.AddStance(request); }
    // A jump: `t` the held fraction 0..1 between the character's low and high jump (the pair of
    // the current map's kind), `power` when non-zero replaces it. Needs the cached action
    // parameters and a live owner.
    bool RequestJump(bool pressed, float t, float power);
    // A command with the next serial of the owner's action player; the serial is returned even
    // when nothing was queued (0, with nothing queued, when the owner has no action player).
    uint32_t RequestCommand(const CtrlActCommandRequest& request);
    void ClearRequests() { m_requests.ClearRequests(); }
    CtrlActRequest* FindFreeRequest() { return m_requests.FindFreeRequest(); }

    const BtlAiReqList& GetRequests() const { return m_requests; }
    uint32_t GetRequestCount() const { return m_requests.count; }
    uint32_t GetSmallMoveFrames() const { return m_smallMoveFrames; }
    CCharaActParam* GetActParam() const { return m_actParam; }

    // 0: the controllers' move orders are dropped each frame and the character stands (a script
    // holds it); 1 at start.
    uint8_t m_moveCtrlEnable = 1;

private:
    // The owner's action parameters and action player, each looked up until found.
    CCharaActParam* FindActParam();
    CCharaAction* FindAction();
    void Dispatch(CCharaActParam& param, CtrlActMoveResult& result);

    uint32_t m_smallMoveFrames = 0;
    CCharaActParam* m_actParam = nullptr;
    CCharaAction* m_action = nullptr;
    BtlAiReqList m_requests;
    friend struct CharaCtrlActionPeek;  // read accessors only tests use
};

bool CompleteCharaCtrlActionClass();
// The owner's control action, or null.
CCharaCtrlAction* FindCharaCtrlAction(varo::CObject* object);

struct MapObject;
// The control action of a built field character whose movement component runs (both enabled):
// its controllers post requests there instead of moving the record. Null otherwise.
CCharaCtrlAction* FindMapObjectMoveRequests(const MapObject& object);

// Length of the ground probe cast under a pressed jump (not above 0: none); 0.3 at start.
float GetCtrlJumpProbeLength();
void SetCtrlJumpProbeLength(float length);

// The speed a move state asks for when no action player gives the character's motion speeds:
// running 6 units a second, walking half, standing none.
float GetCtrlStandInMoveSpeed(uint8_t moveState);

}  // namespace vesk
