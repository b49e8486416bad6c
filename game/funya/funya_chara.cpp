// The funya character records and the funya easy-action data.
#include "game/funya/funya_chara.h"

#include "engine/foundation/hash.h"
#include "game/world/map_object_model.h"
#include "game/world/game_world.h"
#include "game/world/map_object.h"
#include "game/chara/easy_action_player.h"

namespace vesk {
using varo::operator""_h;

namespace funya_chara_detail {
constexpr uint32_t kActDataName = "funyaCommonAct"_h;
}  // namespace funya_chara_detail

bool CFunyaCharaManager::Init() {
    for (FUNYA_CHARA& chara : m_chara) chara = FUNYA_CHARA{};
    m_actDataId = 0;
    m_appearanceLocked = 0;
    m_framePhase = 0;
    return m_eaSet.InitEaActDataList(kAreaId, 1, kFunyaUnitCount);
}

bool CFunyaCharaManager::LoadActData() {
    if (m_actDataId != 0) return false;
    m_actDataId = m_eaSet.RegisterEaActData(funya_chara_detail::kActDataName, kActDataPath);
    return m_actDataId != 0;
}

void CFunyaCharaManager::Clear() {
    for (FUNYA_CHARA& chara : m_chara) {
        if (chara.m_handle != 0) DeleteChara(chara.m_handle);
    }
    m_eaSet.ResetEaActData();
    m_actDataId = 0;
    m_appearanceLocked = 0;
    m_framePhase = 0;
}

void CFunyaCharaManager::Term() {
    Clear();
    m_eaSet.ClearEaActDataList();
}

uint32_t CFunyaCharaManager::CreateChara(const FUNYA_CHARA_CREATE_INFO& info) {
    for (uint32_t index = 0; index < kFunyaUnitCount; ++index) {
        FUNYA_CHARA& chara = m_chara[index];
        if (chara.m_handle != 0) continue;
        chara = FUNYA_CHARA{};
        m_generation = NextFunyaGeneration(m_generation);
        chara.m_handle = MakeFunyaHandle(m_generation, index);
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
        return chara.m_handle;
    }
    return 0;
}

void CFunyaCharaManager::DeleteChara(uint32_t handle) {
    FUNYA_CHARA* chara = GetChara(handle);
    if (chara == nullptr) return;
    if (chara->m_eaObject != 0) m_eaSet.StopPlayer(chara->m_eaObject);
    *chara = FUNYA_CHARA{};
}

FUNYA_CHARA* CFunyaCharaManager::GetChara(uint32_t handle) {
    return const_cast<FUNYA_CHARA*>(static_cast<const CFunyaCharaManager*>(this)->GetChara(handle));
}

const FUNYA_CHARA* CFunyaCharaManager::GetChara(uint32_t handle) const {
    const uint32_t index = handle & 0xFFFFu;
    if (handle == 0 || index >= kFunyaUnitCount || m_chara[index].m_handle != handle) return nullptr;
    return &m_chara[index];
}

bool CFunyaCharaManager::IsCharaLoading(uint32_t handle) const {
    const FUNYA_CHARA* chara = GetChara(handle);
    if (chara == nullptr) return false;
    if (chara->m_showState == kFunyaShowRequested) return true;
    CScnGameWorld* world = chara->m_charaHandle != 0 ? GetScnGameWorld() : nullptr;
    const MapObject* object = world != nullptr ? world->GetMapObjects().FindMapObjectByHandle(chara->m_charaHandle) : nullptr;
    return object != nullptr && IsMapObjectLoading(*object);
}

bool CFunyaCharaManager::IsActionPlaying(uint32_t handle, uint32_t playId) const {
    const FUNYA_CHARA* chara = GetChara(handle);
    if (chara == nullptr || chara->m_charaHandle == 0 || playId == 0) return false;
    const EA_ACT_PLAYER* player = m_eaSet.FindPlayer(chara->m_eaObject);
    return player != nullptr && IsEaActPlaying(player, playId);
}

void CFunyaCharaManager::Update(float dt) {
    m_eaSet.UpdatePlayers(dt);
    m_framePhase = static_cast<uint8_t>((m_framePhase + 1u) & 3u);
}

bool CFunyaCharaManager::IsActDataLoading() const {
    const EA_ACT_DATA* entry = m_eaSet.FindEaActData(m_actDataId);
    return entry != nullptr && entry->data != nullptr && entry->data->GetRefCount() > 0 && entry->data->IsLoadPending();
}

}  // namespace vesk
