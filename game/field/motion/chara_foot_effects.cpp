// Footprint, jump and landing effects (see chara_foot_effects.h).
#include "game/field/motion/chara_foot_effects.h"

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/object/property/param_value.h"
#include "engine/physics/ray_query.h"
#include "engine/pipeline/render_pipeline.h"
#include "game/battle/bullets/cmd_eff_place.h"
#include "game/army/army_battle_manager.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/chara_param.h"
#include "game/chara/look/chara_water_effect.h"
#include "game/collision/col_collection.h"
#include "game/data/battle/battle_config.h"
#include "game/data/effects/effect_define_config.h"
#include "game/data/loaded_table.h"
#include "game/data/maps/map_sound_config.h"
#include "game/effect/projection_effect_state.h"
#include "game/model/model_controller.h"
#include "game/sound/game_sound_manager.h"
#include "game/sound/motion_sound_component.h"
#include "game/sound/motion_sound_set.h"
#include "game/system/seam.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/save/access/chara_appearance.h"

namespace vesk {

using varo::operator""_h;

namespace chara_foot_effects_detail {

// Turns foot, jump and landing events into effects, decals, shadows and sounds picked by ground
// material. FindMaterialRow reduces the material bits to one table row, whose word 1 is the
// footprint effect, 2 and 3 the jump and 4 and 5 the landing. PlayFootprintEffect casts its own
// ray and prefers the material it hits, while jumps, landings and foot sounds use the bits stored
// in the character's CCharaActParam. RuleScale sizes the effects and also serves the water effects
// through a seam link. Nothing is remembered here between calls; decals and shadow requests go to
// ProjectionEffectState.
constexpr uint32_t kMaterialRows = 16;
constexpr uint8_t kLargeSizeClass = 10;
// The probe starts this far above the foot node and runs 1.4 down, so it reaches as far below as
// above: a foot at height 2.0 is tested from 2.7 to 1.3. Starting above finds the ground even when
// the foot has sunk into it.
constexpr float kProbeRise = 0.7f;
constexpr float kProbeLength = 1.4f;
constexpr uint32_t kGroundFilter = 0x101;
constexpr uint32_t kGroundGroupMask = 14;

// The run motions that leave footprints: "走り1L", "走り1入", "走り1戻" and their battle forms.
constexpr uint32_t kFootprintMotions[6] = {0xC95000FCu, 0xC3CD9C7Du, 0x8E2A610Au,
                                           0x82D6D5EFu, 0x2021C52Fu, 0xCF312898u};

// Shown, not queued for deletion, and no ancestor hidden.
bool IsShown(const varo::CObject* object) {
    for (const varo::CObject* o = object; o != nullptr; o = o->GetParent()) {
        // Both flags are tested at each level, so an object under a parent queued for deletion
        // counts as not shown too.
        if (!o->HasFlag(varo::kObjectDisplay) || o->HasFlag(varo::kObjectPendingDelete)) return false;
    }
    // A null object skips the loop and ends here as not shown.
    return object != nullptr;
}

// The row of the lowest set material bit; null without a bit or past the table.
const EffectGroundAttribute* FindMaterialRow(uint32_t bits) {
    bits &= 0xFFFFu;
    // The bit search below ends only because some bit is set, so this test must come first. Bits
    // 0x000C give bit 2 and so row 2, while 0x30000 is masked to 0 and gives null.
    if (bits == 0) return nullptr;
    uint32_t bit = 0;
    while ((bits & (1u << bit)) == 0) ++bit;
    const GDSEffectConfig* table = LoadedGameTable<GDSEffectConfig>(GameDataSlot::EffectConfig);
    if (table == nullptr || bit >= kMaterialRows) return nullptr;
    return table->GetGroundAttributeAt(static_cast<int32_t>(bit));
}

// The "s11" ground plays nothing while the character wades.
bool IsSilencedByWading(varo::CObject* chara, const EffectGroundAttribute& row) {
    if (static_cast<uint32_t>(row.values[0]) != "s11"_h) return false;
    const CCharaWaterEffectComponent* water = FindCharaWaterEffectComponent(chara);
    // A character without the water component counts as dry, so the effect plays.
    return water != nullptr && water->GetWaterHitCount() > 0;
}

// The scale the command-effect rule gives the character (`fallback` without the rule).
float RuleScale(varo::CObject* chara, uint32_t ruleHash, float fallback, bool* found = nullptr) {
    // `found` tells a scale made by the rule from the fallback: it turns true only once the rule
    // exists and the calculation succeeds. Without it a caller can't tell a ruled 1.0 from a
    // fallback of 1.0.
    if (found != nullptr) *found = false;
    const GDSCmdEffConfig* config = LoadedGameTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig);
    const CmdEffSclKindDef* rule = config != nullptr ? config->FindScaleKind(ruleHash) : nullptr;
    if (rule == nullptr) return fallback;
    float scale[2] = {fallback, 1.0f};
    if (!CalcCmdEffectScale(scale, CMD_EFF_SCALE_REQ{rule, chara, 0})) return fallback;
    if (found != nullptr) *found = true;
    // Only the first of the two values is used, as one uniform scale.
    return scale[0];
}

// The water effects' scale: the character's foot-smoke rule.
class CharaEffectScaleLink final : public ICharaEffectScale {
public:
    bool GetCharaEffectScale(varo::CObject* chara, float* scale) const override {
        bool found = false;
        const float value = RuleScale(chara, "foot_smoke_scale"_h, 1.0f, &found);
        // Without a rule the caller's scale keeps its old value, so the return value has to be
        // checked before using it.
        if (found && scale != nullptr) *scale = value;
        return found;
    }
};
const CharaEffectScaleLink g_charaEffectScale;
const SeamLink<ICharaEffectScale> g_charaEffectScaleSeam(g_charaEffectScale);

varo::CObject* PlayAt(uint32_t effectId, const varo::TVector3& position, float scale) {
    varo::EFFECT_PLAY_PARAM request;
    // Must run before the fields below are set; it fills in the ones this function leaves alone.
    varo::InitEffectPlayParam(&request);
    request.effectId = effectId;
    request.position = position;
    request.scale = varo::TVector3(scale, scale, scale);
    varo::CEffectObjComponent* made = varo::CreateEffect(request);
    // Null means that the effect couldn't be created, and each caller ends there.
    return made != nullptr ? made->GetObject() : nullptr;
}

// Node number + 1 in the low 16 bits; 0 (no nodes) and 0xFFFF (not found) name none.
bool HasFootNode(varo::CObject* chara, uint32_t nodeHash) {
    if (nodeHash == 0) return false;
    // Only the low half is compared, so higher bits can't pass for a node: 0x00020000 reads as 0
    // and gives false.
    const uint32_t node = chara->FindNode(nodeHash) & 0xFFFFu;
    return node != 0 && node != 0xFFFFu;
}

varo::TVector3 Translation(const varo::TMatrix34& m) {
    // The position is the fourth column; the first three columns are the axes, which is why the
    // facing below is read from column 2.
    return varo::TVector3(m.m[0][3], m.m[1][3], m.m[2][3]);
}

// The event's code list read in order: code 2 attach node, 6 offset, 7 attach mode, 9 scale
// factors; any other code, or a code whose values the list lacks, ends the reading.
struct FootEventCodes {
    uint32_t attachNode = 0;
    bool hasAttachNode = false;
    // Read even without an attach node, but PlayGroundEffect uses the mode, the offset and the
    // factors only when hasAttachNode is set.
    int32_t attachMode = 0;
    varo::TVector3 offset{0.0f, 0.0f, 0.0f};
    bool hasOffset = false;
    varo::TVector3 factors{1.0f, 1.0f, 1.0f};
    bool hasFactors = false;
};

// A text value is hashed here, while any other type is taken as a finished hash. A null text gives
// 0.
uint32_t ReadHashValue(const varo::ParamValue& value) {
    if (value.m_type == varo::kParamText) {
        const char* text = value.GetText();
        return text != nullptr ? varo::CalcNameHash(text) : 0u;
    }
    return static_cast<uint32_t>(value.GetInt(0));
}

FootEventCodes ReadFootEventCodes(const varo::ParamValue* values, uint32_t count) {
    FootEventCodes codes;
    if (values == nullptr) return codes;
    for (uint32_t i = 0; i < count;) {
        const int32_t code = values[i].GetInt(0);
        // The number of values that must follow the code; 0 marks a code this reader doesn't know.
        const uint32_t n = code == 6 || code == 9 ? 3u : code == 2 || code == 7 ? 1u : 0u;
        // All n values must lie inside the list. For {2, node, 6, x, y} with count 5, code 2 is
        // read at 0, then code 6 at 2 needs an index up to 5 and the reading stops: the node is
        // kept and the offset stays unset.
        if (n == 0 || i + n >= count) break;
        const varo::ParamValue* v = &values[i + 1];
        switch (code) {
            case 2:
                codes.attachNode = ReadHashValue(v[0]);
                codes.hasAttachNode = true;
                break;
            case 6:
                codes.offset = varo::TVector3(v[0].GetFloat(0), v[1].GetFloat(0), v[2].GetFloat(0));
                codes.hasOffset = true;
                break;
            case 7:
                codes.attachMode = v[0].GetInt(0);
                break;
            // Only code 9 gets here, as unknown codes have already left the loop. A new code needs
            // its own case as well as a value count above.
            default:
                codes.factors = varo::TVector3(v[0].GetFloat(0), v[1].GetFloat(0), v[2].GetFloat(0));
                codes.hasFactors = true;
                break;
        }
        // Steps over the code and its values. A code that appears twice overwrites what it gave
        // before.
        i += n + 1;
    }
    return codes;
}

// The jump and the landing: `rowWord` / `largeRowWord` name the row's effect words.
varo::CObject* PlayGroundEffect(varo::CObject* chara, const varo::ParamValue* values, uint32_t count,
                                uint32_t defaultId, uint32_t rowWord, uint32_t largeRowWord, uint32_t ruleHash) {
    CCharaParam* param = FindCharaParam(chara);
    const CCharaActParam* act = FindCharaActParam(chara);
    if (param == nullptr || act == nullptr) return nullptr;
    const uint8_t sizeClass = GetCharaSizeClass(param->m_charaId);
    uint32_t effectId = defaultId;
    // The default effect is for ground without material bits only. Once a bit is set, a missing
    // row, a silenced row or a row word of 0 plays nothing instead of falling back to it.
    if ((act->m_charaColGroundMat & 0xFFFFu) != 0) {
        const EffectGroundAttribute* row = FindMaterialRow(act->m_charaColGroundMat);
        if (row == nullptr || IsSilencedByWading(chara, *row)) return nullptr;
        // For a jump, whose words are 2 and 3, size class 10 reads values[3] and all other classes
        // read values[2].
        effectId = static_cast<uint32_t>(row->values[sizeClass == kLargeSizeClass ? largeRowWord : rowWord]);
    }
    if (effectId == 0) return nullptr;
    varo::CObject* effect = PlayAt(effectId, Translation(chara->GetWorldMatrix()), 1.0f);
    if (effect == nullptr) return nullptr;
    bool ruled = false;
    const float scale = RuleScale(chara, ruleHash, 1.0f, &ruled);
    // Set only when the rule gave a value; otherwise the effect keeps the scale it was created
    // with.
    if (ruled) effect->SetLocalScale(varo::TVector3(scale, scale, scale));

    const FootEventCodes codes = ReadFootEventCodes(values, count);
    if (codes.hasAttachNode) {
        effect->SetAttachKey(chara->GetNameCrc(), codes.attachNode);
        // Mode 1 gives 3, mode 2 gives 24, and any other value, including the default 0, clears
        // the flags.
        effect->SetInheritFlags(codes.attachMode == 1 ? 3u : codes.attachMode == 2 ? 24u : 0u);
        if (codes.hasOffset) effect->SetLocalPosOffset(codes.offset);
        if (codes.hasFactors) {
            const varo::TVector3& s = effect->GetLocalScale();
            // The factors multiply the scale set so far, so this must follow the rule's scale: a
            // rule of 2 with factors (1, 0.5, 1) ends at (2, 1, 2).
            effect->SetLocalScale(varo::TVector3(s.x * codes.factors.x, s.y * codes.factors.y, s.z * codes.factors.z));
        }
    }
    return effect;
}

}  // namespace chara_foot_effects_detail

using namespace chara_foot_effects_detail;

FootNodes GetLimbFootNodes(int32_t limb) {
    switch (limb) {
        case 0:
            // Limbs 0 and 1 have a second node to fall back on. The others carry 0 there, which
            // HasFootNode refuses.
            return FootNodes{"l_l4"_h, "l_l3"_h};
        case 1:
            return FootNodes{"r_l4"_h, "r_l3"_h};
        case 2:
            return FootNodes{"l_a5"_h, 0};
        case 3:
            return FootNodes{"r_a5"_h, 0};
        case 4:
            return FootNodes{"l_l6"_h, 0};
        case 5:
            return FootNodes{"r_l6"_h, 0};
        default:
            // An empty pair names no node, so PlayFootprintEffect returns null for it.
            return FootNodes{};
    }
}

namespace chara_foot_effects_detail {
// The ground decal of the step (on ground that takes footprints): the right foot's nodes print
// "foot_02", the others "foot_01", laid on the ground's slope and turned the way the character
// faces, sized by its scale.
bool LeaveFootprintDecal(varo::CObject* chara, const FootNodes& nodes, const varo::TVector3& position,
                         const varo::TVector3& ground, uint32_t material) {
    // Only the first node decides the side, even when the effect ends up standing at the second. A
    // pair whose first node isn't listed here prints as left.
    const bool right = nodes.first == "r_l4"_h || nodes.first == "r_a5"_h || nodes.first == "r_l6"_h;
    const varo::TMatrix34& world = chara->GetWorldMatrix();
    const varo::TVector3 facing(world.m[0][2], world.m[1][2], world.m[2][2]);
    return ProjectionEffectState::Get().AddFootprintOriented(
        chara->GetLocalScale(), facing, ground, position, material, right ? 1 : 0,
        varo::GetRenderPipeline().GetPack(varo::CRenderPipeline::kPackFoot));
}

// The scale of the first "foot_shadow_col" entry whose part follows (or ends at) one of the
// nodes: kind 1 gives one uniform value, kind 8 the x, z and y of its three; false without such
// an entry.
bool FindFootShadowScale(varo::CObject* chara, const FootNodes& nodes, varo::TVector3* scale) {
    CColCollection* collection = FindColCollection(chara);
    COL_GROUP_INFO* group = collection != nullptr ? collection->FindColSetByName("foot_shadow_col"_h) : nullptr;
    if (group == nullptr) return false;
    // Hash 0 must not match: an absent second node is 0, and a part end whose name is 0 would
    // otherwise count as that foot.
    auto names = [&](uint32_t hash) { return hash != 0 && (hash == nodes.first || hash == nodes.second); };
    for (uint32_t i = 0; i < group->colInfoNum; ++i) {
        const COL_GROUP_MEMBER* member = group->GetMember(i);
        const COL_PART_INFO* part = member != nullptr ? member->part : nullptr;
        // Members without a part are skipped, and it is enough that either end of the part carries
        // one of the two nodes.
        if (part == nullptr || !(names(part->nullNameCrc) || names(part->endNullNameCrc))) continue;
        *scale = varo::TVector3(1.0f, 1.0f, 1.0f);
        if (part->shapeType == 1) {
            *scale = varo::TVector3(part->params[0], part->params[0], part->params[0]);
        } else if (part->shapeType == 8) {
            *scale = varo::TVector3(part->params[0], part->params[2], part->params[1]);
        }
        // The first matching part decides, whatever its kind; kinds other than 1 and 8 leave the
        // scale at 1.
        return true;
    }
    return false;
}

// A step on ground the probe hit asks for a shadow under the foot when the character's
// collection names that foot among its foot shadows. A character without a field record asks
// with the unshown flag clear.
void RequestStepFootShadow(varo::CObject* chara, const FootNodes& nodes, const varo::TVector3& hitPoint,
                           const varo::TVector3& normal, const varo::TVector3& foot, uint32_t material) {
    CScnGameWorld* world = GetScnGameWorld();
    FOOT_SHADOW_REQUEST request;
    // The scale is written straight into the request. A foot that no shadow part names sends no
    // request at all.
    if (world == nullptr || !FindFootShadowScale(chara, nodes, &request.scale)) return;
    request.hitPoint = hitPoint;
    request.normal = normal;
    request.footPosition = foot;
    request.material = material;
    if (const MapObject* record = world->GetMapObjects().FindMapObjectById(chara->GetNameCrc())) {
        // Set only when both flags are clear; either one alone makes the character count as shown.
        request.unshown = (record->flags0 & (kMapObjectVisible | kMapObjectShown)) == 0 ? 1 : 0;
    }
    ProjectionEffectState::Get().RequestFootShadow(request);
}
}  // namespace chara_foot_effects_detail

varo::CObject* PlayFootprintEffect(varo::CObject* chara, const FootNodes& nodes, uint32_t motionHash, uint32_t force) {
    if (!IsShown(chara)) return nullptr;
    CCharaActParam* act = FindCharaActParam(chara);
    if (act == nullptr) return nullptr;
    // The foot: the first node, else the second; a model answers its own matrix for a node it
    // lacks, so the nodes are looked up first.
    uint32_t node = 0;
    if (HasFootNode(chara, nodes.first)) {
        node = nodes.first;
    } else if (HasFootNode(chara, nodes.second)) {
        node = nodes.second;
    }
    if (node == 0) return nullptr;
    uint32_t cell = 0;
    const varo::TMatrix34* footMatrix = chara->GetNodeWorldMatrix(&cell, node);
    if (footMatrix == nullptr) return nullptr;
    const varo::TVector3 foot = Translation(*footMatrix);

    // These three values stand when the probe hits nothing: the foot's own position, level ground
    // and the material stored with the character.
    varo::TVector3 position = foot;
    varo::TVector3 ground(0.0f, 1.0f, 0.0f);
    uint32_t material = act->m_charaColGroundMat;
    const uint32_t filter[4] = {kGroundFilter, kGroundGroupMask, 0, 0};
    varo::RAY_QUERY_INFO query;
    varo::InitRaycastQuery(query, varo::TVector4(foot.x, foot.y + kProbeRise, foot.z, 1.0f),
                           varo::TVector4(0.0f, -1.0f, 0.0f, 0.0f), kProbeLength, filter,
                           varo::kRayOutDistance | varo::kRayOutPosition | varo::kRayOutNormal | varo::kRayOutShapeWords,
                           0.0f);
    varo::RAY_HIT_SHAPE_INFO shape;
    varo::RAY_HIT_RESULT hit;
    if (varo::RaycastNearestBlock(query, &hit, &shape)) {
        position = varo::TVector3(hit.position.x, hit.position.y, hit.position.z);
        ground = varo::TVector3(hit.normal.x, hit.normal.y, hit.normal.z);
        // The surface record's first word carries the ground's material bits.
        material = shape.attributeWords[0] & 0xFFFFu;
        // Comes before the movement test, so a foot on the ground asks for its shadow even when
        // the character stands still and leaves no print. A probe that misses asks for none.
        RequestStepFootShadow(chara, nodes, position, ground, foot, material);
    }
    const float scale = RuleScale(chara, "foot_smoke_scale"_h, 1.0f);

    // Only bit 0 counts: a force of 2 still goes through the test.
    if ((force & 1u) == 0) {
        const CCharaAction* action = FindCharaAction(chara);
        // Written as a negated comparison so that a speed that is not a number is refused along
        // with zero and negative ones.
        if (action == nullptr || !(action->m_MoveSpeed > 0.0f)) return nullptr;
        bool running = false;
        for (uint32_t motion : kFootprintMotions) running = running || motion == motionHash;
        // Any one of the three lets the step through: a listed run motion, movement state 3 or the
        // forced flag.
        if (!running && act->m_moveState != 3 && action->m_forceFootprint == 0) return nullptr;
    }
    // Left before the effect row is looked at, so a null return doesn't mean that the step left no
    // trace. The decal's own result is ignored.
    LeaveFootprintDecal(chara, nodes, position, ground, material);
    const EffectGroundAttribute* row = FindMaterialRow(material);
    if (row == nullptr || row->values[1] == 0 || IsSilencedByWading(chara, *row)) return nullptr;
    varo::CObject* effect = PlayAt(static_cast<uint32_t>(row->values[1]), position, scale);
    if (effect == nullptr) return nullptr;
    varo::TMatrix34 axes;
    // The world matrix may carry the character's scale, and a quaternion can be taken only from
    // axes of unit length.
    varo::NormalizeMatrixAxes(axes, chara->GetWorldMatrix());
    effect->SetLocalRot(varo::MatrixToQuat(axes));
    return effect;
}

// Words 2 and 3 of the row are the jump's normal and large effects, and the rule "jump" sizes
// whichever is played.
varo::CObject* PlayJumpEffect(varo::CObject* chara, const varo::ParamValue* values, uint32_t count) {
    return PlayGroundEffect(chara, values, count, "ee01000"_h, 2, 3, "jump"_h);
}

// Takes the same path as the jump with row words 4 and 5, so a change in PlayGroundEffect affects
// both.
varo::CObject* PlayLandingEffect(varo::CObject* chara, const varo::ParamValue* values, uint32_t count) {
    return PlayGroundEffect(chara, values, count, "ee01010"_h, 4, 5, "landing"_h);
}

bool PlayFootSound(CGameSoundManager* manager, varo::CObject* object, uint32_t footBone, uint32_t variant) {
    if (manager == nullptr || object == nullptr) return false;
    CScnGameWorld* world = GetScnGameWorld();
    const MapObject* controlled = world != nullptr ? FindControlledMember(*world) : nullptr;
    // The controlled member is needed for every object's foot sounds, not just for its own.
    if (controlled == nullptr) return false;
    const varo::CObject* controlledModel = controlled->HasModel() ? GetModelObject(controlled->model) : nullptr;
    // During an army battle only the controlled member's own model is heard. If that member has no
    // model, the comparison is with null and every object stays silent.
    if (object != controlledModel && GetArmyBattleManager().IsBattleRunning()) return false;
    GAME_SOUND_PARAM params;
    params.group = 4;
    // The volume is lowered only while a focus is active and belongs to another object; otherwise
    // it is 1.
    params.volume = manager->IsSoundFocusActive() && manager->GetSoundFocusObject() != object->GetSearchHandle()
                        ? manager->GetSoundFocusVolume()
                        : 1.0f;
    // Each sound looks its bone up afresh; no matrix, no sound.
    auto playAt = [&](uint32_t cue, uint32_t bone) {
        uint32_t cell = 0;
        const varo::TMatrix34* matrix = object->GetNodeWorldMatrix(&cell, bone);
        if (matrix == nullptr) return false;
        varo::SOUND_POINT point{};
        point.position = varo::TVector4(matrix->m[0][3], matrix->m[1][3], matrix->m[2][3], 0.0f);
        params.points = &point;
        params.pointCount = 1;
        PlayGameSoundCue(manager, nullptr, cue, &params);
        // `point` lives only inside this call, while `params` is shared by all the sounds, so the
        // pointer is cleared before it would dangle.
        params.points = nullptr;
        return true;
    };
    if (const CMotionSoundComponent* sounds = FindMotionSoundComponent(object)) {
        if (const MotionSoundMotion* entry = sounds->FindMotionSoundEntry("foot"_h, 0, 0)) {
            // An entry without sounds plays nothing and still returns true, so having the entry is
            // enough to shut out the ground's cue.
            for (int32_t i = 0; entry->firstSound != nullptr && i < entry->soundCount; ++i) {
                const MotionSoundEntry& sound = entry->firstSound[i];
                // value1 is the cue and value2 the bone, with 0 standing for the foot bone passed
                // in.
                const uint32_t bone = sound.value2 != 0 ? static_cast<uint32_t>(sound.value2) : footBone;
                // A missing bone matrix ends the whole list with false, though sounds earlier in
                // the list have already been started.
                if (!playAt(static_cast<uint32_t>(sound.value1), bone)) return false;
            }
            return true;
        }
    }
    const CCharaActParam* act = FindCharaActParam(object);
    const uint32_t mask = act != nullptr ? act->m_charaColGroundMat & 0xFFFFu : 0;
    // Also guards the search below, which needs a set bit to end: a mask of 0x0012 stops at
    // material 1.
    if (mask == 0) return false;
    uint32_t material = 0;
    while ((mask & (1u << material)) == 0) ++material;
    const auto* table = LoadedGameTable<GDSMapSoundConfig>(GameDataSlot::MapSoundConfig);
    const FootSeRecord* record = table != nullptr ? table->GetFootSe(material) : nullptr;
    if (record == nullptr) return false;
    // Every variant other than 1 takes the normal step sound.
    const int32_t cue = variant == 1 ? record->altStepSound : record->stepSound;
    return playAt(static_cast<uint32_t>(cue), footBone);
}

}  // namespace vesk
