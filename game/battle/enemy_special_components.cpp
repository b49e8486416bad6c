// The special enemy components (see enemy_special_components.h).
#include "game/battle/enemy_special_components.h"

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/model/bone_pose.h"
#include "engine/model/model.h"
#include "engine/model/model_component.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "game/battle/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/btl_add_status_table.h"
#include "game/battle/btl_chara_slots.h"
#include "game/battle/btl_cmd_list.h"
#include "game/battle/btl_cmd_queries.h"
#include "game/data/battle_config.h"
#include "game/data/loaded_table.h"
#include "game/effect/put_ground_component.h"
#include "game/world/map_object.h"

namespace vesk {
using varo::operator""_h;

namespace enemy_special_components_detail {

// The drum fires' position and scale definitions, by fire index.
constexpr uint32_t kMandlaPositions[CEnemyMandla::kFireCount] = {
    "r_hir60"_h, "l_hir60"_h, "r_hir50"_h, "l_hir50"_h, "r_hir40"_h,
    "l_hir40"_h, "c_hir20"_h, "l_a4"_h,    "r_a4"_h,    "c_crs20"_h,
};
// 0 means the fire has no scale definition. Only fires 4 and 5 name one, and both share it.
constexpr uint32_t kMandlaScales[CEnemyMandla::kFireCount] = {
    0, 0, 0, 0, "mandla_drum_fire_scale"_h, "mandla_drum_fire_scale"_h, 0, 0, 0, 0,
};
// The hit attribute flag of a command that lets go of binds.
constexpr uint32_t kAuraEndingCmdFlag = 0x10;
// The play mode word of the enemies' effects.
constexpr uint8_t kEnemyEffectMode = 5;

// T and classHash must name the same class. The casts check this at run time: a property of
// another type under that hash is not returned, and a created object that is not a T gives null.
template <class T>
T* FindOrAddEnemyComponent(varo::CObject* object, uint32_t classHash) {
    if (object == nullptr) return nullptr;
    if (auto* found = dynamic_cast<T*>(object->FindProperty(classHash, false))) return found;
    return dynamic_cast<T*>(varo::CreateRegisteredObject(object, 0, classHash));
}

// Keeps the effect of the handle alive this frame; false when it is gone.
bool KeepEnemyEffect(uint32_t handle) {
    // Looking the effect up by handle on each call means that no pointer to it is held across
    // frames.
    varo::CEffectObjComponent* effect = handle != 0 ? varo::GetEffectComponent(handle) : nullptr;
    if (effect == nullptr) return false;
    // This holds the effect for the current frame only, so a caller that wants it to stay must
    // come back every frame.
    effect->SetHold(0.0f);
    return true;
}

}  // namespace enemy_special_components_detail

using namespace enemy_special_components_detail;

// ---- CEnemyMandla

varo::CComponentType* CEnemyMandla::StaticComponentType() {
    // Built on the first call and shared by all instances. The phase given here goes with the
    // UpdatePhase02 override.
    static varo::CComponentType s_type("CEnemyMandla", varo::kPhase02);
    return &s_type;
}

void CEnemyMandla::Setup(const ENEMY_COMPONENT_IDENTITY& identity) {
    m_identity = identity;
    // The table can be absent. The identity is stored all the same, and every definition becomes
    // null, so code that uses them has to accept null.
    const auto* effects = LoadedGameTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig);
    for (uint32_t i = 0; i < kFireCount; ++i) {
        m_positions[i] = effects != nullptr ? effects->FindPosKind(kMandlaPositions[i]) : nullptr;
        // The condition covers both tests: a scale is looked up only with a loaded table and a
        // nonzero hash. Fire 4 gets a lookup, while fire 0 gets null.
        m_scales[i] = effects != nullptr && kMandlaScales[i] != 0 ? effects->FindScaleKind(kMandlaScales[i]) : nullptr;
    }
}

// ---- CEnemyHihidori

varo::CComponentType* CEnemyHihidori::StaticComponentType() {
    static varo::CComponentType s_type("CEnemyHihidori", varo::kPhase02);
    return &s_type;
}

// m_aura carries the state between frames. Each frame first looks for a reason to end the aura,
// then starts one if no handle is held, and last renews the hold. Ending it takes no stop call:
// forgetting the handle and returning before the renewal is enough.
void CEnemyHihidori::UpdatePhase02() {
    CBattleManager* battle = GetBattleManager();
    BtlCharaWork* chara = battle != nullptr ? battle->GetChara(m_identity.battleChara) : nullptr;
    const BtlCharaData* data = chara != nullptr ? GetBtlCharaDataOf(*chara) : nullptr;
    const BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    // The slot is tested before HasStatus, so a character with slot 0 counts as not carrying the
    // status.
    if (data == nullptr || statuses == nullptr || data->addStatusSlot == 0 ||
        !statuses->HasStatus(data->addStatusSlot, kAuraStatus)) {
        m_aura = 0;  // not kept: the aura lapses
        return;
    }
    // A command of the character that lets go of binds ends the aura as well.
    if (const BTL_CMD_INFO* cmd = battle->m_cmdList.FindCmdOfChara(chara->inUse)) {
        // The flags come from the attribute record when the hit has one, otherwise from the hit
        // parameter's own field. Flags of 0x30 contain 0x10 and end the aura; flags of 0x20 do
        // not.
        const uint32_t flags = cmd->hitParam.attr != nullptr ? cmd->hitParam.attr->flags : cmd->hitParam.attrFlags;
        if ((flags & kAuraEndingCmdFlag) != 0) {
            // With the handle forgotten, a new effect is started once the command is over, if the
            // status is still there; the old one is not taken up again.
            m_aura = 0;
            return;
        }
    }
    const MapObject* object = GetBtlCharaMapObject(*chara);
    if (m_aura == 0) {
        varo::EFFECT_PLAY_PARAM play;
        // The defaults go in first, so that the fields set below override them.
        varo::InitEffectPlayParam(&play);
        play.effectId = "e3000800021"_h;
        // The attachment is given by name hash, with 0 when the character has no map object.
        play.attachTarget = object != nullptr ? object->nameHash : 0;
        play.attachBone = "c_gbl"_h;
        play.stages[0].motionHash = "in"_h;
        play.stages[1].motionHash = "loop"_h;
        play.stages[2].motionHash = "out"_h;
        play.flagA = kEnemyEffectMode;
        varo::CEffectObjComponent* effect = varo::GetEffectController()->CreateEffect(play);
        varo::CObject* aura = effect != nullptr ? effect->GetObject() : nullptr;
        if (aura != nullptr) {
            // The ground component is optional: without it the aura is still tracked and kept,
            // only without the raised ray limit.
            if (CPutGroundComponent* ground = FindOrAddPutGroundComponent(aura)) ground->m_rayUpMax = kAuraRayUp;
            m_aura = aura->GetSearchHandle();
        }
    }
    // This also runs in the frame that created the aura, so a new effect is held from its first
    // frame on.
    if (m_aura != 0 && object != nullptr) KeepEnemyEffect(m_aura);
}

// ---- CEnemyUruderacon

varo::CComponentType* CEnemyUruderacon::StaticComponentType() {
    static varo::CComponentType s_type("CEnemyUruderacon", varo::kPhase02);
    return &s_type;
}

// The arena's model has to exist already when this runs, because the positions are read once,
// here. Any missing link from object to pose ends the setup early, with the identity stored and
// the points untouched.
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
        // 0xFFFF means that the model has no such bone. Only that point is skipped: without
        // "eff_c_02", points 0 and 2 are still placed.
        if (bone == 0xFFFF) continue;
        // The values are copied, so later changes of the pose do not move the points. The fourth
        // component is left as it was.
        m_eruptions[i].position[0] = poses[bone].translation.x;
        m_eruptions[i].position[1] = poses[bone].translation.y;
        m_eruptions[i].position[2] = poses[bone].translation.z;
    }
}

// ---- CEnemyBalemodeen

// clang-format off
VARO_PROPERTY_TABLE(CEnemyBalemodeen, varo::CProperty::PropertyTable()){
    // Only the two stage indices are listed; m_stageInfo and flags are not reachable through this
    // table.
    VARO_PROP(m_prevIdx),
    VARO_PROP(m_nowIdx),
} VARO_PROPERTY_TABLE_END;
// clang-format on

CEnemyMandla* FindOrAddEnemyMandla(varo::CObject* object) {
    // The hash must be the one CompleteAtStartup binds the class under, because creation goes by
    // hash alone.
    return FindOrAddEnemyComponent<CEnemyMandla>(object, "CEnemyMandla"_h);
}

CEnemyHihidori* FindOrAddEnemyHihidori(varo::CObject* object) {
    return FindOrAddEnemyComponent<CEnemyHihidori>(object, "CEnemyHihidori"_h);
}

CEnemyUruderacon* FindOrAddEnemyUruderacon(varo::CObject* object) {
    return FindOrAddEnemyComponent<CEnemyUruderacon>(object, "CEnemyUruderacon"_h);
}

namespace enemy_special_components_detail {
// Binds each class to its name hash. A component added to this group needs a line here as well as
// its FindOrAdd function, and both must use the same hash.
void CompleteAtStartup() {
    varo::CompleteAndBindClass<CEnemyMandla>("CEnemyMandla"_h);
    varo::CompleteAndBindClass<CEnemyHihidori>("CEnemyHihidori"_h);
    varo::CompleteAndBindClass<CEnemyUruderacon>("CEnemyUruderacon"_h);
    varo::CompleteAndBindClass<CEnemyBalemodeen>("CEnemyBalemodeen"_h);
}
// Nothing here calls CompleteAtStartup directly; this record hands it to the class registration
// step of startup, so the FindOrAdd functions can create components only after that step.
VARO_STARTUP_RECORD(kEnemySpecialComponentsRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteAtStartup, nullptr, nullptr);
}  // namespace enemy_special_components_detail

}  // namespace vesk
