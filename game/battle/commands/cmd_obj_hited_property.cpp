// The object-hit property of battle command objects, the callback vocabulary and its callbacks.
#include "game/battle/commands/cmd_obj_hited_property.h"

#include <array>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/object/dispatch_sort.h"
#include "engine/object/object.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/hits/btl_hit_info.h"
#include "game/battle/hits/btl_hit_param.h"
#include "game/battle/bullets/cmd_bullet.h"
#include "game/battle/bullets/cmd_effect_seq.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/data/loaded_table.h"

namespace vesk {

using varo::operator""_h;

namespace cmd_obj_hited_detail {

using varo::DispatchKeyOrder;
using varo::DispatchRow;

// The vocabulary, sorted by name hash by the compiler.
constexpr auto kHitCallbackRows = varo::MakeSortedDispatchRows<DispatchKeyOrder::kUnsigned>(
    std::array<DispatchRow<CmdObjHitCallback>, 6>{{
        {"CB_CheckHit"_h, &CmdObjHitCheckHit},
        {"CB_CheckHitParam"_h, &CmdObjHitCheckHitParam},
        {"CB_Bomb"_h, &CmdObjHitBomb},
        {"CB_ReflectShot"_h, &CmdObjHitReflectShot},
        {"CB_Party"_h, &CmdObjHitParty},
        {"CB_RepairZeroHit"_h, &CmdObjHitRepairZeroHit},
    }});
// FindCmdObjHitCallback searches this table in the same unsigned order, so a row out of place must
// stop the build instead of hiding a callback from the lookup. The 6 is the row count: a row added
// to the array needs it raised here too, or the last row goes unchecked.
static_assert(varo::DispatchRowsSorted<DispatchKeyOrder::kUnsigned>(kHitCallbackRows.data(), 6));

// What a callback reads of its first argument.
struct HitView {
    // Points into the struck property's m_hitPair, so the next "OnObjHited" overwrites the ids
    // behind it; copy what must outlast the call.
    CMD_OBJ_HIT_PAIR* pair = nullptr;
    bool finished = false;  // the hit finished the object
    uint32_t cmdHandle = 0;
    varo::TVector3 position;
};

// Unpacks the list OnMessage builds, by position: pair, finished, command handle, x, y, z. On
// false the callbacks return without acting. `out` is already filled when the pair turns out null,
// so its fields count only after a true answer.
bool ReadHit(const varo::ParamValue* args, uint32_t count, HitView* out) {
    if (args == nullptr || count < 1) return false;
    const varo::ParamValue* values = args[0].GetValues();
    if (values == nullptr || args[0].m_count < kCmdObjHitValues) return false;
    out->pair = static_cast<CMD_OBJ_HIT_PAIR*>(values[0].GetPointer());
    out->finished = values[1].GetInt() != 0;
    out->cmdHandle = static_cast<uint32_t>(values[2].GetInt());
    out->position = varo::TVector3(values[3].GetFloat(), values[4].GetFloat(), values[5].GetFloat());
    return out->pair != nullptr;
}

// The callback's own four arguments (its second argument).
const varo::ParamValue* OwnArgs(const varo::ParamValue* args, uint32_t count) {
    // The list must hold four values, so callers may index 0 to 3 without a check of their own.
    // They do have to handle null: the repair callback goes on with a rate of 0, the reflect
    // callback makes no shots.
    if (args == nullptr || count < 2 || args[1].m_count < 4) return nullptr;
    return args[1].GetValues();
}

void SendHitPair(varo::CObject* owner, uint32_t hash, CMD_OBJ_HIT_PAIR* pair) {
    varo::ParamValue value = varo::ParamValue::Pointer(pair);
    owner->SendEvent(hash, &value, 1);
}

// A reflected shot flies at a random target that is not a command object, else at the aim point.
constexpr uint8_t kTargetKindCmdObj = 2;

// The eligible targets are collected first and one of them drawn, so a table of command objects
// alone never keeps the draw going.
bool DrawReflectTarget(CBattleManager& manager, varo::IRand* random, varo::TVector3* out) {
    CBattleTargetManager& targets = manager.m_targetManager;
    const int16_t count = targets.GetCount();
    constexpr int16_t kMaxEligible = 256;
    int16_t eligible[kMaxEligible];
    uint32_t found = 0;
    // `eligible` keeps table indices, not entries, and the scan stops at 256 of them, so eligible
    // targets further down the table are not drawn.
    for (int16_t i = 0; i < count && found < static_cast<uint32_t>(kMaxEligible); ++i) {
        const CTargetProxy& entry = targets.GetEntry(i);
        if (entry.GetTargetKind() != kTargetKindCmdObj && entry.GetTargetPosition() != nullptr) eligible[found++] = i;
    }
    // On false `out` is left as it was, and the caller relies on that: its straight aim point
    // stays in force.
    if (found == 0 || random == nullptr) return false;
    // The draw runs over the eligible ones alone: with table indices 0, 2 and 5 collected, found
    // is 3 and a pick of 1 gives entry 2. The clamp holds the index inside the filled part should
    // the channel answer its own bound.
    uint32_t pick = random->Rand(found);
    if (pick >= found) pick = found - 1;
    *out = *targets.GetEntry(eligible[pick]).GetTargetPosition();
    return true;
}

void CompleteAtStartup() {
    CompleteCmdObjHitedPropertyClass();
}
VARO_STARTUP_RECORD(kCmdObjHitedPropertyRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);

}  // namespace cmd_obj_hited_detail

using namespace cmd_obj_hited_detail;

CBattleCmdObjHitedProperty::CBattleCmdObjHitedProperty() {
    m_receivesMessages = 1;
}

bool CBattleCmdObjHitedProperty::OnMessage(uint32_t hash, void* argument, int32_t count, const void*) {
    if (hash != "OnObjHited"_h) return false;
    // This test comes before the pair is stored, so a property without a callback takes the
    // message but keeps its old ids.
    if (m_callback == nullptr) return true;
    const auto* event = static_cast<const varo::ParamValue*>(argument);
    // A null argument or a count of zero or less gives n = 0, which makes the reads below fall
    // back to 0 instead of touching the event.
    const uint32_t n = event != nullptr && count > 0 ? static_cast<uint32_t>(count) : 0;
    // Values the event does not carry read as 0; without values the pair stays as it was.
    if (n > 0) {
        m_hitPair.hitId = static_cast<uint32_t>(event[0].GetInt());
        m_hitPair.hitter = n > 1 ? static_cast<uint32_t>(event[1].GetInt()) : 0;
    }
    // ReadHit takes these apart by index, so both places must change together. An event of three
    // values (id, hitter, 1) gives finished 1, a command handle of 0 and the position (0, 0, 0).
    varo::ParamValue hit[kCmdObjHitValues] = {
        varo::ParamValue::Pointer(&m_hitPair),
        varo::ParamValue::Int(n > 2 && event[2].GetInt() != 0 ? 1 : 0),
        varo::ParamValue::UInt(n > 3 ? static_cast<uint32_t>(event[3].GetInt()) : 0),
        varo::ParamValue::Float(n > 4 ? event[4].GetFloat() : 0.0f),
        varo::ParamValue::Float(n > 5 ? event[5].GetFloat() : 0.0f),
        varo::ParamValue::Float(n > 6 ? event[6].GetFloat() : 0.0f),
    };
    // Both lists sit on this stack frame, so a callback must be done with them before it returns.
    varo::ParamValue list[2] = {varo::ParamValue::Values(hit, kCmdObjHitValues), varo::ParamValue::Values(m_args, 4)};
    m_callback(GetObject(), list, 2);
    return true;
}

CmdObjHitCallback FindCmdObjHitCallback(uint32_t nameHash) {
    const auto* row = varo::FindDispatchRow<DispatchKeyOrder::kUnsigned>(
        kHitCallbackRows.data(), static_cast<uint32_t>(kHitCallbackRows.size()), nameHash);
    // Null for an unknown name is a usable result: stored as m_callback, it makes OnMessage accept
    // hits and do nothing.
    return row != nullptr ? row->handler : nullptr;
}

CBattleCmdObjHitedProperty* FindOrAddCmdObjHitedProperty(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    for (varo::CObjectLink* link = object->GetFirstProperty(); link != nullptr; link = link->GetNextLink()) {
        if (auto* found = dynamic_cast<CBattleCmdObjHitedProperty*>(link)) return found;
    }
    return AddCmdObjHitedProperty(object);
}

CBattleCmdObjHitedProperty* AddCmdObjHitedProperty(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    // Makes a new property on each call, even when the object already has one;
    // FindOrAddCmdObjHitedProperty is the call that looks for an existing one first.
    varo::CProperty* made = varo::CreateRegisteredObject(object, 0, "CBattleCmdObjHitedProperty"_h);
    if (made == nullptr) {
        // The registry cannot make it (its creator is not bound yet): from the class's own entry.
        static varo::ClassRegistration s_entry{"CBattleCmdObjHitedProperty", &CBattleCmdObjHitedProperty::Create};
        made = varo::CreateFromClassPool(object, 0, &s_entry, true, nullptr);
    }
    return dynamic_cast<CBattleCmdObjHitedProperty*>(made);
}

void SetHitedArgs(CBattleCmdObjHitedProperty& property, const varo::ParamValue (&args)[4]) {
    // What a slot means is up to the callback: CmdObjHitRepairZeroHit reads slot 0 as a rate,
    // CmdObjHitReflectShot reads it as the id of the effect to shoot.
    for (uint32_t i = 0; i < 4; ++i) property.m_args[i] = args[i];
}

bool CompleteCmdObjHitedPropertyClass() {
    return varo::CompleteAndBindClass<CBattleCmdObjHitedProperty>("CBattleCmdObjHitedProperty"_h);
}

// ---- the callbacks ----

bool CmdObjHitCheckHit(varo::CObject* owner, varo::ParamValue* args, uint32_t count) {
    HitView hit;
    if (owner == nullptr || !ReadHit(args, count, &hit) || !hit.finished) return true;
    SendHitPair(owner, "OnEffHited"_h, hit.pair);
    return true;
}

bool CmdObjHitCheckHitParam(varo::CObject* owner, varo::ParamValue* args, uint32_t count) {
    HitView hit;
    if (owner == nullptr || !ReadHit(args, count, &hit) || !hit.finished) return true;
    // Unlike CmdObjHitCheckHit this sends a value list {hitter, 0} and not a pointer to the pair,
    // so a receiver of "OnEffHited" has two argument shapes to expect.
    varo::ParamValue values[2] = {varo::ParamValue::UInt(hit.pair->hitter), varo::ParamValue::Int(0)};
    varo::ParamValue list = varo::ParamValue::Values(values, 2);
    owner->SendEvent("OnEffHited"_h, &list, 1);
    return true;
}

bool CmdObjHitParty(varo::CObject* owner, varo::ParamValue* args, uint32_t count) {
    HitView hit;
    if (owner == nullptr || !ReadHit(args, count, &hit) || !hit.finished) return true;
    CBattleManager* manager = GetBattleManager();
    const BtlCharaWork* hitter = manager != nullptr ? manager->GetChara(hit.pair->hitter) : nullptr;
    // One shared bit is enough. A hitter the manager does not know, or a missing manager, counts
    // as not of the party and gives "OnEffHitedFailed", so a finishing hit is answered either way.
    const bool party = hitter != nullptr && (hitter->sideFlags & kBtlSidePartyAiMask) != 0;
    SendHitPair(owner, party ? "OnEffHited"_h : "OnEffHitedFailed"_h, hit.pair);
    return true;
}

// The hitter's command and its charge sub-record decide how a bomb takes the finishing hit.
bool CmdObjHitBomb(varo::CObject* owner, varo::ParamValue* args, uint32_t count) {
    HitView hit;
    if (owner == nullptr || !ReadHit(args, count, &hit) || !hit.finished) return true;
    const GDSBattleCmd* commands = LoadedGameTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
    const BtlCmdRecord* cmd = commands != nullptr && hit.pair->hitId != 0 ? commands->FindBattleCmdRecord(hit.pair->hitId)
                                                                          : nullptr;
    const BtlChargeRecord* sub = cmd != nullptr ? FindCmdSubRecord(*cmd) : nullptr;
    // Without a command record or its sub-record neither event is sent: a hit id of 0, or one
    // missing from the command table, leaves the object untold.
    if (sub == nullptr) return true;
    // A sub-record flagged 1 makes the strike a failed one.
    varo::ParamValue values[2] = {varo::ParamValue::UInt(hit.pair->hitter), varo::ParamValue::Int(0)};
    varo::ParamValue list = varo::ParamValue::Values(values, 2);
    owner->SendEvent(sub->flag == 1 ? "OnEffHitedFailed"_h : "OnEffHited"_h, &list, 1);
    return true;
}

// The finishing hit is told; the repair hit "dodiv02_061" also gives its hitter back MP by the
// callback's first argument.
bool CmdObjHitRepairZeroHit(varo::CObject* owner, varo::ParamValue* args, uint32_t count) {
    HitView hit;
    if (owner == nullptr || !ReadHit(args, count, &hit) || !hit.finished) return true;
    SendHitPair(owner, "OnEffHited"_h, hit.pair);
    CBattleManager* manager = GetBattleManager();
    if (hit.pair->hitId != "dodiv02_061"_h || manager == nullptr || manager->GetChara(hit.pair->hitter) == nullptr) {
        return true;
    }
    const varo::ParamValue* own = OwnArgs(args, count);
    const uint32_t regene = "regene_mp"_h;
    BtlHitRequest request;
    InitBtlHitReq(request);
    request.cmdId = regene;
    request.attacker = hit.pair->hitter;
    request.targetId = hit.pair->hitter;
    request.targetKind = kHitTargetChara;
    request.hitParam.healRateOverride = own != nullptr ? own[0].GetFloat() : 0.0f;
    BuildBtlHitParam(regene, request.hitParam, request.hitParam);
    manager->m_hitManager.RegisterBtlHit(request);
    return true;
}

bool CmdObjHitReflectShot(varo::CObject* owner, varo::ParamValue* args, uint32_t count) {
    HitView hit;
    if (owner == nullptr || !ReadHit(args, count, &hit) || hit.finished) return true;
    const varo::ParamValue* own = OwnArgs(args, count);
    const CmdEffDefineInfo* define = own != nullptr ? FindCmdEffectData(static_cast<uint32_t>(own[0].GetInt())) : nullptr;
    if (define == nullptr) return true;
    // From just above the object, away from where it was struck.
    const varo::TMatrix34& world = owner->GetWorldMatrix();
    const varo::TVector3 p(world.m[0][3], world.m[1][3] + 0.5f, world.m[2][3]);
    const varo::TVector3 away = varo::SubVec3(p, hit.position);
    const float length = varo::LengthVec3(away);
    // A hit exactly at p has no direction, so the division is skipped. Otherwise the aim point
    // lies one unit from p: p (0, 1.5, 0) struck at (0, 1.5, -2) gives d (0, 0, 1) and aim (0,
    // 1.5, 1).
    const varo::TVector3 d = length > 0.0f ? varo::ScaleVec3(away, 1.0f / length) : varo::TVector3();
    varo::TVector3 aim = varo::AddVec3(p, d);
    varo::IRand* random = varo::GetRandomChannel(0);
    CBattleManager* manager = GetBattleManager();
    if (manager != nullptr && hit.cmdHandle != 0 && manager->GetCmdInfo(hit.cmdHandle) != nullptr) {
        DrawReflectTarget(*manager, random, &aim);
    }
    // With Rand(3) answering 0 to 2 this makes 2 to 4 shots; without a random channel it makes 2.
    // The count is drawn before the spread of the shots, so moving it shifts the numbers they get.
    const uint32_t shots = (random != nullptr ? random->Rand(3) : 0) + 2;
    for (uint32_t i = 0; i < shots; ++i) {
        const float rx = random != nullptr ? random->RandFloat() : 0.0f;
        const float ry = random != nullptr ? random->RandFloat() : 0.0f;
        const float rz = random != nullptr ? random->RandFloat() : 0.0f;
        CMD_BULLET_PARAM param;
        InitCmdBulletParam(param);
        param.cmdEffDef = define;
        param.bulletDef = define->bullet;
        param.offset = p;
        param.phase = 4;
        param.placeAtOffset = 1;
        // Draws from 0 to 1 move the target by up to 3 either way in x and z and by 0 to 1.5
        // upwards: rx 0.5, ry 0.2 and rz 1 add (0, 0.3, 3).
        param.fixedTarget = varo::AddVec3(aim, varo::TVector3(6.0f * rx - 3.0f, 1.5f * ry, 6.0f * rz - 3.0f));
        param.useFixedTarget = 1;
        CreateCmdBullet(param);
    }
    return true;
}

}  // namespace vesk
