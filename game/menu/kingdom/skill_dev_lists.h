// The laboratory's skill development lists: the dodiv list (points of a fighting style spent on
// its skills) and the magic list (money and materials spent to learn a magic skill and raise its
// level). Both show the character being developed as a 3D character on one stage beside the list;
// a confirmed development pays at once, plays a result effect on that character and only when the
// effect has ended writes the development into the play data and shows its result telop. The
// stage, the row record and that sequence are written once here; each list names its own tables,
// texts and telop kinds. Main thread only.
#pragma once

#include <cstdint>

#include "engine/menu/menu_list_view.h"
#include "game/menu/kingdom/material_panel.h"
#include "game/save/play_handles.h"

namespace vesk {

class CKingdomMenuChara3D;
struct DevelopEntryRecord;
struct DevelopInfoRecord;
class DevelopInfoListConfig;

inline constexpr uint32_t kDevStageCharas = 6;

// The party slot (0-5) of the laboratory's character `index` ("para_cp00010", "para_cp00020",
// "para_cp00030", "para_cp00060", "para_cp00040", "para_cp00050"); 6 for an index of 6 or more or
// when no party slot holds that character.
uint32_t FindPartySlotOfChara(uint32_t index);
// The status handle of that party slot; invalid when the character is not in the party.
CharaHandle FindLaboCharaHandle(uint32_t index);

// The row state bits of both lists.
namespace dev_state {
inline constexpr uint8_t kPrereqMask = 0x03;  // 1 level short, 2 ability not researched, 3 bad config
inline constexpr uint8_t kLevelAbility = 0x04;  // the next level's ability is not researched
inline constexpr uint8_t kSubSkill = 0x08;
inline constexpr uint8_t kNothingToLearn = 0x10;
inline constexpr uint8_t kCostShort = 0x20;  // points or money
inline constexpr uint8_t kMaterialShort = 0x40;  // magic only
}  // namespace dev_state

// The tree lines an item draws for its row: the connector of the slot above it (the last slot
// above slot 0) and, for the item in the third slot from the end or on the last row, its own
// connector. Each is a "mesh_vline" name: 0 from a parent, 1 from a sub-skill, -1 none;
// `ownSlot` is -1 when the item leaves its own connector alone.
struct DevTreeLines {
    int32_t aboveSlot = -1;
    int32_t aboveName = -1;
    int32_t ownSlot = -1;
    int32_t ownName = -1;
};
// `sub[i]` tells whether row i is a sub-skill; `slot` is the item's slot of `slots`.
DevTreeLines PlanDevTreeLines(const bool* sub, uint32_t count, int32_t index, int32_t slot, int32_t slots);

struct DevStageSlot {
    uint32_t charaId = 0;  // the character's model hash
    uint32_t motionId = 0;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float yaw = 0.0f;
};

// What differs between the lists on the stage and in the shared sequence.
struct DEV_LIST_NAMES {
    const char* actions[3];  // default action names of kinds 0 (browse), 1 (telop in), 2 (telop out)
    uint32_t listLayer;  // the list's layer on the laboratory
    uint32_t skillPane;  // kept at its default draw priority during the effect
    uint32_t iconMesh;  // the row's icon mesh group: name 0 a parent, name 1 a sub-skill
    uint8_t refusedMask;  // row states whose decide sounds refused
    uint32_t iconTexture;  // the texture node of the row's icon
    uint32_t iconSubgroup;  // the icon's pack in the "skill" group
    bool addsIconSwap;  // the row makes its icon component when it has none
    uint32_t connectorLayer;  // one copy per item slot: the tree lines below the slot's row
};

// The shared half of both lists: the stage of six characters, the rows and the decide, confirm,
// pay, effect and telop sequence.
class CMenuKingdomCharaDevListView : public varo::CMenuListView {
public:
    static constexpr float kStageX = 1.0f;
    static constexpr float kStageY = -0.3f;
    static constexpr float kStageZ = 2.5f;
    static constexpr float kStageYaw = -0.5235988f;
    static constexpr uint32_t kStageObjectValue = 1024;

    struct DevEntry {
        uint8_t learned = 0;  // dodiv: the row's learned bit
        uint32_t levelFlag = 0;  // the row's level byte flag (0: none)
        uint32_t seenFlag = 0;  // magic: the row's learn (and new mark) flag
        int16_t configIndex = -1;
        uint16_t learnRow = 0;  // the row's skill-learn record, kept so the completion writes it
        uint8_t state = 0;
    };
    using Completion = void (CMenuKingdomCharaDevListView::*)();

    ~CMenuKingdomCharaDevListView() override;

    void Detach() override;
    void Update(float frameTime) override;
    int32_t GetItemCount() override { return static_cast<int32_t>(m_count); }
    bool Decide() override;
    bool OnDecide() override;

    // The list shows the developments of character `index`, rebuilt and refocused; the new count.
    int32_t SetCharacter(uint32_t index);
    // Every loaded stage character hidden until it is shown again; loading ones are left.
    void HideStageCharas();
    // The row count (never below 0) after the stage is marked dirty, the rows built again and
    // the panes of the cursor item redrawn.
    int32_t Rebuild(bool refocus);
    // The list builds itself at its set-up.
    bool OnSetup(varo::CMenuLayerObject& list) override;
    // Each frame until true: once the panes it fills are there (IsPrepared), the list takes the
    // laboratory's chosen character and builds itself again.
    bool OnSetupEnd(varo::CMenuLayerObject& list) override;
    // The list's skill pane and the connector layer of its last item slot exist and have loaded.
    virtual bool IsPrepared() const;
    // A layer copy of the owner screen that exists and has finished loading.
    bool IsLayerLoaded(uint32_t layerHash, uint32_t instance) const;

    // ---- The stage ----
    void CreateChara();
    void DestroyCharas();
    // Slot `index` (6: all six) loaded; slots without a character count as ready.
    bool IsCharaReady(uint32_t index) const;
    CKingdomMenuChara3D* GetChara(uint32_t index) const;
    void ShowChara(uint32_t index, bool show);
    // Kind 0 default, 1 at the telop's start, 2 at its end: the layer script's "GetActionID"
    // when the action table knows it, else the list's default of that kind.
    uint32_t GetActionId(uint32_t kind) const;
    void PlayResultEffect();
    // Once per frame before the base update: readiness, dirty characters, the effect's end
    // and a pending develop sound.
    void StageStep();
    // The stage's default action ids by kind (the hashes of the list's names).
    uint32_t GetDefaultActionId(uint32_t kind) const;

    // ---- The shared sequence ----
    // The config record of row `configIndex`, or null.
    const DevelopEntryRecord* GetConfig(int32_t configIndex) const;
    // The level record of `config` with that level; null when none.
    static const DevelopInfoRecord* FindLevelRecord(const DevelopEntryRecord& config, uint32_t level);
    // The record for level + 1, the first one when the level is 0; null otherwise.
    static const DevelopInfoRecord* NextLevelRecord(const DevelopEntryRecord& config, uint32_t level);
    // The row's level (its level flag's value; 0 without one).
    static uint32_t RowLevel(const DevEntry& row);
    // The character's CharaParam id (0 when none).
    uint32_t GetCharaParamId() const;
    // The telop's end for the list on `listLayer` of the screen `menuId`, looked up now.
    static void OnTelopEndOf(uint32_t menuId, uint32_t listLayer);
    // Answers of the confirmation window; the user value packs the screen's id and the list's
    // layer, so a window outliving the list finds nothing.
    static void OnConfirmAnswer(int32_t result, void* user);
    void* PackCallbackUser() const;
    static CMenuKingdomCharaDevListView* UnpackCallbackUser(void* user);

    virtual const DEV_LIST_NAMES& Names() const = 0;
    virtual const DevelopInfoListConfig* ConfigTable() const = 0;
    virtual void BuildList() = 0;
    virtual bool DecideEntry() = 0;
    virtual void OnConfirm(int32_t answer) = 0;
    virtual void OnTelopEnd();
    virtual void ShowReleased() {}

    // Input of the owning screen off (during a development) or on.
    void SetMenuInput(bool on) const;
    // The develop sound requested; its handle starts the effect at the next stage step, whose
    // end runs `completion`.
    void StartDevelopSequence(Completion completion);
    // The result telop of `kind` with the values, its end coming back to this list.
    void RequestResultTelop(uint8_t kind, const uint32_t* values, uint32_t count);
    // The general window's message kinds: a message naming a character and a skill, and the
    // question of a cost in points.
    static constexpr uint8_t kMessageKindSkill = 22;
    static constexpr uint8_t kMessageKindPoints = 30;
    void OpenMessage(uint32_t textId, const uint32_t* values, uint32_t count, bool yesNo, uint8_t kind = 0) const;
    void CallGuide(int32_t mode) const;

    // The item of row `index`: without `refresh` only when the cursor has just moved onto it.
    // The row's own texts, fonts and marks are the list's (FillRow); the cursor row becomes the
    // shown one with its guide. False past the rows (the item cleared).
    bool FillItem(varo::CMenuLayerObject& item, int32_t index, bool refresh);
    // The item emptied; for the cursor's item (item 0 of an empty list) the panes are hidden too.
    void ClearItem(varo::CMenuLayerObject& item, int32_t index);
    virtual void ClearPanes() {}
    // What every cleared item hides besides its own parts and the tree lines of its slot and the
    // slot before.
    virtual void OnItemCleared(varo::CMenuLayerObject& item) { (void)item; }
    // The tree line of connector slot `slot`: "mesh_vline" name `name` shown, the other hidden
    // (-1: both hidden).
    void ShowConnector(int32_t slot, int32_t name) const;
    // The tree lines around the item of row `index`: from the slot above down to a sub-skill row,
    // and at the end of the slots (or of the rows) on down to a following sub-skill.
    void DrawTreeLines(const varo::CMenuLayerObject& item, int32_t index) const;
    // The skill panel of the row's item (without a character).
    virtual void FillItemSkillPanel(varo::CMenuObject& screen, varo::CMenuLayerObject& item, uint32_t skill) = 0;
    // The row's icon: its skill's icon into the shown icon mesh (name 1 for a sub-skill).
    void SetRowIcon(varo::CMenuLayerObject& item, uint32_t skill, bool sub) const;
    virtual void FillRow(varo::CMenuLayerObject& item, const DevEntry& row) = 0;
    virtual void UpdateGuide() = 0;
    // The panes beside the list for the shown row.
    virtual void UpdatePanes() {}

    DevStageSlot m_slots[kDevStageCharas];
    uint32_t m_charaObjects[kDevStageCharas] = {};
    uint8_t m_stageReady = 0;
    uint8_t m_stageDirty = 0;
    uint32_t m_effectHandle = 0;
    uint32_t m_pendingSound = 0;
    uint8_t m_effectWaiting = 0;  // the effect was asked for; without one the completion runs next step
    Completion m_completion = nullptr;
    uint8_t m_telopOpened = 0;  // the completion's result telop opened; its end gives the screen back

    static constexpr uint32_t kMaxRows = 36;
    DevEntry m_rows[kMaxRows];
    uint32_t m_count = 0;
    uint32_t m_charaHandle = 0;
    uint32_t m_shownIndex = 0;
    uint8_t m_shownState = 0;
    uint32_t m_charaIndex = 0;
};

class CMenuDodivDevListView
    : public varo::TAddPropertyCreator<CMenuDodivDevListView, CMenuKingdomCharaDevListView> {
public:
    static constexpr uint32_t kTrees = 3;
    static constexpr uint32_t kRows = 17;
    static constexpr uint32_t kResetCostPerPoint = 5000;
    static constexpr uint8_t kTelopKind = 17;
    static constexpr uint32_t kReleaseQueue = 4;
    static const DEV_LIST_NAMES kNames;

    const DEV_LIST_NAMES& Names() const override { return kNames; }
    bool SetupItem(varo::CMenuLayerObject& item, int32_t index, bool changed) override;
    // The style 0-2 the list shows, rebuilt and refocused.
    bool SetCategory(uint32_t style);
    const DevelopInfoListConfig* ConfigTable() const override;
    void BuildList() override;
    bool DecideEntry() override;
    void OnConfirm(int32_t answer) override;
    void OnTelopEnd() override;

    // Points of the current style: the points flag + 5; used (the style's byte flag); the rest
    // (negative when more are used than there are).
    uint32_t GetStylePointTotal() const;
    uint8_t GetUsedPoints() const;
    int32_t GetRemainingPoints() const;
    uint32_t GetStyleNameHash() const;
    uint32_t GetShownSkillId() const;
    uint8_t CheckPrerequisite(int32_t configIndex) const;
    uint8_t CalcEntryState(const DevEntry& row) const;
    // What the row's development costs: the cost of the record its confirmation shows.
    const DevelopInfoRecord* CostRecord(const DevEntry& row) const;
    // 5000 per used point, kept and returned.
    uint32_t CalcResetCost();
    // The character's style unlearned, paid in kingdom points at the cost worked out now. False,
    // nothing changed, without the character, its parameters, a style 0-2 with its record, or
    // while the kingdom points are below the cost.
    bool ResetSkillTree();
    void LearnComplete();
    void FillItemSkillPanel(varo::CMenuObject& screen, varo::CMenuLayerObject& item, uint32_t skill) override;
    void FillRow(varo::CMenuLayerObject& item, const DevEntry& row) override;
    void UpdateGuide() override;
    void UpdatePanes() override {
        UpdateSkillPane();
        UpdateStylePane();
    }
    // The skill pane ("dodiv_dev_skill_info" over "skill_info_bg") shown with the shown row's
    // skill: its panel for the character, its title, the points it costs and its description.
    void UpdateSkillPane() const;
    void ClearPanes() override;
    // The third style also clears the tree line of the slot after the item.
    void OnItemCleared(varo::CMenuLayerObject& item) override;
    // The style pane ("dodiv_dev_style_info"): the style's title and description, the remaining
    // and total points and, from the mastery points on, the mastery note. Cleared: all empty.
    void UpdateStylePane() const;
    void ClearStylePane() const;
    void CollectReleasedSkills();
    // The next queued released skill's message, while no general window is open.
    void ShowNextReleasedSkill();

    uint32_t m_style = 0;
    uint32_t m_rowsScanned[kTrees] = {5, 12, 17};
    uint32_t m_masteryPoints[kTrees] = {20, 20, 20};
    uint32_t m_usedPointsFlag = 0;
    uint32_t m_resetCost = 0;
    uint32_t m_released[kReleaseQueue] = {};
    uint32_t m_releasedRead = 0;
};

class CMenuMagicDevListView
    : public varo::TAddPropertyCreator<CMenuMagicDevListView, CMenuKingdomCharaDevListView> {
public:
    static constexpr uint32_t kRows = 36;
    static constexpr uint8_t kLearnTelopKind = 15;
    static constexpr uint8_t kStrengthenTelopKind = 16;
    static constexpr uint32_t kCompleteLevel = 15;
    static constexpr uint32_t kLearnCountMax = 999;
    static constexpr uint32_t kStrengthenCountMax = 999999999;
    static constexpr uint8_t kStrengthenTrophyKind = 21;
    static const DEV_LIST_NAMES kNames;

    const DEV_LIST_NAMES& Names() const override { return kNames; }
    bool SetupItem(varo::CMenuLayerObject& item, int32_t index, bool changed) override;
    const DevelopInfoListConfig* ConfigTable() const override;
    void BuildList() override;
    bool DecideEntry() override;
    void OnConfirm(int32_t answer) override;
    void ShowReleased() override;

    // The money price of a level: cost x (100 - research discount) %, in single precision,
    // truncated; the discount is held to 0..100.
    static uint32_t CalcPrice(const DevelopInfoRecord& level);
    uint8_t CheckPrerequisite(int32_t configIndex) const;
    uint8_t CalcEntryState(const DevEntry& row) const;
    // Whether the money and every material of the level are there.
    static bool CanPay(const DevelopInfoRecord& level);
    // Money and materials taken; false when they are short (nothing taken then).
    static bool PayDevelopment(const DevelopInfoRecord& level);
    void FillItemSkillPanel(varo::CMenuObject& screen, varo::CMenuLayerObject& item, uint32_t skill) override;
    void OnItemCleared(varo::CMenuLayerObject& item) override;
    void FillRow(varo::CMenuLayerObject& item, const DevEntry& row) override;
    void UpdateGuide() override;
    void LearnComplete();
    void StrengthenComplete();
    void UpdatePanes() override {
        UpdateSkillPane();
        UpdateMaterialPane();
        MarkLeftRowSeen();
    }
    // When the shown row or the character changed, the row shown before (unless locked) is
    // marked seen: it loses its new mark at its next fill.
    void MarkLeftRowSeen();
    // The skill pane ("skill_info" over "skill_info_bg") of the shown row: a locked row hides it;
    // else the parent skill's panel for the character, a sub-skill row marking its own skill on
    // "skill_info_highlight".
    void UpdateSkillPane() const;
    void ClearPanes() override;
    // The material focus mode: "mat_info_ctrl_start" (value: the material to focus, or the name
    // hash of "0" for the first without moving the focus), "mat_info_ctrl_end" and
    // "move_focus_matview" (value: the material now focused). True for every other event.
    bool OnListEvent(uint32_t eventHash, int32_t value) override;
    static const MATERIAL_VIEW_LAYERS kMaterialLayers;
    // Besides the skill pane and the last connector: the material pane with its attach locator
    // and the material info with its naming table.
    bool IsPrepared() const override;
    // The material pane stops following its parent's drawing and the focus mode starts off.
    bool OnSetupEnd(varo::CMenuLayerObject& list) override;
    // The materials pane of the shown row: its next level's five materials (kept in
    // `m_currentMaterials`) with the counts held and needed, or, for a row that cannot be
    // developed, why not.
    void UpdateMaterialPane();
    // The reason text of a sub-skill waiting for the one above it: `source` with the parent's
    // skill (SKILL_NAME), the sub-skill above (SKILL_NAME2), each named only once its own
    // prerequisite is met (else the unknown skill text), and the level needed (VALUE1).
    static constexpr uint32_t kDevLockTextSize = 1024;
    void FormatChainLockText(char (&out)[kDevLockTextSize], const char* source) const;

    struct MATERIAL {
        uint32_t itemId = 0;
        uint32_t count = 0;
    };
    MATERIAL m_currentMaterials[5];
    uint32_t m_prevIndex = UINT32_MAX;  // the row shown before (none at first)
    uint32_t m_prevChara = 0;
    uint8_t m_strengthening = 0;  // the confirmation open is a strengthening
};

}  // namespace vesk
