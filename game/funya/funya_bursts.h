// Funya bursts: a battle command turns the element points its character carries into funya
// events (kind 13, one per point, posted where a party funya of the point's element stands) and
// "bits" that show the first pool's points. A record per bursting command, keyed by a burst id;
// emission runs progressively as the command's motion reports its progress, so that every point
// is handed out by the end. Records live while their command or its effect holds them, then for
// their life. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"
#include "engine/foundation/list_data_if.h"
#include "engine/foundation/memory/list_memory.h"
#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/object/object_link.h"

namespace varo {
struct ParamValue;
class CObject;
}

namespace vesk {

struct BtlCharaWork;
struct BtlCmdRecord;
struct CmdEffDefineInfo;

inline constexpr uint32_t kFunyaBurstElements = 6;
inline constexpr uint32_t kFunyaBurstRing = 40;

enum FunyaBurstFlag : uint8_t {
    kFunyaBurstParamsRead = 0x1,
    kFunyaBurstPointsTaken = 0x2,
    kFunyaBurstBombStarted = 0x4,
    kFunyaBurstRestPosted = 0x8,  // the character's own points went out at the emission's end
};

struct FUNYA_BURST_DATA {
    float posOfs[3] = {};
    uint32_t locator = 0;
    uint32_t shape = 0;
    float circleWidth = 1.0f;
    float circleArc = 6.2831853f;
    float posRandMin = 0.0f;
    float posRandMax = 0.0f;
    float posRandRange = 0.0f;
    float sclRandMin = 1.0f;
    float sclRandMax = 1.0f;
    float sclRandRange = 0.0f;
    uint16_t numMax = 0;
    // Pool counts and totals saturate at 255: more points than that are not handed out.
    uint8_t poolA[kFunyaBurstElements] = {};
    uint8_t poolATotal = 0;  // what is left in poolA
    uint8_t poolB[kFunyaBurstElements] = {};
    uint8_t poolBTotal = 0;
    uint16_t bitsDone = 0;
    uint16_t bitsTarget = 0;
    uint16_t directDone = 0;
    uint16_t directTarget = 0;
    float tensionPerBit = 1.0f;
    float life = 0.0f;
    float origin[3] = {};
    uint8_t originSet = 0;
    float bitPos[kFunyaBurstRing][3] = {};
    uint16_t bitPosCount = 0;
    uint8_t held = 0;
    uint32_t cmdHandle = 0;
    uint32_t charaHandle = 0;
    uint32_t locatorHandle = 0;
    uint32_t burstId = 0;
    uint8_t flags = 0;
    static constexpr auto kListKey = &FUNYA_BURST_DATA::burstId;
};

// An emission: the source character and command, where it comes from, and its progress
// (`current` runs from `start` to `end`).
struct FUNYA_BURST_EMIT {
    uint32_t charaHandle = 0;
    uint32_t cmdHandle = 0;
    float position[3] = {};
    float rotation[3][4] = {{1.0f, 0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.0f}};
    uint8_t useRotation = 0;
    float current = 0.0f;
    float start = 0.0f;
    float end = 0.0f;
};

// How many of `target` should be out at the request's progress: 0 for none, all past the end
// or for an empty span, else 1 + the share of the span times (target - 1).
uint32_t FunyaBurstDueCount(uint32_t target, const FUNYA_BURST_EMIT& request);
// The burst's settings from a name-value list; nothing for fewer than 3 entries or when read
// before. A name whose values are missing is left at its default.
void ReadFunyaBurstParams(FUNYA_BURST_DATA& burst, const varo::ParamValue* values, uint32_t count);
// The character's element points into the pools once (kind 0: by the command's elements, which
// are not marked here, so into the first pool; 1: the second pool; 2: the first pool).
void TakeFunyaBurstPoints(FUNYA_BURST_DATA& burst, const BtlCharaWork* chara, int32_t kind);
// A random place of a bit around its base by the burst's shape: a shell between the two radii
// ("SPHERE", "HALF_SPHERE" keeps it above), a height ("Y_RANDOM"), or a point of the circle's arc
// ("CIRCLE", turned by the request's rotation when it has one) with a random height. `frameScale`
// is the (1, 1) element of the locator's frame, which stretches a partial arc. Anything else: 0.
varo::TVector3 RandomFunyaBurstOffset(const FUNYA_BURST_DATA& burst, const FUNYA_BURST_EMIT& request, float frameScale);

class CFunyaBurstManager {
public:
    static constexpr uint32_t kCapacity = 256;
    static constexpr uint8_t kAreaId = 23;

    bool Init();
    void Clear();
    void Term();
    void Update(float dt);
    // The record of that id; null for 0 or an unknown id.
    FUNYA_BURST_DATA* FindBurst(uint32_t burstId);
    FUNYA_BURST_DATA* FindBurstByCmd(uint32_t cmdHandle);
    // A record for the character's running command when it carries element points; its id is
    // written into the character. Null when none is made.
    FUNYA_BURST_DATA* CreateBurstForCmd(BtlCharaWork& chara, uint32_t cmdNameHash);
    // The bits due by the request's progress: their points become funya events of their element.
    void EmitBits(FUNYA_BURST_DATA& burst, const FUNYA_BURST_EMIT& request);
    // The second pool's units due by the request's progress, one funya event each.
    void EmitDirect(FUNYA_BURST_DATA& burst, const FUNYA_BURST_EMIT& request);
    // A hit on the character that holds the burst sets off its bits over 0.6 s from the hit's
    // place (at most 6); once per burst. False when nothing started.
    bool StartBombBurst(const BtlCharaWork& chara, uint32_t cmdHandle, const float (&position)[3]);

    struct FUNYA_BOMB_DELAY {
        uint32_t burstId = 0;  // 0: a free slot
        FUNYA_BURST_EMIT request;
        float delay = 0.0f;
        float duration = 0.6f;
        float elapsed = 0.0f;
    };
    uint32_t CountBombDelays() const;

private:
    // The element's bomb effect and battle command ("funya_bomb_01" ... "_06"), looked up again
    // while missing.
    const CmdEffDefineInfo* BombEffect(uint32_t element);
    const BtlCmdRecord* BombCmd(uint32_t element);
    // Shows one bit of the element at `at`; true when its effect was made.
    bool ShowBit(FUNYA_BURST_DATA& burst, const FUNYA_BURST_EMIT& request, uint32_t element, const varo::TVector3& at,
                 const varo::TVector3& base, float scale, bool shake);
    using BurstList = varo::CListData<FUNYA_BURST_DATA, unsigned int, varo::CListDataMemory<0>,
                                      varo::CListDataRefIF<FUNYA_BURST_DATA, unsigned int, 1>>;
    void UpdateBombDelay(FUNYA_BOMB_DELAY& bomb, float dt);

    const CmdEffDefineInfo* m_bombEff[kFunyaBurstElements] = {};
    const BtlCmdRecord* m_bombCmd[kFunyaBurstElements] = {};
    BurstList m_bursts;
    FUNYA_BOMB_DELAY m_bombDelays[kCapacity];
    uint16_t m_serial = 0;
};

// Names the burst record of the command whose effect object carries it.
// Each update it keeps its record held (a record gone, or never made, changes nothing).
class CFunyaBurstProperty
    : public varo::TAddPropertyCreator<CFunyaBurstProperty, varo::TComponent<CFunyaBurstProperty>> {
public:
    static constexpr const char* kClassName = "CFunyaBurstProperty";
    static varo::CComponentType* StaticComponentType();

    bool OnMessage(uint32_t, void*, int32_t, const void*) override { return true; }
    void UpdatePhase02() override { KeepAlive(); }
    void KeepAlive();

    uint32_t m_key = 0;  // the record's burst id
};

// A burst motion event on `object` (kind 0 bursts, kind 1 emits): the record its burst property
// names reads the event's settings and takes its character's points the first time, then emits
// what is due by the progress {current, start, end} from the object's place. False when the
// object names no record (or the event has 2 values or fewer).
bool OnFunyaBurstEvent(varo::CObject* object, const varo::ParamValue* values, uint32_t count,
                       const float (&progress)[3], int32_t kind);

}  // namespace vesk
