// The funya character records: 105 records that tie each funya unit to its place in the world,
// addressed by handles {slot, generation skipping 0}; a record is free while its handle is 0.
// Beside them the easy-action data the funya act with ("funyaCommonAct", registered under its
// name hash once per field visit; its id is 0 until then) and the appearance lock that the scene
// states set while units must not appear or leave. No game character, easy-action object or
// particle is made for a record yet: a record keeps its position and yaw, and its appearance
// state stays hidden until the appearance code shows it. Main thread only.
#pragma once

#include <cstdint>

#include "game/chara/easy_action_manager.h"
#include "game/funya/funya_types.h"

namespace vesk {

enum FunyaShowState : int32_t {
    kFunyaHidden = 0,
    kFunyaShowRequested = 1,
    kFunyaShown = 2,
    kFunyaHideRequested = 3,
};

struct FUNYA_CHARA {
    float m_pos[3] = {};
    float m_yaw = 0.0f;
    uint32_t m_handle = 0;  // 0: free
    uint32_t m_unitHandle = 0;  // the owning unit
    uint32_t m_charaBaseId = 0;
    uint32_t m_charaHandle = 0;  // its game character (map object); 0: none
    int32_t m_showState = kFunyaHidden;
    uint32_t m_eaObject = 0;  // its easy-action object; 0: none
    uint8_t m_large = 0;
    uint8_t m_active = 0;  // takes part in the frame update
    uint8_t m_followRequested = 0;
    uint8_t m_probePhase = 0;
    float m_walkSpeed = 0.0f;
    float m_runSpeed = 0.0f;
};

struct FUNYA_CHARA_CREATE_INFO {
    uint32_t charaBaseId = 0;
    uint8_t large = 0;
    uint32_t unitHandle = 0;
    float position[3] = {};
    float yaw = 0.0f;
};

class CFunyaCharaManager {
public:
    static constexpr uint8_t kAreaId = 36;
    static constexpr const char* kActDataPath = "common/action/funya/act_funya.cfg.bin";

    // The easy-action data list (one entry, players for 105); the id, the lock and the frame
    // phase cleared. False when the list cannot be made.
    bool Init();
    // Registers the act data when its id is 0 and keeps the id; false when it was registered
    // already or the registration failed.
    bool LoadActData();
    // Every record deleted, the data's reference dropped, the id, the lock and the phase 0.
    void Clear();
    // Clear, then the data list released.
    void Term();

    // The first free record, given a new handle; 0 when all 105 are in use.
    uint32_t CreateChara(const FUNYA_CHARA_CREATE_INFO& info);
    void DeleteChara(uint32_t handle);
    FUNYA_CHARA* GetChara(uint32_t handle);
    const FUNYA_CHARA* GetChara(uint32_t handle) const;
    // True while the record's appearance is asked for or its game character still loads; false
    // for a stale handle.
    bool IsCharaLoading(uint32_t handle) const;
    // Whether the record's easy-action object still plays the action of that play id.
    bool IsActionPlaying(uint32_t handle, uint32_t playId) const;
    // The act data's file still loads (its id registered, referenced and pending).
    bool IsActDataLoading() const;
    uint32_t GetActDataId() const { return m_actDataId; }
    // The characters' frame: every easy-action player in use takes its step, then the frame
    // phase moves on. The records' own passes (particles, appearance, face, jump, movement) come
    // with the rest of the funya characters.
    void Update(float dt);
    uint8_t GetFramePhase() const { return m_framePhase; }
    EaActManager& GetEaSet() { return m_eaSet; }

    uint8_t m_appearanceLocked = 0;  // while set, the units are not reported busy

private:
    FUNYA_CHARA m_chara[kFunyaUnitCount];
    EaActManager m_eaSet;
    uint32_t m_actDataId = 0;
    uint8_t m_framePhase = 0;
    uint16_t m_generation = 0;
};

}  // namespace vesk
