// Funya bursts: the records, their parameters and pools, the due counts and the emission of
// points as funya events.
#include "game/funya/funya_bursts.h"

#include <algorithm>
#include <cmath>

#include <cstdio>
#include <cstring>

#include "engine/camera/camera_list.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/object/property/param_value.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/commands/battle_cmd_eff_param.h"
#include "game/battle/commands/battle_cmd_obj.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/bullets/cmd_eff_place.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/battle/battle_config.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/data/loaded_table.h"
#include "game/save/access/money_queries.h"
#include "game/battle/hits/btl_avoid_counter.h"
#include "game/battle/bullets/cmd_effect_seq.h"
#include "game/effect/add_component.h"
#include "game/system/seam.h"
#include "game/funya/funya_manager.h"
#include "game/funya/funya_units.h"
#include "game/funya/funya_weapons.h"
#include "game/world/party/field_party.h"
#include "game/world/funya_request_queue.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk {
using varo::operator""_h;

namespace funya_bursts_detail {

constexpr uint32_t kBurstEventKind = 13;

// Without the random channel the draw is a fixed 0, so the callers still work but lose their
// spread: a point lands at the smallest radius and height, and the element pick falls on the first
// one that has points.
float BurstDraw() {
    varo::IRand* random = varo::GetRandomChannel(5);
    return random != nullptr ? random->RandFloat() : 0.0f;
}

// The sum is made in 32 bits before the cut, so it cannot wrap inside a byte: 250 plus 10 gives
// 255, not 4.
uint8_t SaturatingAdd(uint8_t a, uint32_t b) {
    return static_cast<uint8_t>(std::min<uint32_t>(uint32_t{a} + b, 255u));
}

// A name or number of the list: a text as its name hash, else its integer.
uint32_t ParamName(const varo::ParamValue& value) {
    // A null text gives 0, the same value that stands for "no locator" in the burst record.
    if (value.m_type == varo::kParamText) {
        const char* text = value.GetText();
        return text != nullptr ? varo::CalcNameHash(text) : 0;
    }
    return static_cast<uint32_t>(value.GetInt(0));
}

// Element `index` of a value as a number, an integer or a float alike (an array value is read
// element by element, never truncated through an integer).
float ParamNumber(const varo::ParamValue& value, uint32_t index = 0) {
    return value.GetFloat(index);
}

// How many numbers a value holds: a plain value 1, a packed or record array its count.
uint32_t ParamElementCount(const varo::ParamValue& value) {
    const bool numbers = value.m_type == varo::kParamInt || value.m_type == varo::kParamUInt ||
                         value.m_type == varo::kParamFloat || value.m_type == varo::kParamArray;
    // The floor of 1 makes an empty array count as one number, so the result is never 0.
    return numbers ? std::max<uint32_t>(value.m_count, 1u) : 1u;
}

// Where a party funya of the element stands: its squad leader's character, else the first field
// party member with a live battle character.
bool FindFunyaElementSource(uint8_t element, varo::TVector3& out) {
    // Writes the output only when it returns true. PostBurstPoint relies on this: it ignores the
    // result and keeps its fallback position when no source is found.
    CFunyaManager* manager = GetFunyaManager();
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return false;
    CMapObjectManager& objects = world->GetMapObjects();
    if (manager != nullptr) {
        // Squad slots count from 1. A squad whose leader has the right element but no map object
        // is passed over, so a later squad of the same element can still supply the place.
        for (uint32_t slot = 1; slot <= kFunyaSquadCount; ++slot) {
            const FUNYA_SQUAD* squad = manager->GetSquad(slot);
            const FUNYA_UNIT* leader = squad != nullptr && squad->slot != 0 ? GetFunyaUnit(squad->members[0]) : nullptr;
            if (leader == nullptr || leader->element != element) continue;
            const FUNYA_CHARA* chara = manager->GetCharaManager().GetChara(leader->charaHandle);
            const MapObject* object = chara != nullptr ? objects.FindMapObjectByHandle(chara->m_charaHandle) : nullptr;
            if (object == nullptr) continue;
            out = object->position;
            return true;
        }
    }
    CBattleManager* battle = GetBattleManager();
    for (uint32_t i = 0; i < 3 && battle != nullptr; ++i) {
        const FieldPartySlot& member = world->GetFieldPartySlot(i);
        const BtlCharaWork* chara = battle->GetChara(member.battleCharaHandle);
        const MapObject* object = chara != nullptr && chara->dead == 0 ? objects.FindMapObjectByHandle(member.objectHandle) : nullptr;
        if (object == nullptr) continue;
        out = object->position;
        return true;
    }
    return false;
}

// One funya event for a point of the element, a little around where its funya stands.
void PostBurstPoint(uint32_t charaHandle, uint8_t element, const float (&fallback)[3]) {
    varo::TVector3 position(fallback[0], fallback[1], fallback[2]);
    FindFunyaElementSource(element, position);
    // The point lands on a ring 0.5 to 1.2 from the source, raised by 0.5 to 0.9. With three draws
    // of 0.5 the radius is 0.85, the angle half a turn and the height 0.7, so the point moves by
    // about (-0.85, 0.7, 0).
    const float radius = 0.5f + 0.7f * BurstDraw();
    const float angle = 6.2831853f * BurstDraw();
    const float height = 0.5f + 0.4f * BurstDraw();
    position.x += std::cos(angle) * radius;
    position.y += height;
    position.z += std::sin(angle) * radius;
    FUNYA_REQUEST event;
    event.otherId = charaHandle;
    event.count = kFunyaTargetBattleChara;
    event.kind = kBurstEventKind;
    SetCmdParamVector(event.params, "POS"_h, position);
    // The event stands for a single point; the quantity travels in this parameter, while the
    // event's count field holds the target kind. To send several points the callers call this
    // function once per point.
    SetKeyedSlot12(event.params, "NUM"_h, 1);
    SetKeyedSlot12(event.params, "ELEMENT"_h, element);
    SetKeyedSlot12(event.params, "DISABLE_BLOW"_h, 1);
    GetFunyaRequestQueue().Push(event);  // a full ring drops it
}

// An element with points left in the pool, picked uniformly; -1 when none has any.
int32_t PickBurstElement(const uint8_t (&pool)[kFunyaBurstElements]) {
    uint32_t withPoints = 0;
    for (uint8_t n : pool) withPoints += n != 0 ? 1 : 0;
    if (withPoints == 0) return -1;
    // The choice is uniform over the elements that have points, not weighted by how many they
    // have. With a pool of 0, 3, 0, 1 and the rest empty, a draw of 0.6 gives index 1, which is
    // element 3. The upper limit catches a draw of exactly 1.0, which would otherwise point past
    // the last candidate.
    uint32_t pick = std::min(static_cast<uint32_t>(BurstDraw() * static_cast<float>(withPoints)), withPoints - 1);
    for (uint32_t e = 0; e < kFunyaBurstElements; ++e) {
        if (pool[e] == 0) continue;
        if (pick == 0) return static_cast<int32_t>(e);
        --pick;
    }
    return -1;
}

// The first element with points left; -1 when none has any.
int32_t PickBurstElementFirst(const uint8_t (&pool)[kFunyaBurstElements]) {
    // Takes no random draw, so EmitDirect empties its pool in element order.
    for (uint32_t e = 0; e < kFunyaBurstElements; ++e) {
        if (pool[e] != 0) return static_cast<int32_t>(e);
    }
    return -1;
}

constexpr uint32_t kBurstTensionKind = 3;
// The bits' shake: a light one of the first preset, weakened with its distance from the camera.
constexpr float kBurstShakeAmount = 0.15f;
constexpr int64_t kBurstShakePreset = 0;
// Numbers the hit names that ShowBit builds, so that hits made one after another get different
// names. It runs on across bursts and battles and is not reset here.
uint32_t g_burstHitCounter = 0;

// Carries the float's bit pattern, not its numeric value, in the low half of a 64-bit event word;
// the upper half is zero.
uint64_t FloatWord(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    return bits;
}

// Elements count from 0 but the names from 1, so element 0 gives "funya_bomb_01". The same hash is
// the key in both the effect table and the command table, so the two records of an element must
// share that name.
uint32_t BombName(uint32_t element) {
    char name[16];
    std::snprintf(name, sizeof name, "funya_bomb_%02u", static_cast<unsigned>(element + 1));
    return varo::CalcNameHash(name);
}

varo::CObject* BtlCharaEngineObject(const BtlCharaWork& chara) {
    const MapObject* object = GetBtlCharaMapObject(chara);
    return object != nullptr ? GetMapObjectEngineObject(object->handle) : nullptr;
}

// The test for 0 keeps an absent character from matching a leader slot whose own handle is 0.
bool IsFieldLeader(uint32_t charaHandle) {
    const CScnGameWorld* world = GetScnGameWorld();
    return world != nullptr && charaHandle != 0 && world->GetFieldPartySlot(0).battleCharaHandle == charaHandle;
}

// Within 1.6 of a bit the ring holds (only the places written so far count).
bool NearRecentBit(const FUNYA_BURST_DATA& burst, const varo::TVector3& at) {
    // bitsDone keeps growing while the ring is reused, so the smaller of the two tells how many
    // places hold real positions. Without this limit, unwritten places would count as bits. The
    // comparison below uses squared distance, 2.56 being 1.6 times 1.6.
    const uint32_t used = std::min<uint32_t>(burst.bitsDone, kFunyaBurstRing);
    for (uint32_t i = 0; i < used; ++i) {
        const float(&p)[3] = burst.bitPos[i];
        const float dx = p[0] - at.x, dy = p[1] - at.y, dz = p[2] - at.z;
        if (dx * dx + dy * dy + dz * dz <= 2.56f) return true;
    }
    return false;
}

// Brings an angle into the range from minus pi to pi by whole turns: 4.0 becomes about -2.28. The
// circle shape needs the result centred on zero, because it narrows the arc by scaling this angle.
float BurstWrapAngle(float a) {
    constexpr float kPi = 3.14159265f;
    while (a > kPi) a -= 2.0f * kPi;
    while (a < -kPi) a += 2.0f * kPi;
    return a;
}

void CompleteFunyaBurstPropertyAtStartup() {
    varo::CompleteAndBindClass<CFunyaBurstProperty>("CFunyaBurstProperty"_h);
}
VARO_STARTUP_RECORD(kFunyaBurstPropertyRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteFunyaBurstPropertyAtStartup, nullptr, nullptr);

// A command that starts with effects of its own makes its character's burst record; its effect
// objects carry the record's marker.
class CFunyaCmdBursts final : public IFunyaCmdBursts {
public:
    // The id passed on here is compared with command name hashes in CreateBurstForCmd, so it has
    // to be such a hash for the special lifetimes to apply.
    void OnCmdStarted(BtlCharaWork& owner, uint32_t cmdId) const override {
        CFunyaManager* funya = GetFunyaManager();
        if (funya != nullptr) funya->GetBursts().CreateBurstForCmd(owner, cmdId);
    }
    void MarkCmdEffect(varo::CObject* effect, uint32_t cmdHandle) const override {
        CFunyaManager* funya = GetFunyaManager();
        const FUNYA_BURST_DATA* burst = funya != nullptr && effect != nullptr ? funya->GetBursts().FindBurstByCmd(cmdHandle)
                                                                              : nullptr;
        // A command whose character had no points has no burst record, and its effect then stays
        // without a marker; OnFunyaBurstEvent later returns false for such an object. The marker
        // stores the burst's id rather than its address, so it can outlive the record: a lookup
        // after removal simply finds nothing.
        if (burst == nullptr) return;
        if (CFunyaBurstProperty* marker = AddComponentByName<CFunyaBurstProperty>(effect)) marker->m_key = burst->burstId;
    }
    void OnBombHit(const BtlCharaWork& attacker, uint32_t cmdHandle, const float (&contact)[3]) const override {
        CFunyaManager* funya = GetFunyaManager();
        if (funya != nullptr) funya->GetBursts().StartBombBurst(attacker, cmdHandle, contact);
    }
};
// Defined above the link so that it is constructed before the link's constructor receives it;
// objects of one source file are initialised in the order they are written.
const CFunyaCmdBursts g_funyaCmdBursts;
const SeamLink<IFunyaCmdBursts> g_funyaCmdBurstsLink(g_funyaCmdBursts);

}  // namespace funya_bursts_detail

using namespace funya_bursts_detail;

varo::CComponentType* CFunyaBurstProperty::StaticComponentType() {
    static varo::CComponentType s_type("CFunyaBurstProperty", varo::kPhase02);
    return &s_type;
}

// Raises the held mark that CFunyaBurstManager::Update clears on each pass. Once the command is
// gone and the lifetime has run out, the record survives an update only if this or a burst event
// has set the mark since the previous one.
void CFunyaBurstProperty::KeepAlive() {
    CFunyaManager* funya = GetFunyaManager();
    if (FUNYA_BURST_DATA* burst = funya != nullptr && m_key != 0 ? funya->GetBursts().FindBurst(m_key) : nullptr) {
        burst->held = 1;
    }
}

// Returns an offset from the bit's base position, and zero for a shape it does not know. The
// distance comes from the minimum plus the range, not from the stored maximum, so code that sets
// the shape directly must fill in the range, as StartBombBurst does.
varo::TVector3 RandomFunyaBurstOffset(const FUNYA_BURST_DATA& burst, const FUNYA_BURST_EMIT& request, float frameScale) {
    constexpr float kPi = 3.14159265f;
    constexpr float kTurn = 6.2831853f;
    const uint32_t shape = burst.shape;
    if (shape == "SPHERE"_h || shape == "HALF_SPHERE"_h) {
        const float d = burst.posRandMin + BurstDraw() * burst.posRandRange;
        // (0, d, 0) turned by three random angles about x, y and z.
        const float ax = -kPi + kTurn * BurstDraw();
        const float ay = -kPi + kTurn * BurstDraw();
        const float az = -kPi + kTurn * BurstDraw();
        // Rz then Rx then Ry applied to (0, d, 0).
        float x = -std::sin(az) * d, y = std::cos(az) * d, z = 0.0f;
        // Turning keeps the length, so the offset ends up exactly d from the centre whatever the
        // angles are.
        const float y1 = y * std::cos(ax) - z * std::sin(ax);
        const float z1 = y * std::sin(ax) + z * std::cos(ax);
        y = y1;
        z = z1;
        const float x2 = x * std::cos(ay) + z * std::sin(ay);
        const float z2 = -x * std::sin(ay) + z * std::cos(ay);
        varo::TVector3 out(x2, y, z2);
        // The lower half is mirrored upward instead of being drawn again, so no bit of this shape
        // lies below its base.
        if (shape == "HALF_SPHERE"_h && out.y < 0.0f) out.y = -out.y;
        return out;
    }
    if (shape == "Y_RANDOM"_h) return varo::TVector3(0.0f, burst.posRandMin + BurstDraw() * burst.posRandRange, 0.0f);
    if (shape == "CIRCLE"_h) {
        float a = BurstWrapAngle(kTurn * BurstDraw());
        // Scales the whole turn down to the arc, centred on angle 0. An arc of 90 degrees turns
        // the range of plus or minus 180 into plus or minus 45 at a frame scale of 1. A full
        // circle skips this step, so the frame scale has no effect on it.
        if (burst.circleArc < kTurn) a = BurstWrapAngle(a * burst.circleArc / kTurn * frameScale);
        float x = -std::sin(a) * burst.circleWidth;
        float z = std::cos(a) * burst.circleWidth;
        // The circle is laid flat in the frame of the object or locator. Its local y is 0, which
        // is why the matrix's middle column is left out. The height is added after the turn, so it
        // goes along world y even when the frame is tilted.
        if (request.useRotation != 0) {
            const auto& r = request.rotation;
            const float rx = r[0][0] * x + r[0][2] * z;
            const float ry = r[1][0] * x + r[1][2] * z;
            const float rz = r[2][0] * x + r[2][2] * z;
            const float height = burst.posRandMin + BurstDraw() * burst.posRandRange;
            return varo::TVector3(rx, ry + height, rz);
        }
        const float height = burst.posRandMin + BurstDraw() * burst.posRandRange;
        return varo::TVector3(x, height, z);
    }
    return varo::TVector3(0.0f, 0.0f, 0.0f);
}

// Returns the running total that should be out by now, not the number to add; the callers subtract
// what they have already emitted. With a target of 5 and a span from 0 to 1, a current value of 0
// gives 1, 0.5 gives 3 and 1 gives 5. The first one is therefore due at once, even before the
// start.
uint32_t FunyaBurstDueCount(uint32_t target, const FUNYA_BURST_EMIT& request) {
    if (target == 0) return 0;
    const float span = request.end - request.start;
    // A span that is zero, negative or not a number makes the whole target due at once and keeps
    // the division below from being reached.
    if (request.current > request.end || !(span > 0.0f)) return target;
    if (target == 1) return 1;
    const float share = std::clamp((request.current - request.start) / span, 0.0f, 1.0f);
    return 1 + static_cast<uint32_t>(share * static_cast<float>(target - 1));
}

void ReadFunyaBurstParams(FUNYA_BURST_DATA& burst, const varo::ParamValue* values, uint32_t count) {
    // The list is read once per burst, and the flag also shields values that StartBombBurst has
    // set. A list that is too short returns without the flag, so a later event can still supply
    // the parameters.
    if (values == nullptr || count < 3 || (burst.flags & kFunyaBurstParamsRead) != 0) return;
    // A name takes the value after it ("POS_OFS" three: one array of three, or three values); a
    // name whose values run past the list's end is ignored.
    auto value = [&](uint32_t i) { return ParamNumber(values[i]); };
    for (uint32_t i = 0; i < count;) {
        const uint32_t name = ParamName(values[i]);
        // Tells the two spellings of the offset apart by the size of the value after the name:
        // three or more numbers in that one value mean an array, otherwise three separate values
        // are expected.
        const bool packedOffset = name == "POS_OFS"_h && i + 1 < count && ParamElementCount(values[i + 1]) >= 3;
        const uint32_t needed = name == "POS_OFS"_h && !packedOffset ? 3u : 1u;
        const bool known = name == "NUM_MAX"_h || name == "LOCATOR"_h || name == "POS_OFS"_h ||
                           name == "POS_RAND_MIN"_h || name == "POS_RAND_MAX"_h || name == "SCL_RAND_MIN"_h ||
                           name == "SCL_RAND_MAX"_h || name == "POS_RAND_SHAPE"_h ||
                           name == "SHAPE_CIRCE_WIDTH"_h || name == "SHAPE_CIRCLE_RAD"_h;
        if (!known) {
            ++i;
            continue;
        }
        // Ends the scan, not just this entry. In a list of 7, a POS_OFS at index 4 with separate
        // values would need indices 5 to 7, so nothing from there on is read; with 8 entries it
        // fits.
        if (i + needed >= count) break;
        const uint32_t v = i + 1;
        if (name == "NUM_MAX"_h) burst.numMax = static_cast<uint16_t>(std::clamp(value(v), 0.0f, 65535.0f));
        else if (name == "LOCATOR"_h) burst.locator = ParamName(values[v]);
        else if (name == "POS_OFS"_h)
            for (uint32_t k = 0; k < 3; ++k) burst.posOfs[k] = packedOffset ? ParamNumber(values[v], k) : value(v + k);
        else if (name == "POS_RAND_MIN"_h) burst.posRandMin = value(v);
        else if (name == "POS_RAND_MAX"_h) burst.posRandMax = value(v);
        else if (name == "SCL_RAND_MIN"_h) burst.sclRandMin = value(v);
        else if (name == "SCL_RAND_MAX"_h) burst.sclRandMax = value(v);
        else if (name == "POS_RAND_SHAPE"_h) burst.shape = ParamName(values[v]);
        else if (name == "SHAPE_CIRCE_WIDTH"_h) burst.circleWidth = value(v);
        else burst.circleArc = value(v) * 0.017453292f;
        i = v + needed;
    }
    // Limits given in the wrong order are exchanged, so the ranges below do not become negative: a
    // minimum of 2 and a maximum of 1 give a minimum of 1 and a range of 1.
    if (burst.posRandMin > burst.posRandMax) std::swap(burst.posRandMin, burst.posRandMax);
    if (burst.sclRandMin > burst.sclRandMax) std::swap(burst.sclRandMin, burst.sclRandMax);
    burst.posRandRange = burst.posRandMax - burst.posRandMin;
    burst.sclRandRange = burst.sclRandMax - burst.sclRandMin;
    burst.flags |= kFunyaBurstParamsRead;
}

// Copies the character's points into the burst once. Kind 1 fills pool B, which EmitDirect sends
// straight out; any other kind fills pool A, which EmitBits shows as bits. The character's own
// counts are read, not reduced. Parameters have to be read first, because the limit on the bit
// count is applied here and not looked at again.
void TakeFunyaBurstPoints(FUNYA_BURST_DATA& burst, const BtlCharaWork* chara, int32_t kind) {
    if (chara == nullptr || (burst.flags & kFunyaBurstPointsTaken) != 0) return;
    for (uint32_t e = 0; e < kFunyaBurstElements; ++e) {
        const uint32_t n = uint32_t{chara->elementPoints[0][e]} + chara->elementPoints[1][e];
        if (kind == 1) {
            burst.poolB[e] = SaturatingAdd(burst.poolB[e], n);
            burst.poolBTotal = SaturatingAdd(burst.poolBTotal, n);
        } else {
            burst.poolA[e] = SaturatingAdd(burst.poolA[e], n);
            burst.poolATotal = SaturatingAdd(burst.poolATotal, n);
        }
    }
    // The totals follow the saturated pools, never the raw sums.
    uint32_t a = 0, b = 0;
    for (uint32_t e = 0; e < kFunyaBurstElements; ++e) {
        a += burst.poolA[e];
        b += burst.poolB[e];
    }
    burst.poolATotal = static_cast<uint8_t>(std::min(a, 255u));
    burst.poolBTotal = static_cast<uint8_t>(std::min(b, 255u));
    // Ten points with a limit of 6 make 6 bits, so some bits carry more than one point. Until
    // parameters have been read the limit is ignored and there is one bit per point.
    burst.bitsTarget = (burst.flags & kFunyaBurstParamsRead) != 0 ? std::min<uint16_t>(burst.numMax, burst.poolATotal)
                                                                   : burst.poolATotal;
    burst.directTarget = burst.poolBTotal;
    // The power table gives the whole burst's tension by its first pool's size, spread over its bits.
    const GDSFunyaBurst* powers = LoadedGameTable<GDSFunyaBurst>(GameDataSlot::FunyaBurst);
    const FunyaBurstPowerRecord* power = powers != nullptr ? powers->GetPower(burst.poolATotal) : nullptr;
    // A table power of 3.0 over 6 bits gives 0.5 per bit. ShowBit uses the figure twice: as the
    // tension it adds and as a factor on the hit's power.
    if (power != nullptr && burst.bitsTarget != 0) burst.tensionPerBit = power->power / static_cast<float>(burst.bitsTarget);
    burst.flags |= kFunyaBurstPointsTaken;
}

// Looks the effect and command records up early. A record that is not found stays null and is
// looked up again on demand, so a table that arrives later still works. The result reports whether
// the burst list could be created.
bool CFunyaBurstManager::Init() {
    for (uint32_t e = 0; e < kFunyaBurstElements; ++e) {
        m_bombEff[e] = nullptr;
        m_bombCmd[e] = nullptr;
        BombEffect(e);
        BombCmd(e);
    }
    m_bursts.Release();
    m_serial = 0;
    return m_bursts.Create(varo::CListDataMemory<0>(kAreaId), kCapacity, true);
}

// Empties the list without releasing it and keeps the serial and the cached records. The delays go
// too, since they name their bursts by id and those bursts no longer exist.
void CFunyaBurstManager::Clear() {
    if (m_bursts.IsCreated()) m_bursts.Clear();
    for (FUNYA_BOMB_DELAY& bomb : m_bombDelays) bomb = FUNYA_BOMB_DELAY{};
}

// The cached pointers lead into loaded game tables, so they are dropped here and looked up afresh
// by the next Init.
void CFunyaBurstManager::Term() {
    Clear();
    for (uint32_t e = 0; e < kFunyaBurstElements; ++e) {
        m_bombEff[e] = nullptr;
        m_bombCmd[e] = nullptr;
    }
    m_bursts.Release();
}

FUNYA_BURST_DATA* CFunyaBurstManager::FindBurst(uint32_t burstId) {
    return burstId != 0 && m_bursts.IsCreated() ? m_bursts.FindByKey(burstId) : nullptr;
}

FUNYA_BURST_DATA* CFunyaBurstManager::FindBurstByCmd(uint32_t cmdHandle) {
    if (!m_bursts.IsCreated()) return nullptr;
    for (FUNYA_BURST_DATA& burst : m_bursts) {
        if (burst.cmdHandle == cmdHandle) return &burst;
    }
    return nullptr;
}

FUNYA_BURST_DATA* CFunyaBurstManager::CreateBurstForCmd(BtlCharaWork& chara, uint32_t cmdNameHash) {
    if (!m_bursts.IsCreated() || m_bursts.IsFull() || chara.dead != 0) return nullptr;
    uint32_t points = 0;
    for (uint32_t e = 0; e < kFunyaBurstElements; ++e) points += uint32_t{chara.elementPoints[0][e]} + chara.elementPoints[1][e];
    // A character without points gets no record, so the marker, bomb and event code that looks it
    // up has nothing to do for this command.
    if (points == 0) return nullptr;
    // The serial wraps from 65535 to 1 and skips 0, because an id of 0 means "no burst" in the
    // marker, the bomb delays and FindBurst. Serial 3 gives the id 0x00030000.
    m_serial = static_cast<uint16_t>(m_serial + 1);
    if (m_serial == 0) m_serial = 1;
    const uint32_t id = uint32_t{m_serial} << 16;
    FUNYA_BURST_DATA* burst = m_bursts.GetElement(m_bursts.InsertKey(id));
    if (burst == nullptr) return nullptr;
    *burst = FUNYA_BURST_DATA{};
    burst->burstId = id;
    CBattleManager* battle = GetBattleManager();
    // The character's inUse value serves as its handle, here and wherever the burst later looks
    // the character up. Without a battle the command handle is 0.
    burst->cmdHandle = battle != nullptr ? GetBtlCharaRunningCmd(*battle, chara.inUse) : 0;
    burst->charaHandle = chara.inUse;
    // The lifetime starts to count down in Update once the command has gone, so it is extra time
    // after the command and not the burst's total length.
    if (cmdNameHash == "cp00050_skill05_01"_h || cmdNameHash == "cp00050_skill05_02"_h) burst->life = 3.0f;
    else if (cmdNameHash == 3063553586u || cmdNameHash == 3076027397u) burst->life = 1.0f;
    // Ties the character to its newest burst; StartBombBurst finds the record through this id.
    chara.funyaBurstId = id;
    return burst;
}

// Sends out pool B one event per point until the due count is reached. With 2 points of element 0
// and 3 of element 1, a due count of 1 sends one of element 0; when it rises to 3, the next call
// sends the second of element 0 and the first of element 1.
void CFunyaBurstManager::EmitDirect(FUNYA_BURST_DATA& burst, const FUNYA_BURST_EMIT& request) {
    const uint32_t due = FunyaBurstDueCount(burst.directTarget, request);
    while (burst.directDone < due) {
        const int32_t element = PickBurstElementFirst(burst.poolB);
        if (element < 0) return;
        PostBurstPoint(request.charaHandle, static_cast<uint8_t>(element), request.position);
        --burst.poolB[element];
        if (burst.poolBTotal != 0) --burst.poolBTotal;
        ++burst.directDone;
    }
}

const CmdEffDefineInfo* CFunyaBurstManager::BombEffect(uint32_t element) {
    if (element >= kFunyaBurstElements) return nullptr;
    // Only a successful lookup is remembered; a missing table or record leaves null, and the next
    // call tries again.
    if (m_bombEff[element] == nullptr) {
        const GDSCmdEffConfig* effects = LoadedGameTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig);
        m_bombEff[element] = effects != nullptr ? effects->FindCmdEffDefine(BombName(element)) : nullptr;
    }
    return m_bombEff[element];
}

const BtlCmdRecord* CFunyaBurstManager::BombCmd(uint32_t element) {
    if (element >= kFunyaBurstElements) return nullptr;
    if (m_bombCmd[element] == nullptr) {
        const GDSBattleCmd* commands = LoadedGameTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
        m_bombCmd[element] = commands != nullptr ? commands->FindBattleCmdRecord(BombName(element)) : nullptr;
    }
    return m_bombCmd[element];
}

// Shows one bit and, where possible, makes its hit. It returns false only when no effect could be
// shown, and nothing has been added by then: tension, hit and shake all come after the effect.
// EmitBits counts the bit as done on true.
bool CFunyaBurstManager::ShowBit(FUNYA_BURST_DATA& burst, const FUNYA_BURST_EMIT& request, uint32_t element,
                                 const varo::TVector3& at, const varo::TVector3& base, float scale, bool shake) {
    const CmdEffDefineInfo* effect = BombEffect(element);
    if (effect == nullptr) return false;
    CMD_EFF_PHASE_PLAY play;
    play.cmdEffDef = effect;
    play.phase = 0;
    play.offset = at;
    play.placeAtOffset = 1;
    play.givenScale[0] = play.givenScale[1] = scale;
    play.useGivenScale = 1;
    varo::CEffectObjComponent* shown = PlayCmdEffectPhase(play);
    if (shown == nullptr) return false;
    AddTensionPointsOfKind(kBurstTensionKind, burst.tensionPerBit);
    CBattleManager* battle = GetBattleManager();
    const BTL_CMD_INFO* cmd = battle != nullptr ? battle->GetCmdInfo(request.cmdHandle) : nullptr;
    const BtlCmdRecord* bombCmd = BombCmd(element);
    // The hit needs the element's command record, a bursting command that is still known to the
    // battle and a living entry for the character. When one is missing the bit is shown without a
    // hit.
    if (bombCmd != nullptr && cmd != nullptr && battle->GetChara(request.charaHandle) != nullptr) {
        char name[32];
        std::snprintf(name, sizeof name, "funya_burst_%08x", g_burstHitCounter++);
        BTL_CMD_OBJ_REQ hit;
        InitWeaponHitRequest(hit, varo::CalcNameHash(name), static_cast<uint32_t>(bombCmd->cmdId), cmd->funyaSquad,
                             CmdEffObjectPosition(shown->GetObject()));
        hit.owner = request.charaHandle;
        // The hit takes the bursting command's hit block, its power scaled by the bit's tension
        // and the squad's rate.
        BuildBtlHitParam(hit.cmdId, cmd->hitParam, hit.hitParam);
        // The rate stays at 1 for a command without a funya squad, so its power depends on the
        // tension alone.
        float rate = 1.0f;
        if (CFunyaManager* funya = cmd->funyaSquad != 0 ? GetFunyaManager() : nullptr) {
            float rates[kFunyaDamageMultiplierCount];
            CalcFunyaDamageMultipliers(*funya, static_cast<uint32_t>(cmd->funyaSquad), rates);
            rate = rates[0];
        }
        // A power of 200 with 0.5 tension per bit and a squad rate of 1.2 gives 120. Negative
        // results and values that are not numbers become 0, and the cap of 4.0e9 lies below the
        // 32-bit limit, so the conversion to an integer stays in range.
        const float power = static_cast<float>(hit.hitParam.physPower) * burst.tensionPerBit * rate;
        hit.hitParam.physPower = power > 0.0f ? static_cast<uint32_t>(std::min(power, 4.0e9f)) : 0u;
        SpawnBtlCmdObj(*battle, hit);  // a full list makes no hit; the bit still shows
    }
    if (shake) {
        // The shake is centred on the base position, not on the bit's scattered place. The event
        // receives a pointer to this local array, which is valid only during the call.
        float where[3] = {base.x, base.y, base.z};
        uint64_t words[3] = {FloatWord(kBurstShakeAmount), static_cast<uint64_t>(kBurstShakePreset),
                             varo::ParamValue::FromPointer(where)};
        varo::SendMainCameraEvent("CameraCtrlShake"_h, words, 3);
    }
    return true;
}

void CFunyaBurstManager::EmitBits(FUNYA_BURST_DATA& burst, const FUNYA_BURST_EMIT& request) {
    const uint32_t due = FunyaBurstDueCount(burst.bitsTarget, request);
    // With 2 bits done and 5 due, this call makes 3. Because bitsDone is kept in the burst, uneven
    // frame times shift bits between calls without changing the total.
    const uint32_t n = due > burst.bitsDone ? due - burst.bitsDone : 0;
    CBattleManager* battle = GetBattleManager();
    const BtlCharaWork* source = battle != nullptr ? battle->GetChara(request.charaHandle) : nullptr;
    // The source's frame stretches a partial circle's arc.
    float frameScale = 1.0f;
    if (varo::CObject* model = source != nullptr ? BtlCharaEngineObject(*source) : nullptr) {
        frameScale = model->GetWorldMatrix().m[1][1];
    }
    // The camera shakes for the field leader's bursts, but not again for the last bits of a bomb
    // burst that has already gone off.
    const bool leaderSource = source != nullptr && IsFieldLeader(request.charaHandle);
    // True once a bomb burst has begun to show bits and has reached its full count. The first
    // emission of a bomb still shakes the camera, even if it brings out the whole count at once.
    const bool closingBomb = (burst.flags & kFunyaBurstBombStarted) != 0 && burst.bitsDone != 0 && due >= burst.bitsTarget;
    const bool shake = leaderSource && !closingBomb;
    for (uint32_t i = 0; i < n && burst.bitsDone < burst.bitsTarget; ++i) {
        varo::TVector3 base;
        // Spreads this call's bits along the path from the previous emission to the present one,
        // so a fast object leaves a trail instead of clumps. Three bits sit at 0, one third and
        // two thirds of the way. A bomb's origin equals its position, so its bits share one base.
        const float t = static_cast<float>(i) / static_cast<float>(n);
        base.x = burst.origin[0] + (request.position[0] - burst.origin[0]) * t;
        base.y = burst.origin[1] + (request.position[1] - burst.origin[1]) * t;
        base.z = burst.origin[2] + (request.position[2] - burst.origin[2]) * t;
        // Bits keep apart: a place within 1.6 of a recent bit is drawn again, up to 8 times.
        varo::TVector3 candidate = base;
        // After 8 failed draws the last candidate is used anyway, so a crowded spot costs spacing
        // but not a bit. The vertical shape leaves after its first draw, since its places share
        // one line and would often be too close.
        for (uint32_t attempt = 0; attempt < 8; ++attempt) {
            const varo::TVector3 offset = RandomFunyaBurstOffset(burst, request, frameScale);
            candidate = varo::TVector3(base.x + offset.x, base.y + offset.y, base.z + offset.z);
            if (burst.shape == "Y_RANDOM"_h || !NearRecentBit(burst, candidate)) break;
        }
        int32_t element = PickBurstElement(burst.poolA);
        if (element < 0) return;
        float scale = (burst.sclRandMin + BurstDraw() * burst.sclRandRange) * 0.5f;
        // Keeps the scale above zero, also for a result that is not a number.
        if (!(scale > 0.0f)) scale = 0.0001f;
        // The loop below may move on to other elements, so the first pick is saved here as the one
        // the bit is shown in.
        const uint32_t shownElement = static_cast<uint32_t>(element);
        // Each bit carries an even share of what is left; the share is at least one point.
        const uint32_t bitsLeft = uint32_t{burst.bitsTarget} - burst.bitsDone;
        // Ten points over 4 bits go out as 2, 2, 3 and 3, because the share is worked out again
        // from what remains. The loop condition keeps bitsLeft at 1 or more, so the division is
        // defined.
        uint32_t share = std::max<uint32_t>(burst.poolATotal / bitsLeft, 1u);
        if (bitsLeft == 1) share = burst.poolATotal;  // the last bit takes the rest
        const float fallback[3] = {base.x, base.y, base.z};
        while (share > 0) {
            if (element < 0) element = PickBurstElement(burst.poolA);
            if (element < 0) break;
            // An element may hold less than the share. With a share of 3 and 2 points in the first
            // element, those two go out and another element is picked for the third.
            const uint32_t take = std::min<uint32_t>(share, burst.poolA[element]);
            for (uint32_t p = 0; p < take; ++p) PostBurstPoint(request.charaHandle, static_cast<uint8_t>(element), fallback);
            burst.poolA[element] = static_cast<uint8_t>(burst.poolA[element] - take);
            // The total is capped at 255 and can be smaller than the sum of the pools, so the
            // subtraction is limited to keep the byte from wrapping below zero.
            burst.poolATotal = static_cast<uint8_t>(burst.poolATotal - std::min<uint32_t>(take, burst.poolATotal));
            share -= take;
            element = -1;
        }
        // A bit whose effect could not be made is tried again by the next emission.
        if (!ShowBit(burst, request, shownElement, candidate, base, scale, shake)) continue;
        // Stores the place for the spacing test, overwriting the oldest entry once the ring is
        // full. Reading from the address of x relies on x, y and z lying next to each other in the
        // vector.
        for (uint32_t k = 0; k < 3; ++k) burst.bitPos[burst.bitPosCount][k] = (&candidate.x)[k];
        burst.bitPosCount = static_cast<uint16_t>((burst.bitPosCount + 1) % kFunyaBurstRing);
        ++burst.bitsDone;
    }
    // At the emission's end the points the character still carries go out as well, once.
    if (source != nullptr && request.current >= request.end && (burst.flags & kFunyaBurstRestPosted) == 0) {
        // The flag goes up because emissions can come again at or after the end, and each would
        // otherwise post these points anew.
        burst.flags |= kFunyaBurstRestPosted;
        for (uint32_t e = 0; e < kFunyaBurstElements; ++e) {
            const uint32_t count = uint32_t{source->elementPoints[0][e]} + source->elementPoints[1][e];
            for (uint32_t p = 0; p < count; ++p) PostBurstPoint(request.charaHandle, static_cast<uint8_t>(e), request.position);
        }
    }
}

// Turns the character's current burst into a bomb at the contact point, once per burst; a second
// contact returns false. The shape, limit and read flag are set before the points are taken,
// because TakeFunyaBurstPoints derives the bit count from them. With no parameter list involved,
// the minimum of 1.3 and the range of 0.5 place bits 1.3 to 1.8 from the contact.
bool CFunyaBurstManager::StartBombBurst(const BtlCharaWork& chara, uint32_t cmdHandle, const float (&position)[3]) {
    FUNYA_BURST_DATA* burst = FindBurst(chara.funyaBurstId);
    if (burst == nullptr || (burst->flags & kFunyaBurstBombStarted) != 0) return false;
    for (uint32_t k = 0; k < 3; ++k) burst->origin[k] = position[k];
    burst->originSet = 1;
    burst->shape = "SPHERE"_h;
    burst->posRandMin = 1.3f;
    burst->posRandRange = 0.5f;
    burst->numMax = 6;
    // Marks the parameters as read so that a later burst event cannot replace the bomb's values
    // with those of its own list.
    burst->flags |= kFunyaBurstParamsRead;
    TakeFunyaBurstPoints(*burst, &chara, 2);
    for (FUNYA_BOMB_DELAY& bomb : m_bombDelays) {
        // A burst id of 0 marks a free entry. Even when no entry is free, the burst is flagged as
        // started and the call returns true.
        if (bomb.burstId != 0) continue;
        bomb = FUNYA_BOMB_DELAY{};
        bomb.burstId = burst->burstId;
        bomb.request.charaHandle = chara.inUse;
        bomb.request.cmdHandle = cmdHandle;
        for (uint32_t k = 0; k < 3; ++k) bomb.request.position[k] = position[k];
        break;  // a full list drops the delay
    }
    burst->flags |= kFunyaBurstBombStarted;
    return true;
}

uint32_t CFunyaBurstManager::CountBombDelays() const {
    uint32_t count = 0;
    for (const FUNYA_BOMB_DELAY& bomb : m_bombDelays) count += bomb.burstId != 0 ? 1 : 0;
    return count;
}

void CFunyaBurstManager::UpdateBombDelay(FUNYA_BOMB_DELAY& bomb, float dt) {
    bomb.elapsed += dt;
    FUNYA_BURST_DATA* burst = FindBurst(bomb.burstId);
    // The burst is looked up by id on each update because Update may have removed it in the
    // meantime; the delay then just runs out.
    if (bomb.elapsed < bomb.delay || burst == nullptr) return;
    FUNYA_BURST_EMIT request = bomb.request;
    request.start = 0.0f;
    request.end = 1.0f;
    // Progress runs from 0 to 1 after the delay: a delay of 0.2 and a duration of 0.5 give 0.5 at
    // an elapsed time of 0.45. A duration of zero makes everything due at once.
    request.current = bomb.duration > 0.0f ? (bomb.elapsed - bomb.delay) / bomb.duration : 1.0f;
    // Bits take the command that created the burst, not the one recorded at the contact, so their
    // hits are built from the bursting command's data.
    request.cmdHandle = burst->cmdHandle;
    EmitBits(*burst, request);
}

void CFunyaBurstManager::Update(float dt) {
    CBattleManager* battle = GetBattleManager();
    for (varo::ListNode* node = m_bursts.IsCreated() ? m_bursts.GetHeadNode() : nullptr; node != nullptr;) {
        // The next node is fetched before a possible removal, since a removed node can no longer
        // lead onward.
        varo::ListNode* next = m_bursts.GetNextNode(node);
        FUNYA_BURST_DATA& burst = *m_bursts.GetElement(node);
        const bool commandLives = battle != nullptr && battle->GetCmdInfo(burst.cmdHandle) != nullptr;
        if (!commandLives) {
            if (burst.life > 0.0f) burst.life -= dt;
            // A record goes when its command has ended, its lifetime is used up and nothing has
            // held it since the last update. While the command runs, the lifetime does not count
            // down.
            if (burst.held == 0 && burst.life <= 0.0f) {
                m_bursts.Remove(node);
                node = next;
                continue;
            }
        }
        burst.held = 0;
        node = next;
    }
    for (FUNYA_BOMB_DELAY& bomb : m_bombDelays) {
        if (bomb.burstId == 0) continue;
        UpdateBombDelay(bomb, dt);
        // The entry is freed after its update, so the last pass still emits with progress at or
        // past 1. That makes the full target due even if a long frame jumped over the end.
        if (bomb.elapsed >= bomb.delay + bomb.duration) bomb = FUNYA_BOMB_DELAY{};
    }
}

// The progress array holds current, start and end in that order. The object must carry a
// CFunyaBurstProperty whose burst still exists; otherwise nothing is emitted and the result is
// false.
bool OnFunyaBurstEvent(varo::CObject* object, const varo::ParamValue* values, uint32_t count,
                       const float (&progress)[3], int32_t kind) {
    CFunyaManager* manager = GetFunyaManager();
    if (object == nullptr || manager == nullptr || count <= 2) return false;
    const auto* property = dynamic_cast<CFunyaBurstProperty*>(object->FindProperty("CFunyaBurstProperty"_h));
    FUNYA_BURST_DATA* burst = property != nullptr ? manager->GetBursts().FindBurst(property->m_key) : nullptr;
    if (burst == nullptr) return false;
    burst->held = 1;
    // Reading comes before taking, because the bit target is fixed when the points are taken. Both
    // run once per burst, so later events only advance the emission.
    ReadFunyaBurstParams(*burst, values, count);
    CBattleManager* battle = GetBattleManager();
    TakeFunyaBurstPoints(*burst, battle != nullptr ? battle->GetChara(burst->charaHandle) : nullptr, kind);
    FUNYA_BURST_EMIT request;
    request.charaHandle = burst->charaHandle;
    request.cmdHandle = burst->cmdHandle;
    request.current = progress[0];
    request.start = progress[1];
    request.end = progress[2];
    // The origin: the locator's place (the object's own without one) with the offset turned by
    // its rotation.
    if (burst->locator != 0 && burst->locatorHandle == 0) burst->locatorHandle = object->FindNode(burst->locator);
    const varo::TMatrix34* frame = nullptr;
    // With a handle of 0 or 0xFFFF, or when the node gives no matrix, the object's own world
    // matrix serves as the frame.
    if (burst->locatorHandle != 0 && burst->locatorHandle != 0xFFFFu) {
        uint32_t cell = 0;
        frame = object->GetNodeWorldMatrix(&cell, burst->locator);
    }
    const varo::TMatrix34& m = frame != nullptr ? *frame : object->GetWorldMatrix();
    for (uint32_t r = 0; r < 3; ++r) {
        // The translation plus the offset along the frame's three axes: with an unrotated frame at
        // (10, 0, 5), an offset of (0, 2, 0) gives (10, 2, 5).
        request.position[r] = m.m[r][3] + m.m[r][0] * burst->posOfs[0] + m.m[r][1] * burst->posOfs[1] + m.m[r][2] * burst->posOfs[2];
        for (uint32_t c = 0; c < 4; ++c) request.rotation[r][c] = m.m[r][c];
    }
    request.useRotation = 1;
    // On the first event there is no earlier place, so the origin starts at the present one;
    // otherwise the first bits would be spread along a line from an unset origin.
    if (burst->originSet == 0) {
        for (uint32_t k = 0; k < 3; ++k) burst->origin[k] = request.position[k];
        burst->originSet = 1;
    }
    CFunyaBurstManager& bursts = manager->GetBursts();
    bursts.EmitBits(*burst, request);
    bursts.EmitDirect(*burst, request);
    // Moved on only after the bits are out, since EmitBits needs the old place as the start of the
    // path.
    for (uint32_t k = 0; k < 3; ++k) burst->origin[k] = request.position[k];
    return true;
}

}  // namespace vesk
