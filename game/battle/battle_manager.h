// The battle manager as far as the game-data queries, the field's drop items and the battle scene
// read it: the 195 battle-character records in order, each naming its slot of the battle character
// data, the running battle commands by handle, the battle command objects with the battle
// collision list their shapes live in, the pick-up requests the drop items leave for the battle,
// and the bytes the battle scene sets and clears (heads-up, intro, escape, the battle area). It is
// published while a battle runs (null otherwise). Its frame runs the passes built so far.
#pragma once

#include <cstdint>

#include "game/battle/battle_cmd_obj.h"
#include "game/collision/col_info.h"
#include "game/save/play_handles.h"

namespace vesk {

inline constexpr uint32_t kBtlCharaCount = 195;

// Side flags of a battle character: a party member (2 with role 1, 4 the controlled one), a
// temporary summoned ally, and the three enemy ranks. 0x70 is the enemy side.
enum BtlCharaSide : uint32_t {
    kBtlSideParty = 0x01,
    kBtlSidePartyRole1 = 0x02,
    kBtlSideControlled = 0x04,
    kBtlSideTemp = 0x08,
    kBtlSideBoss = 0x10,
    kBtlSideMidRank = 0x20,
    kBtlSideStandard = 0x40,
};
inline constexpr uint32_t kBtlSidePartyMask = 0x0F;
inline constexpr uint32_t kBtlSideEnemyMask = 0x70;

// One battle character. Its handle (`inUse`) holds the slot index in the low 16 bits and a
// generation above; 0 is a free record.
struct BtlCharaWork {
    uint32_t inUse;  // 0: a free record
    CharaHandle charaHandle;
    uint32_t partyHandle;  // the party entry the character stands for
    uint32_t charaId;
    uint8_t down;
    uint8_t hidden;
    uint8_t awake;
    uint16_t dataHandle;  // the slot of its battle character data
    uint32_t objectHandle = 0;  // its field object (slot handle), 0 when none
    uint8_t cmdFlags = 0;  // its command flags; any set one blocks the golden ball's pick-up
    uint8_t unable = 0;  // held by a state that keeps it from acting
    uint32_t sideFlags = 0;  // BtlCharaSide
    uint8_t battleMode = 0;  // the member's field character is in battle mode
    // The marks a party member's character carries from its member: a kind-2 guest, a guest or a
    // member that joins no battle, a guest of kind 1 or 2.
    uint8_t partyMarks[3] = {};
    // An enemy of the enemy generate manager: its slot id, whether it is engaged, the request to
    // bring that flag in line with its slot, and the quest-target mark of the field HUD.
    uint32_t generateId = 0;
    uint8_t active = 0;
    uint8_t activeSync = 0;
    uint8_t questTarget = 0;
    // The command objects the character keeps alive frame by frame (handles; 0 empty).
    uint32_t cmdObjSlots[6] = {};
    float hate[kBtlCharaCount] = {};  // how much this character hates each slot's character
};

// A party member's battle character: its field object, character, battle data, whether the
// player controls it and whether its member has role 1.
struct BTL_PARTY_CHARA_REQUEST {
    uint32_t objectHandle = 0;
    CharaHandle charaHandle;
    uint32_t dataHandle = 0;
    uint8_t controlled = 0;
    uint8_t role1 = 0;
};

// What a field battle reports when it starts and ends (the character event reports read them):
// the two start reports, the report bytes of the battle-end events (kinds 0, 2, 3, 4, 25, 26),
// the finished byte and the once-only byte.
struct BTL_REPORT_BYTES {
    static constexpr uint32_t kEndReportCount = 6;
    uint8_t startReports[2] = {};
    uint8_t endReports[kEndReportCount] = {};
    uint8_t finished = 0;
    uint8_t onceOnly = 0;
};

// Down or otherwise unable to act.
inline bool IsBtlCharaIncapacitated(const BtlCharaWork& chara) {
    return chara.down != 0 || chara.unable != 0;
}

// A pick-up the field's drop items hand to the battle (kind 5 golden ball, 4 soul, 1 nice ball).
struct BTL_DROP_REQUEST {
    uint32_t serial;
    uint32_t kind;
    uint32_t charaId;
    uint32_t itemId;
};

struct BtlCmdHitRecord;

// A place the field camera frames during a battle: the battle character (its handle), the camera
// mode (0 the character's body, 1 a point of it such as a bone and its body, 2 the point alone;
// 255 none) and the point.
struct BTL_CAMERA_TARGET {
    uint32_t id = 0;  // 0: a free entry
    uint32_t chara = 0;
    uint8_t mode = 255;
    float position[3] = {};
};

// A running battle command: its handle (slot in the low 16 bits, a generation above; 0 = free),
// the command's id, the battle character running it, its hit template, three values and a byte its spawned objects carry, and the
// number of hit objects made for it so far.
struct BTL_CMD_INFO {
    uint32_t handle = 0;
    uint32_t cmdId = 0;
    uint32_t owner = 0;  // the battle character running it
    const BtlCmdHitRecord* hitTemplate = nullptr;
    uint32_t values[3] = {};
    uint8_t byteValue = 0;
    uint32_t hitObjectCount = 0;
    uint32_t eventObjCount = 0;  // the event objects made for it, which number their names
};

class CBattleManager {
public:
    static constexpr uint32_t kCharaCount = kBtlCharaCount;
    static constexpr uint32_t kCmdCount = 64;
    static constexpr uint32_t kDropRequestCount = 32;
    static constexpr uint32_t kCameraTargetCount = 8;

    // The running command of a handle: non-zero, its slot below 64 and stored with the same 32
    // bits; null otherwise.
    BTL_CMD_INFO* GetCmdInfo(uint32_t handle);
    // The in-use battle character whose field object is `objectHandle` (never for 0), or null.
    BtlCharaWork* FindCharaByObject(uint32_t objectHandle);

    static constexpr uint32_t kColListCapacity = 256;

    CBattleManager() = default;
    // Releases the command objects and the collision list.
    ~CBattleManager();
    CBattleManager(const CBattleManager&) = delete;
    CBattleManager& operator=(const CBattleManager&) = delete;

    // Makes the battle collision list (256 entries) in memory area `areaId`; false when it cannot.
    bool CreateLists(uint8_t areaId);
    // Clears the command info, command object and hit lists.
    void ClearLists();
    // Deletes every command object of the key (each released and detached from its keeper); the
    // number deleted.
    uint32_t DeleteCmdObjs(uint32_t key);
    // The same, and the hit entries of the key with them.
    uint32_t DeleteCmdObjsAndHits(uint32_t key);
    // The field's battle frame, run by the field scene's battle step every field frame outside an
    // army battle. The passes built so far run in the frame's order: the command objects' motion
    // windows and update, then the collision tests of the battle collision list.
    void Update(float dt);

    // The first free record becomes the member's battle character: side flags 1 (2 for a role-1
    // member, 4 for the controlled one), the party count raised. 0 when every record is in use or
    // the character does not resolve; the generation then does not advance.
    uint32_t AddPartyChara(const BTL_PARTY_CHARA_REQUEST& request);
    // The first free record becomes an enemy (side 0x40, the enemy count raised) standing for the
    // generated slot with that field object; 0 when every record is in use.
    uint32_t AddEnemyChara(uint32_t objectHandle, uint32_t generateId);
    // Frees the record (its counts lowered); false for a stale handle.
    bool DeleteChara(uint32_t handle);
    // The in-use record of a handle: non-zero, its index at most 194 and stored with the same 32
    // bits; null otherwise.
    BtlCharaWork* GetChara(uint32_t handle);

    BtlCharaWork m_charas[kCharaCount] = {};
    BTL_CMD_INFO m_cmds[kCmdCount] = {};
    CBtlCmdObjList m_cmdObjList;
    CColInfoList m_colList;
    uint32_t m_partyCount = 0;  // records with a side flag of 0x0F
    uint32_t m_enemyCount = 0;  // records with a side flag of 0x70
    BTL_REPORT_BYTES m_reports;

    // ---- What the battle scene sets and reads.
    uint8_t hudBytes[2] = {};  // the battle heads-up shown (both set at the battle's start)
    uint8_t hudPair[2] = {};  // {visible, hidden}
    uint8_t hudMark = 0;
    uint8_t introMark = 0;  // the battle's camera intro runs
    uint8_t battleStartMark = 0;
    uint8_t resultFields[3] = {0, 1, 0};
    uint32_t fieldWord = 0;
    // The two command-hold bytes: the field holds the battle commands while the player has no
    // free control (free movement clears them on its free frames).
    uint8_t cmdHold[2] = {1, 1};
    // Set when free movement ends for a map jump, with the two bytes after it cleared.
    uint8_t mapChange[3] = {};
    float miasmaTime = 0.0f;
    float targetRange = 0.0f;
    // The escape: escaping, its timer and step, and the flag the escape command sets.
    uint8_t escaping = 0;
    float escapeTimer = 0.0f;
    uint8_t escapeStep = 0;
    uint8_t escapeFlag = 0;
    // The camera event a production shot left (its first word; 0 none) and the battle camera's.
    uint32_t cameraEvent = 0;
    // The battle area: the controlled member leaves the battle beyond its radius + 1 (no area
    // while the radius is 0 or less).
    float areaCentre[3] = {};
    float areaRadius = 0.0f;
    // Stand requests the battle's end gives the characters whose action runs.
    uint8_t actionRunning[kCharaCount] = {};
    uint8_t standRequests[kCharaCount] = {};
    uint8_t closed = 0;  // the battle core closed the battle (victory)
    uint8_t cmdObjsVisible = 1;  // the battle command objects' models are shown
    float battleTime = 0.0f;  // the battle's frames, in seconds
    uint32_t lateUpdates = 0;
    uint32_t fieldUpdates = 0;  // the field frames Update ran

    // ---- What the field camera frames: the camera targets the battle lists and the current one
    // (by id), the override (mode 1 frames the override target, mode 2 puts the camera at the
    // override offset from the player) and a timed focus that wins while its timer runs.
    BTL_CAMERA_TARGET m_cameraTargets[kCameraTargetCount] = {};
    uint32_t m_cameraTargetId = 0;
    uint8_t cameraOverrideMode = 0;
    uint32_t cameraOverrideTarget = 0;
    float cameraOverrideOffset[3] = {};
    uint32_t timedFocusTarget = 0;
    float timedFocusTimer = 0.0f;
    // The camera target (by id) framed when no other gives a character: on a field group's
    // encounter always, elsewhere while `secondaryTargetArea` is set.
    uint32_t secondaryTargetId = 0;
    uint8_t secondaryTargetArea = 0;
    // In override mode 1 the battle camera frames this field object (a handle; 0 none) in place
    // of the party leader.
    uint32_t cameraOverridePlayer = 0;

    BTL_DROP_REQUEST m_dropRequests[kDropRequestCount] = {};
    uint32_t m_dropRequestCount = 0;
    uint32_t m_dropRequestSerial = 0;
};

// One frame of the battle (its clock) and its late step.
void UpdateBattleFrame(CBattleManager& manager, float dt);
void UpdateBattleLate(CBattleManager& manager, float dt);
// True when the controlled member stands beyond the battle area's radius + 1, or the escape
// flag is set.
bool IsBattleLeft(const CBattleManager& manager, const float (&memberPosition)[3]);
// A stand request for every live battle character with a running action.
void EndBattleActions(CBattleManager& manager);
// The battle core's clean-up at a victory.
void CloseBattle(CBattleManager& manager);

// Appends {serial, kind, the character's id, item id} to the manager's pick-up requests; false when
// they are full or without a manager or character.
bool QueueBattleDropEffect(CBattleManager* manager, const BtlCharaWork* chara, uint32_t kind, uint32_t itemId);

// The running battle's manager, or null.
CBattleManager* GetBattleManager();
// Publishes a manager (null: none) and returns the previous one.
CBattleManager* SetBattleManager(CBattleManager* manager);

// The maximum and current hit points of the battle character data slot a record names; false
// when there is no battle character data, or the handle is not below 256 or its slot does not
// repeat it.
bool GetBtlRecordHitPoints(const BtlCharaWork& record, uint32_t& maxHp, uint32_t& hp);
// Experience for the battle character whose record's in-use word is `handle`, through its battle
// character data; false when no record or slot answers.
bool AddBtlCharaExp(const CBattleManager& manager, uint32_t handle, uint32_t amount);

}  // namespace vesk
