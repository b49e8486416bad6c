// Command bullet creation: the record's defaults, the definition's fields, the start point, the
// start check, the effect object and the kind's component with its set-up. The kind is resolved
// before anything is played, so an unknown kind leaves no effect behind. Creation keeps no state
// but the effect name hashes made once.
#include <cmath>

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "engine/physics/ray_query.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/commands/battle_cmd_eff_param.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/hits/btl_hit_info.h"
#include "game/battle/bullets/cmd_bullet.h"
#include "game/battle/bullets/cmd_bullet_arc.h"
#include "game/battle/bullets/cmd_bullet_area.h"
#include "game/battle/bullets/cmd_bullet_homing.h"
#include "game/battle/bullets/cmd_eff_instance.h"
#include "game/battle/bullets/cmd_eff_place.h"
#include "game/battle/commands/cmd_obj_hited_property.h"
#include "game/battle/command_hooks.h"
#include "game/chara/movement/chara_move_settings.h"
#include "game/chara/chara_param.h"
#include "game/collision/col_collection.h"
#include "game/collision/col_info.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/data/loaded_table.h"
#include "game/model/model_controller.h"
#include "game/save/party/chara_status.h"
#include "game/save/game_data_container.h"
#include "game/save/items/inventory_status.h"
#include "game/save/party/party_status.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"

namespace vesk {

using varo::operator""_h;

namespace cmd_bullet_create_detail {

// The three names with five variants each, hashed once.
struct CmdBulletVariantNames {
    // Hashes of the three unvaried names. The index b picks the same effect in both tables, so
    // base[b] and variants[b] have to be filled from the same entry of kBases.
    uint32_t base[3];
    // Second index is the variant number minus one: variant 1 sits at 0 and variant 5 at 4.
    uint32_t variants[3][5];
};

// Built on the first call through a function-local static, so the language makes the one-time
// set-up thread-safe and later calls only hand back the reference. The names are stored as hashes
// because the definitions carry the effect name as a hash as well, which leaves
// GetCmdBulletEffectName with plain integer compares.
const CmdBulletVariantNames& GetCmdBulletVariantNames() {
    static const CmdBulletVariantNames s_names = [] {
        static const char* const kBases[3] = {"ew31010", "ew51010", "ew41010"};
        CmdBulletVariantNames names{};
        for (uint32_t b = 0; b < 3; ++b) {
            names.base[b] = varo::CalcNameHash(kBases[b]);
            for (uint32_t v = 0; v < 5; ++v) {
                char name[8];
                // Copies all eight bytes, which takes the terminator along with the seven letters.
                // A longer base name would no longer fit name[8] and would lose its terminator
                // here.
                for (uint32_t i = 0; i < 8; ++i) name[i] = kBases[b][i];
                name[4] = static_cast<char>('1' + v);  // "ew3" "1" -> "ew31110" ... "ew31510"
                names.variants[b][v] = varo::CalcNameHash(name);
            }
        }
        return names;
    }();
    return s_names;
}

// The engine object of a map object (its model), or null.
varo::CObject* CmdBulletMapObjectModel(uint32_t handle) {
    // Takes a map object handle, not a search handle. The two kinds of handle are looked up in
    // different places, so callers pick the lookup by which field of the request is filled.
    return GetMapObjectEngineObject(handle);
}

// The shooter's and the target's objects of a creation request.
varo::CObject* CmdBulletLauncherObject(const CMD_BULLET_PARAM& param) {
    // The character handle wins when both are given, and the search handle is asked only when
    // there is no character. The target lookup below has the opposite preference: there the search
    // handle comes first. Either result may be null, and the callers test for it.
    return param.ownChara != 0 ? CmdBulletMapObjectModel(param.ownChara) : varo::FindObjectBySearchHandle(param.ownObject);
}
varo::CObject* CmdBulletTargetObject(const CMD_BULLET_PARAM& param) {
    // A target object given by search handle replaces the target character, in the same order of
    // preference as MakeCmdBulletTargetEndPoint, where an object overrides the character. Changing
    // one of them alone would let the start placement and the flight aim at different things.
    return param.targetObject != 0 ? varo::FindObjectBySearchHandle(param.targetObject)
                                   : CmdBulletMapObjectModel(param.targetChara);
}

// Reads the translation column of the world matrix, so the result holds for an attached object
// too, where the local position would be relative to its parent. The object must not be null, as
// there is no test here.
varo::TVector3 CmdBulletWorldPos(varo::CObject* object) {
    const varo::TMatrix34& m = object->GetWorldMatrix();
    return varo::TVector3(m.m[0][3], m.m[1][3], m.m[2][3]);
}

// (0, 0, 1) turned by a rotation record (Euler angles when w is 10).
varo::TVector3 CmdBulletForward(const varo::TVector4& rot) {
    const varo::TMatrix34 m = varo::RotationToMatrix34(rot);
    return varo::RotateVectorByMatrix(m, varo::TVector3(0.0f, 0.0f, 1.0f));
}

// A zero vector comes back as zero instead of being divided by its length. Callers such as
// CmdBulletAimDir and the tornado set-up rely on that and compare the result with zero to choose a
// fallback direction.
varo::TVector3 CmdBulletUnit(const varo::TVector3& v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length > 0.0f ? varo::TVector3(v.x / length, v.y / length, v.z / length) : varo::TVector3(0.0f, 0.0f, 0.0f);
}

float CmdBulletDot(const varo::TVector3& a, const varo::TVector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The start point and rotation from the definition's start placement, with the effect scale as
// the given scale. A placement that resolves nothing leaves the given point and, when the record
// gives one, its rotation.
void PlaceCmdBulletStart(const CMD_BULLET_PARAM& param, const CmdEffBulletInfo& def, varo::CObject* ownObj,
                         varo::CObject* targetObj, const float effectScale[2], varo::TVector3& start,
                         varo::TVector4& rot) {
    // Turns the request into a placement request. The effect scale is passed as a given scale, so
    // CmdBulletScales must have run before this, and the resolver does not have to measure the
    // shooter itself.
    CMD_EFF_PLACE_REQ request;
    request.offset = param.offset;
    // Without a rotation in the record this is zero Euler angles (w 10 marks the angle form),
    // which means no turn. A w of 1 would make it a quaternion instead.
    request.givenRotation = param.useRotation != 0 ? param.rotation : varo::TVector4(0.0f, 0.0f, 0.0f, 10.0f);
    request.useGivenRotation = param.useRotation;
    request.givenScaleX = effectScale[0];
    request.givenScaleY = effectScale[1];
    request.useGivenScale = 1;
    request.objectA = ownObj;
    request.objectB = targetObj;
    request.scaleVariant = param.scaleVariant;
    request.keepGiven = param.placeAtOffset;
    request.posDef = def.startPosKind;
    request.baseSelector = def.value31;
    request.rotationMode = def.value33;
    CMD_EFF_PLACE_RESULT placed;
    // The result is loaded with the request's own point and rotation before the resolver runs, so
    // whatever the resolver does not write still holds a usable start.
    placed.position = param.offset;
    placed.rotation = request.givenRotation;
    ResolveCmdEffectPlacement(&placed, request);
    start = placed.position;
    rot = placed.rotation;
}

// The effect scale (x, y) and the speed scale from the definition's two scale kinds measured on
// the shooter, or the record's given scale.
void CmdBulletScales(const CMD_BULLET_PARAM& param, const CmdEffBulletInfo& def, varo::CObject* ownObj,
                     float effectScale[2], float& speedScale) {
    // With a given scale nothing is measured, and the same number scales size and speed: 1.5 makes
    // the effect half as large again and its speeds 1.5 times as high. The second effect scale
    // stays 1 here.
    if (param.useGivenScale != 0) {
        effectScale[0] = param.givenScale;
        effectScale[1] = 1.0f;
        speedScale = param.givenScale;
        return;
    }
    effectScale[0] = effectScale[1] = 1.0f;
    CalcCmdEffectScale(effectScale, CMD_EFF_SCALE_REQ{def.sclKinds[0], ownObj, param.scaleVariant});
    // The speed measurement also yields two values, of which only the first is used. Both start at
    // 1, so a scale kind that writes nothing leaves the speeds as the definition has them.
    float speed[2] = {1.0f, 1.0f};
    CalcCmdEffectScale(speed, CMD_EFF_SCALE_REQ{def.sclKinds[1], ownObj, param.scaleVariant});
    speedScale = speed[0];
}

// A pending held effect of the shooter becomes the bullet: the play request starts where it is
// (blended towards the start), turned and scaled as it and at its second motion stage; the held
// object goes and the instance ends. False when the instance's effect is gone.
bool TakeOverHeldCmdEffect(uint32_t ownChara, float blend, const varo::TVector3& start,
                           varo::EFFECT_PLAY_PARAM& request) {
    // Returning true with no instance means "go on with the plain request", not that something was
    // taken over. A shooter without a character handle takes that way too, since the instance is
    // found by character.
    const int32_t slot = ownChara != 0 ? FindCmdEffectInstanceOfKind4(ownChara) : -1;
    if (slot < 0) return true;
    const uint32_t index = static_cast<uint32_t>(slot);
    // The effect object is fetched before the instance is ended, because the handle to it is read
    // from the instance.
    varo::CObject* held = varo::GetEffectObject(GetCmdEffectInstanceEffect(index));
    EndCmdEffectInstance(index);
    if (held == nullptr) return false;
    const varo::TVector3 pos = GetCmdEffectInstancePos(index);
    // A stored position of exactly zero counts as none, and the request keeps the start point that
    // the caller has put into it.
    if (pos.x != 0.0f || pos.y != 0.0f || pos.z != 0.0f) {
        // Linear blend from the held place to the start: a blend of 0 stays at the held effect, 1
        // goes to the start. With a held x of 2, a start x of 6 and a blend of 0.25 the bullet
        // begins at x 3.
        request.position = varo::TVector3(pos.x + (start.x - pos.x) * blend, pos.y + (start.y - pos.y) * blend,
                                          pos.z + (start.z - pos.z) * blend);
    }
    request.rotation = held->GetLocalRot();
    request.scale = held->GetLocalScale();
    request.startStage = 1;
    // Deleted only after its rotation and scale have been copied into the request, since both are
    // read from this object.
    held->RequestDelete();
    return true;
}

// A start behind a wall or in a floor, seen from the middle of the shooter's height.
bool CmdBulletStartBlocked(varo::CObject* ownObj, const varo::TVector3& start, uint8_t flags) {
    // Casts one ray from the shooter's body to the start point and judges the surface it meets.
    // Without this a start point placed in front of the shooter could lie beyond a thin wall, and
    // the later sweeps, which begin at the start point, would not see that wall.
    varo::TVector3 from = CmdBulletWorldPos(ownObj);
    const CCharaParam* size = FindCharaParam(ownObj);
    // Half the character's height above its feet, so a shooter 1.8 high looks from 0.9. A shooter
    // without size data looks from 0.001 above its origin, which keeps the ray from beginning
    // exactly on the floor it stands on.
    from.y += size != nullptr ? size->m_height * 0.5f : 0.001f;
    const varo::TVector3 d(start.x - from.x, start.y - from.y, start.z - from.z);
    const float length = std::sqrt(CmdBulletDot(d, d));
    // A start at the very point the ray would leave from has no direction to test and counts as
    // free. The negated comparison also catches a length that is not a number.
    if (!(length > 0.0f)) return false;
    const uint32_t filter[4] = {0x402, 0, 0, 0};
    varo::RAY_QUERY_INFO query;
    varo::InitRaycastQuery(query, varo::TVector4(from.x, from.y, from.z, 1.0f),
                           varo::TVector4(d.x / length, d.y / length, d.z / length, 0.0f), length, filter,
                           varo::kRayOutDistance | varo::kRayOutNormal, 0.0f);
    varo::RAY_HIT_RESULT hit;
    varo::InitHitResult(hit);
    if (!varo::RaycastAny(query, hit)) return false;
    // The flags are the ones SweepWall reads in flight: 0x2 lets the bullet ignore floors and 0x4
    // walls. A floor hit with 0x2 set is therefore no block, and a wall hit is one unless 0x4 is
    // set. The two places must agree, or a bullet could be stopped at birth by something it flies
    // through later.
    if (IsFloorNormal(nullptr, varo::TVector3(hit.normal.x, hit.normal.y, hit.normal.z))) return (flags & 0x2) == 0;
    return (flags & 0x4) == 0;
}

// The flight direction of a "Shot" (turn limits P4, P5 in degrees, flat P8, spread P9).
varo::TVector3 ShotCmdBulletDir(const CmdEffBulletInfo& def, const CMD_BULLET_END_POINT& target,
                                varo::CObject* targetObj, const varo::TVector3& start, const varo::TVector3& fwd,
                                uint32_t objectNameCrc) {
    constexpr float kDegToRad = 0.017453292f;
    // Both limits are capped at 180 degrees. The cosine test further down only orders angles up to
    // there: at 270 degrees the cosine is 0, the same as for 90, and a wide limit would suddenly
    // act as a narrow one.
    float h = CmdBulletParamOf(def, 4);
    float v = CmdBulletParamOf(def, 5);
    h = h < 180.0f ? h : 180.0f;
    v = v < 180.0f ? v : 180.0f;
    const bool flat = CmdBulletParamOf(def, 8) > 0.0f;
    varo::TVector3 dir = fwd;
    // Three ways to a direction: with a turn limit the shot leans towards the target, with a fixed
    // target point and no flattening it points straight at that point, and otherwise it follows
    // the start facing, levelled when flat. The result may not be of unit length; SetDirection
    // takes care of that.
    if (h > 0.0f || v > 0.0f) {
        // Loaded with the start point, as an end point that does not resolve leaves its output
        // unwritten. The difference is then zero, and so is the direction d.
        varo::TVector3 to = start;
        GetCmdBulletEndPointPos(to, target);
        const varo::TVector3 d = CmdBulletUnit(varo::TVector3(to.x - start.x, to.y - start.y, to.z - start.z));
        if (h > 0.0f && targetObj != nullptr) {
            // Inside the cone the shot aims straight at the target, outside it turns by the full
            // limit and no further. With a limit of 30 degrees, a target 20 degrees aside has a
            // cosine of 0.94, above 0.866, and is aimed at directly; one 50 degrees aside gets a
            // 30 degree turn.
            dir = CmdBulletDot(fwd, d) > std::cos(h * kDegToRad) ? d : RotateDirTowards(fwd, d, h * kDegToRad);
            if (flat) dir.y = 0.0f;
        }
        if (v > 0.0f && targetObj != nullptr) {
            // For the vertical limit the horizontal part is taken from the target and the height
            // from the direction so far. Only the y of the outcome is kept, so this step changes
            // the slope and leaves the heading chosen above as it is.
            const varo::TVector3 q(d.x, dir.y, d.z);
            dir.y = CmdBulletDot(q, d) > std::cos(v * kDegToRad) ? d.y : RotateDirTowards(q, d, v * kDegToRad).y;
        }
    } else if (!flat && target.placementBase == 3) {
        dir = varo::TVector3(target.fixedPos.x - start.x, target.fixedPos.y - start.y, target.fixedPos.z - start.z);
    } else if (flat) {
        dir.y = 0.0f;
    }
    // P9 is in hundredths: a spread of 5 shifts the direction by 0.05 in the world x and y axes
    // before it is normalised.
    const float spread = CmdBulletParamOf(def, 9);
    if (spread != 0.0f) {
        const float s = spread * 0.01f;
        // The angle comes from the object's name hash and not from a random channel, so the same
        // name gives the same shift. The factor is a tenth of a full turn: a remainder of 7 gives
        // about 4.4 radians, or 252 degrees.
        const float a = static_cast<float>(objectNameCrc % 100u) * 0.62831855f;
        dir.x += std::cos(a) * s;
        dir.y += std::sin(a) * s;
    }
    return dir;
}

// The radius of the first sphere of the shape set (0 when it is missing or not a sphere).
// The size of the set's first shape when that is a sphere; false (radius untouched) without the
// collection, the set or a sphere first.
bool CmdBulletHitRadius(varo::CObject* object, uint32_t setName, float* radius) {
    // Walks collection, set, first member and part, with a null at any step ending in false.
    // SetupCmdBullet relies on the radius staying untouched then, as it passes the bullet's own
    // field.
    CColCollection* collection = FindColCollection(object);
    COL_GROUP_INFO* set = collection != nullptr ? collection->FindColSetByName(setName) : nullptr;
    COL_GROUP_MEMBER* member = set != nullptr && set->colInfoNum > 0 ? set->GetMember(0) : nullptr;
    const COL_PART_INFO* part = member != nullptr ? member->part : nullptr;
    if (part == nullptr || part->shapeType != kColSphere) return false;
    *radius = part->params[0];
    return true;
}

// The order of the codes is part of the dispatch in CreateCmdBulletOnEffect. Codes from
// ParabolaFixedHeight on go to CreateCmdBulletCourse, those from Homing up to there go to
// CreateCmdBulletSeeker, and the plain shot is what remains. The two bombs and ShotOffsetRot are
// taken out by name before the range tests. A new kind must be put into the range whose maker
// knows it.
enum CmdBulletKindCode : uint32_t {
    kCmdBulletKindNone,
    kCmdBulletKindShot,
    kCmdBulletKindBomb,
    kCmdBulletKindHoming,
    kCmdBulletKindGungnir,
    kCmdBulletKindHomingTimeLenRate,
    kCmdBulletKindHomingOwnWatch,
    kCmdBulletKindHomingHermite,
    kCmdBulletKindDrain,
    kCmdBulletKindDelayHomingShot,
    kCmdBulletKindDelayHomingShotHeight,
    kCmdBulletKindParabolaFixedHeight,
    kCmdBulletKindParabolaHeightCalc,
    kCmdBulletKindWaterBallFall,
    kCmdBulletKindArmyStand,
    kCmdBulletKindDragonBreath,
    kCmdBulletKindTornado,
    kCmdBulletKindParabolaRandomEndCalc,
    kCmdBulletKindFunyaCanon,
    kCmdBulletKindLaser,
    kCmdBulletKindMantiCoreFireBall,
    kCmdBulletKindShotOffsetRot,
    kCmdBulletKindParabolaXRolling,
    kCmdBulletKindWaterBallWait,
    kCmdBulletKindSurroundPos,
    kCmdBulletKindChudainFireBall,
    kCmdBulletKindReflectBase,
    kCmdBulletKindMagmaBomb,
    kCmdBulletKindSmogBall,
};

// Turns the kind hash of a definition into a code by a linear search over hashes made on the first
// call. An unknown hash gives None, which makes the creator return null before an effect is
// played.
CmdBulletKindCode CmdBulletKindCodeOf(uint32_t kind) {
    struct KindName {
        const char* name;
        CmdBulletKindCode code;
    };
    // The texts are what the data is matched against by hash, so their spelling has to stay as it
    // is, odd ones included. The order of this table has no meaning, unlike that of the codes.
    static const KindName kKinds[] = {
        {"Shot", kCmdBulletKindShot},
        {"Bomb", kCmdBulletKindBomb},
        {"Homing", kCmdBulletKindHoming},
        {"Gungnir", kCmdBulletKindGungnir},
        {"HomingTimeLenRate", kCmdBulletKindHomingTimeLenRate},
        {"HomingOwnMonitoringDeth", kCmdBulletKindHomingOwnWatch},
        {"HomingHermite", kCmdBulletKindHomingHermite},
        {"Drain", kCmdBulletKindDrain},
        {"DelayHomingShot", kCmdBulletKindDelayHomingShot},
        {"DelayHomingShot_height", kCmdBulletKindDelayHomingShotHeight},
        {"ParabolaFixedHeight", kCmdBulletKindParabolaFixedHeight},
        {"ParabolaHeightCalc", kCmdBulletKindParabolaHeightCalc},
        {"WaterBallFall", kCmdBulletKindWaterBallFall},
        {"ArmyStandEff", kCmdBulletKindArmyStand},
        {"DragonBreath", kCmdBulletKindDragonBreath},
        {"Tornado", kCmdBulletKindTornado},
        {"ParabolaRandomEndCalc", kCmdBulletKindParabolaRandomEndCalc},
        {"FunyaCanon", kCmdBulletKindFunyaCanon},
        {"Laser", kCmdBulletKindLaser},
        {"MantiCoreFireBall", kCmdBulletKindMantiCoreFireBall},
        {"ShotOffsetRot", kCmdBulletKindShotOffsetRot},
        {"ParabolaXRolling", kCmdBulletKindParabolaXRolling},
        {"WaterBallWait", kCmdBulletKindWaterBallWait},
        {"SurroundPos", kCmdBulletKindSurroundPos},
        {"ChudainFireBall", kCmdBulletKindChudainFireBall},
        {"ReflectBase", kCmdBulletKindReflectBase},
        {"MagmaBomb", kCmdBulletKindMagmaBomb},
        {"SmogBall", kCmdBulletKindSmogBall},
    };
    static const auto s_hashes = [] {
        struct {
            uint32_t hash[sizeof(kKinds) / sizeof(kKinds[0])];
        } hashes{};
        for (size_t i = 0; i < sizeof(kKinds) / sizeof(kKinds[0]); ++i) hashes.hash[i] = varo::CalcNameHash(kKinds[i].name);
        return hashes;
    }();
    for (size_t i = 0; i < sizeof(kKinds) / sizeof(kKinds[0]); ++i) {
        if (s_hashes.hash[i] == kind) return kKinds[i].code;
    }
    return kCmdBulletKindNone;
}

// The launch direction of a homing kind from the shooter's aim instance (which reading ends): a
// local offset o gives unit((0, 0, 1) + o) turned by rot, a world-frame one unit(fwd + o); no
// instance or a zero sum gives fwd.
varo::TVector3 CmdBulletAimDir(uint32_t ownChara, const varo::TVector3& fwd, const varo::TVector4& rot) {
    // Starts as zero and world-framed. When there is no aim instance to fill it, the world branch
    // below works on fwd alone and returns its unit vector.
    varo::TVector3 o(0.0f, 0.0f, 0.0f);
    uint8_t local = 0;
    GetCmdEffectAimOffset(&o, ownChara, &local);
    if (local != 0) {
        // The local offset is added to the forward axis before the turn. An offset of (1, 0, 0)
        // gives (0.707, 0, 0.707), which is 45 degrees to the side of the rotation's forward,
        // whatever way the shooter faces.
        const varo::TVector3 d = CmdBulletUnit(varo::TVector3(o.x, o.y, 1.0f + o.z));
        if (d.x == 0.0f && d.y == 0.0f && d.z == 0.0f) return fwd;
        return varo::RotateVectorByMatrix(varo::RotationToMatrix34(rot), d);
    }
    const varo::TVector3 d = CmdBulletUnit(varo::TVector3(fwd.x + o.x, fwd.y + o.y, fwd.z + o.z));
    // The sum vanishes when the offset is exactly opposite to fwd; the start facing is then kept,
    // because a homing bullet without a direction could not be turned towards anything.
    return d.x == 0.0f && d.y == 0.0f && d.z == 0.0f ? fwd : d;
}

// The common fields of the homing kinds: lifetime, speeds, and the lost-target flight along the
// shooter's facing.
void SetUpCmdBulletHoming(CCmdBulletHomingComponent& homing, const CmdEffBulletInfo& def, float m,
                          varo::CObject* ownObj) {
    // Times are taken as they are, while everything that contains a length is multiplied by the
    // speed scale m. A shooter of twice the size so gets twice the speed over the same lifetime
    // and covers twice the distance.
    homing.m_lifeTime = CmdBulletParamOf(def, 0);
    homing.m_speed = m * CmdBulletParamOf(def, 1);
    homing.m_accel = m * CmdBulletParamOf(def, 2);
    homing.m_maxSpeed = m * CmdBulletParamOf(def, 3);
    if (ownObj != nullptr) {
        // The distance covered at top speed over the whole lifetime: with m 1.5, P3 20 and P0 4 it
        // is 120. Without a shooter both this and the launch direction keep the values the
        // component was made with.
        homing.m_lostDist = m * CmdBulletParamOf(def, 3) * CmdBulletParamOf(def, 0);
        const varo::TVector3 facing = CmdBulletForward(ownObj->GetLocalRot());
        homing.m_launchDir = varo::TVector4(facing.x, facing.y, facing.z, 0.0f);
    }
}

// The steering of "Homing", "Gungnir" and the shooter-watching kind: turn rates P4, P5 in
// degrees, flat P7, overshoot mode P9.
void SetUpCmdBulletHomingTurn(CCmdBulletHomingComponent& homing, const CmdEffBulletInfo& def,
                              const varo::TVector3& dir) {
    constexpr float kDegToRad = 0.017453292f;
    // The base rate and the current rate start out equal. The definition gives degrees, the
    // component works in radians: 90 becomes about 1.571.
    homing.m_baseTurnRate = homing.m_turnRate = CmdBulletParamOf(def, 4) * kDegToRad;
    homing.m_turnAccel = CmdBulletParamOf(def, 5) * kDegToRad;
    homing.m_flatten = CmdBulletParamOf(def, 7) > 0.0f;
    homing.m_overshootMode = CmdBulletParamOf(def, 9) != 0.0f;
    homing.SetDirection(varo::TVector4(dir.x, dir.y, dir.z, 0.0f));
    // Copied from m_dir after SetDirection and not from the argument, so that the reference is the
    // direction the component really took over.
    homing.m_refDir = homing.m_dir;
}

// "HomingTimeLenRate": the turn rate and the launch direction blend by where the target's
// distance lies between the near (P6) and far (P7) distances.
void SetUpCmdBulletHomingTimeLenRate(CCmdBulletHomingComponent& homing, const CmdEffBulletInfo& def, float m,
                                     uint32_t ownChara, varo::CObject* ownObj, varo::CObject* targetObj,
                                     const varo::TVector3& start,
                                     const varo::TVector3& fwd, const varo::TVector4& rot) {
    // Expects the target end point and the common homing fields to be set already, since it reads
    // m_targetPoint and m_launchDir, and it replaces the lost-target distance that
    // SetUpCmdBulletHoming computed.
    const float decay = m * CmdBulletParamOf(def, 10);
    // A decay time of 0 or less falls back to 0.3, so the component does not get a time it could
    // not divide by.
    homing.m_decayTime = decay > 0.0f ? decay : 0.3f;
    const float dn = m * CmdBulletParamOf(def, 6);
    const float df = m * CmdBulletParamOf(def, 7);
    if (ownObj != nullptr) homing.m_lostDist = df;
    varo::TVector3 to;
    const varo::TVector3 launch(homing.m_launchDir.x, homing.m_launchDir.y, homing.m_launchDir.z);
    if (targetObj == nullptr || !GetCmdBulletEndPointPos(to, homing.m_targetPoint)) {
        // With no target to measure, one is assumed at the far distance along the launch
        // direction, so the blend below comes out at the far end.
        to = varo::TVector3(start.x + launch.x * df, start.y + launch.y * df, start.z + launch.z * df);
    }
    const varo::TVector3 gap(to.x - start.x, to.y - start.y, to.z - start.z);
    const float length = std::sqrt(CmdBulletDot(gap, gap));
    // Meeting near and far distances leave nothing to blend: the far end counts.
    float t = 1.0f;
    if (df > dn) {
        // The distance is clamped into the range first, which keeps t between 0 and 1. With near 5
        // and far 15, a target at 10 gives 0.5, one at 3 gives 0 and one at 40 gives 1.
        const float clamped = length < dn ? dn : (length > df ? df : length);
        t = (clamped - dn) / (df - dn);
    }
    varo::TVector3 o(0.0f, 0.0f, 0.0f);
    uint8_t local = 0;
    // Reads the aim instance by itself instead of through CmdBulletAimDir, because it needs the
    // raw offset for its own blend. Reading ends the instance, so a bullet must go through just
    // one of the two.
    GetCmdEffectAimOffset(&o, ownChara, &local);
    varo::TVector3 dir;
    if (local == 0) {
        dir = CmdBulletUnit(varo::TVector3(fwd.x + o.x, fwd.y + o.y, fwd.z + o.z));
        if (dir.x == 0.0f && dir.y == 0.0f && dir.z == 0.0f) dir = fwd;
    } else {
        // Here the offset itself is the direction and is only turned. CmdBulletAimDir adds it to
        // the forward axis first, so the same offset means something else for this kind.
        const varo::TVector3 v = varo::RotateVectorByMatrix(varo::RotationToMatrix34(rot), o);
        const varo::TVector3 u = CmdBulletUnit(gap);
        // With P11 above 0 the launch goes from straight at the target when it is near (t 0) to
        // the aimed direction v when it is far (t 1). Without P11 the aimed direction is used at
        // any distance.
        dir = CmdBulletParamOf(def, 11) <= 0.0f
                  ? v
                  : CmdBulletUnit(varo::TVector3(u.x + (v.x - u.x) * t, u.y + (v.y - u.y) * t, u.z + (v.z - u.z) * t));
    }
    homing.SetDirection(varo::TVector4(dir.x, dir.y, dir.z, 0.0f));
    homing.m_refDir = homing.m_dir;
    if (length > 0.0f) {
        const varo::TVector3 u = CmdBulletUnit(gap);
        float c = CmdBulletDot(varo::TVector3(homing.m_dir.x, homing.m_dir.y, homing.m_dir.z), u);
        // Rounding can push the dot product of two unit vectors slightly past 1, and acos would
        // then return a value that is not a number and spoil the turn rate.
        c = c < -1.0f ? -1.0f : (c > 1.0f ? 1.0f : c);
        // The angle between launch and target, divided by a time, gives a rate that closes it in
        // that time: 90 degrees (1.571) over 2 seconds is about 0.785 radians per second. A wider
        // launch angle so turns faster.
        const float a = std::acos(c);
        const float slow = m * CmdBulletParamOf(def, 4);
        const float quick = m * CmdBulletParamOf(def, 5);
        // A time of 0 or less gives no turn of its own.
        const float rateFar = slow > 0.0f ? a / slow : 0.0f;
        const float rateNear = quick > 0.0f ? a / quick : 0.0f;
        // By the value of t the P4 time rules at the near distance and the P5 time at the far one,
        // with a straight blend of the two rates between them. The acceleration is cleared because
        // the rate already fits the angle.
        homing.m_baseTurnRate = homing.m_turnRate = rateFar + (rateNear - rateFar) * t;
        homing.m_turnAccel = 0.0f;
    }
}

// A bomb: its lifetime (P0, or P5 when a roll of 0-100 is within P4) and where it lies: the given
// point, the target's end point when the target placement is based on an object that exists, else
// P1 ahead of the shooter (where a ray at height P2 meets the level first); P3 sticks it to the
// target object.
void SetUpCmdBulletBomb(CCmdBulletComponent& bomb, const CmdEffBulletInfo& def, const CMD_BULLET_PARAM& param,
                        varo::CObject* ownObj, varo::CObject* targetObj, const varo::TVector4& rot) {
    // A chance of 0 or less skips the roll altogether and so takes no number from the random
    // channel. The fraction of the chance is cut off before the comparison: 30.9 counts as 30.
    const float chance = CmdBulletParamOf(def, 4);
    const bool second = chance > 0.0f && varo::GetRandomIntRange(1, 0, 100) <= static_cast<int32_t>(chance);
    bomb.m_lifeTime = second ? CmdBulletParamOf(def, 5) : CmdBulletParamOf(def, 0);
    varo::CObject* object = bomb.GetObject();
    const float ahead = CmdBulletParamOf(def, 1);
    const float height = CmdBulletParamOf(def, 2);
    // The bomb's target end point must have been made before this call, since its placement base
    // chooses the branch below.
    const uint8_t base = bomb.m_targetPoint.placementBase;
    varo::TVector3 at;
    // The given point comes first. In this branch and the next only the position is set; the start
    // rotation is applied just where the bomb is laid ahead of the shooter.
    if (param.placeAtOffset != 0) {
        object->SetLocalPos(param.offset);
    } else if (((base == 1 && ownObj != nullptr) || (base == 2 && targetObj != nullptr)) &&
               GetCmdBulletEndPointPos(at, bomb.m_targetPoint)) {
        object->SetLocalPos(at);
    } else if (ownObj != nullptr) {
        const varo::TVector3 from = CmdBulletWorldPos(ownObj);
        const varo::TVector3 facing = CmdBulletForward(ownObj->GetLocalRot());
        at = varo::TVector3(from.x + facing.x * ahead, from.y + facing.y * ahead, from.z + facing.z * ahead);
        // The ray keeps the bomb on the near side of a wall: with P1 at 4 and a wall met after 2.5
        // the bomb lies at the wall. The hit point is taken whole, so its height is that of the
        // ray and not that of the shooter's feet.
        if (ahead > 0.0f) {
            const uint32_t filter[4] = {0x402, 0, 0, 0};
            varo::RAY_QUERY_INFO query;
            varo::InitRaycastQuery(query, varo::TVector4(from.x, from.y + height, from.z, 1.0f),
                                   varo::TVector4(facing.x, facing.y, facing.z, 0.0f), ahead, filter,
                                   varo::kRayOutDistance | varo::kRayOutPosition, 0.0f);
            varo::RAY_HIT_RESULT hit;
            varo::InitHitResult(hit);
            if (varo::RaycastAny(query, hit)) at = varo::TVector3(hit.position.x, hit.position.y, hit.position.z);
        }
        object->SetLocalPos(at);
        object->SetLocalRot(rot);
    }
    // Done after the position is set, in any of the branches above. The attachment goes by the
    // target's name hash and not by a pointer, so no reference to the target object is held here.
    if (CmdBulletParamOf(def, 3) > 0.0f && targetObj != nullptr) object->SetAttachKey(targetObj->GetNameCrc(), 0);
}

// The script a kind names in the bullet script table, when it names a script resource.
const CmdEffScriptDef* FindCmdBulletScriptDef(uint32_t kind) {
    const GDSCmdEffConfig* config = LoadedGameTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig);
    // Null when the table is not loaded, the kind is 0, or the entry has no script name. The
    // caller then looks for a built-in motion of the same kind.
    const CmdEffScriptDef* script = config != nullptr && kind != 0 ? config->FindBulletScriptDefine(kind) : nullptr;
    return script != nullptr && script->name != nullptr && script->name[0] != '\0' ? script : nullptr;
}

// The own end point every kind but the drain orb keeps.
void SetCmdBulletOwnPoint(CCmdBulletComponent& bullet, const CMD_BULLET_PARAM& param, const CmdEffBulletInfo& def) {
    // Cleared first, so nothing the component's maker put into the end point survives. The search
    // handle is set afterwards by the kinds that want it.
    bullet.m_ownPoint = CMD_BULLET_END_POINT{};
    bullet.m_ownPoint.charaHandle = param.ownChara;
    bullet.m_ownPoint.placement = def.startPosKind;
    bullet.m_ownPoint.placementBase = def.value31;
}

// The kinds whose Setup reads the copied kind parameters: the parabolas keep the shooter's
// search list object as their own end point, the others fly from the bullet object's rotation.
CCmdBulletComponent* CreateCmdBulletCourse(CmdBulletKindCode kind, const CMD_BULLET_PARAM& param,
                                           const CmdEffBulletInfo& def, varo::CObject* object,
                                           const varo::TVector3& fwd, float m, bool blocked) {
    // Makes the component, copies the shared values, then adds what single kinds need, and ends
    // with SetupCmdBullet. The static casts further down rely on the switch having made exactly
    // the component that belongs to the kind.
    CCmdBulletComponent* bullet = nullptr;
    switch (kind) {
        case kCmdBulletKindParabolaFixedHeight: bullet = AddCmdBulletParabolaFixedHeight(object); break;
        case kCmdBulletKindParabolaHeightCalc: bullet = AddCmdBulletParaboraHeightCalcComponent(object); break;
        case kCmdBulletKindWaterBallFall: bullet = AddCmdWaterBallFallComponent(object); break;
        case kCmdBulletKindDragonBreath: bullet = AddCmdBulletDragonBreathComponent(object); break;
        case kCmdBulletKindTornado: bullet = AddCmdTornadoComponent(object); break;
        case kCmdBulletKindParabolaRandomEndCalc: bullet = AddCmdBulletParaboraRandomEndCalcComponent(object); break;
        case kCmdBulletKindFunyaCanon: bullet = AddCmdBulletFunyaCanonComponent(object); break;
        case kCmdBulletKindLaser: bullet = AddCmdBulletLaserComponent(object); break;
        case kCmdBulletKindMantiCoreFireBall: bullet = AddCmdMantiCoreFireBallComponent(object); break;
        case kCmdBulletKindParabolaXRolling: bullet = AddCmdBulletParaboraXRollingComponent(object); break;
        case kCmdBulletKindWaterBallWait: bullet = AddCmdWaterBallWaitComponent(object); break;
        case kCmdBulletKindSurroundPos: bullet = AddCmdSurroundPosComponent(object); break;
        case kCmdBulletKindChudainFireBall: bullet = AddCmdChudainFireBallComponent(object); break;
        case kCmdBulletKindReflectBase: bullet = AddCmdReflectBaseComponent(object); break;
        case kCmdBulletKindSmogBall: bullet = AddCmdSmogBallComponent(object); break;
        // Of the kinds the creator sends here only ArmyStand has no case of its own. A kind added
        // to this range without a case would become an ArmyStand bullet without any message.
        default: bullet = AddCmdBulletArmyStandComponent(object); break;
    }
    if (bullet == nullptr) return nullptr;
    // The parameters are copied unscaled; the scale goes along in m_scale, and applying it is left
    // to the kind. Scaling them here as well would count it twice for such a kind.
    for (uint32_t i = 0; i < 12; ++i) bullet->m_extParams[i] = CmdBulletParamOf(def, i);
    bullet->m_scale = m;
    SetCmdBulletOwnPoint(*bullet, param, def);
    if (kind == kCmdBulletKindParabolaFixedHeight || kind == kCmdBulletKindParabolaHeightCalc ||
        kind == kCmdBulletKindParabolaRandomEndCalc || kind == kCmdBulletKindFunyaCanon) {
        // A search handle other than 0 is preferred over the character handle when the end point
        // is looked up. With 0 in the request the character handle set just before stays in force.
        bullet->m_ownPoint.searchHandle = param.ownObject;
    }
    MakeCmdBulletTargetEndPoint(bullet->m_targetPoint, param, &def, false);
    if (kind == kCmdBulletKindParabolaRandomEndCalc) {
        // A dynamic cast, so the start facing is stored only if the component really is a shot.
        if (auto* arc = dynamic_cast<CCmdBulletShotComponent*>(bullet)) arc->m_dir = varo::TVector4(fwd.x, fwd.y, fwd.z, 0.0f);
    }
    if (kind == kCmdBulletKindFunyaCanon) {
        // The creator's speeds when it gives them, else the kind's first two values.
        auto* cannon = static_cast<CCmdBulletFunyaCanonComponent*>(bullet);
        // Speed and top speed are set equal, which leaves no room to speed up. Given speeds count
        // by their size only: -12 with a scale of 1.5 gives 18.
        cannon->m_speed = cannon->m_maxSpeed =
            m * (param.useGivenSpeed != 0 ? std::fabs(param.givenSpeed[0]) : CmdBulletParamOf(def, 0));
        cannon->m_vSpeed = m * (param.useGivenSpeed != 0 ? std::fabs(param.givenSpeed[1]) : CmdBulletParamOf(def, 1));
        cannon->m_gravity = m * -29.400002f;
        cannon->m_useGravity = true;
    }
    if (kind == kCmdBulletKindMantiCoreFireBall) {
        // It sets out along its own object's facing, turned by the offset rotation.
        auto* ball = static_cast<CMantiCoreFireBallComponent*>(bullet);
        const varo::TVector3 f = varo::RotateVectorByMatrix(varo::RotationToMatrix34(object->GetLocalRot()),
                                                            varo::TVector3(0.0f, 0.0f, 1.0f));
        ball->m_dir = varo::TVector4(f.x, f.y, f.z, 0.0f);
        ball->m_offsetRot = param.offsetRotation;
    }
    if (kind == kCmdBulletKindParabolaXRolling) {
        auto* rolling = static_cast<CCmdBulletParaboraXRollingComponent*>(bullet);
        rolling->m_lifeTime = CmdBulletParamOf(def, 0);
        rolling->m_rollVSpeed = m * CmdBulletParamOf(def, 1);
        rolling->m_rollVAccel = m * CmdBulletParamOf(def, 2);
        rolling->m_speed = rolling->m_maxSpeed = m * CmdBulletParamOf(def, 3);
        rolling->m_accel = m * CmdBulletParamOf(def, 4);
        rolling->m_rollSpeed = CmdBulletParamOf(def, 5) * 0.017453292f;
        // The heading is flattened and brought back to unit length, so a start facing that points
        // up or down does not make the roll slower. A facing of (0.6, 0.8, 0) becomes (1, 0, 0).
        const varo::TVector3 level = CmdBulletUnit(varo::TVector3(fwd.x, 0.0f, fwd.z));
        rolling->m_dir = varo::TVector4(level.x, 0.0f, level.z, 0.0f);
        // It flies its own course: no end points.
        rolling->m_ownPoint = CMD_BULLET_END_POINT{};
        rolling->m_targetPoint = CMD_BULLET_END_POINT{};
    }
    if (kind == kCmdBulletKindLaser) {
        auto* laser = static_cast<CCmdBulletLaserComponent*>(bullet);
        laser->m_lifeTime = CmdBulletParamOf(def, 0);
        laser->m_followLauncher = CmdBulletParamOf(def, 1) != 0.0f;
        laser->m_keepOrientation = CmdBulletParamOf(def, 2) != 0.0f;
        laser->m_beamDir = varo::TVector4(fwd.x, fwd.y, fwd.z, 0.0f);
    }
    if (kind == kCmdBulletKindChudainFireBall) {
        static_cast<CChudainFireBallComponent*>(bullet)->m_startEffect = static_cast<uint32_t>(def.ints[kCmdBulletStartEffect]);
    }
    if (kind == kCmdBulletKindTornado) {
        // The whirlwind sets out level along the start facing.
        const varo::TVector3 level = CmdBulletUnit(varo::TVector3(fwd.x, 0.0f, fwd.z));
        // A facing straight up or down has no level part. The direction the component came with is
        // then kept, as a zero one would give it no way to go.
        if (level.x != 0.0f || level.z != 0.0f) bullet->m_dir = varo::TVector4(level.x, 0.0f, level.z, 0.0f);
    }
    // Comes last because it uses what was set before: for a blocked start it fires the hit
    // callback and sets the lifetime to 0, and a lifetime written afterwards would undo that.
    SetupCmdBullet(param, bullet, &def, blocked);
    return bullet;
}

// The offset-rotation shot: the straight shot's speeds, delay and gravity; its direction from its
// turn limits without their clamp, and the extra rotation of the request.
CCmdBulletComponent* CreateCmdBulletOffsetRotShot(const CMD_BULLET_PARAM& param, const CmdEffBulletInfo& def,
                                                  varo::CObject* object, varo::CObject* targetObj,
                                                  const varo::TVector3& start, const varo::TVector3& fwd, float m,
                                                  bool blocked) {
    // Made by its own function although its code lies in the range of CreateCmdBulletCourse; the
    // creator asks for this kind before it tests the range.
    CCmdBulletShotOffsetRotComponent* shot = AddCmdBulletShotOffsetRotComponent(object);
    if (shot == nullptr) return nullptr;
    shot->m_lifeTime = CmdBulletParamOf(def, 0);
    shot->m_speed = m * CmdBulletParamOf(def, 1);
    shot->m_accel = m * CmdBulletParamOf(def, 2);
    shot->m_maxSpeed = m * CmdBulletParamOf(def, 3);
    shot->m_delay = CmdBulletParamOf(def, 7);
    if (m * CmdBulletParamOf(def, 6) > 0.0f) {
        shot->m_gravity = m * CmdBulletParamOf(def, 6);
        shot->m_useGravity = true;
    }
    shot->m_offsetRot = param.offsetRotation;
    SetCmdBulletOwnPoint(*shot, param, def);
    MakeCmdBulletTargetEndPoint(shot->m_targetPoint, param, &def, false);
    const float h = CmdBulletParamOf(def, 4);
    const float v = CmdBulletParamOf(def, 5);
    const bool flat = CmdBulletParamOf(def, 8) > 0.0f;
    varo::TVector3 to = start;
    // Aimed needs a turn limit, a target object and an end point that resolves. The first two are
    // tested first, so without them the end point is not looked up and "to" remains the start
    // point.
    const bool aimed = (h > 0.0f || v > 0.0f) && targetObj != nullptr &&
                       GetCmdBulletEndPointPos(to, shot->m_targetPoint);
    varo::TVector3 dir = fwd;
    const varo::TVector3 d(to.x - start.x, to.y - start.y, to.z - start.z);
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (aimed && h > 0.0f) {
        // Any positive P4 means straight at the target, however far that is to the side. The size
        // of the limit plays no part, unlike in ShotCmdBulletDir.
        dir = d;
    } else if (aimed && v > 0.0f) {
        // Keeps the start heading and takes the slope from the target. For a target offset of (3,
        // 4, 0) the length is 5, so the height component is 0.8.
        dir = varo::TVector3(fwd.x, length > 0.0f ? d.y / length : 0.0f, fwd.z);
    } else if (flat) {
        dir = varo::TVector3(fwd.x, 0.0f, fwd.z);
    } else if (shot->m_targetPoint.mode == kCmdBulletPointFixed) {
        dir = varo::TVector3(shot->m_targetPoint.fixedPos.x - start.x, shot->m_targetPoint.fixedPos.y - start.y,
                             shot->m_targetPoint.fixedPos.z - start.z);
    }
    shot->SetDirection(varo::TVector4(dir.x, dir.y, dir.z, 0.0f));
    SetupCmdBullet(param, shot, &def, blocked);
    return shot;
}

// The delayed homing shots: hover time P0, homing time P1, speeds P2-P4, turn rate P5 (degrees),
// before-shot index P6, skip-approach P7, hover amplitude P8; the plain kind spins by P9 (degrees
// per second), the soul ball raises its approach end by P10 + (2r - 1) P9 along the shooter's up
// axis, homes with the overshoot test and scatters its aim by up to P11.
CCmdBulletComponent* CreateCmdBulletDelayHoming(bool soulBall, const CMD_BULLET_PARAM& param,
                                                const CmdEffBulletInfo& def, varo::CObject* object,
                                                varo::CObject* ownObj, const varo::TVector3& start, float m,
                                                bool blocked) {
    constexpr float kDegToRad = 0.017453292f;
    CCmdBulletVudorariSoulBallComponent* soul = nullptr;
    CCmdBulletDelayHomingShotComponent* shot = nullptr;
    if (soulBall) {
        // The soul ball is handled through both pointers: shot for what the two kinds share, soul
        // for its own fields. A null soul is what marks the plain kind in the rest of the
        // function, and the null test below covers both.
        soul = AddCmdBulletVudorariSoulBallComponent(object);
        shot = soul;
    } else {
        shot = AddCmdBulletDelayHomingShotComponent(object);
    }
    if (shot == nullptr) return nullptr;
    SetCmdBulletOwnPoint(*shot, param, def);
    MakeCmdBulletTargetEndPoint(shot->m_targetPoint, param, &def, false);
    shot->m_nextBulletId = def.id;
    const float hover = CmdBulletParamOf(def, 0);
    shot->m_hoverLeft = hover;
    // The lifetime counts from creation and so includes the hover: 1.5 seconds of hover and 4 of
    // homing give 5.5.
    shot->m_lifeTime = hover + CmdBulletParamOf(def, 1);
    shot->m_speed = m * CmdBulletParamOf(def, 2);
    shot->m_accel = m * CmdBulletParamOf(def, 3);
    shot->m_maxSpeed = m * CmdBulletParamOf(def, 4);
    shot->m_baseTurnRate = shot->m_turnRate = CmdBulletParamOf(def, 5) * kDegToRad;
    // The index is cut towards zero, so 2.9 selects entry 2.
    const int32_t beforeShot = static_cast<int32_t>(CmdBulletParamOf(def, 6));
    shot->m_skipApproach = CmdBulletParamOf(def, 7) > 0.0f;
    shot->m_hoverAmp = CmdBulletParamOf(def, 8);
    if (soul != nullptr) {
        soul->m_overshootMode = true;
        soul->m_offsetRange = CmdBulletParamOf(def, 11);
    } else {
        shot->m_spinSpeed = CmdBulletParamOf(def, 9) * kDegToRad;
    }
    // Start and end of the approach both begin at the start point. If the approach is skipped, or
    // there is no shooter, they stay equal and the approach covers no distance.
    shot->m_approachStart = shot->m_approachEnd = varo::TVector4(start.x, start.y, start.z, 0.0f);
    if (ownObj != nullptr) {
        // The top speed already contains the scale m, so it is not multiplied in again. With a top
        // speed of 20 and a lifetime of 5.5 the distance is 110.
        shot->m_lostDist = shot->m_maxSpeed * shot->m_lifeTime;
        const varo::TVector4 rot = ownObj->GetLocalRot();
        const varo::TVector3 facing = CmdBulletForward(rot);
        shot->m_launchDir = varo::TVector4(facing.x, facing.y, facing.z, 0.0f);
        object->SetLocalRot(rot);
        // Without hover time there is no phase in which the approach could run, so the set is not
        // even looked up.
        if (!shot->m_skipApproach && hover > 0.0f) {
            CmdBulletApproachSet& set = GetCmdBulletApproachSet(soulBall);
            // Has to run before the fields of the set are read, since it is given the set and the
            // index that chooses the shot. The set is held by reference and not copied, so it is
            // shared with other bullets of the same sort.
            ApplyCmdBulletBeforeShot(set, beforeShot);
            const varo::TMatrix34 r = varo::RotationToMatrix34(rot);
            const varo::TVector3 t0 = varo::RotateVectorByMatrix(r, set.tan0);
            const varo::TVector3 t1 = varo::RotateVectorByMatrix(r, set.tan1);
            varo::TVector3 end = varo::RotateVectorByMatrix(r, set.endOffset);
            // The end offset is stored relative to the shooter's facing. It is turned first and
            // then added to the start point, so the formation turns with the shooter.
            end = varo::TVector3(start.x + end.x, start.y + end.y, start.z + end.z);
            if (soul != nullptr) {
                const float u = static_cast<float>(static_cast<double>(varo::NextInt(2, 0)) * (1.0 / 4294967296.0));
                // The random part swings evenly to both sides of P10. With P10 at 2, P9 at 0.5 and
                // u at 0.75 the raise is 2 + 0.5 * 0.5, which is 2.25.
                const float raise = CmdBulletParamOf(def, 10) + (2.0f * u - 1.0f) * CmdBulletParamOf(def, 9);
                const varo::TVector3 up = varo::RotateVectorByMatrix(r, varo::TVector3(0.0f, 1.0f, 0.0f));
                end = varo::TVector3(end.x + up.x * raise, end.y + up.y * raise, end.z + up.z * raise);
            }
            shot->m_approachTan0 = varo::TVector4(t0.x, t0.y, t0.z, 0.0f);
            shot->m_approachTan1 = varo::TVector4(t1.x, t1.y, t1.z, 0.0f);
            shot->m_approachEnd = varo::TVector4(end.x, end.y, end.z, 0.0f);
            shot->m_approachLen = set.length;
            shot->m_approachSpeed = set.speed;
            shot->m_approachMaxSpeed = set.maxSpeed;
            shot->m_approachAccel = set.accel;
        }
    }
    // Waits until the range has been stored above; a range of 0 or less leaves the aim
    // unscattered.
    if (soul != nullptr && soul->m_offsetRange > 0.0f) soul->RandomizeTargetOffset();
    SetupCmdBullet(param, shot, &def, blocked);
    return shot;
}

// The target-seeking kinds: the component of the kind on the bullet object, its fields from the
// definition, the end points and the common set-up.
CCmdBulletComponent* CreateCmdBulletSeeker(CmdBulletKindCode kind, const CMD_BULLET_PARAM& param,
                                           const CmdEffBulletInfo& def, varo::CObject* object, varo::CObject* ownObj,
                                           varo::CObject* targetObj, const varo::TVector3& start,
                                           const varo::TVector3& fwd, const varo::TVector4& rot, float m,
                                           bool blocked) {
    // The drain orb, the hermite curve and the delayed shots each return from their own block.
    // What is left shares the plain homing component or, for the kind that watches its shooter,
    // one derived from it.
    if (kind == kCmdBulletKindDrain) {
        CCmdBulletDrainComponent* drain = AddCmdBulletDrainComponent(object);
        if (drain == nullptr) return nullptr;
        drain->m_lifeTime = CmdBulletParamOf(def, 0);
        drain->m_tanLen = m * CmdBulletParamOf(def, 1);
        drain->m_riseHeight = m * CmdBulletParamOf(def, 2);
        drain->m_riseTime = CmdBulletParamOf(def, 3);
        drain->m_hoverEnd = CmdBulletParamOf(def, 4);
        drain->m_drainFlag = param.drainFlag != 0;
        // The three flight values go in unscaled, unlike the tangent length and the rise height
        // above them.
        drain->m_flightSpeed0 = CmdBulletParamOf(def, 5);
        drain->m_flightAccel0 = CmdBulletParamOf(def, 6);
        drain->m_flightMaxSpeed0 = CmdBulletParamOf(def, 7);
        // The orb starts at the victim and returns to the shooter: the placements swap.
        drain->m_ownPoint = CMD_BULLET_END_POINT{};
        drain->m_ownPoint.charaHandle = param.ownChara;
        drain->m_ownPoint.placement = def.secondPosKind;
        drain->m_ownPoint.placementBase = def.value34;
        MakeCmdBulletTargetEndPoint(drain->m_targetPoint, param, &def, true);
        varo::TVector3 at;
        // Moves the object from the start that creation gave it to the victim's end. If that end
        // does not resolve, the orb stays at the creation start.
        if (GetCmdBulletEndPointPos(at, drain->m_targetPoint)) object->SetLocalPos(at);
        SetupCmdBullet(param, drain, &def, blocked);
        return drain;
    }
    if (kind == kCmdBulletKindHomingHermite) {
        CCmdBulletHomingHermiteComponent* hermite = AddCmdBulletHomingHermiteComponent(object);
        if (hermite == nullptr) return nullptr;
        hermite->m_lifeTime = CmdBulletParamOf(def, 0);
        hermite->m_speed = m * CmdBulletParamOf(def, 3);
        hermite->m_accel = m * CmdBulletParamOf(def, 4);
        hermite->m_maxSpeed = m * CmdBulletParamOf(def, 5);
        const varo::TVector3 tangent = CmdBulletUnit(fwd);
        hermite->m_startTan = varo::TVector4(tangent.x, tangent.y, tangent.z, 0.0f);
        // Read from the object and not from the start point, because a taken-over held effect may
        // have been placed somewhere between its old place and the start.
        const varo::TVector3 pos = object->GetLocalPos();
        hermite->m_curveStart = varo::TVector4(pos.x, pos.y, pos.z, 0.0f);
        SetCmdBulletOwnPoint(*hermite, param, def);
        MakeCmdBulletTargetEndPoint(hermite->m_targetPoint, param, &def, false);
        hermite->m_tanScale = m * CmdBulletParamOf(def, 1);
        varo::TVector3 to;
        const float nearLen = m * CmdBulletParamOf(def, 2);
        if (GetCmdBulletEndPointPos(to, hermite->m_targetPoint)) {
            const varo::TVector3 gap(to.x - start.x, to.y - start.y, to.z - start.z);
            const float length = std::sqrt(CmdBulletDot(gap, gap));
            // A near target gets short tangents (not divided by a length of 0 or less).
            if (nearLen > 0.0f && length < nearLen) hermite->m_tanScale = hermite->m_tanScale * length / nearLen;
        }
        SetupCmdBullet(param, hermite, &def, blocked);
        return hermite;
    }
    if (kind == kCmdBulletKindDelayHomingShot || kind == kCmdBulletKindDelayHomingShotHeight) {
        return CreateCmdBulletDelayHoming(kind == kCmdBulletKindDelayHomingShotHeight, param, def, object, ownObj,
                                          start, m, blocked);
    }
    CCmdBulletHomingComponent* homing = nullptr;
    CCmdBulletHomingMonitoringOwnDeth* watching = nullptr;
    if (kind == kCmdBulletKindHomingOwnWatch) {
        watching = AddCmdBulletHomingMonitoringOwnDeth(object);
        homing = watching;
    } else {
        homing = AddCmdBulletHomingComponent(object);
    }
    if (homing == nullptr) return nullptr;
    SetCmdBulletOwnPoint(*homing, param, def);
    MakeCmdBulletTargetEndPoint(homing->m_targetPoint, param, &def, false);
    // Replaces the end point just made by a fixed point on the ground, so it must come after it.
    // From then on this kind flies to a place and no longer follows the target.
    if (kind == kCmdBulletKindGungnir && ownObj != nullptr) SetGroundTargetEndPoint(homing->m_targetPoint, ownObj, targetObj);
    SetUpCmdBulletHoming(*homing, def, m, ownObj);
    if (kind == kCmdBulletKindHomingTimeLenRate) {
        SetUpCmdBulletHomingTimeLenRate(*homing, def, m, param.ownChara, ownObj, targetObj, start, fwd, rot);
    } else {
        // Called only in this branch, since the other one has read and thereby ended the aim
        // instance itself.
        SetUpCmdBulletHomingTurn(*homing, def, CmdBulletAimDir(param.ownChara, fwd, rot));
    }
    SetupCmdBullet(param, homing, &def, blocked);
    if (watching != nullptr) {
        CBattleManager* battle = GetBattleManager();
        const BtlCharaWork* shooter = battle != nullptr ? battle->FindCharaByObject(param.ownChara) : nullptr;
        // Looked up through the battle manager by the shooter's object handle. It is 0 when there
        // is no battle or the shooter does not take part in one.
        watching->m_ownBtlHandle = shooter != nullptr ? shooter->inUse : 0;  // its battle handle
    }
    return homing;
}

}  // namespace cmd_bullet_create_detail

using namespace cmd_bullet_create_detail;

// The definition's fields in record order: after the id the effect name and the kind, then the
// twelve kind parameters and the hit shape set's name.
uint32_t CmdBulletEffectOf(const CmdEffBulletInfo& def) {
    return static_cast<uint32_t>(def.value3);
}
uint32_t CmdBulletKindOf(const CmdEffBulletInfo& def) {
    return static_cast<uint32_t>(def.value8);
}
float CmdBulletParamOf(const CmdEffBulletInfo& def, uint32_t index) {
    // The twelve parameters lie in two separate runs of the record: index 7 is the last of the
    // first run, index 9 is the second entry of the other. An index of 12 or more reads as 0, so
    // no caller can run past the arrays.
    if (index < 8) return def.floats9to16[index];
    return index < 12 ? def.floats26to29[index - 8] : 0.0f;
}

CMD_BULLET_PARAM& InitCmdBulletParam(CMD_BULLET_PARAM& param) {
    param = CMD_BULLET_PARAM{};
    return param;
}

uint32_t GetCmdBulletEffectName(uint32_t name, uint8_t variant) {
    // Variants outside 1 to 5 return the name unchanged, which also keeps the table index below
    // within its five entries.
    if (variant == 0 || variant > 5) return name;
    const CmdBulletVariantNames& names = GetCmdBulletVariantNames();
    for (uint32_t b = 0; b < 3; ++b) {
        // The hash of "ew51010" with variant 3 finds b at 1 and returns the hash of "ew51310". A
        // name that is not one of the three has no variants and is returned as it came.
        if (names.base[b] == name) return names.variants[b][variant - 1];
    }
    return name;
}

void MakeCmdBulletTargetEndPoint(CMD_BULLET_END_POINT& out, const CMD_BULLET_PARAM& param,
                                 const CmdEffBulletInfo* def, bool useStart) {
    // The tests below run from weakest to strongest and each overwrites the mode: a part of the
    // character, then an object, then a fixed point. Reordering them would change which one wins
    // when a request fills several.
    out = CMD_BULLET_END_POINT{};
    out.charaHandle = param.targetChara;
    if (def != nullptr) {
        // The drain orb passes useStart, as its target end is where it sets out from; the other
        // callers here take the second placement.
        out.placement = useStart ? def->startPosKind : def->secondPosKind;
        out.placementBase = useStart ? def->value31 : def->value34;
    }
    if (param.targetPart != -1) {
        out.partId = param.targetPart;
        out.mode = kCmdBulletPointCharaPart;
    }
    if (param.targetObject != 0) {
        out.searchHandle = param.targetObject;
        out.partId = param.targetPart;
        out.mode = kCmdBulletPointObject;
    }
    // A placement based on a given point needs no flag in the request. Only the point and the mode
    // change here, so the handles stay filled and the target object can still be looked up.
    if (param.useFixedTarget != 0 || out.placementBase == 3) {
        out.fixedPos = param.fixedTarget;
        out.mode = kCmdBulletPointFixed;
    }
}

varo::CObject* FindCmdBulletEndPointObject(const CMD_BULLET_END_POINT& point) {
    // The search handle goes first, so an end point that has both follows the object and not the
    // character.
    return point.searchHandle != 0 ? varo::FindObjectBySearchHandle(point.searchHandle)
                                   : CmdBulletMapObjectModel(point.charaHandle);
}

bool GetCmdBulletEndPointPos(varo::TVector3& out, const CMD_BULLET_END_POINT& point) {
    return ResolveCmdBulletEndPoint(point, nullptr, nullptr, &out, nullptr);
}

bool ResolveCmdBulletEndPoint(const CMD_BULLET_END_POINT& point, varo::CObject* ownObj, varo::CObject* targetObj,
                              varo::TVector3* outPos, varo::TVector4* outRot) {
    // A fixed point needs no object and so succeeds even after the target is gone. It has no
    // rotation: outRot is left as the caller had it.
    if (point.mode == kCmdBulletPointFixed) {
        if (outPos != nullptr) *outPos = point.fixedPos;
        return true;
    }
    varo::CObject* object = FindCmdBulletEndPointObject(point);
    // Nothing is written on failure. Callers that ignore the result have to load their output
    // first, as ShotCmdBulletDir does with the start point.
    if (object == nullptr) return false;
    CMD_EFF_PLACE_RESULT placed;
    placed.position = CmdBulletWorldPos(object);
    placed.rotation = object->GetLocalRot();
    // Base 3 (a given point) has none here: the end stays on its object.
    if (point.placement != nullptr && point.placementBase != 3) {
        // The end's own object stands in for the side the placement is measured from.
        CMD_EFF_PLACE_REQ request;
        // Resolved on demand from the objects' present places, so repeated calls follow a moving
        // object.
        request.objectA = ownObj != nullptr ? ownObj : object;
        request.objectB = targetObj != nullptr ? targetObj : object;
        request.posDef = point.placement;
        request.baseSelector = point.placementBase;
        ResolveCmdEffectPlacement(&placed, request);
    }
    if (outPos != nullptr) *outPos = placed.position;
    if (outRot != nullptr) *outRot = placed.rotation;
    return true;
}

bool CCmdBulletComponent::ResolveOwnPoint(varo::TVector3* outPos, varo::TVector4* outRot, varo::CObject* ownObject,
                                          varo::CObject* targetObject) {
    // False here does not mean that outPos is untouched: without a placement the owner's plain
    // position is written, and false tells the caller that no placement and no rotation came with
    // it.
    if (m_ownPoint.placement == nullptr) {
        if (outPos != nullptr && ownObject != nullptr) *outPos = CmdBulletWorldPos(ownObject);
        return false;
    }
    return ResolveCmdBulletEndPoint(m_ownPoint, ownObject, targetObject, outPos, outRot);
}

// Turns dir by exactly the given angle in the plane it spans with towards, and does not stop at
// towards. Callers therefore test first whether the target lies within the angle. Turning (0, 0,
// 1) towards (1, 0, 0) by 30 degrees gives (0.5, 0, 0.866).
varo::TVector3 RotateDirTowards(const varo::TVector3& dir, const varo::TVector3& towards, float angle) {
    const varo::TVector3 cross(dir.y * towards.z - dir.z * towards.y, dir.z * towards.x - dir.x * towards.z,
                               dir.x * towards.y - dir.y * towards.x);
    const varo::TVector3 axis = CmdBulletUnit(cross);
    // Parallel and exactly opposite directions have no common axis. The direction is returned
    // unturned, so a target straight behind causes no turn.
    if (axis.x == 0.0f && axis.y == 0.0f && axis.z == 0.0f) return dir;
    // Rodrigues: v cos a + (k x v) sin a + k (k . v)(1 - cos a).
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float kv = CmdBulletDot(axis, dir);
    const varo::TVector3 kxv(axis.y * dir.z - axis.z * dir.y, axis.z * dir.x - axis.x * dir.z,
                             axis.x * dir.y - axis.y * dir.x);
    return varo::TVector3(dir.x * c + kxv.x * s + axis.x * kv * (1.0f - c),
                          dir.y * c + kxv.y * s + axis.y * kv * (1.0f - c),
                          dir.z * c + kxv.z * s + axis.z * kv * (1.0f - c));
}

varo::CEffectObjComponent* PlayCmdBulletStartEffect(const CMD_BULLET_PARAM& param, const CmdEffBulletInfo& def,
                                           varo::CObject* object) {
    const uint32_t effectId = static_cast<uint32_t>(def.ints[kCmdBulletStartEffect]);
    // Flag 54 of the definition suppresses the effect even when one is named.
    if (effectId == 0 || def.flag54 != 0 || object == nullptr) return nullptr;
    varo::EFFECT_PLAY_PARAM request;
    varo::InitEffectPlayParam(&request);
    request.effectId = effectId;
    // Taken from the object as it is now, so the kind's set-up must have placed the bullet before
    // SetupCmdBullet calls this.
    request.position = CmdBulletWorldPos(object);
    request.rotation = object->GetLocalRot();
    request.scale = object->GetLocalScale();
    // The definition's start placement, measured between the shooter and the target; without one
    // the effect plays where the bullet is.
    if (def.endPosKind != nullptr) {
        CMD_EFF_PLACE_REQ place;
        place.objectA = CmdBulletLauncherObject(param);
        place.objectB = CmdBulletTargetObject(param);
        place.posDef = def.endPosKind;
        place.baseSelector = def.end31;
        place.rotationMode = def.end33;
        CMD_EFF_PLACE_RESULT placed;
        placed.position = request.position;
        placed.rotation = request.rotation;
        ResolveCmdEffectPlacement(&placed, place);
        // Only the position of the placement is used. The effect keeps the rotation of the bullet
        // object that was put in the request above.
        request.position = placed.position;
    }
    request.flagB = 5;
    varo::IEffectController* effects = varo::GetEffectController();
    return effects != nullptr ? effects->CreateEffect(request) : nullptr;
}

bool SetupCmdBullet(const CMD_BULLET_PARAM& param, CCmdBulletComponent* bullet, const CmdEffBulletInfo* def,
                    bool blocked) {
    if (bullet == nullptr || def == nullptr) return false;
    // The order fixes the slots: 0 is called on a hit, 1 when the time is over and 2 when the
    // effect has hit, which is how FinishByHit, FinishByTime and FinishByEffHit index them.
    const CmdEffCallback* sources[3] = {&def->hitCallback, &def->callback1, &def->callback2};
    for (uint32_t i = 0; i < 3; ++i) {
        bullet->m_callbacks[i].fired = 0;
        // A callback the definition names is found in the callback list when the reader left it
        // unresolved (an unknown name: no call); one it leaves empty keeps what the kind set up.
        if (sources[i]->callback == nullptr && sources[i]->id == 0) continue;
        bullet->m_callbacks[i].handler =
            sources[i]->callback != nullptr
                ? reinterpret_cast<CmdBulletCallbackFn>(const_cast<void*>(sources[i]->callback))
                : FindCmdCallback(sources[i]->id);
        for (uint32_t a = 0; a < 4; ++a) bullet->m_callbacks[i].args[a] = sources[i]->params[a];
    }
    bullet->m_flags = def->flagBits;
    for (uint32_t a = 0; a < 4; ++a) bullet->m_commonArgs[a] = param.params[a];
    varo::CObject* object = bullet->GetObject();
    // A definition that names an object-hit callback makes the bullet's object answer being struck.
    if (const CmdObjHitCallback onHited = FindCmdObjHitCallback(def->hitCallback.id)) {
        if (CBattleCmdObjHitedProperty* hited = FindOrAddCmdObjHitedProperty(object)) {
            hited->m_callback = onHited;
            SetHitedArgs(*hited, def->hitCallback.params);
        }
    }
    if (def->flag53 != 0) {
        // A shape set of 0 means the common hit set. When the object has no such set, or its first
        // shape is no sphere, the radius stays at its earlier value.
        const uint32_t setName = def->ints[0] != 0 ? static_cast<uint32_t>(def->ints[0]) : "cmn_hit"_h;
        CmdBulletHitRadius(object, setName, &bullet->m_hitRadius);
    }
    if (blocked) {
        // Marking the wall first is what makes FinishByHit act. It calls slot 0 with 1 as its
        // number and marks the bullet as ended, so the callbacks, flags and common arguments above
        // must be in place by now.
        bullet->m_hitWall = true;
        bullet->FinishByHit();
        bullet->m_lifeTime = 0.0f;
    }
    PlayCmdBulletStartEffect(param, *def, object);
    // Virtual, so a kind can prepare its own collision here, for example to register its area. It
    // comes after the kind's fields, the end points and the hit radius have been set.
    bullet->PrepareColParts();
    bullet->m_groupId = def->id;
    // The bullet object judges its hits as the firing command's.
    const uint32_t cmdHandle = static_cast<uint32_t>(param.playCmd);
    // Without a command handle the bullet gets neither the hit data of a command nor any waiting
    // requests.
    if (cmdHandle != 0 && object != nullptr) {
        CmdEffSpawnContext context;
        context.manager = GetBattleManager();
        context.effectId = object->GetSearchHandle();
        context.cmdHandle = cmdHandle;
        context.record = def;
        context.define = param.cmdEffDef;
        AttachCmdEffParam(context, object);
        // The shooter is looked up from the request again, as the bullet itself keeps only
        // handles.
        if (context.manager != nullptr) TakeCmdBulletRequests(*context.manager, cmdHandle, *bullet, CmdBulletLauncherObject(param));
    }
    return true;
}

uint32_t TakeCmdBulletRequests(CBattleManager& manager, uint32_t cmdHandle, CCmdBulletComponent& bullet,
                               varo::CObject* shooter) {
    varo::CObject* object = bullet.GetObject();
    uint32_t taken = 0;
    // Works off the requests waiting for this command until none is found. The loop ends because
    // each one is released at the bottom, so an early continue that skips the release would find
    // the same request for ever.
    while (CmdBulletRequest* request = manager.m_bulletRequests.FindOfCmd(cmdHandle)) {
        if (request->kind == kCmdBulletRequestInertia) {
            varo::TVector3 base(request->vector[0], request->vector[1], request->vector[2]);
            // Without a vector in the request the shooter's velocity at this moment is used, or
            // zero when it has no move control.
            if (request->vectorGiven == 0) {
                const CCharaMoveCtrl* move = shooter != nullptr ? FindCharaMoveCtrl(shooter) : nullptr;
                base = move != nullptr ? move->GetVelocity() : varo::TVector3(0.0f, 0.0f, 0.0f);
            }
            // The first factor is for both level axes, the second for the height. A velocity of
            // (4, 2, 0) with factors 0.5 and 1 leaves (2, 2, 0). A further request of this kind
            // replaces the value and does not add to it.
            bullet.m_inertia = varo::TVector3(base.x * request->factors[0], base.y * request->factors[1],
                                              base.z * request->factors[0]);
        } else if (request->kind == kCmdBulletRequestPreShotAttach) {
            // At most three values are kept, and the unused places are filled with 0 so that
            // nothing from an earlier request remains.
            bullet.m_preShotValueCount = request->valueCount < 3 ? request->valueCount : 3;
            for (uint32_t i = 0; i < 3; ++i) bullet.m_preShotValues[i] = i < bullet.m_preShotValueCount ? request->values[i] : 0;
            // A bullet whose object is the shooter itself is not attached, since it would be held
            // to its own position.
            if (shooter != nullptr && object != nullptr && shooter != object) {
                const varo::TVector3 at = CmdBulletWorldPos(object);
                const varo::TVector3 from = CmdBulletWorldPos(shooter);
                bullet.m_preShotShooter = shooter->GetSearchHandle();
                // A world-space difference that does not turn with the shooter.
                // CCmdBulletShotComponent::Move adds it to the shooter's position while the delay
                // runs, so the bullet object must already be at its start point here.
                bullet.m_preShotOffset = varo::TVector3(at.x - from.x, at.y - from.y, at.z - from.z);
                bullet.m_preShotAttached = 1;
            }
        }
        manager.m_bulletRequests.Release(request);
        ++taken;
    }
    return taken;
}

// Returns the definition to use, which is the given one unless all conditions of the swap hold.
// The cheap tests on id and handle come first, so other bullets do not go through the party list.
const CmdEffBulletInfo* ResolveCmdBulletDef(uint32_t ownChara, const CmdEffBulletInfo* def) {
    // One party member's weapon fires its own shot in place of this one.
    constexpr uint32_t kSwappedShot = 0x44C18C93u;
    constexpr uint32_t kWeaponShot = 0x9B9D22FEu;
    if (def == nullptr || def->id != kSwappedShot || ownChara == 0 || (ownChara & 0xFFFFu) >= 512) return def;
    CScnGameWorld* world = GetScnGameWorld();
    const MapObject* shooter = world != nullptr ? world->GetMapObjects().FindMapObjectByHandle(ownChara) : nullptr;
    GameDataTableSet* container = GetGameDataContainer();
    if (shooter == nullptr || container == nullptr) return def;
    for (const PARTY_CHARA_INFO_P& member : container->partyStatus.m_InfoPermanent.partyList.m_buffer) {
        if (!member.charaHdl) continue;
        const VS_CHARA_STATUS_P* status = container->charaStatus.GetCharaStatus(member.charaHdl);
        // The map object and the party list share no handle, so the member is recognised by the
        // character id that both carry.
        if (status == nullptr || status->param_id_crc.value != shooter->charaId) continue;
        const ItemHandle weapon = status->equip_hadle[0];
        const VS_INVINFO_EQUIPMENT_P* piece =
            weapon ? container->inventoryStatus.GetEquipmentRecordOfHandle(weapon) : nullptr;
        // Another piece of equipment does not end the search; the remaining members are still
        // looked at before the given definition is returned.
        if (piece == nullptr || piece->item_id_crc != "ewg0010"_h) continue;
        const GDSCmdEffConfig* config = LoadedGameTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig);
        // Null when the table is not loaded or has no such entry; the creator then makes no
        // bullet.
        return config != nullptr ? config->FindCmdEffBulletInfo(kWeaponShot) : nullptr;
    }
    return def;
}

void GetCmdParamOwnChara(const CMD_BULLET_PARAM& param, uint32_t* out) {
    if (out != nullptr) *out = param.ownChara;
}

void GetCmdParamTargetChara(const CMD_BULLET_PARAM& param, uint32_t* out) {
    if (out != nullptr) *out = param.targetChara;
}

// The target's ground is preferred and the shooter's is used without a target. The result is true
// in every case, also when there is no object and the point was left as it was, so it does not
// tell whether a ground was found.
bool SetGroundTargetEndPoint(CMD_BULLET_END_POINT& point, varo::CObject* ownObj, varo::CObject* targetObj) {
    varo::CObject* over = targetObj != nullptr ? targetObj : ownObj;
    if (over == nullptr) return true;
    varo::TVector3 at = CmdBulletWorldPos(over);
    // The floor under the object's feet, looked for from a little above them.
    constexpr float kGroundRise = 0.5f;
    constexpr float kGroundDepth = 50.0f;
    const uint32_t filter[4] = {0x402, 0, 0, 0};
    varo::RAY_QUERY_INFO query;
    // Starting 0.5 above the feet keeps the ray from beginning in or under the floor. Over a
    // length of 50 it reaches 49.5 below the object.
    varo::InitRaycastQuery(query, varo::TVector4(at.x, at.y + kGroundRise, at.z, 1.0f),
                           varo::TVector4(0.0f, -1.0f, 0.0f, 0.0f), kGroundDepth, filter,
                           varo::kRayOutDistance | varo::kRayOutPosition, 0.0f);
    varo::RAY_HIT_RESULT hit;
    varo::InitHitResult(hit);
    // A miss keeps the object's own position, so over a pit the fixed point is at its feet height.
    if (varo::RaycastAny(query, hit)) at = varo::TVector3(hit.position.x, hit.position.y, hit.position.z);
    point.fixedPos = at;
    point.mode = kCmdBulletPointFixed;
    return true;
}

namespace cmd_bullet_create_detail {

// The bullet on its effect; `played` gets the effect object creation played itself (not one the
// record handed in), so that a failure further on can end it.
CCmdBulletComponent* CreateCmdBulletOnEffect(const CMD_BULLET_PARAM& param, varo::CObject** played);

}  // namespace cmd_bullet_create_detail

CCmdBulletComponent* CreateCmdBullet(const CMD_BULLET_PARAM& param) {
    varo::CObject* played = nullptr;
    // The wrapper exists so that the many early returns further down need no clean-up of their
    // own: they return null, and the effect is ended here. An effect handed in by the request is
    // not reported through played and stays running.
    CCmdBulletComponent* bullet = cmd_bullet_create_detail::CreateCmdBulletOnEffect(param, &played);
    // An effect played for a bullet that could not be made would run on with no owner.
    if (bullet == nullptr && played != nullptr) {
        if (auto* effect = static_cast<varo::CEffectObjComponent*>(played->FindProperty("CEffectObjComponent"_h))) {
            effect->Stop();
        }
    }
    return bullet;
}

CCmdBulletComponent* cmd_bullet_create_detail::CreateCmdBulletOnEffect(const CMD_BULLET_PARAM& param,
                                                                       varo::CObject** played) {
    const CmdEffBulletInfo* def = ResolveCmdBulletDef(param.ownChara, param.bulletDef);
    // A definition without an effect name is accepted if the request brings an effect object of
    // its own.
    if (def == nullptr || (CmdBulletEffectOf(*def) == 0 && param.effectInstance == 0)) return nullptr;
    // A script named for the kind runs the bullet in place of a built-in motion.
    const CmdEffScriptDef* script = FindCmdBulletScriptDef(CmdBulletKindOf(*def));
    // A script wins over a built-in motion of the same name, so the code is then left at None, and
    // the test below accepts None only together with a script.
    const CmdBulletKindCode kind = script != nullptr ? kCmdBulletKindNone : CmdBulletKindCodeOf(CmdBulletKindOf(*def));
    if (kind == kCmdBulletKindNone && script == nullptr) return nullptr;

    varo::CObject* ownObj = CmdBulletLauncherObject(param);
    varo::CObject* targetObj = CmdBulletTargetObject(param);
    float effectScales[2] = {1.0f, 1.0f};
    float speedScale = 1.0f;
    // The order matters from here on: the placement needs the scales, the facing needs the placed
    // rotation, and the start check needs the placed point.
    CmdBulletScales(param, *def, ownObj, effectScales, speedScale);
    const float effectScale = effectScales[0];

    varo::TVector3 start;
    varo::TVector4 rot;
    PlaceCmdBulletStart(param, *def, ownObj, targetObj, effectScales, start, rot);
    const varo::TVector3 fwd = CmdBulletForward(rot);
    const uint8_t flags = def->flagBits;
    const bool bombKind = kind == kCmdBulletKindBomb || kind == kCmdBulletKindMagmaBomb;
    // Flag 0x8 turns the start check off. With both 0x2 and 0x4 set neither floor nor wall could
    // block, so the ray is saved. Bombs are left out, since their place is chosen later by
    // SetUpCmdBulletBomb.
    const bool blocked = ownObj != nullptr && !bombKind && (flags & 0x8) == 0 && (flags & 0x6) != 0x6 &&
                         CmdBulletStartBlocked(ownObj, start, flags);

    varo::CObject* object = nullptr;
    if (param.effectInstance != 0) {
        object = varo::GetEffectObject(param.effectInstance);
    } else {
        varo::EFFECT_PLAY_PARAM request;
        varo::InitEffectPlayParam(&request);
        // The variant swaps the effect name only; the motion and all parameters still come from
        // the same definition.
        request.effectId = GetCmdBulletEffectName(CmdBulletEffectOf(*def), param.effectVariant);
        request.position = start;
        request.flagB = 5;
        // False means the shooter's held effect was already gone, and the shot is dropped with it
        // instead of being played anew.
        if (!TakeOverHeldCmdEffect(param.ownChara, param.instanceBlend, start, request)) return nullptr;
        varo::CEffectObjComponent* effect = varo::CreateEffect(request);
        object = effect != nullptr ? effect->GetObject() : nullptr;
        *played = object;
    }
    if (object == nullptr) return nullptr;
    const varo::TVector3 scale(effectScale, effectScale, effectScale);
    // The first effect scale is used on all three axes; the second one serves only the placement.
    object->SetLocalScale(scale);
    // The command's camera shake, for a shooter that is a battle character.
    const uint32_t shakeCmd = param.cmdEffDef != nullptr && param.cmdEffDef->id != 0 ? param.cmdEffDef->id : param.cmdId;
    CBattleManager* battle = param.ownChara != 0 && shakeCmd != 0 ? GetBattleManager() : nullptr;
    if (const BtlCharaWork* shooter = battle != nullptr ? battle->FindCharaByObject(param.ownChara) : nullptr) {
        const float at[3] = {param.offset.x, param.offset.y, param.offset.z};
        StartCmdCameraShake(shakeCmd, 0, (shooter->sideFlags & kBtlSideControlled) != 0, false, at, false);
    }

    if (script != nullptr) {
        CCmdBulletComponent* scripted = AddCmdBulletComponent(object);
        if (scripted == nullptr) return nullptr;
        // The name is known to be non-empty, because FindCmdBulletScriptDef returns no entry
        // without one. The script reads the fields below as globals in a later step, so they may
        // be filled after attaching it.
        scripted->AttachCmdBulletScript(script->name);
        for (uint32_t i = 0; i < 12; ++i) scripted->m_extParams[i] = CmdBulletParamOf(*def, i);
        scripted->m_scale = speedScale;
        scripted->m_dir = varo::TVector4(fwd.x, fwd.y, fwd.z, 0.0f);
        SetCmdBulletOwnPoint(*scripted, param, *def);
        MakeCmdBulletTargetEndPoint(scripted->m_targetPoint, param, def, false);
        SetupCmdBullet(param, scripted, def, blocked);
        return scripted;
    }
    if (bombKind) {
        CCmdBulletComponent* bomb = kind == kCmdBulletKindMagmaBomb ? AddCmdMagmaBombComponent(object)
                                                                    : AddCmdBulletComponent(object);
        if (bomb == nullptr) return nullptr;
        bomb->m_ownPoint = CMD_BULLET_END_POINT{};
        bomb->m_ownPoint.charaHandle = param.ownChara;
        bomb->m_ownPoint.placement = def->startPosKind;
        bomb->m_ownPoint.placementBase = def->value31;
        MakeCmdBulletTargetEndPoint(bomb->m_targetPoint, param, def, false);
        // Reads the target end point made just before and sets the place and the lifetime. Both
        // have to stand before SetupCmdBullet, which plays the start effect at the bomb's place.
        SetUpCmdBulletBomb(*bomb, *def, param, ownObj, targetObj, rot);
        SetupCmdBullet(param, bomb, def, blocked);
        return bomb;
    }
    // Must stay ahead of the range tests, because the code of this kind is above
    // ParabolaFixedHeight.
    if (kind == kCmdBulletKindShotOffsetRot) {
        return CreateCmdBulletOffsetRotShot(param, *def, object, targetObj, start, fwd, speedScale, blocked);
    }
    if (kind >= kCmdBulletKindParabolaFixedHeight) {
        return CreateCmdBulletCourse(kind, param, *def, object, fwd, speedScale, blocked);
    }
    // Reached only by codes below ParabolaFixedHeight, so this covers Homing to
    // DelayHomingShotHeight. Of the kinds not handled so far the plain shot is the one left after
    // it.
    if (kind >= kCmdBulletKindHoming) {
        return CreateCmdBulletSeeker(kind, param, *def, object, ownObj, targetObj, start, fwd, rot, speedScale,
                                     blocked);
    }
    CCmdBulletShotComponent* shot = AddCmdBulletShotComponent(object);
    if (shot == nullptr) return nullptr;
    shot->m_lifeTime = CmdBulletParamOf(*def, 0);
    shot->m_speed = speedScale * CmdBulletParamOf(*def, 1);
    shot->m_accel = speedScale * CmdBulletParamOf(*def, 2);
    shot->m_maxSpeed = speedScale * CmdBulletParamOf(*def, 3);
    shot->m_delay = CmdBulletParamOf(*def, 7);
    if (speedScale * CmdBulletParamOf(*def, 6) > 0.0f) {
        shot->m_gravity = speedScale * CmdBulletParamOf(*def, 6);
        shot->m_useGravity = true;
    }
    shot->m_ownPoint = CMD_BULLET_END_POINT{};
    shot->m_ownPoint.charaHandle = param.ownChara;
    shot->m_ownPoint.placement = def->startPosKind;
    shot->m_ownPoint.placementBase = def->value31;
    MakeCmdBulletTargetEndPoint(shot->m_targetPoint, param, def, false);
    // Uses the end point made in the line above and the effect object's name hash for the spread.
    const varo::TVector3 dir = ShotCmdBulletDir(*def, shot->m_targetPoint, targetObj, start, fwd, object->GetNameCrc());
    // SetDirection brings the direction to unit length, so an unscaled offset to a fixed point or
    // a spread does not change the speed. It also turns the object at once, which matters for the
    // start effect that SetupCmdBullet plays with the object's rotation.
    shot->SetDirection(varo::TVector4(dir.x, dir.y, dir.z, 0.0f));
    SetupCmdBullet(param, shot, def, blocked);
    return shot;
}

// Builds the request from a running battle command and returns the search handle of the bullet's
// object, or 0 when the command has no bullet or none could be made.
uint32_t FireBtlCmdBullet(CBattleManager& manager, BTL_CMD_INFO& cmd) {
    const CmdEffDefineInfo* define = cmd.effectDefine;
    if (define == nullptr || define->bullet == nullptr) return 0;
    const BtlCharaWork* owner = manager.GetChara(cmd.owner);
    const BTL_CMD_TARGET& main = cmd.targets[0];
    // Only the first target counts, and only if it is a character. Otherwise the bullet is created
    // without a target and not refused.
    const BtlCharaWork* target = main.kind == kHitTargetChara ? manager.GetChara(main.handle) : nullptr;
    CMD_BULLET_PARAM param;
    InitCmdBulletParam(param);
    param.cmdEffDef = define;
    param.bulletDef = define->bullet;
    param.ownBattleChara = cmd.owner;
    param.targetBattleChara = target != nullptr ? main.handle : 0;
    // The battle handles and the object handles of the same characters are different numbers. The
    // request carries both, and the creation code finds its objects through the object handles set
    // here.
    param.ownChara = owner != nullptr ? owner->objectHandle : 0;
    param.targetChara = target != nullptr ? target->objectHandle : 0;
    // With this handle SetupCmdBullet lets the bullet judge its hits as this command's and hands
    // it the requests waiting for the command.
    param.playCmd = cmd.handle;
    param.cmdId = cmd.cmdId;
    CCmdBulletComponent* bullet = CreateCmdBullet(param);
    varo::CObject* object = bullet != nullptr ? bullet->GetObject() : nullptr;
    return object != nullptr ? object->GetSearchHandle() : 0;
}

CCmdBulletComponent* CreateCmdBulletForBattleChara(const BtlCharaWork* own, const BtlCharaWork* target,
                                                   const CmdEffBulletInfo* def) {
    // A missing shooter or target becomes handle 0, which the creator takes as absent, so either
    // side may be null.
    return CreateCmdBulletForChara(own != nullptr ? own->objectHandle : 0, target != nullptr ? target->objectHandle : 0,
                                   def);
}

// For a bullet that belongs to no running command: no command handle or command definition is set
// here, only the two characters and the bullet definition.
CCmdBulletComponent* CreateCmdBulletForChara(uint32_t ownChara, uint32_t targetChara, const CmdEffBulletInfo* def) {
    CMD_BULLET_PARAM param;
    InitCmdBulletParam(param);
    param.ownChara = ownChara;
    param.targetChara = targetChara;
    param.bulletDef = def;
    param.phase = 4;
    return CreateCmdBullet(param);
}

}  // namespace vesk
