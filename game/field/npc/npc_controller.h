// CCharaNpcController: the single owner of the field's NPCs. It loads the common NPC template and
// the NPC files of the current map, creates each NPC's field character and object-world entry,
// runs every NPC once per frame (range test, behaviour step, perception and events), answers the
// operations scripts, events and the field apply to one NPC by id, and frees everything at map
// change and at shutdown. Lists: 256 NPC records, 256 pending file loads (one per NPC id), the
// NPC event list ("NPC_EVENT_MAX_NUM"); all from memory area 36. One instance for the run (game
// system 9). Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"
#include "engine/foundation/math_types.h"
#include "game/field/npc/npc_config.h"
#include "game/field/npc/npc_data.h"
#include "game/field/npc/npc_events.h"

namespace vesk {

class CScnGameWorld;
struct EnemyNpcRegistration;
struct MapObject;

inline constexpr uint32_t kNpcListCapacity = 256;
inline constexpr uint32_t kNpcLoadCapacity = 256;
inline constexpr uint32_t kNpcEventDefaultCapacity = 256;
inline constexpr uint8_t kNpcControllerAreaId = 36;
inline constexpr const char* kCommonNpcFile = "common/res/map/common/npc_common.cfg.bin";
inline constexpr float kNpcDefaultRanges[4] = {80.0f, 50.0f, 100.0f, 65.0f};

// A pending NPC file load: the loader's request id, the NPC id (the key; 0 for the common file)
// and what creates the NPC when the file has come.
struct FIL_LOAD_HDL {
    uint32_t requestId = 0;
    uint32_t npcId = 0;
    uint32_t characterId = 0;
    uint32_t npcType = 1;
    uint32_t reuseHandle = 0;  // a character to reuse, 0 = create a new one
    static constexpr auto kListKey = &FIL_LOAD_HDL::npcId;
};
static_assert(sizeof(FIL_LOAD_HDL) == 20);

// What creates an NPC record.
struct NpcCreateInfo {
    uint32_t npcId = 0;
    uint32_t npcType = 0;
    uint32_t baseKind = 0;
    uint32_t characterId = 0;
    NpcLoadSource source;
};

// A dungeon placement an NPC is created from: a file name takes the file path, else the
// placement's own values make the record at once.
struct NpcPlacement {
    uint32_t npcId = 0;
    uint32_t characterId = 0;
    uint32_t npcType = 1;
    uint32_t reuseHandle = 0;
    const char* fileName = nullptr;
    NpcPlacementRecord record;
};

// What one frame's NPC work reads of the focus (the party leader's character, or the focus
// object).
struct NpcUpdateContext {
    varo::TVector3 focusPosition;
    float ranges[4] = {};  // create horizontal, vertical; delete horizontal, vertical
    float dt = 0.0f;
    bool hasFocus = false;
    uint32_t focusId = 0;  // the focus character's id
    uint32_t focusHandle = 0;
    varo::TVector3 focusRoot;
    float focusYaw = 0.0f;
    float focusRadius = -1.0f;
    float focusHeight = -1.0f;
    float focusExtents[2] = {-1.0f, -1.0f};
    bool focusRiding = false;  // the focus character's ride state is 7
    bool focusOnWaterFlow = false;  // the focus character is held by a "waterFlow" gimmick
    int32_t focusLevel = -1;  // the level of the focus's battle data (a party member's), -1 without
    uint32_t createMax = 0;  // "NPC_CREATE_MAX_NUM"
    bool behaviourPaused = false;
    float leaderPartyValue = 0.0f;
};

using NpcDataList =
    varo::CListData<CNpcData, unsigned int, varo::CListDataMemory<1>, varo::CListDataRefIF<CNpcData, unsigned int, 1>>;
using NpcLoadList =
    varo::CListData<FIL_LOAD_HDL, unsigned int, varo::CListDataMemory<1>, varo::CListDataDataIF<FIL_LOAD_HDL, unsigned int>>;

// Move request of a scripted move (`SetNpcMoveTarget`).
struct NpcMoveTarget {
    uint32_t mode = 0;
    varo::TVector3 position;
    float yaw = 0.0f;
};
// Motion request of a scripted move (`SetNpcMoveMotion`).
struct NpcMoveMotion {
    uint8_t play = 0;
    uint8_t slot = kNpcSlotNone;
};
// Timing of a scripted move (`SetNpcMoveTiming`).
struct NpcMoveTiming {
    float delay = 0.0f;
    float motionTime = 0.0f;
    uint8_t lookAtFocus = 0;
};

class CCharaNpcController {
public:
    CCharaNpcController();
    ~CCharaNpcController();
    // What the destructor does: the lists and the template record go (TermNpcController).
    void DestroyNpcController();
    CCharaNpcController(const CCharaNpcController&) = delete;
    CCharaNpcController& operator=(const CCharaNpcController&) = delete;

    // ---- life cycle ----
    // True at once when initialised. Makes the lists (the event list with `eventCapacity`); on
    // failure everything made is released and the answer is false.
    bool InitNpcController(uint32_t eventCapacity = kNpcEventDefaultCapacity);
    // Every NPC, the template and every pending load go; the lists are released.
    void TermNpcController();
    bool IsInitialised() const { return m_initialised != 0; }
    // Every NPC released, the NPC and event lists emptied (the template and pending loads stay).
    void ClearNpcData();
    // The template's character and buffers go; the next LoadCommonNpcFile reads it again.
    void ReleaseNpcTemplate();
    bool IsNpcBehaviourActive() const { return m_paused == 0; }
    // Returns the new paused state.
    bool SetNpcBehaviourActive(bool on);

    // ---- loading ----
    // Requests the common file while the template is not loaded.
    bool LoadCommonNpcFile();
    bool IsCommonNpcFileLoading() const;
    bool IsTemplateLoaded() const { return m_template.IsLoaded(); }
    // Nothing unless the NPC table has the id: requests "common/res/map/<MAP>/<name>.cfg.bin"
    // with the table's character id (an earlier pending load of the id is cancelled). A kingdom
    // spot's file (`spotFile`) is one the kingdom's data names, so its absence is always named.
    bool LoadMapNpcFile(uint32_t npcId, const char* name, bool spotFile = false);
    // False for an empty path, a full handle list or a busy loader. An earlier pending load of
    // the id is cancelled first.
    bool RequestNpcFileLoad(const char* path, uint32_t npcId, uint32_t characterId, uint32_t npcType,
                            uint32_t reuseHandle, bool common);
    // A placement with a file name loads it; one without makes the NPC at once (true when its
    // character was made).
    bool CreateNpcFromPlacement(const NpcPlacement& placement);
    // Places the map's NPCs from the game status's NPC layout list (loads the files of the
    // present ones, removes the others); sets the reload flags. On the kingdom map the kingdom's
    // character list places the residents: with `reload` (the kingdom's menus moved residents)
    // the places that no longer hold are dropped first, otherwise only the list's marks reset.
    void ApplyNpcRandomLayout(bool reload);
    // The map's NPC set-up: the safe-area group, then the layout.
    void SetupMapNpcs(bool reload);
    // The file completions (the loader's callbacks land here). A failed load creates nothing;
    // the caller gives the memory back.
    void OnCommonNpcDataLoaded(uint32_t requestId, const void* image, uint32_t size, uint8_t allocatorId);
    void OnMapNpcFileLoaded(uint32_t requestId, const void* image, uint32_t size, uint8_t allocatorId);
    bool IsLoading() const { return m_loads.IsCreated() && m_loads.GetCount() != 0; }
    FIL_LOAD_HDL* FindFileLoadHandle(uint32_t npcId) const {
        return m_loads.IsCreated() ? m_loads.FindByKey(npcId) : nullptr;
    }
    // A pending load under its NPC id (one pending earlier under the id is forgotten, not
    // cancelled); null when the list is full.
    FIL_LOAD_HDL* AddFileLoadHandle(const FIL_LOAD_HDL& handle);
    // Forgets the pending load of the id (its request is not cancelled); nothing when absent.
    void RemoveFileLoadHandle(uint32_t npcId) {
        if (m_loads.IsCreated()) m_loads.RemoveByKey(npcId);
    }

    // ---- creation ----
    // A new record for the id (an older one released and removed first), read from the source;
    // null when the list is full or the read fails (nothing is kept then).
    CNpcData* AddNpcData(const NpcCreateInfo& info);
    // The character handle, or 0; a failure part-way releases and removes what it made.
    uint32_t CreateNpc(const NpcCreateInfo& info, uint32_t reuseHandle);
    // The character, the attachment, the object-world entry, the NPC's events and its buffers.
    void ReleaseNpc(CNpcData& record);
    // The record of the id released (ReleaseNpc) and unlinked; nothing when absent.
    void RemoveNpcData(uint32_t npcId);
    void RemoveNpc(uint32_t npcId);
    // A roaming enemy's entry on the enemy's own field object (kept where it stands): the
    // registration's view, hearing, speeds and two areas (its wander area first), linked into the
    // object world. The field object's handle, or 0 when the id is taken by an NPC of the map, the
    // object is not live or the list is full.
    uint32_t AddEnemyNpc(const EnemyNpcRegistration& registration);
    // An enemy entry roams (its behaviour runs) or stands aside while its enemy fights; false
    // without an enemy entry of the id.
    bool SetEnemyNpcRoaming(uint32_t npcId, bool roaming);
    // The entry's walker has started its pursuit of the party and its character is live.
    bool IsEnemyNpcChasing(uint32_t npcId) const;

    // ---- per frame ----
    void UpdateNpcController(float dt);
    // Every NPC character whose appearance parts differ from the game status's for its character
    // is unloaded and built again with its parts and effect files (the reload wait set); true when
    // any was. The game status keeps one appearance set, used on every map kind.
    bool RefreshNpcModels();
    void PollNpcModelReload();
    bool IsNpcReloadPending() const { return m_reloadPending != 0 || m_reloadWait != 0; }
    // Both reload flags: the field waits until the NPCs are placed again.
    void MarkNpcReloadPending() { m_reloadPending = m_reloadWait = 1; }
    bool IsLeaderInNpcSafeArea() const;
    // With `onlyTalking` and no talk active, null; else the cached root position of the current
    // talk NPC's character (or the talk NPC's), or null.
    const varo::TVector3* GetTalkNpcPosition(bool onlyTalking) const;
    // The context of this frame's NPC work.
    NpcUpdateContext MakeUpdateContext(float dt);
    // The range test of every loaded NPC, then the step of every loaded NPC.
    void UpdateNpcs(const NpcUpdateContext& context);
    // The range marks of one NPC (in range, out of range; the appeared mark kept).
    static void TestNpcRange(CNpcData& npc, const NpcUpdateContext& context);
    // Every loaded NPC senses, then each NPC's events are applied and consumed ones purged.
    void UpdateNpcEvents(const NpcUpdateContext& context);
    // One NPC's sensing of the focus: sight, hearing, touch; events of kinds 1 and 2.
    void SenseNpcTargets(const NpcUpdateContext& context, CNpcData& npc);

    // ---- operations on one NPC by id (0 or an unknown id: false, nothing done) ----
    CNpcData* FindNpcData(uint32_t npcId) const {
        return npcId != 0 && m_npcs.IsCreated() ? m_npcs.FindByKey(npcId) : nullptr;
    }
    bool ShowNpcModel(uint32_t npcId);
    bool HideNpcModel(uint32_t npcId);
    // The record-level forms the range events use: the character and its attachment unloaded to
    // be built anew, the shown bit (bit 0) and the appearance refresh set; and the character's
    // model released, the attachment hidden, bit 0 cleared. False when there is nothing to do.
    bool SuspendNpcModel(CNpcData& npc);
    bool DropSuspendedNpcModel(CNpcData& npc);
    bool IsNpcModelLoading(uint32_t npcId) const;
    bool EnableNpcBehaviour(uint32_t npcId, bool on);
    bool StopNpcScriptedMove(uint32_t npcId);
    bool SetNpcGuideRoute(uint32_t npcId, int32_t routeIndex, float value);
    bool RequestNpcNotice(uint32_t npcId);
    bool EndNpcFacing(uint32_t npcId);
    // hold: face elapsed -1 (held), else 0 (restarted); only while facing.
    bool SetNpcFaceElapsed(uint32_t npcId, bool hold);
    bool SetNpcTalkMotion(uint32_t npcId, uint32_t key, uint32_t motion);
    bool RequestNpcFace(uint32_t npcId, uint32_t key);
    bool SetNpcMoveTarget(uint32_t npcId, const NpcMoveTarget& target);
    bool SetNpcMoveMotion(uint32_t npcId, const NpcMoveMotion& request);
    bool SetNpcMoveTiming(uint32_t npcId, const NpcMoveTiming& request);
    void HoldNpc();
    void ReleaseAllNpcs();
    // Every NPC an event took over goes back to its own steps (the event's end).
    void ClearNpcEventMarks();
    bool MarkNpcWaitForModel(uint32_t npcId);
    bool IsNpcGuideActive(uint32_t npcId) const;
    // A sequence's control of one NPC (false for an unknown id). Control1 and Control2: an NPC
    // in state 2 (facing) gets its second motion value 0 or -1; Control3: one in state 2, or in
    // state 7 (a scripted move) whose move is in phase 2, gets its motion values 0.01 and 0.1.
    bool Control1(uint32_t npcId);
    bool Control2(uint32_t npcId);
    bool Control3(uint32_t npcId);
    // The guide work from the "GuideInfo" record of the guide id (its distances where above 0,
    // else 6.5, d1 + 1 and d2 + 4.5); false without the NPC or the record.
    bool SetGuide(uint32_t npcId, uint32_t guideId, uint32_t secondId);
    bool SetOuterAction(uint32_t npcId, uint32_t kind, bool flag, bool secondFlag);
    bool SetTalkNpc(uint32_t npcId);
    // The NPC that speaks now (a script's talk motion), the talk NPC left as it is.
    void SetCurrentTalkNpc(uint32_t npcId) { m_currentTalkNpcId = npcId; }
    bool BeginNpcTalk(uint32_t npcId, const NpcTalkInfo& info);
    void EndNpcTalk();
    // A kind-8 event for the NPC.
    bool AddNpcTalkEvent(uint32_t npcId, const NpcTalkInfo& info);
    // Into the event list: an event of the same NPC, kind and source overwrites in its place;
    // null when the list is full (the event is lost) or not made.
    NPC_EVENT_INFO* PostNpcEvent(const NPC_EVENT_INFO& event) {
        return m_events.IsCreated() ? AddNpcEvent(m_events, event) : nullptr;
    }
    // Kind 11 when out of range while shown, kind 10 when in range while not shown.
    void RaiseRangeEvents(CNpcData& npc);

    // ---- data the other parts read ----
    NpcDataList& GetNpcs() { return m_npcs; }
    const NpcDataList& GetNpcs() const { return m_npcs; }
    NpcEventList& GetEvents() { return m_events; }
    CNpcData& GetTemplate() { return m_template; }
    const CNpcData& GetTemplate() const { return m_template; }
    const NpcActType& GetDefaultActType() const { return m_defaultActType; }
    // The default set built again: the built-in motions, then the loaded template's first set.
    void SetDefaultActType() { m_defaultActType = NpcDefaultActType(&m_template); }
    // The NPC's motion for an action slot (0..11): its current set and that set's bases, the
    // default set when none of them gives one.
    uint32_t GetNpcSlotAction(const CNpcData& npc, uint32_t slot) const {
        return GetSlotMotion(npc, slot, m_defaultActType);
    }
    uint8_t GetAllocatorId() const { return m_allocatorId; }
    uint32_t GetTalkNpcId() const { return m_talkNpcId; }
    uint32_t GetCurrentTalkNpcId() const { return m_currentTalkNpcId; }
    int16_t GetSafeAreaGroup() const { return m_safeAreaGroup; }
    // The map set-up: the index of the layout group "npc_safe_group", or -1.
    void FindNpcSafeAreaGroup();
    // The focus override (the kingdom view places the NPCs around its camera while it is on).
    void SetFocusOverride(bool on, const varo::TVector3& position) {
        m_focusOverrideOn = on ? 1 : 0;
        m_focusOverride = position;
    }
    void SetFocusHandle(uint32_t handle) { m_focusHandle = handle; }
    const varo::TVector3& GetFocusPosition() const { return m_focusPosition; }
    float GetDefaultRange(uint32_t i) const { return i < 4 ? m_ranges[i] : 0.0f; }

    // Marks the field scenes set: the NPCs are hidden for an event; the map's NPC layout is
    // applied. The hidden mark is also the keep-models byte: while it is set an NPC coming into
    // range keeps its model as it is (an event hid them and builds them again at its end).
    uint8_t hiddenMark = 0;
    uint8_t layoutMark = 0;
    // Set when the field leaves its map for another (the map jump's leaving), so the NPCs of the
    // map left are known to be on their way out.
    uint8_t mapChangeMark = 0;
    // Set while an event holds the party leader hung on a map model; cleared with the NPCs'
    // event marks at the event's end.
    uint8_t eventFlag = 0;

    // Names an NPC file (a map NPC file's path) that holds no NPC, with the outcome: one that is
    // there with no bytes, or one that is not there while its folder holds other NPC files. A map
    // places its NPCs from the files of its own folder, so a map without that folder has no NPCs
    // by design (the kingdom's and the world map's in the sample data), and an NPC the presence
    // list shows is simply not on it. A kingdom spot's file (`spotFile`) is named wherever it is
    // missing: the kingdom's own table sends a resident there, folder or not. True when it
    // reported.
    static bool ReportAbsentMapNpcFile(const char* path, bool spotFile = false);

private:
    bool ReadTemplate(const void* image, uint32_t size);
    // "common/res/map/<MAP>/<name>.cfg.bin" with the current map's data name; false (reported)
    // when it does not fit.
    static bool BuildMapNpcFilePath(const char* name, char* out, uint32_t capacity);
    uint32_t CreateNpcCharacter(CNpcData& npc, uint32_t reuseHandle);
    bool LinkNpcToWorld(CNpcData& npc, uint32_t aiIndex);
    // Hidden, released and removed, when the NPC exists.
    void TakeNpcOffMap(uint32_t npcId);
    void ApplyNpcEvents(const NpcUpdateContext& context, CNpcData& npc);

    uint8_t m_allocatorId = 0;
    NpcDataList m_npcs;
    CNpcData m_template;
    NpcActType m_defaultActType;
    uint8_t m_setAllocatorId = kNpcArrayAreaId;
    NpcEventList m_events;
    NpcLoadList m_loads;
    varo::TVector3 m_focusPosition;
    float m_ranges[4] = {kNpcDefaultRanges[0], kNpcDefaultRanges[1], kNpcDefaultRanges[2], kNpcDefaultRanges[3]};
    uint32_t m_talkNpcId = 0;
    uint32_t m_currentTalkNpcId = 0;
    int16_t m_safeAreaGroup = -1;
    uint8_t m_initialised = 0;
    uint8_t m_paused = 0;
    uint8_t m_reloadPending = 0;
    uint8_t m_reloadWait = 0;
    uint8_t m_talkActive = 0;
    uint8_t m_focusOverrideOn = 0;
    varo::TVector3 m_focusOverride;
    uint32_t m_focusHandle = 0;
    friend struct CharaNpcControllerPeek;  // read accessors only tests use
};

// The controller of the run (null before the game systems make it and after they release it).
CCharaNpcController* GetNpcController();
CCharaNpcController* SetNpcController(CCharaNpcController* controller);
// True while the controller has file loads in progress (false without a controller).
bool IsNpcControllerLoading();
// The controller's per-frame work, run by the field's NPC step.
void UpdateNpcControllerStep(float dt);

}  // namespace vesk
