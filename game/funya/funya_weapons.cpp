// The funya weapon list: firing, the per-frame flight and fade, magic casts, removal and the
// activity of the weapons' models.
#include "game/funya/funya_weapons.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/effect/line_operate_param.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/model/model.h"
#include "engine/model/model_component.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/physics/ray_query.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/commands/battle_cmd_obj.h"
#include "game/battle/battle_manager.h"
#include "game/battle/hits/btl_hit_param.h"
#include "game/battle/bullets/cmd_bullet.h"
#include "game/data/battle/battle_config.h"
#include "game/data/loaded_table.h"
#include "game/event/event_controller.h"
#include "game/funya/funya_manager.h"
#include "game/funya/funya_units.h"
#include "game/save/access/chara_file_names.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk {
using varo::operator""_h;

namespace funya_weapons_detail {

// MoveFunyaWeapon sets the height to launch + v*t - 19.6*t*t, which is an acceleration of 39.2.
// Fire solves its flight time with this constant, so the two numbers must change together or
// projectiles miss the height they were aimed at.
constexpr float kWeaponGravity = 39.2f;  // twice the flight's 19.6
constexpr uint32_t kSceneRayFilter = 0x2402;
// Indexed by the unit's element, 0 to 5, in GetMagicBullet. The order is therefore part of the
// data, and the bound checked there must match the size of this array.
constexpr uint32_t kMagicBulletNames[6] = {"funya_mgi_shot_00"_h, "funya_mgi_shot_01"_h, "funya_mgi_shot_02"_h,
                                           "funya_mgi_shot_03"_h, "funya_mgi_shot_04"_h, "funya_mgi_shot_05"_h};

// Numbers the hit keys of projectiles so that two shots in flight do not share one. It goes up
// even when no hit is spawned, and neither Init nor Term resets it.
uint32_t g_projectileCounter = 0;
uint32_t g_magicCounter = 0;

// Without a random channel the draw is 0, which puts a projectile's arc at its lowest and a magic
// shot's aim on the line to the target.
float WeaponDraw() {
    varo::IRand* random = varo::GetRandomChannel(0);
    return random != nullptr ? random->RandFloat() : 0.0f;
}

// Checked when firing and again when casting. A magic entry whose delay runs out during an event
// therefore ends without a shot, while projectiles already launched keep flying.
bool IsEventPlaying() {
    return GetEventController().IsRunning();
}

MapObject* WeaponFieldObject(uint32_t handle) {
    CScnGameWorld* world = handle != 0 ? GetScnGameWorld() : nullptr;
    return world != nullptr ? world->GetMapObjects().FindMapObjectByHandle(handle) : nullptr;
}

// The funya's field object of a unit that still has its character; null otherwise.
MapObject* UnitFieldObject(uint32_t unitHandle) {
    CFunyaManager* manager = GetFunyaManager();
    const FUNYA_UNIT* unit = manager != nullptr ? GetFunyaUnit(unitHandle) : nullptr;
    const FUNYA_CHARA* chara = unit != nullptr ? manager->GetCharaManager().GetChara(unit->charaHandle) : nullptr;
    return chara != nullptr ? WeaponFieldObject(chara->m_charaHandle) : nullptr;
}

// Asks for the character alone and not for its field object, so a weapon in flight outlives a
// field object that is gone for the moment.
bool UnitHasChara(uint32_t unitHandle) {
    CFunyaManager* manager = GetFunyaManager();
    const FUNYA_UNIT* unit = manager != nullptr ? GetFunyaUnit(unitHandle) : nullptr;
    return unit != nullptr && manager->GetCharaManager().GetChara(unit->charaHandle) != nullptr;
}

// The battle command a squad's hits carry: that of the leader's first technique, found only for
// a unit of an in-use party squad whose leader exists.
bool FindSquadBattleCmd(uint32_t unitHandle, uint32_t& cmdId, int16_t& squadSlot) {
    CFunyaManager* manager = GetFunyaManager();
    const FUNYA_UNIT* unit = manager != nullptr ? GetFunyaUnit(unitHandle) : nullptr;
    if (unit == nullptr) return false;
    // Slot 0 means the unit belongs to no squad.
    const uint16_t slot = FunyaMemberHandle{unit->memberHandle}.Slot();
    const FUNYA_SQUAD* squad = slot != 0 ? manager->GetSquad(slot) : nullptr;
    if (squad == nullptr || squad->slot == 0) return false;
    const FUNYA_UNIT* leader = GetFunyaUnit(squad->members[0]);
    if (leader == nullptr || leader->techniques[0].commandId == 0) return false;
    // The outputs are written after the last check, so a failed search leaves the caller's values
    // as they were.
    cmdId = leader->techniques[0].commandId;
    squadSlot = static_cast<int16_t>(slot);
    return true;
}


void SetPositionIfChanged(varo::CObject& object, const varo::TVector3& position) {
    const varo::TVector3& current = object.GetLocalPos();
    if (current.x != position.x || current.y != position.y || current.z != position.z) object.SetLocalPos(position);
}

// Roll is reset to 0, and w takes part in the comparison: a rotation stored with another w is
// written again even if its angles match.
void SetRotationIfChanged(varo::CObject& object, float pitch, float yaw) {
    const varo::TVector4 rotation(pitch, yaw, 0.0f, 10.0f);
    const varo::TVector4& current = object.GetLocalRot();
    if (current.x != rotation.x || current.y != rotation.y || current.z != rotation.z || current.w != rotation.w) {
        object.SetLocalRot(rotation);
    }
}

void SetScaleIfChanged(varo::CObject& object, const varo::TVector3& scale) {
    const varo::TVector3& current = object.GetLocalScale();
    if (current.x != scale.x || current.y != scale.y || current.z != scale.z) object.SetLocalScale(scale);
}

// Key 0 marks an entry that has no hit, such as a waiting magic cast or a projectile without a
// battle command.
void DeleteWeaponHits(uint32_t key) {
    if (key == 0) return;
    if (CBattleManager* battle = GetBattleManager()) battle->DeleteCmdObjsAndHits(key);
}

void QueueModelRelease(const MDL_HANDLE& handle) {
    // A full request queue drops the release; the entry goes all the same.
    if (CModelController* models = GetModelController()) models->QueueHandleRequest(kMdlRequestReleaseModel, handle);
}

// The trail's effect turned to its "out" stage (or on to its next one) with its line part
// restarted.
void EndTrail(uint32_t effect) {
    varo::CEffectObjComponent* component = effect != 0 ? varo::GetEffectComponent(effect) : nullptr;
    if (component == nullptr) return;
    bool found = false;
    for (uint8_t i = 0; i < 3; ++i) {
        if (component->GetStage(i).motionHash == "out"_h) {
            component->SetCurrentStage(i);
            found = true;
            break;
        }
    }
    if (!found) component->RequestNextStage();
    varo::ActivateLineEffect(varo::FindLineOperateParam(component->GetObject()));
}

// Called in each frame MoveFunyaWeapon leaves the projectile alive, landed or not. Once its life
// has run out and the fade begins, the calls stop. An effect of 0, as before launch, is skipped.
void KeepTrailAlive(uint32_t effect) {
    if (varo::CEffectObjComponent* component = effect != 0 ? varo::GetEffectComponent(effect) : nullptr) {
        component->SetHold(0.0f);
    }
}

uint32_t PlayTrail(const MDL_HANDLE& model) {
    varo::EFFECT_PLAY_PARAM request;
    varo::InitEffectPlayParam(&request);
    request.effectId = "eb05410"_h;
    request.attachTarget = model.serial;  // the model object's name hash
    varo::CEffectObjComponent* component = varo::CreateEffect(request);
    const varo::CObject* object = component != nullptr ? component->GetObject() : nullptr;
    // The entry keeps a handle rather than a pointer, so the effect is looked up afresh at each
    // use. With 0, EndTrail and KeepTrailAlive do nothing.
    return object != nullptr ? object->GetSearchHandle() : 0;
}

// The collision entry of the projectile's hit turned by its yaw and placed where it flies.
void PlaceWeaponHit(const uint32_t (&hitHandle)[2], float yaw, const varo::TVector3& position) {
    // The first of the two values finds the collision entry; the second, the command object's
    // handle, is not needed here.
    CBattleManager* battle = hitHandle[0] != 0 ? GetBattleManager() : nullptr;
    COL_INFO* entry = battle != nullptr ? battle->m_colList.FindEntry(hitHandle[0]) : nullptr;
    if (entry == nullptr) return;
    varo::TMatrix34 matrix = varo::MakeRotationYMatrix34(yaw);
    matrix.m[0][3] = position.x;
    matrix.m[1][3] = position.y;
    matrix.m[2][3] = position.z;
    entry->transform = matrix;
}

// Advances one entry by a frame. A magic entry waits out its delay and casts; a projectile waits,
// flies, tests for a surface and counts down its life. The end is only marked in `done`:
// StepFunyaWeapon may turn it into a fade first, and Update does the removal, since it is walking
// the list.
void MoveFunyaWeapon(CFunyaWeaponList& list, FUNYA_WEAPON& entry, float dt) {
    CModelController* models = GetModelController();
    varo::CObject* object = models != nullptr ? models->GetModelObject(entry.model) : nullptr;
    if (entry.kind == kFunyaWeaponProjectile && object == nullptr) {
        entry.done = 1;
        return;
    }
    // The owner's loss ends a weapon at any stage. A projectile that still has its model fades
    // out, and a magic cast still waiting is dropped.
    if (!UnitHasChara(entry.unitHandle)) {
        entry.done = 1;
        return;
    }
    if (entry.kind == kFunyaWeaponMagic) {
        entry.delay -= dt;
        if (entry.delay > 0.0f) return;
        FUNYA_MAGIC_REQ magic;
        magic.unitHandle = entry.unitHandle;
        for (int i = 0; i < 3; ++i) magic.targetPosition[i] = entry.targetPosition[i];
        magic.targetHeight = entry.targetHeight;
        magic.targetRadius = entry.targetRadius;
        // The result is ignored on purpose of the flow below: the entry ends whether or not a shot
        // came out, so a failed cast is not tried again.
        CastFunyaMagic(list, magic);
        entry.done = 1;
        return;
    }
    if (object == nullptr) return;
    bool flying = true;
    // The projectile is held at the launch point until the delay is used up. The frame that uses
    // it up starts the trail and also flies a full dt.
    if (entry.delay > 0.0f) {
        entry.delay -= dt;
        if (entry.delay > 0.0f) {
            flying = false;
        } else {
            entry.trailEffect = PlayTrail(entry.model);
        }
    }
    if (flying && entry.landed == 0) {
        const varo::TVector3 p0 = object->GetLocalPos();
        const float yaw = object->GetLocalRot().y;
        varo::TVector3 p1 = p0;
        // Yaw 0 points along +z, so sine drives x and cosine drives z, as for the launch point in
        // Fire.
        if (entry.horizontalSpeed > 0.0f) {
            p1.x += std::sin(yaw) * entry.horizontalSpeed * dt;
            p1.z += std::cos(yaw) * entry.horizontalSpeed * dt;
        }
        // Height comes from the total flight time and not from the last height, so frame steps add
        // up no error. With a vertical speed of 12, after 0.5 seconds it is (12 - 9.8) * 0.5 = 1.1
        // above the launch height.
        if (entry.verticalSpeed > 0.0f) {
            entry.flightTime += dt;
            p1.y = entry.launchHeight + (entry.verticalSpeed - 19.6f * entry.flightTime) * entry.flightTime;
        }
        SetPositionIfChanged(*object, p1);
        const float mx = p1.x - p0.x, my = p1.y - p0.y, mz = p1.z - p0.z;
        const float horizontal = std::sqrt(mx * mx + mz * mz);
        // The model is pitched along this frame's step, and rising gives a negative pitch: 1 up
        // and 1 forward is about -0.785. A step with no horizontal part keeps the old rotation, as
        // there is no heading to tilt along.
        if (horizontal != 0.0f) SetRotationIfChanged(*object, std::atan2(-my, horizontal), yaw);
        bool landedNow = false;
        const float length = std::sqrt(mx * mx + my * my + mz * mz);
        if (entry.surfaceTest != 0 && length > 0.0f) {
            const varo::TVector4 origin(p0.x, p0.y, p0.z, 1.0f);
            const varo::TVector4 direction(mx / length, my / length, mz / length, 0.0f);
            const uint32_t filter[4] = {kSceneRayFilter, 0, 0, 0};
            varo::RAY_QUERY_INFO query;
            varo::InitRaycastQuery(query, origin, direction, 0.8f * length, filter, 0, 0.0f);
            varo::RAY_HIT_RESULT hit;
            if (varo::RaycastQuery(query, &hit, 1) != 0) {
                // Landing stops the flight from the next frame on and replaces whatever life was
                // left with the stuck life, which starts counting down in this same frame.
                entry.landed = 1;
                entry.life = CFunyaWeaponList::kStuckLife;
                landedNow = true;
                const float hx = hit.position.x - p0.x, hy = hit.position.y - p0.y, hz = hit.position.z - p0.z;
                // Slightly into the surface, so that it looks stuck.
                const float depth = std::sqrt(hx * hx + hy * hy + hz * hz) + 0.06f + 0.15f * WeaponDraw();
                SetPositionIfChanged(*object, varo::TVector3(p0.x + direction.x * depth, p0.y + direction.y * depth,
                                                             p0.z + direction.z * depth));
            }
        }
        // Reads the position back from the object instead of using p1, because a landing has just
        // moved it to the surface.
        if (entry.hitHandle[0] != 0) PlaceWeaponHit(entry.hitHandle, yaw, object->GetLocalPos());
        if (landedNow) {
            EndTrail(entry.trailEffect);
            // A projectile hits only while it flies.
            DeleteWeaponHits(entry.hitKey);
        }
    }
    // A negative life stands for no time limit. A countdown that drops below 0 is not mistaken for
    // it, because `done` is set in the same frame and a fading entry no longer comes here.
    if (entry.life < 0.0f) {
        KeepTrailAlive(entry.trailEffect);
        return;
    }
    // This also runs during the launch delay, so the delay is taken out of the projectile's life.
    // A life of exactly 0 lasts one more frame.
    entry.life -= dt;
    if (entry.life >= 0.0f) {
        KeepTrailAlive(entry.trailEffect);
        return;
    }
    entry.done = 1;
}

// Runs the movement, then decides whether a finished entry goes at once or fades first. While it
// fades it is not moved any more.
void StepFunyaWeapon(CFunyaWeaponList& list, FUNYA_WEAPON& entry, float dt) {
    if (entry.fading == 0) MoveFunyaWeapon(list, entry, dt);
    CModelController* models = GetModelController();
    varo::CObject* object = models != nullptr ? models->GetModelObject(entry.model) : nullptr;
    varo::gmdCObjModelComponent* component = object != nullptr ? varo::FindModelComponent(object) : nullptr;
    // An entry without a model component, such as a magic cast, leaves here with `done` untouched,
    // so a finished one is removed in this Update without a fade.
    if (component == nullptr) return;
    if (entry.fadeOnEnd != 0 && entry.done != 0) {
        component->SetAlpha(0.0f, 0.1f);
        entry.fading = 1;
        // Taking the mark back keeps Update from removing the entry while its model is still
        // visible. It is set again below once the alpha has reached 0.
        entry.done = 0;
    }
    if (entry.fading != 0) {
        // A model that never loaded has nothing to fade: it ends at once.
        const varo::gmdCObjModel* model = component->GetModel();
        if (model == nullptr || model->m_alpha <= 0.0f) entry.done = 1;
    }
}

void CompleteFunyaWeaponParamAtStartup() {
    varo::CompleteAndBindClass<CFunyaWeaponParam>("CFunyaWeaponParam"_h);
}
VARO_STARTUP_RECORD(kFunyaWeaponParamRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteFunyaWeaponParamAtStartup, nullptr, nullptr);

}  // namespace funya_weapons_detail

using namespace funya_weapons_detail;

// A hit request of the funya's side: a sphere of 0.2 at `position`.
void InitWeaponHitRequest(BTL_CMD_OBJ_REQ& request, uint32_t key, uint32_t cmdId, int16_t squadSlot,
                          const varo::TVector3& position) {
    // Defaults go in first, since the lines below set just the fields that differ. Both the
    // projectile and the magic bullet start from this request, and the magic one then adds what
    // ties it to its bullet.
    InitBtlCmdObjReq(request);
    request.key = key;
    request.cmdId = cmdId;
    request.sideFlags = kBtlSidePartyMask;
    request.mask = kCmdObjMaskPartySide;
    request.funyaSquad = squadSlot;
    request.active = 1;
    request.noRehit = 1;
    BuildBtlHitParam(cmdId, BtlHitParam{}, request.hitParam);
    request.hasPosition = 1;
    request.position[0] = position.x;
    request.position[1] = position.y;
    request.position[2] = position.z;
    request.singleShape = 1;
    request.shapeCount = 1;
    request.shapes[0].kind = 1;
    request.shapes[0].size[0] = 0.2f;
}

// Can be called again on a list already created: the old one is released first. The cached bullets
// are forgotten so that they are looked up anew. The result is false if the list could not be
// created.
bool CFunyaWeaponList::Init(uint8_t allocatorId, uint32_t capacity) {
    m_allocatorId = allocatorId;
    for (const CmdEffBulletInfo*& bullet : m_magicBullets) bullet = nullptr;
    m_entries.Release();
    return m_entries.Create(varo::CListDataMemory<0>(allocatorId), capacity, true);
}

// Starts a weapon for a unit, whose handle is the list key. A unit therefore has one entry at a
// time, and a new shot is refused until the last has landed, faded and been removed. Magic just
// stores its target here and is cast later by MoveFunyaWeapon; a projectile gets its whole arc
// worked out now.
bool CFunyaWeaponList::Fire(const FUNYA_WEAPON_REQ& request) {
    if (!m_entries.IsCreated() || IsEventPlaying() || m_entries.FindByKey(request.unitHandle) != nullptr) return false;
    if (request.kind == kFunyaWeaponMagic) {
        // A full list gives no element, and the shot is refused.
        FUNYA_WEAPON* entry = m_entries.GetElement(m_entries.InsertKey(request.unitHandle));
        if (entry == nullptr) return false;
        *entry = FUNYA_WEAPON{};
        // Remove finds the entry in the list through this field, so it must equal the key used for
        // the insertion.
        entry->unitHandle = request.unitHandle;
        entry->kind = kFunyaWeaponMagic;
        for (int i = 0; i < 3; ++i) entry->targetPosition[i] = request.targetPosition[i];
        entry->targetHeight = request.targetHeight;
        entry->targetRadius = request.targetRadius;
        entry->delay = kMagicDelay;
        return true;
    }
    if (request.kind != kFunyaWeaponProjectile) return false;
    const MapObject* self = UnitFieldObject(request.unitHandle);
    if (self == nullptr) return false;
    const float sy = self->scale.y;
    const float height = self->charaSize.valid != 0 ? self->charaSize.height : 0.3f;
    const float radius = self->charaSize.valid != 0 ? self->charaSize.radius : 0.1f;
    const float yaw = self->rotation.y;
    // The launch point lies one radius ahead of the unit and one and a half heights up, all scaled
    // by its y scale. At scale 1 with the fallback sizes that is 0.1 ahead and 0.45 up.
    const varo::TVector3 launch(self->position.x + std::sin(yaw) * radius * sy, self->position.y + 1.5f * height * sy,
                                self->position.z + std::cos(yaw) * radius * sy);
    const float dx = request.targetPosition[0] - launch.x;
    const float dz = request.targetPosition[2] - launch.z;
    const float distance = std::sqrt(dx * dx + dz * dz);
    // Aims half a radius short of the target's centre, at its near side. A distance of 1.2 to a
    // target of radius 0.6 leaves 0.9, which is under 1 and refused.
    const float reach = distance - 0.5f * request.targetRadius;
    if (distance == 0.0f || reach < 1.0f) return false;
    // The height to gain, 95 percent of the way from the launch point to the target's top. It is
    // negative for a target lying lower.
    const float rise = (request.targetHeight + request.targetPosition[1] - launch.y) * 0.95f;
    // The speed needed to peak at max(rise, 1.5), with up to a quarter more height at random. The
    // peak is not below the rise, which keeps the square root on the next line from going
    // negative.
    const float vertical = std::sqrt(2.0f * kWeaponGravity * (1.0f + 0.25f * WeaponDraw()) * std::max(rise, 1.5f));
    // The later of the two times at which the arc passes the height `rise`, so the projectile
    // comes down onto the target. With a rise of 1 and a draw of 0, vertical is about 10.84 and
    // flight about (10.84 + 6.26) / 39.2 = 0.44 seconds.
    const float flight = (vertical + std::sqrt(vertical * vertical - 2.0f * kWeaponGravity * rise)) / kWeaponGravity;
    // Covers the reach in exactly the flight time. Where the cap applies, the projectile falls
    // short of a distant target.
    const float horizontal = std::min(reach / flight, kMaxHorizontalSpeed);
    const float pitch = std::atan2(-vertical, horizontal);

    char file[MapObject::kModelFileSize];
    // Done before the insertion, so a failure here leaves no entry to undo.
    if (!BuildCharaModelFileName(file, sizeof file, "mdl_f30099000"_h)) return false;
    FUNYA_WEAPON* entry = m_entries.GetElement(m_entries.InsertKey(request.unitHandle));
    if (entry == nullptr) return false;
    *entry = FUNYA_WEAPON{};
    entry->unitHandle = request.unitHandle;
    entry->kind = kFunyaWeaponProjectile;
    entry->life = kProjectileLife;
    entry->delay = kProjectileDelay;
    entry->horizontalSpeed = horizontal;
    entry->verticalSpeed = vertical;
    entry->launchHeight = launch.y;
    entry->surfaceTest = 1;
    entry->fadeOnEnd = 1;

    CModelController* models = GetModelController();
    char name[32];
    // The unit handle tells the models apart, as a unit has one entry at a time.
    std::snprintf(name, sizeof name, "funya_weapon_%x", request.unitHandle);
    MDL_CREATE_INFO info;
    info.loadFlag = 1;  // visible
    info.name = name;
    info.path = file;
    info.loadKind = 0;
    info.memoryArea = 15;
    const MDL_HANDLE* handle = models != nullptr ? models->AddModel(info) : nullptr;
    // Stored before the object is checked, so that the Remove below can queue the release of a
    // model whose object is not there.
    if (handle != nullptr) entry->model = *handle;
    varo::CObject* object = handle != nullptr && handle->serial != 0 ? models->GetModelObject(*handle) : nullptr;
    if (object == nullptr) {
        Remove(*entry);
        return false;
    }
    SetPositionIfChanged(*object, launch);
    SetRotationIfChanged(*object, pitch, yaw);
    SetScaleIfChanged(*object, self->scale);

    // The key is made from the counter and not from the unit, so a later shot of the same unit
    // does not share it.
    const uint32_t key = MakeCmdObjKey("funya_far_%u", g_projectileCounter++);
    uint32_t cmdId = 0;
    int16_t squadSlot = 0;
    CBattleManager* battle = GetBattleManager();
    // Without the squad's battle command the projectile flies without a hit.
    if (battle != nullptr && FindSquadBattleCmd(request.unitHandle, cmdId, squadSlot)) {
        BTL_CMD_OBJ_REQ hit;
        InitWeaponHitRequest(hit, key, cmdId, squadSlot, launch);
        if (const BTL_CMD_OBJ* made = SpawnBtlCmdObj(*battle, hit)) {
            // Set only once the hit exists; until then the entry keeps its cleared key and
            // DeleteWeaponHits passes over it.
            entry->hitKey = key;
            entry->hitHandle[0] = made->hitColKey;
            entry->hitHandle[1] = made->handle;
        }
    }
    return true;
}

void CFunyaWeaponList::Update(float dt) {
    if (!m_entries.IsCreated()) return;
    for (varo::ListNode* node = m_entries.GetHeadNode(); node != nullptr;) {
        // Taken before the step, because Remove takes the current node out of the list.
        varo::ListNode* next = m_entries.GetNextNode(node);
        FUNYA_WEAPON& entry = *m_entries.GetElement(node);
        StepFunyaWeapon(*this, entry, dt);
        if (entry.done != 0) Remove(entry);
        node = next;
    }
}

// The one way a single entry leaves the list. Hits and model go first, as their handles are stored
// in the entry; after RemoveByKey the reference must not be used.
void CFunyaWeaponList::Remove(const FUNYA_WEAPON& entry) {
    const uint32_t key = entry.unitHandle;
    DeleteWeaponHits(entry.hitKey);
    QueueModelRelease(entry.model);
    m_entries.RemoveByKey(key);
}

// Removes at once, without the fade that a projectile gets when it ends by itself.
void CFunyaWeaponList::RemoveOfUnit(uint32_t unitHandle) {
    if (!m_entries.IsCreated()) return;
    if (const FUNYA_WEAPON* entry = m_entries.FindByKey(unitHandle)) Remove(*entry);
}

void CFunyaWeaponList::RemoveByHitKey(uint32_t key) {
    // Entries without a hit carry key 0, so searching for 0 would remove them all.
    if (key == 0 || !m_entries.IsCreated()) return;
    for (varo::ListNode* node = m_entries.GetHeadNode(); node != nullptr;) {
        varo::ListNode* next = m_entries.GetNextNode(node);
        const FUNYA_WEAPON& entry = *m_entries.GetElement(node);
        if (entry.hitKey == key) Remove(entry);
        node = next;
    }
}

// Empties the list but leaves it created, ready for Fire. The model releases are queued first,
// because the handles are lost with the entries.
void CFunyaWeaponList::Clear() {
    if (!m_entries.IsCreated()) return;
    for (const FUNYA_WEAPON& entry : m_entries) QueueModelRelease(entry.model);
    m_entries.Clear();
}

void CFunyaWeaponList::Term() {
    // Must come before the release: on a list that is no longer created Clear returns at once and
    // would queue no models.
    Clear();
    m_entries.Release();
    m_allocatorId = 0;
    for (const CmdEffBulletInfo*& bullet : m_magicBullets) bullet = nullptr;
}

// Looks the bullet up on first use and caches it. A failed lookup stays null and is tried again at
// the next call, so asking before the table is loaded does no lasting harm. Elements from 6 on
// have no bullet.
const CmdEffBulletInfo* CFunyaWeaponList::GetMagicBullet(uint8_t element) {
    if (element >= 6) return nullptr;
    if (m_magicBullets[element] == nullptr) {
        const auto* config = LoadedGameTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig);
        m_magicBullets[element] = config != nullptr ? config->FindCmdEffBulletInfo(kMagicBulletNames[element]) : nullptr;
    }
    return m_magicBullets[element];
}

// Applies to the models in the list now; a weapon fired afterwards is not affected. Entries
// without a model object are passed over.
void CFunyaWeaponList::SetListObjectsActive(bool active) {
    const CModelController* models = GetModelController();
    if (models == nullptr || !m_entries.IsCreated()) return;
    for (FUNYA_WEAPON& weapon : m_entries) {
        const MDL_OBJECT* entry = models->Resolve(weapon.model);
        if (entry != nullptr && entry->object != nullptr) entry->object->SetFlag(varo::kObjectEnabled, active);
    }
}

// Picks a point on the target, creates the bullet and hangs a battle hit on it. The result is true
// only if the hit was spawned: without a battle or a squad command it returns false although the
// bullet already exists.
bool CastFunyaMagic(CFunyaWeaponList& list, const FUNYA_MAGIC_REQ& request) {
    const MapObject* self = UnitFieldObject(request.unitHandle);
    if (self == nullptr || IsEventPlaying()) return false;
    // Needs no null check, as UnitFieldObject has just found this same unit.
    const FUNYA_UNIT* unit = GetFunyaUnit(request.unitHandle);
    const CmdEffBulletInfo* bullet = list.GetMagicBullet(unit->element);
    if (bullet == nullptr) return false;
    // A random point on the target: to one side of the line from the caster by up to three
    // quarters of its radius, and between 0.45 and 0.95 of its height up.
    const float u1 = WeaponDraw();
    const float u2 = WeaponDraw();
    // A radius of 0.4 and a draw of 0.5 give 0.15; the next draw picks the side.
    float side = request.targetRadius * 0.75f * u2;
    if (WeaponDraw() < 0.5f) side = -side;
    const float dx = request.targetPosition[0] - self->position.x;
    const float dz = request.targetPosition[2] - self->position.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    varo::TVector3 aim(request.targetPosition[0], request.targetPosition[1] + request.targetHeight * (0.45f + 0.5f * u1),
                       request.targetPosition[2]);
    // A caster standing right at the target has no line to step aside from, and dividing by the
    // length would fail, so the aim stays on the centre. For a target 5 ahead along +z, a side of
    // 0.15 moves the aim by -0.15 in x.
    if (length > 0.0f) {
        // D x up = (-dz, 0, dx) for D = (dx, 0, dz).
        aim.x += side * -dz / length;
        aim.z += side * dx / length;
    }
    CMD_BULLET_PARAM param;
    InitCmdBulletParam(param);
    param.bulletDef = bullet;
    param.ownChara = self->handle;
    param.useFixedTarget = 1;
    param.fixedTarget = aim;
    CCmdBulletComponent* shot = CreateCmdBullet(param);
    varo::CObject* shotObject = shot != nullptr ? shot->GetObject() : nullptr;
    if (shotObject == nullptr) return false;

    // This key is not stored in the weapon entry, so RemoveByHitKey does not find magic shots and
    // removing the entry leaves the bullet's hit alone.
    const uint32_t key = MakeCmdObjKey("funya_mgi_%08x", g_magicCounter++);
    uint32_t cmdId = 0;
    int16_t squadSlot = 0;
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr || !FindSquadBattleCmd(request.unitHandle, cmdId, squadSlot)) return false;
    BTL_CMD_OBJ_REQ hit;
    InitWeaponHitRequest(hit, key, cmdId, squadSlot, shotObject->GetLocalPos());
    // The hit rides on the bullet.
    hit.hasModel = 1;
    hit.follows = 1;
    hit.model = shotObject->GetSearchHandle();
    hit.colSetId = "cmn_hit"_h;  // the bullet's own hit shape
    return SpawnBtlCmdObj(*battle, hit) != nullptr;
}

}  // namespace vesk
