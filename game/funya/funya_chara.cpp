// The funya character records: their game characters, easy-action objects, collision shapes and
// particles, and the small operations the behaviour code steers them with.
#include "game/funya/funya_chara.h"

#include <cstdio>
#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_chara_setup.h"
#include "game/battle/commands/cmd_obj_contact.h"
#include "game/chara/action/easy_action_player.h"
#include "game/collision/col_info.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_model.h"

namespace vesk {
using varo::operator""_h;

namespace funya_chara_detail {

// Hash under which LoadActData registers the act data and which CreateChara passes as the start's
// data id, so the two have to stay the same.
constexpr uint32_t kActDataName = "funyaCommonAct"_h;
constexpr uint32_t kBaseAction = "基本アクション"_h;
// The characters' flag byte: bit 3 marks a funya's game character.
constexpr uint8_t kFunyaObjectFlag = 0x08;

// One serial for the records of every manager in the program, raised before use, never 0.
uint16_t g_charaSerial = 0;

// Null while there is no game world, so callers check the result before each use; a record can
// then exist without a game character.
CMapObjectManager* Objects() {
    CScnGameWorld* world = GetScnGameWorld();
    return world != nullptr ? &world->GetMapObjects() : nullptr;
}

// A uniform draw in [0, 1) from random channel 0 (0 without the channel).
float Draw0() {
    varo::IRand* random = varo::GetRandomChannel(0);
    const float r = random != nullptr ? random->RandFloat() : 0.0f;
    // A draw of exactly 1 would break the half-open range, so it becomes the largest float below
    // 1.
    return r < 1.0f ? r : 0.99999994f;
}

// Building and staging count as built too, which is why the motion callbacks also ask
// IsMapObjectLoading before they touch the drive.
bool IsBuilt(const MapObject& object) {
    return object.loadState == kMapObjectLoadBuilding || object.loadState == kMapObjectLoadStaging ||
           object.loadState == kMapObjectLoadReady;
}

// The easy-action player asks the record's game character to play a motion: handed to the
// character's drive as the motion request of its first entry.
int32_t PlayMotion(EaActPlayDesc* desc, EaActQueryState* /*state*/, void* userData, void* userParam) {
    // The user data is the manager and the parameter's first four bytes are the record's handle,
    // as CreateChara packed them. Going through the handle instead of a record pointer means a
    // record deleted since resolves to null and the call returns 0.
    auto* manager = static_cast<CFunyaCharaManager*>(userData);
    uint32_t handle = 0;
    std::memcpy(&handle, userParam, sizeof handle);
    FUNYA_CHARA* chara = manager != nullptr ? manager->GetChara(handle) : nullptr;
    CMapObjectManager* objects = Objects();
    MapObject* object = chara != nullptr && objects != nullptr ? objects->FindMapObjectByHandle(chara->m_charaHandle) : nullptr;
    // Nothing is played while the record still waits to be shown or its object is not ready to
    // take a motion; 0 tells the player that the request was not taken.
    if (object == nullptr || desc == nullptr || chara->m_showState == kFunyaShowRequested || IsMapObjectLoading(*object) ||
        !IsBuilt(*object)) {
        return 0;
    }
    CMapObjectManager::MotionRequest request;
    request.motion = desc->motion;
    // A negative blend time stands for "not given" and becomes 0.1; an explicit 0 is kept.
    request.blend = desc->blendTime >= 0.0f ? desc->blendTime : 0.1f;
    request.mode = desc->looping != 0 ? 0 : 1;
    if (!objects->SetMapObjectEntry(chara->m_charaHandle, request)) return 0;
    // Motion 0 is remembered as 1, because QueryMotion reads 0 in this field as "no motion was
    // played yet".
    chara->m_motionHandle = desc->motion != 0 ? desc->motion : 1u;
    chara->m_stopMotionHandle = 0;
    return 1;
}

// The motion the game character plays, for the player's phase changes.
int32_t QueryMotion(EaActPlayDesc* /*desc*/, EaActQueryState* state, void* userData, void* userParam) {
    auto* manager = static_cast<CFunyaCharaManager*>(userData);
    uint32_t handle = 0;
    std::memcpy(&handle, userParam, sizeof handle);
    FUNYA_CHARA* chara = manager != nullptr ? manager->GetChara(handle) : nullptr;
    CMapObjectManager* objects = Objects();
    const MapObject* object =
        chara != nullptr && objects != nullptr ? objects->FindMapObjectByHandle(chara->m_charaHandle) : nullptr;
    // The same conditions as in PlayMotion: while a motion could not be played, the query answers
    // 0 and leaves the state alone.
    if (object == nullptr || state == nullptr || chara->m_showState == kFunyaShowRequested || IsMapObjectLoading(*object) ||
        !IsBuilt(*object)) {
        return 0;
    }
    // Until a motion has gone through PlayMotion and the drive reports one, the state is left as
    // the caller filled it, though the query still returns 1.
    if (chara->m_motionHandle != 0 && object->drive.currentMotion != 0) {
        state->currentMotion = object->drive.currentMotion;
        // The drive's single done mark feeds the finished, end and loop-end fields alike, and the
        // value becomes 1.0 or 0.0 from it.
        const uint8_t done = object->drive.motionDone;
        state->value = done != 0 ? 1.0f : 0.0f;
        state->phaseMotionFinished = done;
        state->endRequested = done;
        state->loopMayEnd = done;
    }
    return 1;
}

// The data pointer leads into the fixed record array, so the address stays good, but the slot may
// have been emptied or given to another funya since the object was made. The handle comparison
// lets the call through only for the record that still owns this object.
void BuiltCallback(MapObject& object, varo::CObject* /*engineObject*/, void* data) {
    auto* chara = static_cast<FUNYA_CHARA*>(data);
    if (chara != nullptr && chara->m_handle != 0 && chara->m_charaHandle == object.handle) {
        CFunyaCharaManager::FunyaModelBuiltCallback(object, *chara);
    }
}

}  // namespace funya_chara_detail

using namespace funya_chara_detail;

// ---- life ----

bool CFunyaCharaManager::Init() {
    // The records are overwritten without deleting the objects, players or shapes they refer to,
    // so live records have to go through Clear first.
    for (FUNYA_CHARA& chara : m_chara) chara = FUNYA_CHARA{};
    for (FUNYA_JUMP_HIT& hit : m_jumpHit) hit = FUNYA_JUMP_HIT{};
    for (PARTICLE_OBJ& object : m_particleObjs) object = PARTICLE_OBJ{};
    m_actDataId = 0;
    m_appearanceLocked = 0;
    m_framePhase = 0;
    // The pool outlives Clear and is made once; a second Init without Term keeps it. A failed
    // creation does not fail Init, whose result comes from the act data list alone.
    if (!m_particles.IsCreated()) {
        PARTICLE_POOL_CONFIG config;
        const float values[ParticlePool::kValueCount] = {10.0f, 0.43f, 0.0143f, 0.0286f, 0.5f, 0.5f, 0.5f, 0.1f, 0.01f};
        for (uint32_t i = 0; i < ParticlePool::kValueCount; ++i) config.values[i] = values[i];
        config.particleFlag = 1;
        if (m_particles.Create(kAreaId, kParticleCount, config)) {
            m_particles.SetValue(5, 0.8f);
            m_particles.SetParticleFlag(true);
            // A constant pull along negative y, so thrown funya fall.
            m_particles.SetExternalAcceleration(varo::TVector3(0.0f, -25.0f, 0.0f));
            const uint32_t filter[4] = {16842752u, 0, 0, 0};
            m_particles.SetFilterWords(filter);
        }
    }
    return m_eaSet.InitEaActDataList(kAreaId, 1, kFunyaUnitCount);
}

// True only for the call that registers the data: a repeated call returns false although the data
// is there. After a failed registration the id is still 0, so the next call tries again, and Clear
// makes a new load possible.
bool CFunyaCharaManager::LoadActData() {
    if (m_actDataId != 0) return false;
    m_actDataId = m_eaSet.RegisterEaActData(kActDataName, kActDataPath);
    return m_actDataId != 0;
}

// Records go first, while the act data set that holds their players still has its contents.
// Deleting a record merely marks its particle object as done, so ClearParticles follows to hand
// the particles back without waiting for an update.
void CFunyaCharaManager::Clear() {
    for (FUNYA_CHARA& chara : m_chara) {
        if (chara.m_handle != 0) DeleteChara(chara.m_handle);
    }
    ClearParticles();
    m_eaSet.ResetEaActData();
    m_actDataId = 0;
    m_appearanceLocked = 0;
    m_framePhase = 0;
}

// Clear has to run before the pool and the act data list are destroyed, since it still releases
// particles into the one and stops players in the other.
void CFunyaCharaManager::Term() {
    Clear();
    m_particles.Destroy();
    m_eaSet.ClearEaActDataList();
}

// ---- records ----

uint32_t CFunyaCharaManager::CreateChara(const FUNYA_CHARA_CREATE_INFO& info) {
    // The first free slot is taken, and a handle of 0 marks a slot as free. The slot's index
    // becomes part of the new handle, which is how GetChara finds it without a search.
    for (uint32_t index = 0; index < kFunyaUnitCount; ++index) {
        FUNYA_CHARA& chara = m_chara[index];
        if (chara.m_handle != 0) continue;
        chara = FUNYA_CHARA{};
        // A new serial for each record makes the handle differ from the one the slot's previous
        // owner had, so handles kept from before stop matching.
        g_charaSerial = NextFunyaGeneration(g_charaSerial);
        chara.m_handle = MakeFunyaHandle(g_charaSerial, index);
        // Spreads neighbouring slots over four phases: slots 0 to 3 get 0 to 3, slot 4 gets 0
        // again and slot 6 gets 2.
        chara.m_probePhase = static_cast<uint8_t>(index & 3u);
        chara.m_unitHandle = info.unitHandle;
        chara.m_charaBaseId = info.charaBaseId;
        chara.m_large = info.large;
        chara.m_pos[0] = info.position[0];
        chara.m_pos[1] = info.position[1];
        chara.m_pos[2] = info.position[2];
        chara.m_yaw = info.yaw;
        chara.m_walkSpeed = 0.2f;
        chara.m_runSpeed = 3.0f;

        // The game character: a field object named after the record, found by its unit's handle.
        if (CMapObjectManager* objects = Objects()) {
            // Room enough: the prefix, eight hex digits and the terminator take 15 characters.
            char name[32];
            std::snprintf(name, sizeof name, "funya_%08x", chara.m_handle);
            MAP_OBJECT_DESC desc;
            desc.name = name;
            desc.id = info.unitHandle;
            desc.kind = info.large != 0 ? kObjectKindLarge : kObjectKind;
            desc.charaId = info.large != 0 ? kCharaIdLarge : kCharaId;
            desc.words[0] = 0;  // parameter kind 0: the chara base id follows
            desc.words[1] = info.charaBaseId;
            desc.words[2] = 2;
            desc.words[3] = 11;
            desc.flags0 = 188;
            desc.flags1 = 82;
            desc.values[0] = 1.0f;
            // Stays 0 without a world. The record is still made and its handle returned, so
            // callers can't take a valid handle as proof of a game character.
            chara.m_charaHandle = objects->CreateMapObject(desc);
        }
        // The easy-action object plays the funya act data for the record.
        EaActStartDesc start;
        // The record's handle goes in twice: as the player's owner, and in the parameter bytes
        // from which PlayMotion and QueryMotion read it back.
        start.owner = chara.m_handle;
        start.dataId = kActDataName;
        start.userData = this;
        uint8_t param[16] = {};
        std::memcpy(param, &chara.m_handle, sizeof chara.m_handle);
        start.userParam = param;
        start.play = &PlayMotion;
        start.query = &QueryMotion;
        chara.m_eaObject = m_eaSet.FindOrAddEaActData(start);

        // Looked up again by handle, as CreateMapObject returns just the handle; placement, scale
        // and the callback are skipped when there is no object.
        if (MapObject* object = ObjectOf(chara)) {
            object->position = varo::TVector3(info.position[0], info.position[1], info.position[2]);
            object->rotation.y = info.yaw;
            // Large funya have a fixed scale of 1.2. The others vary from 0.8 to just under 1.1: a
            // draw of 0.5 gives 0.8 + 0.15 = 0.95. Large ones take no draw, so they do not advance
            // the random channel.
            const float scale = info.large != 0 ? 1.2f : 0.8f + 0.3f * Draw0();
            object->scale = varo::TVector3(scale, scale, scale);
            object->flags0 |= kFunyaObjectFlag;
            // The collision shapes can't be made here because they come from the built model, so
            // the callback adds them later through FunyaModelBuiltCallback.
            object->buildCallback = &BuiltCallback;
            object->buildCallbackData = &chara;
        }
        if (EA_ACT_PLAYER* player = PlayerOf(chara)) PushEaAction(player, kBaseAction);
        return chara.m_handle;
    }
    // Every slot is in use, and nothing was created.
    return 0;
}

// Gives back what the record holds, then empties the slot. The reset has to come last: the steps
// before it read the record's handles, and ReleaseParticle looks the record up by its own handle.
// An unknown or stale handle does nothing, so deleting twice is harmless.
void CFunyaCharaManager::DeleteChara(uint32_t handle) {
    FUNYA_CHARA* chara = GetChara(handle);
    if (chara == nullptr) return;
    if (CMapObjectManager* objects = Objects(); objects != nullptr && chara->m_charaHandle != 0) {
        objects->DeleteMapObject(chara->m_charaHandle);
    }
    if (chara->m_eaObject != 0) m_eaSet.StopPlayer(chara->m_eaObject);
    ReleaseParticle(handle);
    // The registered shapes carry a pointer to this record, so they have to leave the list before
    // the slot can serve another funya.
    if (chara->m_colOwner != 0) {
        // Only while the list still holds these shapes: a list emptied since may give the key to
        // another owner.
        CBattleManager* battle = GetBattleManager();
        if (battle != nullptr && battle->m_colList.IsCreated() && battle->m_colList.IsValidHandle(chara->m_colOwner)) {
            battle->m_colList.Remove(chara->m_colOwner);
        }
    }
    *chara = FUNYA_CHARA{};
}

FUNYA_CHARA* CFunyaCharaManager::GetChara(uint32_t handle) {
    return const_cast<FUNYA_CHARA*>(static_cast<const CFunyaCharaManager*>(this)->GetChara(handle));
}

const FUNYA_CHARA* CFunyaCharaManager::GetChara(uint32_t handle) const {
    // The low 16 bits are the slot index. Comparing the whole handle then rejects stale ones:
    // 0x00050003 looks at slot 3 and fails once that slot is empty or holds a record with another
    // serial.
    const uint32_t index = handle & 0xFFFFu;
    if (handle == 0 || index >= kFunyaUnitCount || m_chara[index].m_handle != handle) return nullptr;
    return &m_chara[index];
}

FUNYA_CHARA* CFunyaCharaManager::FindByCharaHandle(uint32_t charaHandle) {
    // Records made without a game character carry 0 here, so a search for 0 would otherwise return
    // one of them.
    if (charaHandle == 0) return nullptr;
    for (FUNYA_CHARA& chara : m_chara) {
        if (chara.m_handle != 0 && chara.m_charaHandle == charaHandle) return &chara;
    }
    return nullptr;
}

// Resolves the object on each call instead of keeping a pointer, so an object that is gone gives
// null. Callers have to check.
MapObject* CFunyaCharaManager::ObjectOf(const FUNYA_CHARA& chara) const {
    CMapObjectManager* objects = chara.m_charaHandle != 0 ? Objects() : nullptr;
    return objects != nullptr ? objects->FindMapObjectByHandle(chara.m_charaHandle) : nullptr;
}

bool CFunyaCharaManager::IsCharaLoading(uint32_t handle) const {
    const FUNYA_CHARA* chara = GetChara(handle);
    if (chara == nullptr) return false;
    // A requested show counts as loading even before the object itself reports it. An unknown
    // handle gives false, so false alone does not mean that the character is ready.
    if (chara->m_showState == kFunyaShowRequested) return true;
    const MapObject* object = ObjectOf(*chara);
    return object != nullptr && IsMapObjectLoading(*object);
}

bool CFunyaCharaManager::IsAnyActionPlaying(uint32_t handle) const {
    const FUNYA_CHARA* chara = GetChara(handle);
    const EA_ACT_PLAYER* player = chara != nullptr ? PlayerOf(*chara) : nullptr;
    return player != nullptr && IsEaActPlaying(player, 0);
}

// Wider than IsAnyActionPlaying: an action that waits in the player's queue also counts, so the
// gap between two queued actions still reads as busy.
bool CFunyaCharaManager::IsActionBusy(uint32_t handle) const {
    const FUNYA_CHARA* chara = GetChara(handle);
    const EA_ACT_PLAYER* player = chara != nullptr ? PlayerOf(*chara) : nullptr;
    if (player == nullptr) return false;
    if (IsEaActPlaying(player, 0)) return true;
    for (const EA_ACT_PLAYER::QueueSlot& slot : player->queue) {
        if (slot.info.nameHash != 0) return true;
    }
    return false;
}

bool CFunyaCharaManager::GetObjectPosition(uint32_t handle, varo::TVector3& out) const {
    const FUNYA_CHARA* chara = GetChara(handle);
    const MapObject* object = chara != nullptr ? ObjectOf(*chara) : nullptr;
    // On failure `out` keeps the caller's value. The position comes from the game character, not
    // from the record's own m_pos.
    if (object == nullptr) return false;
    out = object->position;
    return true;
}

bool CFunyaCharaManager::IsObjectActive(uint32_t handle) const {
    const FUNYA_CHARA* chara = GetChara(handle);
    const MapObject* object = chara != nullptr ? ObjectOf(*chara) : nullptr;
    // A range test on the load state, so it relies on the order of the enumerators from building
    // to ready.
    return object != nullptr && object->loadState >= kMapObjectLoadBuilding && object->loadState <= kMapObjectLoadReady;
}

bool CFunyaCharaManager::IsActionPlaying(uint32_t handle, uint32_t playId) const {
    const FUNYA_CHARA* chara = GetChara(handle);
    // Id 0 is what the failed play calls return, and IsAnyActionPlaying passes it to ask for any
    // action; refusing it here keeps a failed start from reading as playing.
    if (chara == nullptr || playId == 0) return false;
    const MapObject* object = ObjectOf(*chara);
    if (object == nullptr || !IsBuilt(*object)) return false;
    const EA_ACT_PLAYER* player = PlayerOf(*chara);
    return player != nullptr && IsEaActPlaying(player, playId);
}

// False both before the data is registered and after it has loaded, so it can't tell these two
// apart; LoadActData's result or m_actDataId is needed for that.
bool CFunyaCharaManager::IsActDataLoading() const {
    const EA_ACT_DATA* entry = m_eaSet.FindEaActData(m_actDataId);
    return entry != nullptr && entry->data != nullptr && entry->data->GetRefCount() > 0 && entry->data->IsLoadPending();
}

int32_t CFunyaCharaManager::FunyaModelBuiltCallback(MapObject& object, FUNYA_CHARA& chara) {
    // The shapes are registered once per record: a further call finds the owner key and reports
    // success without adding them again.
    if (chara.m_colOwner != 0) return 1;
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr || !battle->m_colList.IsCreated()) return 0;
    BTL_CHARA_COL_SHAPE shapes[kMaxColShapes];
    const uint32_t count = GetBtlCharaColSet(object, 0, shapes, kMaxColShapes);
    // A failure here or below leaves m_colOwner at 0, so a later call can still register the
    // shapes.
    if (count == 0) return 0;
    HIT_COL_REGIST_INFO records[kMaxColShapes];
    for (uint32_t i = 0; i < count; ++i) {
        HIT_COL_REGIST_INFO& r = records[i];
        InitHitColRegistInfo(&r);
        r.ownerId = object.handle;
        r.secondId = 2;  // owner kind: a funya
        r.positionSource = kBtlColCharaBody;
        r.transform = shapes[i].transform;
        r.group = kBtlColGroupPartyAi;
        r.shapeKind = shapes[i].kind;
        for (uint32_t p = 0; p < 4; ++p) r.params[p] = shapes[i].params[p];
        r.enable = 1;
        // A raw pointer to the record's slot; DeleteChara removes the shapes so that it does not
        // outlive the record.
        r.user = &chara;
        r.userWords[0] = object.handle;
        r.userWords[1] = shapes[i].bone;
    }
    uint32_t owner = 0;
    if (battle->m_colList.AddShapes(&owner, records, count) == 0) return 0;
    chara.m_colOwner = owner;
    return 1;
}

// ---- particles ----

uint32_t CFunyaCharaManager::CountParticleObjs() const {
    uint32_t count = 0;
    for (const PARTICLE_OBJ& object : m_particleObjs) count += object.key != 0 ? 1u : 0u;
    return count;
}

// Copies each particle's position into its object, counts lives down and frees the objects marked
// done. The read lock spans the whole loop because the positions are read there; the last batch is
// released after the unlock.
void CFunyaCharaManager::UpdateParticles(float dt) {
    if (CountParticleObjs() == 0) return;
    m_particles.LockReadData();
    // The done objects' particles go back in batches the size of the release list: none is lost.
    uint32_t released[kParticleCount];
    uint32_t releasedCount = 0;
    for (PARTICLE_OBJ& object : m_particleObjs) {
        if (object.key == 0) continue;
        // An object may have no particle (index 0xFFFFFFFF) or one outside the pool. It then reads
        // as the origin and still ages, but has nothing to release.
        const bool hasIndex = object.index != 0xFFFFFFFFu && object.index < m_particles.GetMaxParticles();
        const varo::TVector3 position = hasIndex ? m_particles.ReadPosition(object.index) : varo::TVector3();
        object.position[0] = position.x;
        object.position[1] = position.y;
        object.position[2] = position.z;
        // Tested before the countdown, so an object whose life runs out stays readable until the
        // next update. With life 0.03 and steps of 0.02, the first leaves 0.01, the second marks
        // it done and the third frees it.
        if (object.done != 0) {
            if (hasIndex) {
                if (releasedCount == kParticleCount) {
                    m_particles.ReleaseParticles(released, releasedCount);
                    releasedCount = 0;
                }
                released[releasedCount++] = object.index;
            }
            object = PARTICLE_OBJ{};
            continue;
        }
        // A life of 0 or less from the start means no time limit: such an object stays until
        // ReleaseParticle marks it or ClearParticles runs.
        if (object.life > 0.0f) {
            object.life -= dt;
            if (!(object.life > 0.0f)) object.done = 1;
        }
    }
    m_particles.UnlockReadData();
    if (releasedCount != 0) m_particles.ReleaseParticles(released, releasedCount);
}

// Frees every object at once, whether done or not. Records keep their particle keys, but
// GetParticleObj finds no object for them any more and returns null.
void CFunyaCharaManager::ClearParticles() {
    uint32_t released[kParticleCount];
    uint32_t releasedCount = 0;
    for (PARTICLE_OBJ& object : m_particleObjs) {
        if (object.key == 0) continue;
        if (object.index != 0xFFFFFFFFu && object.index < m_particles.GetMaxParticles()) {
            if (releasedCount == kParticleCount) {
                m_particles.ReleaseParticles(released, releasedCount);
                releasedCount = 0;
            }
            released[releasedCount++] = object.index;
        }
        object = PARTICLE_OBJ{};
    }
    if (releasedCount != 0) m_particles.ReleaseParticles(released, releasedCount);
}

// Marks the object as done and cuts the record's tie to it. The record loses the particle at once,
// while the object's slot and the pool's particle come back at the next UpdateParticles.
void CFunyaCharaManager::ReleaseParticle(uint32_t handle) {
    FUNYA_CHARA* chara = GetChara(handle);
    if (chara == nullptr) return;
    // The lost mark is not a real key and has no object behind it, so there is nothing to look
    // for.
    if (chara->m_particleKey != 0 && chara->m_particleKey != kFunyaParticleLost) {
        for (PARTICLE_OBJ& object : m_particleObjs) {
            if (object.key == chara->m_particleKey) object.done = 1;
        }
    }
    chara->m_particleKey = 0;
}

namespace funya_chara_detail {
uint32_t g_particleSerial = 1;  // program-wide, from 1, never 0
}  // namespace funya_chara_detail

void CFunyaCharaManager::ThrowAsParticle(uint32_t handle, const FUNYA_THROW_REQ& request) {
    FUNYA_CHARA* chara = GetChara(handle);
    if (chara == nullptr) return;
    // The earlier particle is given up even if the throw fails further down, and the record is
    // then left with none. Its object is merely marked done, so its slot is not yet free for this
    // throw.
    ReleaseParticle(handle);
    PARTICLE_OBJ* free = nullptr;
    for (PARTICLE_OBJ& object : m_particleObjs) {
        if (object.key == 0) {
            free = &object;
            break;
        }
    }
    if (free == nullptr) return;
    const float particle[6] = {request.position[0], request.position[1], request.position[2],
                               request.velocity[0], request.velocity[1], request.velocity[2]};
    uint32_t index = 0;
    uint32_t count = 0;
    // The pool is asked before the slot is filled, so a refusal leaves the slot free and the
    // record's key at 0.
    if (!m_particles.AddParticle(particle, &index, &count)) return;
    const uint32_t key = g_particleSerial;
    g_particleSerial = g_particleSerial == 0xFFFFFFFEu ? 1u : g_particleSerial + 1u;  // never 0 or the lost mark
    *free = PARTICLE_OBJ{};
    free->key = key;
    free->index = index;
    // The start position is stored now so that GetParticleObj has a usable place before the first
    // update reads the pool.
    free->position[0] = request.position[0];
    free->position[1] = request.position[1];
    free->position[2] = request.position[2];
    free->life = request.life;
    chara->m_particleKey = key;
}

// Searches by key rather than by a stored pointer, so an object freed since gives null even though
// the record still holds its key. The pointer is good until the object's slot is freed.
const CFunyaCharaManager::PARTICLE_OBJ* CFunyaCharaManager::GetParticleObj(uint32_t handle) const {
    const FUNYA_CHARA* chara = GetChara(handle);
    if (chara == nullptr || chara->m_particleKey == 0 || chara->m_particleKey == kFunyaParticleLost) return nullptr;
    for (const PARTICLE_OBJ& object : m_particleObjs) {
        if (object.key == chara->m_particleKey) return &object;
    }
    return nullptr;
}

// ---- operations ----

uint32_t CFunyaCharaManager::PlayAction(uint32_t handle, const FUNYA_ACTION_REQ& request) {
    FUNYA_CHARA* chara = GetChara(handle);
    EA_ACT_PLAYER* player = chara != nullptr ? PlayerOf(*chara) : nullptr;
    if (player == nullptr) return 0;
    EaActRequest start;
    start.setName = request.actionId;
    start.loopTime = request.value;
    const uint32_t playId = GetEaActParams(player, start);
    // A refused start leaves the record as it was, with the id, flag and vectors of the action
    // before.
    if (playId == 0) return 0;
    chara->m_playId = playId;
    chara->m_playFlag = request.flag;
    for (uint32_t i = 0; i < 3; ++i) {
        chara->m_playVecA[i] = request.vecA[i];
        chara->m_playVecB[i] = request.vecB[i];
    }
    return playId;
}

uint32_t CFunyaCharaManager::PlayJumpAction(uint32_t handle, const FUNYA_ACTION_REQ& request) {
    FUNYA_ACTION_REQ jump = request;
    jump.flag2 = 0;
    const uint32_t playId = PlayAction(handle, jump);
    if (playId == 0) return 0;
    // Not null here: PlayAction returns a play id only after it has found the record.
    FUNYA_CHARA& chara = *GetChara(handle);
    // Set even when no jump starts below; while it is not 0, RequestJump refuses new requests.
    chara.m_jumpPlayId = playId;
    // The jump itself starts only for a flagged request whose vector points upwards; otherwise the
    // action plays and the jump state stays as it was.
    if (chara.m_playFlag != 0 && chara.m_playVecA[1] > 0.0f) {
        chara.m_jumpState = kFunyaJumpStarted;
        for (uint32_t i = 0; i < 3; ++i) chara.m_jumpVec[i] = chara.m_playVecA[i];
        chara.m_jumpMove = 0;
        chara.m_jumpMotion = 0;
    }
    if (request.retargetId != 0) {
        // The action named to follow is queued with its value (a time, as the float's bits), and
        // what it queued hangs on the new action.
        if (EA_ACT_PLAYER* player = PlayerOf(chara)) {
            EaActRequest follow;
            follow.setName = request.retargetId;
            // Copies the bits instead of converting the number: 0x3F800000 becomes 1.0, where a
            // cast would give about a billion.
            std::memcpy(&follow.loopTime, &request.retargetValue, sizeof follow.loopTime);
            const uint32_t queued = GetEaActInfo(player, follow);
            // The queued action is renumbered to the id returned here, so the caller follows both
            // by one id. Nothing queued means nothing to renumber.
            if (queued != 0) RenumberEaActSerial(player, queued, playId);
        }
    }
    return playId;
}

// Stops the action if it is the one playing. Soft ends its loop and lets it run out; hard empties
// the main slot at once. False can mean that nothing matched, or that the main slot was already
// empty, in which case the play flag and the queue have been cleared all the same.
bool CFunyaCharaManager::StopAction(uint32_t handle, bool soft, uint32_t playId) {
    FUNYA_CHARA* chara = GetChara(handle);
    EA_ACT_PLAYER* player = chara != nullptr ? PlayerOf(*chara) : nullptr;
    if (player == nullptr || !IsEaActPlaying(player, playId)) return false;
    chara->m_playFlag = 0;
    // The waiting actions go first, so none of them follows the stopped one.
    ResetEaActSlots(player);
    if (player->main.nameHash == 0) return false;
    if (soft) {
        EndEaActLoop(player);
        return true;
    }
    // Hard: the main slot is emptied now and the player is told to play its base action again.
    player->flags |= kEaFlagBaseWanted;
    player->main = EA_ACT_EX_INFO{};
    player->mainSerial = 0;
    player->phase = 3;
    return true;
}

void CFunyaCharaManager::StopSideAction(uint32_t handle) {
    FUNYA_CHARA* chara = GetChara(handle);
    if (chara == nullptr) return;
    StopAction(handle, false, chara->m_sidePlayId);
    chara->m_sidePlayId = 0;
}

uint32_t CFunyaCharaManager::GetRouteState(uint32_t handle) const {
    const FUNYA_CHARA* chara = GetChara(handle);
    // An unknown handle answers 3; for a known record the answer comes from its player.
    return chara != nullptr ? GetEaRouteState(PlayerOf(*chara)) : 3u;
}

bool CFunyaCharaManager::RequestJump(uint32_t handle, const float (&vector)[3]) {
    FUNYA_CHARA* chara = GetChara(handle);
    // Refused while a jump action is noted or a jump is active, so a running jump keeps its vector
    // and state.
    if (chara == nullptr || chara->m_jumpPlayId != 0 || chara->m_jumpActive != 0) return false;
    chara->m_jumpState = kFunyaJumpRequested;
    for (uint32_t i = 0; i < 3; ++i) chara->m_jumpVec[i] = vector[i];
    chara->m_jumpMove = 1;
    chara->m_jumpAttack = 1;
    return true;
}

// Differs from RequestJump in that the caller chooses the move mark, the attack mark is cleared,
// and a non-zero `force` replaces a jump already under way.
bool CFunyaCharaManager::RequestJumpEx(uint32_t handle, const float (&vector)[3], uint8_t move, uint8_t force) {
    FUNYA_CHARA* chara = GetChara(handle);
    if (chara == nullptr) return false;
    if (force == 0 && (chara->m_jumpPlayId != 0 || chara->m_jumpActive != 0)) return false;
    chara->m_jumpState = kFunyaJumpRequested;
    for (uint32_t i = 0; i < 3; ++i) chara->m_jumpVec[i] = vector[i];
    chara->m_jumpMove = move;
    chara->m_jumpAttack = 0;
    return true;
}

uint32_t CFunyaCharaManager::FindByJumpHit(uint32_t nameHash) const {
    if (nameHash == 0) return 0;
    for (uint32_t i = 0; i < kFunyaUnitCount; ++i) {
        // The hit entries run parallel to the records by slot, so an entry counts only while its
        // slot has a record. With several matches the lowest slot wins.
        if (m_chara[i].m_handle != 0 && m_jumpHit[i].nameHash == nameHash) return m_chara[i].m_handle;
    }
    return 0;
}

uint32_t CFunyaCharaManager::PlayRequestAction(uint32_t handle, const EA_ACT_EX_INFO& request) {
    FUNYA_CHARA* chara = GetChara(handle);
    EA_ACT_PLAYER* player = chara != nullptr ? PlayerOf(*chara) : nullptr;
    const uint32_t playId = player != nullptr ? StartEaActMain(player, request, 1, 0) : 0;
    // A refused start keeps the earlier id, so the action it names can still be asked about or
    // stopped.
    if (playId != 0) chara->m_playId = playId;
    return playId;
}

// Starts in the same main slot as PlayRequestAction but notes the id apart from it, so
// StopSideAction can name this action without touching m_playId.
uint32_t CFunyaCharaManager::PlaySideAction(uint32_t handle, const EA_ACT_EX_INFO& request) {
    FUNYA_CHARA* chara = GetChara(handle);
    EA_ACT_PLAYER* player = chara != nullptr ? PlayerOf(*chara) : nullptr;
    const uint32_t playId = player != nullptr ? StartEaActMain(player, request, 1, 0) : 0;
    if (playId != 0) chara->m_sidePlayId = playId;
    return playId;
}

// Puts the action through the same call that PlayJumpAction uses to queue its follow-up, with the
// loop time left at its default; 0 means that there was no player or nothing was queued.
uint32_t CFunyaCharaManager::GetActionInfo(uint32_t handle, uint32_t actionId) {
    FUNYA_CHARA* chara = GetChara(handle);
    EA_ACT_PLAYER* player = chara != nullptr ? PlayerOf(*chara) : nullptr;
    if (player == nullptr) return 0;
    EaActRequest request;
    request.setName = actionId;
    return GetEaActInfo(player, request);
}

bool CFunyaCharaManager::HoldAction(uint32_t handle) {
    FUNYA_CHARA* chara = GetChara(handle);
    EA_ACT_PLAYER* player = chara != nullptr ? PlayerOf(*chara) : nullptr;
    if (player == nullptr) return false;
    SetEaActHold(player, true);
    return true;
}

// Just leaves a mark on the record. While it stands, IsCharaLoading is true and the motion
// callbacks return 0. Show and hide share the field, so the later request wins.
bool CFunyaCharaManager::RequestShow(uint32_t handle) {
    FUNYA_CHARA* chara = GetChara(handle);
    if (chara == nullptr) return false;
    chara->m_showState = kFunyaShowRequested;
    return true;
}

void CFunyaCharaManager::RequestHide(uint32_t handle) {
    if (FUNYA_CHARA* chara = GetChara(handle)) chara->m_showState = kFunyaHideRequested;
}

void CFunyaCharaManager::SetActive(uint32_t handle, uint8_t value) {
    if (FUNYA_CHARA* chara = GetChara(handle)) chara->m_active = value;
}

void CFunyaCharaManager::SetMoveRequest(uint32_t handle, const FUNYA_MOVE_REQ& request) {
    FUNYA_CHARA* chara = GetChara(handle);
    // A request already taken is not overwritten, and the new one is dropped without notice to the
    // caller.
    if (chara == nullptr || (chara->m_reqFlags & kFunyaReqTaken) != 0) return;
    // Assigning through the base type replaces the request part of the record and leaves its other
    // fields alone.
    static_cast<FUNYA_MOVE_REQ&>(*chara) = request;
}

void CFunyaCharaManager::AddMove(uint32_t handle, const float (&vector)[3]) {
    FUNYA_CHARA* chara = GetChara(handle);
    if (chara == nullptr) return;
    // Adds up instead of replacing, so several sources can push in one step: 1 and then 2 along an
    // axis add 3 to what was there.
    for (uint32_t i = 0; i < 3; ++i) chara->m_addMove[i] += vector[i];
}

}  // namespace vesk
