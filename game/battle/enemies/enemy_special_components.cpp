// The special enemy components (see enemy_special_components.h).
#include "game/battle/enemies/enemy_special_components.h"

#include <cmath>
#include <iterator>

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/euler.h"
#include "engine/foundation/math.h"
#include "engine/foundation/random.h"
#include "engine/foundation/registration.h"
#include "engine/model/bone_pose.h"
#include "engine/model/model.h"
#include "engine/model/model_component.h"
#include "engine/model/model_object.h"
#include "engine/object/matrix_cache.h"
#include "engine/object/search_list.h"
#include "engine/physics/ray_query.h"
#include "engine/object/component_lookup.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/commands/battle_cmd_obj.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/fighters/btl_chara_slots.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/bullets/cmd_eff_place.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_action.h"
#include "game/data/battle/battle_config.h"
#include "game/data/loaded_table.h"
#include "game/battle/hits/btl_hit_param.h"
#include "game/battle/hits/hit_cmd_objs.h"
#include "game/effect/put_ground_component.h"
#include "game/effect/status_eff_component.h"
#include "game/world/objects/map_object.h"

namespace vesk {
using varo::operator""_h;

namespace enemy_special_components_detail {

// The drum fires' position and scale definitions, by fire index.
constexpr uint32_t kMandlaPositions[CEnemyMandla::kFireCount] = {
    "r_hir60"_h, "l_hir60"_h, "r_hir50"_h, "l_hir50"_h, "r_hir40"_h,
    "l_hir40"_h, "c_hir20"_h, "l_a4"_h,    "r_a4"_h,    "c_crs20"_h,
};
// A 0 means the fire has no scale definition and plays at scale 1. Entries run parallel to the
// positions above, so both tables must be reordered together.
constexpr uint32_t kMandlaScales[CEnemyMandla::kFireCount] = {
    0, 0, 0, 0, "mandla_drum_fire_scale"_h, "mandla_drum_fire_scale"_h, 0, 0, 0, 0,
};
// The hit attribute flag of a command that lets go of binds.
constexpr uint32_t kAuraEndingCmdFlag = 0x10;
// The play mode word of the enemies' effects.
constexpr uint8_t kEnemyEffectMode = 5;

// Returns the object's component of this class, creating it when absent. The result is null for a
// null object, or when the created component is not a T.
template <class T>
T* FindOrAddEnemyComponent(varo::CObject* object, uint32_t classHash) {
    if (object == nullptr) return nullptr;
    // A property found under the hash but of another type fails the cast and falls through to
    // creation.
    if (auto* found = dynamic_cast<T*>(object->FindProperty(classHash, false))) return found;
    return dynamic_cast<T*>(varo::CreateRegisteredObject(object, 0, classHash));
}

// Keeps the effect of the handle alive this frame; false when it is gone.
bool KeepEnemyEffect(uint32_t handle) {
    // Handle 0 stands for "no effect" in every slot of these components.
    varo::CEffectObjComponent* effect = handle != 0 ? varo::GetEffectComponent(handle) : nullptr;
    if (effect == nullptr) return false;
    // The hold has to be renewed each frame. The components here end an effect by no longer
    // calling this, and the effect then lapses by itself.
    effect->SetHold(0.0f);
    return true;
}

}  // namespace enemy_special_components_detail

using namespace enemy_special_components_detail;

// ---- CEnemyMandla

varo::CComponentType* CEnemyMandla::StaticComponentType() {
    static varo::CComponentType s_type("CEnemyMandla", varo::kPhase02);
    return &s_type;
}

// Looks the definitions up once, so the per-frame update only reads pointers. With the effect
// table not loaded every entry is null, and no fire can start until Setup runs again with the
// table present.
void CEnemyMandla::Setup(const ENEMY_COMPONENT_IDENTITY& identity) {
    m_identity = identity;
    const auto* effects = LoadedGameTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig);
    for (uint32_t i = 0; i < kFireCount; ++i) {
        m_positions[i] = effects != nullptr ? effects->FindPosKind(kMandlaPositions[i]) : nullptr;
        m_scales[i] = effects != nullptr && kMandlaScales[i] != 0 ? effects->FindScaleKind(kMandlaScales[i]) : nullptr;
    }
}

namespace enemy_special_components_detail {

// The MP gauge share each drum fire needs (fires 7 to 9 are looked up but never played).
constexpr float kMandlaFireThresholds[] = {0.1f, 0.1f, 0.4f, 0.4f, 0.7f, 0.7f, 1.0f};
constexpr uint32_t kMandlaFireEffect = "e30017030a1"_h;
constexpr uint32_t kMandlaUnderground = "UNDER_GROUND_MODE"_h;
// Statuses under which the drums do not burn.
constexpr int32_t kMandlaQuietStatuses[] = {10, 56};

}  // namespace enemy_special_components_detail

// Every early return below also puts the drums out: fires that are not held this frame lapse, so
// no path needs to stop them explicitly.
void CEnemyMandla::UpdatePhase02() {
    varo::CObject* owner = GetObject();
    const CCharaActParam* param = owner != nullptr ? FindCharaActParam(owner) : nullptr;
    if (param == nullptr) return;
    CBattleManager* battle = GetBattleManager();
    const BtlCharaWork* chara = battle != nullptr ? battle->GetChara(m_identity.battleChara) : nullptr;
    const BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    if (chara == nullptr || statuses == nullptr) return;
    const BtlCharaData* data = GetBtlCharaDataOf(*chara);
    // A character without a status slot (0) cannot carry the quiet statuses, so the check is
    // skipped and the drums may burn.
    if (data != nullptr && data->addStatusSlot != 0) {
        for (int32_t status : kMandlaQuietStatuses) {
            if (statuses->HasStatus(data->addStatusSlot, status)) return;
        }
    }
    if (param->m_fpMode == kMandlaUnderground) return;
    // Its MP in gauge segments, as the battle shows it on its field object.
    const MapObject* body = GetBtlCharaMapObject(*chara);
    // Without a body or its battle display the gauge counts as 0, which is below the lowest
    // threshold, so no fire is held.
    const float gauge = body != nullptr && body->battle.present != 0 ? body->battle.gaugeValue : 0.0f;
    // The loop runs over the seven thresholds, not over all the fire positions. A gauge of 0.5
    // reaches 0.1, 0.1, 0.4 and 0.4, so fires 0 to 3 burn; if it falls to 0.2, fires 2 and 3 are
    // no longer held and lapse.
    for (uint32_t i = 0; i < std::size(kMandlaFireThresholds); ++i) {
        if (kMandlaFireThresholds[i] <= gauge) KeepOrStartFire(i, owner);
    }
}

// Holds the fire if it still burns, otherwise tries to start it. It is called each frame for each
// fire the gauge allows, so a fire that ended by itself is relit.
void CEnemyMandla::KeepOrStartFire(uint32_t i, varo::CObject* owner) {
    float scale[2] = {1.0f, 1.0f};
    if (m_scales[i] != nullptr) CalcCmdEffectScale(scale, CMD_EFF_SCALE_REQ{m_scales[i], owner, 0});
    if (KeepEnemyEffect(m_fires[i])) return;
    // The old handle is dead at this point. Clearing it first means every failure below leaves the
    // slot empty instead of holding a stale handle.
    m_fires[i] = 0;
    if (m_positions[i] == nullptr) return;
    CMD_EFF_POS_REQ where;
    where.posDef = m_positions[i];
    where.base = owner;
    CMD_EFF_PLACE_RESULT placed;
    // When the position cannot be resolved nothing is played, and the empty slot leads to another
    // attempt on the next frame.
    if (!CalcCmdEffectPos(&placed, where)) return;
    varo::EFFECT_PLAY_PARAM play;
    varo::InitEffectPlayParam(&play);
    play.effectId = kMandlaFireEffect;
    play.position = placed.position;
    // Only the first of the two scale values is used, evenly on all three axes.
    play.scale = varo::TVector3(scale[0], scale[0], scale[0]);
    play.flagA = kEnemyEffectMode;
    // The fire burns on its drum: it follows the owner, at the bone the definition resolved to.
    play.attachTarget = owner->GetNameCrc().value;
    // A definition anchored to something other than a bone leaves the attach bone as
    // InitEffectPlayParam set it.
    if (placed.entry != nullptr && placed.entry->anchorKind == kCmdEffPosBone) {
        play.attachBone = static_cast<uint32_t>(placed.entry->anchorInt);
    }
    varo::CEffectObjComponent* effect = varo::GetEffectController()->CreateEffect(play);
    varo::CObject* fire = effect != nullptr ? effect->GetObject() : nullptr;
    if (fire != nullptr) m_fires[i] = fire->GetSearchHandle();  // a failed play is tried again next frame
}

// ---- CEnemyHihidori

varo::CComponentType* CEnemyHihidori::StaticComponentType() {
    static varo::CComponentType s_type("CEnemyHihidori", varo::kPhase02);
    return &s_type;
}

// Runs the aura from the character's state alone: it is started when the status is present, held
// each frame, and dropped when the status is gone or a bind-releasing command is running. Dropping
// only forgets the handle, so the effect lapses, and a later frame with the status starts a new
// one.
void CEnemyHihidori::UpdatePhase02() {
    CBattleManager* battle = GetBattleManager();
    BtlCharaWork* chara = battle != nullptr ? battle->GetChara(m_identity.battleChara) : nullptr;
    const BtlCharaData* data = chara != nullptr ? GetBtlCharaDataOf(*chara) : nullptr;
    const BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    if (data == nullptr || statuses == nullptr || data->addStatusSlot == 0 ||
        !statuses->HasStatus(data->addStatusSlot, kAuraStatus)) {
        m_aura = 0;  // not kept: the aura lapses
        return;
    }
    // A command of the character that lets go of binds ends the aura as well.
    if (const BTL_CMD_INFO* cmd = battle->m_cmdList.FindCmdOfChara(chara->inUse)) {
        // The attribute record's flags take precedence; the command's own flag word counts only
        // when there is no record.
        const uint32_t flags = cmd->hitParam.attr != nullptr ? cmd->hitParam.attr->flags : cmd->hitParam.attrFlags;
        if ((flags & kAuraEndingCmdFlag) != 0) {
            m_aura = 0;
            return;
        }
    }
    const MapObject* object = GetBtlCharaMapObject(*chara);
    // Reached only with the status present and no ending command, so an empty handle here means
    // the aura is due to start.
    if (m_aura == 0) {
        varo::EFFECT_PLAY_PARAM play;
        varo::InitEffectPlayParam(&play);
        play.effectId = "e3000800021"_h;
        play.attachTarget = object != nullptr ? object->nameHash : 0;
        play.attachBone = "c_gbl"_h;
        play.stages[0].motionHash = "in"_h;
        play.stages[1].motionHash = "loop"_h;
        play.stages[2].motionHash = "out"_h;
        play.flagA = kEnemyEffectMode;
        varo::CEffectObjComponent* effect = varo::GetEffectController()->CreateEffect(play);
        varo::CObject* aura = effect != nullptr ? effect->GetObject() : nullptr;
        if (aura != nullptr) {
            // The upward ray limit is set right after creation, on the effect's own object, so it
            // applies to this aura only.
            if (CPutGroundComponent* ground = FindOrAddPutGroundComponent(aura)) ground->m_rayUpMax = kAuraRayUp;
            m_aura = aura->GetSearchHandle();
        }
    }
    // A new aura is held from its first frame on. Without a map object to stand on it is not held.
    if (m_aura != 0 && object != nullptr) KeepEnemyEffect(m_aura);
}

// ---- CEnemyUruderacon

varo::CComponentType* CEnemyUruderacon::StaticComponentType() {
    static varo::CComponentType s_type("CEnemyUruderacon", varo::kPhase02);
    return &s_type;
}

// The arena model has to exist when this runs, because the points are read once and not refreshed.
// If the arena, its model or its pose is missing, the points keep the positions they had.
void CEnemyUruderacon::Setup(const ENEMY_COMPONENT_IDENTITY& identity) {
    m_identity = identity;
    // The eruption points stand at three bones of the arena's model, as posed.
    static constexpr uint32_t kBones[kEruptionCount] = {"eff_c_01"_h, "eff_c_02"_h, "eff_c_04"_h};
    varo::CObject* arena = varo::FindObjectByNameHash("b50g001_bk00_b50"_h);
    auto* component = arena != nullptr
                          ? dynamic_cast<varo::gmdCObjModelComponent*>(arena->FindProperty("gmdCObjModelComponent"_h))
                          : nullptr;
    varo::gmdCObjModel* model = component != nullptr ? component->GetModel() : nullptr;
    const varo::BONE_POSE* poses = model != nullptr ? model->GetLocalPose() : nullptr;
    if (poses == nullptr) return;
    for (uint32_t i = 0; i < kEruptionCount; ++i) {
        const uint16_t bone = model->FindBoneIndex(kBones[i]);
        // 0xFFFF is the "no such bone" index. Using it would read far outside the pose array, so
        // the point is skipped and keeps its position.
        if (bone == 0xFFFF) continue;
        // The pose translation is taken as the effect's position as it stands, with no arena
        // matrix applied.
        m_eruptions[i].position[0] = poses[bone].translation.x;
        m_eruptions[i].position[1] = poses[bone].translation.y;
        m_eruptions[i].position[2] = poses[bone].translation.z;
    }
}

namespace enemy_special_components_detail {

// The order is the foot index: m_feet and the samples use the same one.
constexpr uint32_t kFootBones[CEnemyUruderacon::kFootCount] = {"l_a4"_h, "r_a4"_h, "l_l4"_h, "r_l4"_h};
constexpr uint32_t kFootEffect = "x30500000a0"_h;
constexpr uint32_t kFootRayFilter = 0x40;
constexpr uint32_t kFootRayFlags = 2;
// The ray starts at height 500 and runs 1000 down, so it finds ground between heights 500 and
// -500.
constexpr float kFootRayTop = 500.0f;
constexpr float kFootRayLength = 1000.0f;
constexpr uint16_t kEnemyRandomChannel = 3;
constexpr float kPi = 3.14159265f;

// Replacement random source shared by all instances; null means the enemies' random channel is
// used.
varo::IRand* g_uruderaconRandom = nullptr;

varo::IRand* UruderaconRandomSource() {
    return g_uruderaconRandom != nullptr ? g_uruderaconRandom : varo::GetRandomChannel(kEnemyRandomChannel);
}

// Without any source the draw is 0, so each value computed from it falls to its lower bound.
float UruderaconRandom() {
    varo::IRand* random = UruderaconRandomSource();
    return random != nullptr ? random->RandFloat() : 0.0f;
}

uint32_t UruderaconRandomIndex(uint32_t n) {
    varo::IRand* random = UruderaconRandomSource();
    return random != nullptr ? random->Rand(n) : 0;
}

// The eruption points' effects, their map command objects by point, and the roar that opens them.
constexpr uint32_t kEruptionEffect = "x3050000031"_h;
// Shown at a point ahead of a regular eruption, never ahead of the opening ones.
constexpr uint32_t kEruptionWarningEffect = "x3050000032"_h;
// Cooldown left when the warning starts. Cooldowns are drawn as 7 or more, so a point stays quiet
// for at least 2 before its warning shows.
constexpr float kEruptionWarningLead = 5.0f;
// By point index, matching the bones in Setup: point 2 uses eff_c_04 and cmdObjMap_00004.
constexpr uint32_t kEruptionCmdObjs[CEnemyUruderacon::kEruptionCount] = {"cmdObjMap_00001"_h, "cmdObjMap_00002"_h,
                                                                         "cmdObjMap_00004"_h};
constexpr uint32_t kRoarAction = "cb00200_roar"_h;
constexpr uint8_t kRoarActionCategory = 4;
// An eruption hits as the roar does, through the eruption effect's common hit shapes.
constexpr uint32_t kEruptionHitSet = "cmn_hit"_h;
// The status visual the body shows for the whole battle.
constexpr uint32_t kBattleVisual = "x30500000_battle"_h;

}  // namespace enemy_special_components_detail

// Returns the source that was set before, so a caller can put it back. The pointer is only stored,
// not owned: it must stay valid until it is replaced or reset with null.
varo::IRand* CEnemyUruderacon::SetRandom(varo::IRand* random) {
    varo::IRand* previous = g_uruderaconRandom;
    g_uruderaconRandom = random;
    return previous;
}

// The slot is both input and output. If its effect still lives it is only held, and the new point,
// scale and effect id are ignored; otherwise a new effect is started and its handle stored, or 0
// when the play fails.
void CEnemyUruderacon::PlayEffectAtPoint(uint32_t& slot, const float (&point)[3], float scale, uint32_t effectId) {
    if (KeepEnemyEffect(slot)) return;
    varo::EFFECT_PLAY_PARAM play;
    varo::InitEffectPlayParam(&play);
    play.effectId = effectId;
    play.position = varo::TVector3(point[0], point[1], point[2]);
    play.scale = varo::TVector3(scale, scale, scale);
    // Despite the name this is half the turn, as the quaternion needs: a draw of 0.25 gives pi/4
    // here and a turn of 90 degrees. Draws from 0 to 1 cover the full circle.
    const float yaw = kPi * UruderaconRandom();
    play.rotation = varo::TVector4(0.0f, std::sin(yaw), 0.0f, std::cos(yaw));
    play.flagA = 1;
    play.flagB = 2;
    varo::CEffectObjComponent* effect = varo::GetEffectController()->CreateEffect(play);
    varo::CObject* object = effect != nullptr ? effect->GetObject() : nullptr;
    slot = object != nullptr ? object->GetSearchHandle() : 0;
}

// Measures one foot without changing its contact state. The sample counts only if found is set,
// which needs the bone, its matrix and a ground hit.
void CEnemyUruderacon::SampleFoot(uint32_t i, FOOT_SAMPLE& out) {
    out = FOOT_SAMPLE{};
    varo::CObject* owner = GetObject();
    varo::gmdCObjModel* model = owner != nullptr ? varo::GetObjectModel(owner) : nullptr;
    if (model == nullptr || model->FindBoneIndex(kFootBones[i]) == 0xFFFF) return;
    const varo::TMatrix34* bone = owner->GetNodeWorldMatrix(&m_feet[i].matrixCell, kFootBones[i]);
    if (bone == nullptr) return;
    for (uint32_t a = 0; a < 3; ++a) out.bone[a] = bone->m[a][3];
    const uint32_t filter[4] = {kFootRayFilter, 0, 0, 0};
    varo::RAY_QUERY_INFO query;
    // The ray starts high above the foot rather than at it, so the ground is still found when the
    // foot bone has sunk below the surface, which is just the case StepFeet reads as standing.
    varo::InitRaycastQuery(query, varo::TVector4(out.bone[0], kFootRayTop, out.bone[2], 1.0f),
                           varo::TVector4(0.0f, -1.0f, 0.0f, 0.0f), kFootRayLength, filter, kFootRayFlags, 0.0f);
    varo::RAY_HIT_RESULT hit;
    varo::ClearHitResult(hit);
    if (varo::RaycastQuery(query, &hit, 1) == 0) return;
    out.ground[0] = hit.position.x;
    out.ground[1] = hit.position.y;
    out.ground[2] = hit.position.z;
    out.found = 1;
}

// Compares each foot's contact with the last frame and plays an effect on a change only: one for
// lifting, one for an ordinary landing, and a ring of debris for a landing after the whole body
// left the ground.
void CEnemyUruderacon::StepFeet(const FOOT_SAMPLE (&samples)[kFootCount]) {
    varo::CObject* owner = GetObject();
    const float ownerX = owner != nullptr ? owner->GetWorldMatrix().m[0][3] : 0.0f;
    const float ownerZ = owner != nullptr ? owner->GetWorldMatrix().m[2][3] : 0.0f;
    uint32_t standing = 0;
    for (uint32_t i = 0; i < kFootCount; ++i) {
        const FOOT_SAMPLE& sample = samples[i];
        // An unmeasured foot keeps its last contact state and does not count as standing, so it
        // also prevents the stomp from being disarmed this frame.
        if (sample.found == 0) continue;
        FOOT& foot = m_feet[i];
        const bool grounded = sample.bone[1] <= sample.ground[1];
        if (grounded != (foot.grounded != 0)) {
            if (!grounded) {
                PlayEffectAtPoint(foot.lift, sample.ground, 1.0f, kFootEffect);
            } else if (m_stompArmed != 0) {
                // Debris thrown outwards from the body, each turned by up to 135 degrees.
                float dx = sample.bone[0] - ownerX;
                float dz = sample.bone[2] - ownerZ;
                varo::NormalizePlanarOrForward(dx, dz);
                // Each piece has its own slot, so the pieces of one stomp do not block each other.
                // A piece still alive from an earlier stomp is held where it is.
                for (uint32_t& debris : foot.debris) {
                    // For draws from 0 to 1 the distance is 1.5 to 2.0 and the scale below 1.2 to
                    // 1.4.
                    const float reach = 1.5f + 0.5f * UruderaconRandom();
                    const float half = (UruderaconRandom() * 2.0f - 1.0f) * 0.75f * kPi;
                    const float scale = 1.2f + 0.2f * UruderaconRandom();
                    // The angle is doubled here: a draw of 0.5 throws the piece straight outwards,
                    // 0.75 turns it by 135 degrees and 1 by 270.
                    const float c = std::cos(2.0f * half);
                    const float sn = std::sin(2.0f * half);
                    const float ox = dx * reach;
                    const float oz = dz * reach;
                    // Turns the offset about the vertical axis at the height of the ground hit. An
                    // offset of 2 along x turned by 90 degrees lands at 2 along negative z.
                    const float at[3] = {sample.ground[0] + ox * c + oz * sn, sample.ground[1],
                                         sample.ground[2] - ox * sn + oz * c};
                    PlayEffectAtPoint(debris, at, scale, kFootEffect);
                }
            } else {
                PlayEffectAtPoint(foot.landing, sample.ground, 1.0f, kFootEffect);
            }
        }
        foot.grounded = grounded ? 1 : 0;
        if (grounded) ++standing;
    }
    // Armed when no measured foot stands, disarmed only when all of them do. In between the state
    // holds, so feet landing on different frames of one stomp all throw debris. It is updated
    // after the loop so that the last foot to land still sees the stomp armed.
    if (standing > kFootCount - 1) {
        m_stompArmed = 0;
    } else if (standing == 0) {
        m_stompArmed = 1;
    }
}

void CEnemyUruderacon::UpdatePhase02() {
    FOOT_SAMPLE samples[kFootCount];
    // All feet are measured before any is stepped, so the standing count describes a single frame.
    for (uint32_t i = 0; i < kFootCount; ++i) SampleFoot(i, samples[i]);
    StepFeet(samples);
    RefreshBattleVisual();
    StepEruptions(GetDeltaTime());
}

// The handle is not stored: the visual is requested and kept alive anew each frame, so it ends
// when these updates stop.
void CEnemyUruderacon::RefreshBattleVisual() {
    CStatusEffComponent* status = FindOrAddStatusEffComponent(GetObject(), false);
    if (status == nullptr) return;
    uint32_t handle = CStatusEffComponent::kNoHandle;
    status->Start(&handle, kBattleVisual, 0);
    status->KeepAlive(handle);
}

// The point's eruption effect must already be playing, since the hit object is built on that
// effect's object. Returns 0 when the character, the effect or the hit object is missing.
uint32_t CEnemyUruderacon::SpawnEruptionHit(CBattleManager& battle, uint32_t point) {
    const BtlCharaWork* chara = battle.GetChara(m_identity.battleChara);
    varo::CObject* effect = varo::FindObjectBySearchHandle(m_eruptions[point].eruption);
    if (chara == nullptr || effect == nullptr) return 0;
    BtlHitParam block;
    InitBtlHitParam(block);
    block.shooterId = chara->inUse;
    CalcAttackerParams(kRoarAction, chara->inUse, block);
    BuildBtlHitParam(kRoarAction, block, block);
    // The key combines the character and the point, so eruptions at different points get separate
    // hit objects: character 0x12 at point 2 gives cmdObjEruption00000012_2.
    const uint32_t key = MakeCmdObjKey("cmdObjEruption%08x_%u", chara->inUse, point);
    BTL_CMD_OBJ* object =
        key != 0 ? SpawnCmdObjForChara(battle, key, chara->inUse, block, effect, kEruptionHitSet) : nullptr;
    if (object == nullptr) return 0;
    // It hits while the eruption stands and goes with the effect's object.
    object->pulsed = 0;
    object->active = 1;
    return object->handle;
}

// Waits for the roar once, then cycles each point on its own: erupting until its time is up,
// lapsing, cooling down, warning, erupting again.
void CEnemyUruderacon::StepEruptions(float dt) {
    CBattleManager* battle = GetBattleManager();
    const BtlCharaWork* chara = battle != nullptr ? battle->GetChara(m_identity.battleChara) : nullptr;
    if (chara == nullptr) return;
    // The flag is never cleared here, so later roars do not reopen the points.
    if (m_roarStarted == 0) {
        const MapObject* object = GetBtlCharaMapObject(*chara);
        const CCharaAction* action = object != nullptr ? object->components.action : nullptr;
        if (action == nullptr || action->GetCurrentPart().category != kRoarActionCategory ||
            action->GetCurrentPart().requestedName != kRoarAction) {
            return;
        }
        m_roarStarted = 1;
        // The roar opens the three points from a random one on, each opening one lasting longer.
        uint32_t first = UruderaconRandomIndex(kEruptionCount);
        // Guards against a source that returns an index out of range. From there the order wraps:
        // a first of 2 opens points 2, 0 and 1.
        if (first >= kEruptionCount) first = 0;
        for (uint32_t n = 0; n < kEruptionCount; ++n) {
            ERUPTION& point = m_eruptions[(first + n) % kEruptionCount];
            // The fixed part is 1, 3 and 5 in opening order; with draws from 0 to 1 the durations
            // are 1 to 4, 3 to 6 and 5 to 8.
            point.time = UruderaconRandom() * 3.0f + static_cast<float>(2 * n + 1);
            // Marks the time above as already drawn, so the start of the eruption does not replace
            // it, and suppresses the warning.
            point.opening = 1;
        }
        return;
    }
    // Once the character is dying nothing is held any more, so running eruptions and warnings
    // lapse and no new ones start.
    if (chara->dead != 0 || chara->dying != 0) return;
    for (uint32_t i = 0; i < kEruptionCount; ++i) {
        ERUPTION& point = m_eruptions[i];
        const float at[3] = {point.position[0], point.position[1], point.position[2]};
        if (point.eruption != 0) {
            // The cooldown begins only when the effect is really gone, not when its time runs out,
            // so the fade of one eruption never overlaps the next. It is drawn as 7 to 17 for
            // draws from 0 to 1.
            if (varo::GetEffectComponent(point.eruption) == nullptr) {
                point.eruption = 0;
                point.cooldown = UruderaconRandom() * 10.0f + 7.0f;
            } else if (point.time > 0.0f) {
                point.time -= dt;
                KeepEnemyEffect(point.eruption);
                if (point.cmdObjDisabled == 0) {
                    // While it erupts, the point's map command object takes part in no hit.
                    if (BTL_CMD_OBJ* cmdObj = FindCmdObjByKey(*battle, kEruptionCmdObjs[i])) {
                        cmdObj->active = 0;
                        // Set only when the object was found, so the lookup is repeated each frame
                        // of the eruption until it succeeds.
                        point.cmdObjDisabled = 1;
                    }
                }
            }
            // An eruption whose time has run out is no longer kept: it lapses.
            continue;
        }
        point.cooldown -= dt;
        if (point.warning == 0) {
            // The condition stays true until the eruption, so a warning that failed to play is
            // tried again on the next frame.
            if (point.cooldown < kEruptionWarningLead && point.opening == 0) {
                PlayEffectAtPoint(point.warning, at, 1.0f, kEruptionWarningEffect);
            }
        } else {
            KeepEnemyEffect(point.warning);
        }
        if (!(point.cooldown > 0.0f)) {
            // A failed play leaves everything as it is: the next frame tries again.
            PlayEffectAtPoint(point.eruption, at, 1.0f, kEruptionEffect);
            if (point.eruption == 0) continue;
            // Has to follow the effect's start, whose handle it looks up. A failed hit object does
            // not stop the eruption.
            SpawnEruptionHit(*battle, i);
            // A regular eruption draws 2 to 7; an opening one keeps the time given by the roar.
            if (point.opening == 0) point.time = UruderaconRandom() * 5.0f + 2.0f;
            // The warning is not stopped but no longer held, so it lapses under the eruption. The
            // empty slot lets the next cooldown show a new one.
            point.warning = 0;
            point.opening = 0;
        } else if (point.cmdObjDisabled != 0) {
            // First cooling frame after an eruption: the map command object takes part in hits
            // again. The flag is then cleared even if the object has gone, so this runs once per
            // eruption.
            if (BTL_CMD_OBJ* cmdObj = FindCmdObjByKey(*battle, kEruptionCmdObjs[i])) cmdObj->active = 1;
            point.cmdObjDisabled = 0;
        }
    }
}

// ---- CEnemyBalemodeen

void TakeBalemodeenAreaPoint(varo::CObject* object, bool zeroValue) {
    // Objects without this component are ignored, so the call is harmless on other characters.
    auto* boss = object != nullptr ? varo::FindComponent<CEnemyBalemodeen>(object) : nullptr;
    if (boss == nullptr) return;
    const float yaw = varo::MatrixToEulerAngles(object->GetWorldMatrix()).y;
    // Divides the half circle from -90 to 90 degrees into five sectors of 36 degrees: a yaw of 0
    // gives 2.5 and sector 2, a yaw of 40 gives about 3.6 and sector 3.
    float sector = std::floor(yaw * 5.0f / 3.14159265f + 2.5f);
    // Yaws beyond 90 degrees to either side go to the end sectors: -120 gives a negative value and
    // sector 0, 120 gives 5 and sector 4.
    sector = sector < 1.0f ? 0.0f : (sector > 4.0f ? 4.0f : sector);
    // The old sector must be saved before the new one overwrites it. Two calls within the same
    // sector leave both indices equal.
    boss->m_prevIdx = boss->m_nowIdx;
    boss->m_nowIdx = static_cast<int32_t>(sector);
    // Replaces the whole flag word, so nothing set by an earlier call remains.
    boss->flags = zeroValue ? 1u : 0u;
}

// clang-format off
VARO_PROPERTY_TABLE(CEnemyBalemodeen, varo::CProperty::PropertyTable()){
    // Both sector indices are exposed as properties; the flag word is not.
    VARO_PROP(m_prevIdx),
    VARO_PROP(m_nowIdx),
} VARO_PROPERTY_TABLE_END;
// clang-format on

CEnemyMandla* FindOrAddEnemyMandla(varo::CObject* object) {
    // The hash must be the one the class is bound under in CompleteAtStartup, because creation
    // goes by hash alone.
    return FindOrAddEnemyComponent<CEnemyMandla>(object, "CEnemyMandla"_h);
}

CEnemyHihidori* FindOrAddEnemyHihidori(varo::CObject* object) {
    return FindOrAddEnemyComponent<CEnemyHihidori>(object, "CEnemyHihidori"_h);
}

CEnemyUruderacon* FindOrAddEnemyUruderacon(varo::CObject* object) {
    return FindOrAddEnemyComponent<CEnemyUruderacon>(object, "CEnemyUruderacon"_h);
}

namespace enemy_special_components_detail {
// Must have run before the FindOrAdd functions can create their components by class hash.
// CEnemyBalemodeen is bound too, though here it is only looked up on objects that already have it.
void CompleteAtStartup() {
    varo::CompleteAndBindClass<CEnemyMandla>("CEnemyMandla"_h);
    varo::CompleteAndBindClass<CEnemyHihidori>("CEnemyHihidori"_h);
    varo::CompleteAndBindClass<CEnemyUruderacon>("CEnemyUruderacon"_h);
    varo::CompleteAndBindClass<CEnemyBalemodeen>("CEnemyBalemodeen"_h);
}
VARO_STARTUP_RECORD(kEnemySpecialComponentsRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);
}  // namespace enemy_special_components_detail

}  // namespace vesk
