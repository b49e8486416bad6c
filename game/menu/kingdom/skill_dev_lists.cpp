/*
 * Runs two lists on which a character learns or strengthens skills, one paid in style points, the
 * other in money and materials. A shared base view creates the stage characters, fills rows and
 * panes, and drives a development through StageStep: payment, sound, effect, completion, result
 * banner, then clean-up in OnTelopEnd. The derived views supply the config table, the row states,
 * the payment and the completion that writes the save flags. BuildList must run before m_rows is
 * read. FillItem sets m_shownIndex and m_shownState for the cursor's row, and the later steps act
 * on that row.
 */
#include "game/menu/kingdom/skill_dev_lists.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

#include "engine/camera/camera.h"
#include "engine/effect/effect_manager.h"
#include "engine/foundation/math.h"
#include "engine/foundation/hash.h"
#include "engine/menu/text/grammar_text.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "engine/object/component_lookup.h"
#include "engine/object/search_list.h"
#include "game/data/battle/battle_config.h"
#include "game/data/chara/chara_skill_learn.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/kingdom/develop_info_list.h"
#include "game/data/kingdom/dodiv_development_config.h"
#include "game/data/kingdom/kingdom_chara_action_config.h"
#include "game/data/loaded_table.h"
#include "game/data/text_queries.h"
#include "game/data/kingdom/magic_development_config.h"
#include "game/menu/common_menu.h"
#include "game/menu/game_screens.h"
#include "game/menu/kingdom/kingdom_menu_chara3d.h"
#include "game/menu/kingdom/kingdom_menus.h"
#include "game/menu/lua_menu_object.h"
#include "game/menu/main/menu_dodiv_panels.h"
#include "game/menu/main/skill_info_panel.h"
#include "game/menu/kingdom/material_panel.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/menu/windows/menu_general_window.h"
#include "game/menu/menu_icon_swap.h"
#include "game/menu/menu_text_resolve.h"
#include "game/save/access/chara_skills.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/access/item_grants.h"
#include "game/save/access/item_queries.h"
#include "game/save/access/kingdom_queries.h"
#include "game/save/access/kingdom_research.h"
#include "game/save/access/money_queries.h"
#include "game/save/access/play_counters.h"
#include "game/save/party/chara_status.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/game_data_container.h"
#include "game/save/party/party_status.h"
#include "game/save/play_data.h"
#include "game/sound/game_sound_manager.h"

namespace vesk {

using varo::operator""_h;

// Turns a stage index into the party slot whose character has the parameter id at that place in
// kOrder. kDevStageCharas, one past the last slot searched, is the answer for an index out of
// range, missing game data or a character not in the party, so callers must test for it before
// they index the party list.
uint32_t FindPartySlotOfChara(uint32_t index) {
    // The stage order differs from the order of the ids: index 3 means para_cp00060 and index 4
    // means para_cp00040. Reordering the entries changes which character an index selects.
    static constexpr uint32_t kOrder[kDevStageCharas] = {
        varo::ConstCrc32("para_cp00010"), varo::ConstCrc32("para_cp00020"), varo::ConstCrc32("para_cp00030"),
        varo::ConstCrc32("para_cp00060"), varo::ConstCrc32("para_cp00040"), varo::ConstCrc32("para_cp00050")};
    const GameDataTableSet* data = GetGameDataContainer();
    if (index >= kDevStageCharas || data == nullptr) return kDevStageCharas;
    for (uint32_t slot = 0; slot < kDevStageCharas; ++slot) {
        const CharaHandle h = data->partyStatus.m_InfoPermanent.partyList.m_buffer[slot].charaHdl;
        const VS_CHARA_STATUS_P* status = h ? data->charaStatus.GetCharaStatus(h) : nullptr;
        if (status != nullptr && status->param_id_crc == kOrder[index]) return slot;
    }
    return kDevStageCharas;
}

// Resolves the index anew on each call, so a changed party order is followed. An empty handle
// comes back when no slot matches; CreateChara and the BuildList methods pass it to
// GetCharaStatusParam and stop when that gives null.
CharaHandle FindLaboCharaHandle(uint32_t index) {
    const uint32_t slot = FindPartySlotOfChara(index);
    const GameDataTableSet* data = GetGameDataContainer();
    if (slot >= kDevStageCharas || data == nullptr) return CharaHandle{};
    return data->partyStatus.m_InfoPermanent.partyList.m_buffer[slot].charaHdl;
}

namespace skill_dev_detail {

const GDSCharaSkillLearn* LearnTable() {
    return LoadedGameTable<GDSCharaSkillLearn>(GameDataSlot::CharaSkillLearn);
}

// Null both when the technic table is not loaded and when the lookup finds no record, so callers
// need a single test.
const TechnicRecord* FindSkillTechnic(uint32_t skill) {
    const auto* technics = LoadedGameTable<GDSBattleTechnic>(GameDataSlot::BattleTechnic);
    return technics != nullptr ? technics->FindBattleTechnicRecord(skill) : nullptr;
}

uint32_t TechnicIcon(uint32_t skill) {
    const TechnicRecord* record = FindSkillTechnic(skill);
    return record != nullptr ? technic_fields::IconId(*record) : 0u;
}

// A script result as a number: an integer, or a float (truncated where an integer is read); 0 for
// anything else.
float SkillDevScriptNumber(const varo::ScriptValue& v) {
    // Exactly one value must be held: an empty result, or one with several values, counts as 0.
    if (v.count != 1) return 0.0f;
    if (v.type == varo::kScriptInt) return static_cast<float>(v.value.i);
    if (v.type == varo::kScriptUnsigned) return static_cast<float>(v.value.u);
    // A NaN or infinity from the script becomes 0 here, so it reaches neither the effect's scale
    // nor the range test in SkillDevScriptId.
    return v.type == varo::kScriptFloat && std::isfinite(v.value.f) ? v.value.f : 0.0f;
}
// Ids can use all 32 bits, so integer results are taken directly and not through
// SkillDevScriptNumber: a float keeps 24 significant bits, and 16777217 would come back as
// 16777216.
uint32_t SkillDevScriptId(const varo::ScriptValue& v) {
    if (v.count == 1 && (v.type == varo::kScriptInt || v.type == varo::kScriptUnsigned)) return v.value.u;
    const float f = SkillDevScriptNumber(v);
    // Converting a float outside the unsigned range is undefined in C++, so the range is tested
    // first: -1.0 and 4294967296.0 both give 0, while 12.7 gives 12.
    return f >= 0.0f && f < 4294967296.0f ? static_cast<uint32_t>(f) : 0u;
}

// The turn that looks from the origin towards the current camera's eye, up +Y, as a quaternion;
// none without a camera.
varo::TVector4 FaceMenuCameraRotation() {
    const varo::CCamera* camera = varo::GetCurrentCamera();
    if (camera == nullptr) return {0.0f, 0.0f, 0.0f, 1.0f};
    const varo::TVector3& eye = camera->GetEye();
    // An eye straight above or below the origin leaves no side axis: no turn then either.
    if (eye.x == 0.0f && eye.z == 0.0f) return {0.0f, 0.0f, 0.0f, 1.0f};
    varo::TMatrix34 basis{};
    varo::MakeLookAtRotation(basis, varo::TVector3{0.0f, 0.0f, 0.0f}, eye, varo::TVector3{0.0f, 1.0f, 0.0f});
    return varo::MatrixToQuat(basis);
}

// A level's materials as the items its payment takes.
struct LevelMaterials {
    // One entry for each material place of the level record, places with item id 0 included. The
    // same array form serves the check in HoldsLevelMaterials and the taking in PayDevelopment, so
    // both work on the same items and counts.
    ItemTake items[GDSKingdomDevelopBase::kMaterialPlaces];
    explicit LevelMaterials(const DevelopInfoRecord& level) {
        for (uint32_t i = 0; i < GDSKingdomDevelopBase::kMaterialPlaces; ++i)
            items[i] = {level.materials[i].itemId, level.materials[i].count};
    }
};
bool HoldsLevelMaterials(const DevelopInfoRecord& level) {
    const LevelMaterials m(level);
    return HoldsItems(m.items, GDSKingdomDevelopBase::kMaterialPlaces);
}

// Packs the two hashes into the window's user word; neither is a pointer.
constexpr uintptr_t PackHashes(uint32_t menuId, uint32_t layer) {
    // The shift by 32 needs a 64-bit uintptr_t. Menu 0x12345678 and layer 0x9ABCDEF0 become
    // 0x123456789ABCDEF0, which UnpackCallbackUser splits again.
    return (static_cast<uintptr_t>(menuId) << 32) | layer;
}

// The banner's user word names the screen and its list layer; both are looked up when it ends.
void OnSkillDevTelopClosed(uint64_t user) {
    // The callback gets one user word and no view pointer, so nothing is kept here that could
    // outlive the screen; OnTelopEndOf finds the view or drops the call.
    CMenuKingdomCharaDevListView::OnTelopEndOf(KingdomTelopUserMenu(user), KingdomTelopUserLayer(user));
}

}  // namespace skill_dev_detail

using namespace skill_dev_detail;

// ---- The stage --------------------------------------------------------------------------------

CMenuKingdomCharaDevListView::~CMenuKingdomCharaDevListView() = default;

// Requests deletion of the stage characters before the base detaches. They are objects of their
// own, known through this view's handles, and would stay behind without this step.
void CMenuKingdomCharaDevListView::Detach() {
    DestroyCharas();
    varo::CMenuListView::Detach();
}

void CMenuKingdomCharaDevListView::Update(float frameTime) {
    // Runs ahead of the list, so that a stage that becomes ready in this step already counts for
    // the test below, and rows rebuilt by a completion are in place when the list updates.
    StageStep();
    // Until the stage is ready the list runs only with its screen and the game data in place.
    if (m_stageReady == 0 && (GetOwnerScreen() == nullptr || GetGameDataContainer() == nullptr)) return;
    varo::CMenuListView::Update(frameTime);
}

// Kind 0 is played when the stage becomes ready, 1 together with the result banner and 2 after the
// development has ended. The hashed name is the fallback of GetActionId; a kind of 3 or more gives
// 0.
uint32_t CMenuKingdomCharaDevListView::GetDefaultActionId(uint32_t kind) const {
    return kind < 3 ? varo::CalcNameHash(Names().actions[kind]) : 0u;
}

// Creates the object of the current character and files it under its index. The place comes from
// the action config: first the character's own position, pos_magic_dev02 for index 2, then the
// shared pos_magic_dev, and otherwise the kStage constants. Nothing is created when the index is
// out of range, the game data is missing or the character has no status parameters.
void CMenuKingdomCharaDevListView::CreateChara() {
    if (GetGameDataContainer() == nullptr || m_charaIndex >= kDevStageCharas) return;
    const uint32_t n = m_charaIndex;
    DevStageSlot& slot = m_slots[n];
    // The defaults go in first; a position record found further down overwrites all four place
    // values.
    slot = DevStageSlot{0, 0, kStageX, kStageY, kStageZ, kStageYaw};
    char name[32];
    std::snprintf(name, sizeof name, "pos_magic_dev0%u", n);
    const uint32_t positionName = name[0] != '\0' ? varo::CalcNameHash(name) : 0u;
    const CHARA_PARAM_INFO* param = GetCharaStatusParam(FindLaboCharaHandle(n));
    if (param == nullptr) return;
    slot.charaId = param->charaBaseId;
    std::snprintf(name, sizeof name, "magic_dev_pt_chr%u", n);
    // The stage characters live in the memory of the screen's layout models.
    const varo::CMenuObject* screen = GetOwnerScreen();
    const uint8_t area = screen != nullptr ? screen->m_layerModelHeapId : uint8_t{29};
    varo::CObject* object = varo::CreatePooledObject(area, name, nullptr, 0);
    if (object != nullptr) {
        const auto* actions = LoadedGameTable<GDSKingdomCharaActionConfig>(GameDataSlot::KingdomCharaActionConfig);
        const KingdomCharaPosRecord* position = actions != nullptr ? actions->FindCharaPos(positionName) : nullptr;
        if (position == nullptr && actions != nullptr) position = actions->FindCharaPos("pos_magic_dev"_h);
        if (position != nullptr) {
            slot.x = position->vector[0];
            slot.y = position->vector[1];
            slot.z = position->vector[2];
            slot.yaw = position->vector[3];
        }
        // The search handle is kept instead of the pointer. GetChara resolves it on each use and
        // so can notice that the object is gone.
        m_charaObjects[n] = object->GetSearchHandle();
        if (CKingdomMenuChara3D* chara = AddKingdomMenuChara3D(object)) {
            chara->SetView(true, false);
            KingdomCharaSetup setup;
            setup.model = slot.charaId;
            setup.motion = slot.motionId;
            setup.place = {slot.x, slot.y, slot.z, slot.yaw};
            setup.objectValue = kStageObjectValue;
            setup.reflectionProbe = 1;
            chara->SetSetup(setup);
        }
    }
    // Marks the stage as not ready, so StageStep switches the input off and holds the start motion
    // back until the new character has loaded.
    m_stageReady = 0;
}

// Deletion is requested through the handle, and the handle is zeroed with it, so that GetChara
// gives null from then on and StageStep can create the character anew.
void CMenuKingdomCharaDevListView::DestroyCharas() {
    for (uint32_t& handle : m_charaObjects) {
        varo::CObject* object = handle != 0 ? varo::FindObjectBySearchHandle(handle) : nullptr;
        if (object != nullptr && varo::FindComponent<CKingdomMenuChara3D>(object) != nullptr) {
            object->RequestDelete();
            handle = 0;
        }
    }
    m_stageReady = 0;
}

// Gives null for an index out of range, for a character not yet created and for a handle whose
// lookup finds none, so callers test the pointer on each use.
CKingdomMenuChara3D* CMenuKingdomCharaDevListView::GetChara(uint32_t index) const {
    if (index >= kDevStageCharas || m_charaObjects[index] == 0) return nullptr;
    return FindKingdomMenuChara3D(m_charaObjects[index]);
}

// Passing kDevStageCharas asks about the whole stage, a smaller index about one character. A place
// without an object is skipped and so counts as ready, which keeps a character that could not be
// created from blocking the input. A handle whose character cannot be found counts as not ready.
bool CMenuKingdomCharaDevListView::IsCharaReady(uint32_t index) const {
    for (uint32_t i = 0; i < kDevStageCharas; ++i) {
        if ((index != kDevStageCharas && i != index) || m_charaObjects[i] == 0) continue;
        const CKingdomMenuChara3D* chara = GetChara(i);
        if (chara == nullptr || !chara->IsReady()) return false;
    }
    return true;
}

void CMenuKingdomCharaDevListView::ShowChara(uint32_t index, bool show) {
    // A character still loading is left as it is: its first pose shows it.
    if (CKingdomMenuChara3D* chara = GetChara(index)) chara->SetHidden(!show);
}

void CMenuKingdomCharaDevListView::HideStageCharas() {
    for (uint32_t i = 0; i < kDevStageCharas; ++i) ShowChara(i, false);
}

// Asks the layer script first, with the kind and the character index, and takes the answer when
// the action config knows the id. A screen without a script, a failed call, an id of 0 or an
// unknown id leads to the default for the kind, so a script need not answer for each character.
uint32_t CMenuKingdomCharaDevListView::GetActionId(uint32_t kind) const {
    if (kind >= 3) return 0;
    int32_t id = 0;
    CMenuController* controller = GetMenuController();
    CLuaMenuObject* screen = controller != nullptr ? controller->FindScreen(GetOwnerMenu()) : nullptr;
    if (screen != nullptr && screen->HasLayerScript()) {
        const varo::ScriptValue args[2] = {CLuaMenuObject::Integer(static_cast<int32_t>(kind)),
                                           CLuaMenuObject::Integer(static_cast<int32_t>(m_charaIndex))};
        if (!screen->CallLayerFunctionInt("GetActionID", args, 2, &id)) id = 0;
    }
    const auto* actions = LoadedGameTable<GDSKingdomCharaActionConfig>(GameDataSlot::KingdomCharaActionConfig);
    if (actions != nullptr && id != 0 && actions->FindCharaActionById(static_cast<uint32_t>(id)) != nullptr)
        return static_cast<uint32_t>(id);
    return GetDefaultActionId(kind);
}

// Starts the effect that runs between payment and result. The script's GetEffectInfo answers with
// effect id, bone and scale for the character; the effect is attached to the model and turned to
// the camera. Then the screen and the common menu change their draw priority and a background is
// pushed, all of which OnTelopEnd takes back. Through m_effectHandle StageStep notices the end of
// the effect.
void CMenuKingdomCharaDevListView::PlayResultEffect() {
    CMenuController* controller = GetMenuController();
    CLuaMenuObject* screen = controller != nullptr ? controller->FindScreen(GetOwnerMenu()) : nullptr;
    if (screen == nullptr) return;
    varo::ScriptValue results[4] = {};
    const varo::ScriptValue args[1] = {CLuaMenuObject::Integer(static_cast<int32_t>(m_charaIndex))};
    uint32_t effectId = 0;
    uint32_t parameter = 0;
    float scale = 1.0f;
    if (screen->HasLayerScript() && screen->CallLayerFunctionResults("GetEffectInfo", args, 1, results, 4)) {
        effectId = SkillDevScriptId(results[0]);
        parameter = SkillDevScriptId(results[1]);
        scale = SkillDevScriptNumber(results[2]);
    }
    const CKingdomMenuChara3D* chara = GetChara(m_charaIndex);
    varo::CObject* model = chara != nullptr ? chara->GetModel() : nullptr;
    // Without an id or a model no effect is created and m_effectHandle keeps the 0 that StageStep
    // writes after a development, so the next step runs the completion without waiting.
    if (effectId != 0 && model != nullptr) {
        varo::EFFECT_PLAY_PARAM request;
        varo::InitEffectPlayParam(&request);
        request.effectId = effectId;
        request.scale = {scale, scale, scale};
        request.rotation = FaceMenuCameraRotation();
        request.attachTarget = model->GetNameCrc();
        // The effect's parameter names the bone of the model it follows (0: the model itself).
        request.attachBone = parameter;
        varo::CEffectObjComponent* effect = varo::CreateEffect(request);
        varo::CObject* effectObject = effect != nullptr ? effect->GetObject() : nullptr;
        m_effectHandle = effectObject != nullptr ? effectObject->GetSearchHandle() : 0u;
    }
    // Set for the screen as a whole first, with the two panes below as exceptions to it;
    // ResetDrawPriority in OnTelopEnd ends it.
    screen->SetDrawPriority(1);
    // The skill pane stays where it draws by default, over the rest of the screen.
    const uint32_t panes[2] = {Names().skillPane, "skill_info_bg"_h};
    for (uint32_t pane : panes) {
        if (varo::CMenuLayerObject* layer = screen->FindLayerObject(pane, 0)) layer->m_drawPriority = 0;
    }
    if (CCommonMenu* common = GetCommonMenu()) {
        common->SetDrawPriority(1);
        // Paired with the PopBackground in OnTelopEnd: one push for a development, one pop at its
        // end.
        common->PushBackground(0, 0, 49);
    }
}

// Runs once per update and does four things in a fixed order: it waits for the current character
// to load, creates and shows characters once the list is open, finishes a development whose effect
// has ended, and starts the effect of a newly paid one. A development thus spans several steps:
// payment sets m_pendingSound, one step starts the effect, later steps watch it, and the step that
// finds it gone runs the completion.
void CMenuKingdomCharaDevListView::StageStep() {
    varo::CMenuObject* screen = GetOwnerScreen();
    if (m_stageReady == 0 && screen != nullptr && GetGameDataContainer() != nullptr) {
        // Repeated in each step while the character loads, so input that something else switched
        // on goes off again until the stage is ready.
        SetMenuInput(false);
        if (IsCharaReady(m_charaIndex)) {
            // Setting the flag makes this a one-time step: the start motion is given and the input
            // comes back once, until CreateChara or DestroyCharas clears the flag again.
            m_stageReady = 1;
            SetMenuInput(true);
            if (CKingdomMenuChara3D* chara = GetChara(m_charaIndex)) chara->SetChara(GetActionId(0));
        }
        for (uint32_t i = 0; i < kDevStageCharas; ++i) {
            if (i != m_charaIndex && GetChara(i) != nullptr) ShowChara(i, false);
        }
    }
    // The characters wait for the list: a layer still opening (or gone, or closing) keeps the
    // stage dirty, so the first step after its opening finished creates and shows them.
    const varo::CMenuLayerObject* list = GetListLayerObject();
    const bool listOpened = list != nullptr && list->m_open != 0 && list->m_closing == 0 && list->IsOpened();
    if (m_stageDirty != 0 && listOpened) {
        m_stageDirty = 0;
        // A character visited before still has its object and is just shown again, without a new
        // wait for loading; a missing one is created here.
        if (GetChara(m_charaIndex) == nullptr) CreateChara();
        for (uint32_t i = 0; i < kDevStageCharas; ++i) {
            if (m_charaObjects[i] != 0) ShowChara(i, i == m_charaIndex);
        }
    }
    // A development whose effect did not start (no script answer, no id, no character) completes
    // one step later rather than leaving the payment taken and the input off for good.
    if (m_effectWaiting != 0 && (m_effectHandle == 0 || varo::GetEffectComponent(m_effectHandle) == nullptr)) {
        // Reached when the effect is gone or did not start. The fields are cleared and the
        // completion is copied out before the call, so the call finds the old sequence closed and
        // nothing runs a second time.
        m_effectWaiting = 0;
        m_effectHandle = 0;
        const Completion completion = m_completion;
        m_completion = nullptr;
        // Must be 0 before the completion runs: RequestResultTelop sets it to 1 when the banner
        // opens, and the test after the call reads that answer.
        m_telopOpened = 0;
        if (completion != nullptr) (this->*completion)();
        // A completion that found nothing to write, or a telop that could not open, ends the
        // development at once: the screen's input, priorities and background come back.
        if (m_telopOpened == 0) OnTelopEnd();
    }
    // Placed after the wait test, so an effect started here is first looked at in the next step.
    // In the other order a development without an effect would complete within the step that
    // started it.
    if (m_pendingSound != 0) {
        m_pendingSound = 0;
        PlayResultEffect();
        m_effectWaiting = 1;
    }
}

// ---- The shared sequence ------------------------------------------------------------------------

int32_t CMenuKingdomCharaDevListView::SetCharacter(uint32_t index) {
    m_charaIndex = index;
    // Rebuild also marks the stage dirty; StageStep then creates or shows the chosen character
    // once the list layer is open.
    return Rebuild(true);
}

// Makes the rows anew from the save data, asks for a redraw and returns the row count. With
// refocus the list is reset as well, as after a change of character or style.
int32_t CMenuKingdomCharaDevListView::Rebuild(bool refocus) {
    m_stageDirty = 1;
    BuildList();
    ForceRedraw();
    if (refocus) ResetList();
    // The count is an index no row has, so it means that no row is shown yet: with 12 rows the
    // value is 12. FillItem then sees a difference to the cursor and draws that row with its
    // panes, and until then the tests of m_shownIndex against m_count turn decisions away. It must
    // follow BuildList, which sets m_count.
    m_shownIndex = m_count;
    return static_cast<int32_t>(m_count);
}

// A row's configIndex is signed; a negative one gives null here and does not reach the table.
const DevelopEntryRecord* CMenuKingdomCharaDevListView::GetConfig(int32_t configIndex) const {
    const DevelopInfoListConfig* table = ConfigTable();
    if (table == nullptr || configIndex < 0) return nullptr;
    return table->m_entries.At(configIndex);
}

// Searches by the level stored in value1, so the records may stand in any sequence; with two
// records for one level the first is taken.
const DevelopInfoRecord* CMenuKingdomCharaDevListView::FindLevelRecord(const DevelopEntryRecord& config, uint32_t level) {
    if (config.infos == nullptr) return nullptr;
    for (int32_t i = 0; i < config.infoCount; ++i) {
        if (config.infos[i].value1 == level) return &config.infos[i];
    }
    return nullptr;
}

// Finds the record for the step up from the given level. Level 0 also accepts a table without a
// record for level 1 and takes its first record. From level 1 on there is no such fallback: with
// records for 1 to 3, level 2 gives record 3 and level 3 gives null, which the CalcEntryState
// methods read as nothing left to learn.
const DevelopInfoRecord* CMenuKingdomCharaDevListView::NextLevelRecord(const DevelopEntryRecord& config, uint32_t level) {
    if (const DevelopInfoRecord* record = FindLevelRecord(config, level + 1)) return record;
    return level == 0 && config.infos != nullptr && config.infoCount > 0 ? config.infos : nullptr;
}

// A row without a level flag counts as level 0. Sub-skills are such rows; whether they are learned
// is kept in a flag of its own.
uint32_t CMenuKingdomCharaDevListView::RowLevel(const DevEntry& row) {
    return row.levelFlag != 0 ? GetGlobalByteFlag(&row.levelFlag) : 0u;
}

// Uses the handle stored by BuildList, so it names the character the rows were built for. 0 means
// none, and the decision and completion methods give up on it.
uint32_t CMenuKingdomCharaDevListView::GetCharaParamId() const {
    const CHARA_PARAM_INFO* param = m_charaHandle != 0 ? GetCharaStatusParam(CharaHandle{m_charaHandle}) : nullptr;
    return param != nullptr ? param->paramId : 0u;
}

void CMenuKingdomCharaDevListView::SetMenuInput(bool on) const {
    if (varo::CMenuObject* screen = GetOwnerScreen()) screen->m_inputEnable = on ? 1 : 0;
}

bool CMenuKingdomCharaDevListView::Decide() {
    // The sound follows the state captured when the cursor's row was filled; each list states in
    // its names which bits count as refused.
    const uint32_t sound = (m_shownState & Names().refusedMask) != 0 ? "sy0003"_h : "sy0001"_h;
    PlayGameSoundCue(GetGameSoundManager(), nullptr, sound, nullptr);
    return varo::CMenuListView::Decide();
}

bool CMenuKingdomCharaDevListView::OnDecide() {
    return DecideEntry();
}

void* CMenuKingdomCharaDevListView::PackCallbackUser() const {
    return reinterpret_cast<void*>(PackHashes(GetOwnerMenu(), Names().listLayer));
}

// Looks the screen, the layer and the view up again from the two hashes. When a window or banner
// ends after the screen has gone, a lookup gives null and the answer is dropped. The dynamic_cast
// also turns away a layer whose list view is of another class.
CMenuKingdomCharaDevListView* CMenuKingdomCharaDevListView::UnpackCallbackUser(void* user) {
    const auto word = reinterpret_cast<uintptr_t>(user);
    varo::CMenuObject* screen = varo::GetMenuObject(static_cast<uint32_t>(word >> 32));
    varo::CMenuLayerObject* layer = screen != nullptr ? screen->FindLayerObject(static_cast<uint32_t>(word), 0) : nullptr;
    return layer != nullptr ? dynamic_cast<CMenuKingdomCharaDevListView*>(layer->m_listView) : nullptr;
}

void CMenuKingdomCharaDevListView::OnConfirmAnswer(int32_t result, void* user) {
    if (CMenuKingdomCharaDevListView* view = UnpackCallbackUser(user)) view->OnConfirm(result);
}

// Packs the hashes again so that the banner and the confirmation window share one lookup.
void CMenuKingdomCharaDevListView::OnTelopEndOf(uint32_t menuId, uint32_t listLayer) {
    if (CMenuKingdomCharaDevListView* view = UnpackCallbackUser(reinterpret_cast<void*>(PackHashes(menuId, listLayer))))
        view->OnTelopEnd();
}

// Called once the cost has been paid and the input switched off. It plays the sound and sets two
// fields; StageStep does the rest in later steps. The completion is a member function of the
// derived list, cast to the base type by the caller.
void CMenuKingdomCharaDevListView::StartDevelopSequence(Completion completion) {
    const uint32_t handle = PlayGameSoundCue(GetGameSoundManager(), nullptr, "sy0047"_h, nullptr);
    // The sound is never waited for: a silent screen still runs the effect next step.
    m_pendingSound = handle != 0 ? handle : 1u;
    m_completion = completion;
}

// Opens the result banner on behalf of a completion, copying at most six values. Its close
// callback leads back to OnTelopEnd. When the banner does not open, m_telopOpened stays 0 and
// StageStep calls OnTelopEnd itself.
void CMenuKingdomCharaDevListView::RequestResultTelop(uint8_t kind, const uint32_t* values, uint32_t count) {
    KingdomTelopRequest request;
    request.kind = kind;
    for (uint32_t i = 0; i < count && i < 6; ++i) request.values[i] = values[i];
    request.closeEnd = &OnSkillDevTelopClosed;
    request.closeEndUser = MakeKingdomTelopUser(GetOwnerMenu(), Names().listLayer);
    if (ShowKingdomTelop(request)) m_telopOpened = 1;
}

// Serves both notices and confirmations. With yesNo the window gets OnConfirmAnswer and the packed
// hashes, so the answer comes back to OnConfirm of the derived list; a notice gets no callback. At
// most seven values are copied.
void CMenuKingdomCharaDevListView::OpenMessage(uint32_t textId, const uint32_t* values, uint32_t count, bool yesNo,
                                               uint8_t kind) const {
    GENERAL_WINDOW_MSG message;
    message.head.textId = textId;
    message.scriptByteA = static_cast<int8_t>(kind);  // the window's script presents the kind
    for (uint32_t i = 0; i < count && i < 7; ++i) message.head.values[i] = values[i];
    if (yesNo) {
        message.head.closeCallback = &OnConfirmAnswer;
        message.head.user = PackCallbackUser();
    }
    GENERAL_WINDOW_REQUEST request;
    request.message = &message;
    request.yesNo = yesNo;
    OpenGeneralWindow(request);
}

// Hands the script a mode number, chosen by the UpdateGuide of each list, and leaves the wording
// to the script. A screen without a layer script is passed over.
void CMenuKingdomCharaDevListView::CallGuide(int32_t mode) const {
    CMenuController* controller = GetMenuController();
    CLuaMenuObject* screen = controller != nullptr ? controller->FindScreen(GetOwnerMenu()) : nullptr;
    if (screen == nullptr || !screen->HasLayerScript()) return;
    const varo::ScriptValue args[1] = {CLuaMenuObject::Integer(mode)};
    screen->CallLayerFunction("UpdateLaboGuideText", args, 1);
}

namespace skill_dev_detail {

// A part of the item named by its naming setting (name n of the group); 0 without the setting.
uint32_t DevItemPart(const varo::CMenuLayerObject& item, uint32_t group, uint32_t n = 0) {
    const varo::CMenuNamingSetting* naming = varo::FindLayerNamingSetting(item);
    return naming != nullptr ? naming->GetName(group, n) : 0u;
}
// Makes the part visible as well as writing it, because an item is reused for other rows and
// HideDevItemText may have hidden the part before.
void SetDevItemText(varo::CMenuLayerObject& item, uint32_t group, const char* text) {
    const uint32_t part = DevItemPart(item, group);
    if (part == 0) return;
    varo::SetMenuLayerTextVisible(item, part, true);
    varo::SetMenuLayerText(item, part, text);
}
void HideDevItemText(varo::CMenuLayerObject& item, uint32_t group) {
    if (const uint32_t part = DevItemPart(item, group)) varo::SetMenuLayerTextVisible(item, part, false);
}
void SetDevItemFont(varo::CMenuLayerObject& item, uint32_t group, uint32_t font) {
    if (const uint32_t part = DevItemPart(item, group)) varo::SetMenuLayerTextFont(item, part, font);
}
void ShowDevItemNode(varo::CMenuLayerObject& item, uint32_t group, uint32_t n, bool on) {
    if (const uint32_t part = DevItemPart(item, group, n)) item.SetNodeVisible(part, on);
}
// Gives an empty string for a missing text, so the result can go straight into text calls without
// a null test.
const char* DevKingdomText(uint32_t id) {
    const TextEntry text = GetKingdomText(id);
    return text != nullptr && *text != nullptr ? *text : "";
}

}  // namespace skill_dev_detail

// Fills one item with the row at index. A call without refresh draws just the row the cursor has
// newly reached: with the cursor on 4 and row 3 shown, index 4 is filled and other indices return
// at once. The cursor's row also updates the shown state, the guide and the panes.
bool CMenuKingdomCharaDevListView::FillItem(varo::CMenuLayerObject& item, int32_t index, bool refresh) {
    // -1 for an empty list matches no valid index, so no item is taken for the cursor's row.
    const int32_t cursor = m_count != 0 ? GetCursorIndex() : -1;
    if (!refresh && (cursor == static_cast<int32_t>(m_shownIndex) || cursor != index)) return true;
    // An item beyond the last row is emptied, so that texts and icons of a former row do not stay
    // on it.
    if (index < 0 || static_cast<uint32_t>(index) >= m_count) {
        ClearItem(item, index);
        UpdateNewIcon(item.m_instance, false, 0);
        return false;
    }
    const DevEntry& row = m_rows[index];
    const bool sub = (row.state & dev_state::kSubSkill) != 0;
    const DevelopEntryRecord* config = GetConfig(row.configIndex);
    const uint32_t skill = config != nullptr ? config->id : 0u;
    if (varo::CMenuObject* screen = GetOwnerScreen()) FillItemSkillPanel(*screen, item, skill);
    // The icon mesh has two nodes, name 0 for a parent skill and name 1 for a sub-skill;
    // SetRowIcon picks the same one for its texture.
    ShowDevItemNode(item, Names().iconMesh, 0, !sub);
    ShowDevItemNode(item, Names().iconMesh, 1, sub);
    DrawTreeLines(item, index);
    SetRowIcon(item, skill, sub);
    // Comes after the skill panel, so that what the derived list writes for the row's state, such
    // as the placeholder name of a locked magic skill, is what stays on the item.
    FillRow(item, row);
    if (index == cursor) {
        // Both fields are set before the calls below, since the guide and the panes find their row
        // through m_shownIndex. m_shownState stays as the snapshot by which Decide and DecideEntry
        // judge a press.
        m_shownIndex = static_cast<uint32_t>(index);
        m_shownState = row.state;
        UpdateGuide();
        UpdatePanes();
    }
    return true;
}

void CMenuKingdomCharaDevListView::ClearItem(varo::CMenuLayerObject& item, int32_t index) {
    // In an empty list item 0 takes the role of the cursor's item and clears the panes; otherwise
    // this falls to the item under the cursor.
    if (index == (m_count != 0 ? GetCursorIndex() : 0)) ClearPanes();
    for (uint32_t text : {"text_skill"_h, "text_level"_h, "text_price"_h, "text_money"_h, "text_master"_h})
        if (const uint32_t part = DevItemPart(item, text)) varo::SetMenuLayerText(item, part, "");
    ShowDevItemNode(item, "mesh_deactive"_h, 0, false);
    ShowDevItemNode(item, Names().iconMesh, 0, false);
    ShowDevItemNode(item, Names().iconMesh, 1, false);
    ShowDevItemNode(item, "mesh_learn"_h, 0, false);
    const int32_t slots = GetScroll().locatorNum;
    if (slots > 0) {
        // -1 hides both lines, on this slot and on the one above it with wrap-around: in a list of
        // 8 slots, item 0 also clears slot 7.
        ShowConnector(item.m_instance, -1);
        ShowConnector((item.m_instance + slots - 1) % slots, -1);
    }
    OnItemCleared(item);
}

void CMenuKingdomCharaDevListView::ShowConnector(int32_t slot, int32_t name) const {
    varo::CMenuObject* screen = GetOwnerScreen();
    varo::CMenuLayerObject* connector =
        screen != nullptr && slot >= 0 ? screen->FindLayerInstance(Names().connectorLayer, static_cast<uint32_t>(slot)) : nullptr;
    if (connector == nullptr) return;
    for (int32_t n = 0; n < 2; ++n) ShowDevItemNode(*connector, "mesh_vline"_h, static_cast<uint32_t>(n), n == name);
}

// Works out the tree lines without touching the screen. With rows parent, sub, sub on slots 0 to 2
// of 8, row 1 puts name 0 on slot 0 and row 2 puts name 1 on slot 1. As the last row, row 2 also
// plans its own slot 2 with -1, so no line leads on from it.
DevTreeLines PlanDevTreeLines(const bool* sub, uint32_t count, int32_t index, int32_t slot, int32_t slots) {
    DevTreeLines lines;
    if (sub == nullptr || slots <= 0 || index < 0 || static_cast<uint32_t>(index) >= count) return lines;
    // Down from the row above: name 0 from a parent, name 1 from another sub-skill.
    lines.aboveSlot = slot == 0 ? slots - 1 : slot - 1;
    // The first row, or one that is not a sub-skill, plans -1, which clears a line that an earlier
    // row may have left on that slot.
    lines.aboveName = sub[index] && index > 0 ? (sub[index - 1] ? 1 : 0) : -1;
    // The slot that the row below may not fill yet draws the line on down itself.
    if (slot == slots - 3 || static_cast<uint32_t>(index) + 1 == count) {
        // The comparison with count comes first, so the last row does not read past the array.
        const bool nextSub = static_cast<uint32_t>(index) + 1 < count && sub[index + 1];
        lines.ownSlot = slot;
        lines.ownName = nextSub ? (sub[index] ? 1 : 0) : -1;
    }
    return lines;
}

// Gathers the sub-skill marks of the rows, cut to kMaxRows, the size of the local array, and
// applies the plan made from them. A negative slot in the plan means that there is nothing to
// draw.
void CMenuKingdomCharaDevListView::DrawTreeLines(const varo::CMenuLayerObject& item, int32_t index) const {
    bool sub[kMaxRows] = {};
    const uint32_t count = std::min<uint32_t>(m_count, kMaxRows);
    for (uint32_t i = 0; i < count; ++i) sub[i] = (m_rows[i].state & dev_state::kSubSkill) != 0;
    const DevTreeLines lines = PlanDevTreeLines(sub, count, index, item.m_instance, GetScroll().locatorNum);
    if (lines.aboveSlot >= 0) ShowConnector(lines.aboveSlot, lines.aboveName);
    if (lines.ownSlot >= 0) ShowConnector(lines.ownSlot, lines.ownName);
}

void CMenuKingdomCharaDevListView::SetRowIcon(varo::CMenuLayerObject& item, uint32_t skill, bool sub) const {
    const TechnicRecord* record = FindSkillTechnic(skill);
    // Without a technic record there is no icon id to ask for, and the item's icon is left as it
    // is.
    if (record == nullptr) return;
    // The dodiv list gets the component through the call that can add it; the magic list takes the
    // one found on the model, and without one no icon is set.
    CMenuIconSwapComponent* icons =
        Names().addsIconSwap ? GetOrAddIconSwapComponent(item) : FindMenuIconSwap(item.GetModelObject());
    ICON_SWAP_REQUEST request;
    request.node = DevItemPart(item, Names().iconMesh, sub ? 1 : 0);
    request.textureSlot = DevItemPart(item, Names().iconTexture);
    if (icons == nullptr || request.node == 0 || request.textureSlot == 0) return;
    request.kind = CMenuIconSwapComponent::kGroupTexture;
    request.a = "skill"_h;
    request.b = Names().iconSubgroup;
    request.c = technic_fields::IconId(*record);
    request.showWhenApplied = 1;
    request.hideUntilApplied = 1;
    icons->SetIcon(request);
}

// Ends a development, whether the banner has closed or StageStep found that none had opened. It
// takes back what OnConfirm and PlayResultEffect changed: input, draw priorities and background.
void CMenuKingdomCharaDevListView::OnTelopEnd() {
    if (varo::CMenuObject* screen = GetOwnerScreen()) {
        SetMenuInput(true);
        screen->ResetDrawPriority();
    }
    if (CCommonMenu* common = GetCommonMenu()) {
        common->PopBackground();
        common->ResetDrawPriority();
    }
    // Must precede Rebuild: it looks below the developed row, and Rebuild sets m_shownIndex to the
    // row count, after which that row is no longer known.
    ShowReleased();
    // The list is not reset here, so it stays with the skill just developed.
    Rebuild(false);
    if (CKingdomMenuChara3D* chara = GetChara(m_charaIndex)) chara->SetChara(GetActionId(2));
}

bool CMenuKingdomCharaDevListView::OnSetup(varo::CMenuLayerObject&) {
    Rebuild(true);
    return true;
}

// A layer counts as loaded when it exists, has finished loading and has no setup pending; without
// a screen the answer is false.
bool CMenuKingdomCharaDevListView::IsLayerLoaded(uint32_t layerHash, uint32_t instance) const {
    varo::CMenuObject* screen = GetOwnerScreen();
    const varo::CMenuLayerObject* layer = screen != nullptr ? screen->FindLayerInstance(layerHash, instance) : nullptr;
    return layer != nullptr && layer->m_loading == 0 && !layer->IsSetupPending();
}

// Filling a row writes to the skill pane and the connector layers, so these are tested first. Of
// the connectors the one with the highest instance is asked for, slot 7 in a list of 8; a list
// without slots asks for instance 0.
bool CMenuKingdomCharaDevListView::IsPrepared() const {
    const int32_t slots = GetScroll().locatorNum;
    return IsLayerLoaded(Names().skillPane, 0) &&
           IsLayerLoaded(Names().connectorLayer, slots > 0 ? static_cast<uint32_t>(slots - 1) : 0u);
}

// Gives false, without building anything, while a needed layer is not loaded. Afterwards it takes
// the character chosen on the laboratory screen; on a screen of another class m_charaIndex keeps
// its value.
bool CMenuKingdomCharaDevListView::OnSetupEnd(varo::CMenuLayerObject&) {
    if (!IsPrepared()) return false;
    if (auto* laboratory = dynamic_cast<CMenuKingdomLaboratory*>(GetOwnerScreen())) m_charaIndex = laboratory->GetTopIndex();
    Rebuild(true);
    return true;
}

// ---- The dodiv list ---------------------------------------------------------------------------

namespace skill_dev_detail {

// What sets one style apart: the flag that opens its tree, the byte flag its point total comes
// from, and two texts for the style pane. m_style indexes the table of these, so it must be tested
// against kTrees before an access.
struct DodivStyle {
    uint32_t openFlag;
    uint32_t pointsFlag;
    uint32_t title;
    uint32_t description;
};
constexpr DodivStyle kDodivStyles[CMenuDodivDevListView::kTrees] = {
    {varo::ConstCrc32("flg_dodiv_00_open"), varo::ConstCrc32("flg_changed_gokuipoint_kihan"),
     varo::ConstCrc32("dodiv_kg_topics_msg_01"), varo::ConstCrc32("dodiv_kg_topics_classic_text_00")},
    {varo::ConstCrc32("flg_dodiv_01_open"), varo::ConstCrc32("flg_changed_gokuipoint_ouke"),
     varo::ConstCrc32("dodiv_kg_topics_msg_02"), varo::ConstCrc32("dodiv_kg_topics_maid_text_01")},
    {varo::ConstCrc32("flg_dodiv_02_open"), varo::ConstCrc32("flg_changed_gokuipoint_eichi"),
     varo::ConstCrc32("dodiv_kg_topics_msg_03"), varo::ConstCrc32("dodiv_kg_topics_pedigree_text_02")},
};

// The style pane's texts, in the order they are written.
constexpr uint32_t kDodivStylePaneTexts[] = {
    varo::ConstCrc32("text_gokuistyleinfo_title"), varo::ConstCrc32("text_gokuistyleinfo_text"),
    varo::ConstCrc32("text_gokuistyleinfo_pointtext"), varo::ConstCrc32("text_gokuistyleinfo_now"),
    varo::ConstCrc32("text_gokuistyleinfo_sursh"), varo::ConstCrc32("text_gokuistyleinfo_max"),
    varo::ConstCrc32("text_gokuistyleinfo_p"), varo::ConstCrc32("text_gokuistyleinfo_master"),
};

}  // namespace skill_dev_detail

// The base class reads these values through Names(). The initializer is positional, so the entries
// must follow the field order of DEV_LIST_NAMES.
const DEV_LIST_NAMES CMenuDodivDevListView::kNames = {
    {"dodiv_dev_default", "dodiv_dev_telop_in", "dodiv_dev_telop_out"},
    varo::ConstCrc32("dodiv_dev_list"),
    varo::ConstCrc32("dodiv_dev_skill_info"),
    varo::ConstCrc32("mesh_dodiv_icon"),
    0x37,
    varo::ConstCrc32("tex_dodiv_icon"),
    varo::ConstCrc32("skill_ex"),
    true,
    varo::ConstCrc32("dodiv_dev_listicon"),
};

const DevelopInfoListConfig* CMenuDodivDevListView::ConfigTable() const {
    return LoadedGameTable<GDSDodivDevelopmentConfig>(GameDataSlot::DodivDevelopmentConfig);
}

// Draws the row while the chosen style's open flag is set. A closed or invalid style empties the
// item and the style pane and sets count, shown index and selection to 0, so the index tests turn
// a press away.
bool CMenuDodivDevListView::SetupItem(varo::CMenuLayerObject& item, int32_t index, bool changed) {
    if (m_style < kTrees && GetGlobalBitFlag(&kDodivStyles[m_style].openFlag)) {
        FillItem(item, index, changed);
        // Each setup of an item gives the queue of released skills a chance, which is how a second
        // message can follow once the first window has closed.
        ShowNextReleasedSkill();
    } else {
        ClearItem(item, index);
        ClearStylePane();
        UpdateNewIcon(item.m_instance, false, 0);
        m_shownIndex = 0;
        m_count = 0;
        SetSelectIndex(0);
    }
    return true;
}

bool CMenuDodivDevListView::SetCategory(uint32_t style) {
    m_style = style;
    Rebuild(true);
    return true;
}

// The total is the style's byte flag plus 5, so a flag of 0 gives 5 points and a flag of 3 gives
// 8; an invalid style has 0.
uint32_t CMenuDodivDevListView::GetStylePointTotal() const {
    return m_style < kTrees ? GetGlobalByteFlag(&kDodivStyles[m_style].pointsFlag) + 5u : 0u;
}

// m_usedPointsFlag holds the id of a flag, not the points themselves; BuildList takes it from the
// style's learn record. While the id is 0, no points count as used.
uint8_t CMenuDodivDevListView::GetUsedPoints() const {
    return m_usedPointsFlag != 0 ? GetGlobalByteFlag(&m_usedPointsFlag) : uint8_t{0};
}

// Signed, so that more used points than the total give a negative rest, which compares as too
// little for a cost; the style pane shows it as 0.
int32_t CMenuDodivDevListView::GetRemainingPoints() const {
    return static_cast<int32_t>(GetStylePointTotal()) - static_cast<int32_t>(GetUsedPoints());
}

uint32_t CMenuDodivDevListView::GetStyleNameHash() const {
    return m_style < kTrees ? GetMasteryStyleHash(m_style) : 0u;
}

// Gives 0 while no row is shown, which includes the time between a rebuild and the next fill of
// the cursor's row.
uint32_t CMenuDodivDevListView::GetShownSkillId() const {
    const DevelopEntryRecord* config = m_shownIndex < m_count ? GetConfig(m_rows[m_shownIndex].configIndex) : nullptr;
    return config != nullptr ? config->id : 0u;
}

// Joins the config table with the style's learn rows and makes a list row of each pair with
// matching skill ids, up to kRows. The outer loop runs over the config table, so its order is the
// order on screen, and sub-skills must follow their parent there for the tree lines and the parent
// search to work. A closed style empties the list, while missing tables leave the former rows in
// place.
void CMenuDodivDevListView::BuildList() {
    if (m_style >= kTrees || !GetGlobalBitFlag(&kDodivStyles[m_style].openFlag)) {
        m_count = 0;
        return;
    }
    const CharaHandle handle = FindLaboCharaHandle(m_charaIndex);
    const CHARA_PARAM_INFO* param = GetCharaStatusParam(handle);
    const GDSCharaSkillLearn* learn = LearnTable();
    const DodivLearnInfoRecord* style = param != nullptr && learn != nullptr ? learn->FindDodivLearnInfo(param->paramId, m_style) : nullptr;
    const DevelopInfoListConfig* table = ConfigTable();
    if (style == nullptr || table == nullptr) return;
    // This flag id and the character handle must be stored before the rows are made, since
    // CalcEntryState reads the remaining points and the parent's level through them.
    m_usedPointsFlag = static_cast<uint32_t>(style->value3);
    m_charaHandle = handle.value;
    m_count = 0;
    for (DevEntry& row : m_rows) row = DevEntry{};
    const uint32_t configs = table->m_entries.GetCount();
    for (uint32_t i = 0; i < configs && m_count < kRows; ++i) {
        const DevelopEntryRecord* config = table->m_entries.At(static_cast<int32_t>(i));
        // The style's learn rows start at first, and m_rowsScanned tells how many to look at;
        // ResetSkillTree walks the same range.
        for (uint32_t j = 0; j < m_rowsScanned[m_style] && m_count < kRows; ++j) {
            const uint32_t rowIndex = style->first + j;
            const DodivLearnCfgRecord* learnRow = learn->m_lists.dodivCfgs.At(static_cast<int32_t>(rowIndex));
            if (learnRow == nullptr || static_cast<uint32_t>(learnRow->id) != config->id) continue;
            DevEntry& row = m_rows[m_count++];
            row.configIndex = static_cast<int16_t>(i);
            row.learnRow = static_cast<uint16_t>(rowIndex);
            const uint32_t bitsFlag = static_cast<uint32_t>(learnRow->flagId);
            // Learned marks share integer flags, one bit per skill. value3 picks the bit: 35 % 32
            // is 3, so bit 3 of the flag named by flagId tells whether this row is learned.
            row.learned = (static_cast<uint32_t>(GetGlobalIntFlag(&bitsFlag)) >> (learnRow->value3 % 32u)) & 1u;
            row.levelFlag = static_cast<uint32_t>(learnRow->values4[0]);
            // Comes last, because the state depends on the learned mark and the level flag set
            // just above.
            row.state = CalcEntryState(row);
        }
    }
}

// Answers with a single reason: 3 without a config, 1 when the character's level in the parent
// skill hash2 is under value3, 2 when technology hash4 is not researched, 0 when nothing is in the
// way. The parent level is tested first, so a row that lacks both reports 1. CalcEntryState starts
// the row state with this number.
uint8_t CMenuDodivDevListView::CheckPrerequisite(int32_t configIndex) const {
    const DevelopEntryRecord* config = GetConfig(configIndex);
    if (config == nullptr) return 3;
    if (config->hash2 != 0 && GetCharaDodivLevel(CharaHandle{m_charaHandle}, config->hash2) < config->value3) return 1;
    if (config->hash4 != 0 && !IsTechnologyResearched(config->hash4)) return 2;
    return 0;
}

// Builds the state in steps that can end early. A missing prerequisite stops before the next level
// and its cost are looked at, so those bits stay clear on a locked row; a row with nothing left to
// learn is not tested for cost either.
uint8_t CMenuDodivDevListView::CalcEntryState(const DevEntry& row) const {
    uint8_t s = CheckPrerequisite(row.configIndex);
    const DevelopEntryRecord* config = GetConfig(row.configIndex);
    if (config == nullptr) return s;
    // A parent skill but no level flag makes a sub-skill. RowLevel gives 0 for it even after
    // learning, so NextLevelRecord would go on offering a record; the learned mark has to say that
    // it is done.
    if (row.levelFlag == 0 && config->hash2 != 0) {
        s |= dev_state::kSubSkill;
        if (row.learned != 0) s |= dev_state::kNothingToLearn;
    }
    if ((s & dev_state::kPrereqMask) != 0) return s;
    const uint32_t level = RowLevel(row);
    const DevelopInfoRecord* next = NextLevelRecord(*config, level);
    if (next == nullptr) return s | dev_state::kNothingToLearn;
    if ((s & dev_state::kNothingToLearn) != 0) return s;
    // Research and points are tested independently, so both bits can be set on one row;
    // DecideEntry then speaks of the points first.
    if (next->hash2 != 0 && !IsTechnologyResearched(next->hash2)) s |= dev_state::kLevelAbility;
    if (GetRemainingPoints() < next->value3) s |= dev_state::kCostShort;
    return s;
}

// The row's price, the skill pane, the confirmation and the payment all ask here, so they agree on
// the amount.
const DevelopInfoRecord* CMenuDodivDevListView::CostRecord(const DevEntry& row) const {
    const DevelopEntryRecord* config = GetConfig(row.configIndex);
    return config != nullptr ? NextLevelRecord(*config, RowLevel(row)) : nullptr;
}

// Answers a press on the shown row in a fixed order: nothing left to learn passes silently, too
// few points and unmet requirements open a notice, and otherwise the confirmation opens, whose
// answer arrives in OnConfirm. No points are booked here.
bool CMenuDodivDevListView::DecideEntry() {
    if (GetOwnerScreen() == nullptr) return false;
    if ((m_shownState & dev_state::kNothingToLearn) != 0) return true;
    if (m_shownIndex >= m_count) return false;
    if ((m_shownState & dev_state::kCostShort) != 0) {
        OpenMessage("dodiv_kg_topics_msg_13"_h, nullptr, 0, false);
        return true;
    }
    const DevEntry& row = m_rows[m_shownIndex];
    const DevelopEntryRecord* config = GetConfig(row.configIndex);
    const uint32_t paramId = GetCharaParamId();
    if (config == nullptr || paramId == 0) return false;
    if ((m_shownState & (dev_state::kPrereqMask | dev_state::kLevelAbility)) != 0) {
        uint32_t parent = 0;
        // Walks up from the shown row to the nearest one with a level flag. Sub-skills have none,
        // so this finds the parent at the head of the block, or the row itself when it has a level
        // of its own; the notice gets that skill's id.
        for (int32_t i = static_cast<int32_t>(m_shownIndex); i >= 0; --i) {
            if (m_rows[i].levelFlag == 0) continue;
            const DevelopEntryRecord* parentConfig = GetConfig(m_rows[i].configIndex);
            parent = parentConfig != nullptr ? parentConfig->id : 0u;
            break;
        }
        const uint32_t values[2] = {paramId, parent};
        OpenMessage("dodiv_kg_topics_msg_12"_h, values, 2, false, kMessageKindSkill);
        return true;
    }
    const DevelopInfoRecord* cost = CostRecord(row);
    if (cost == nullptr) return false;
    const uint32_t values[3] = {paramId, config->id, static_cast<uint32_t>(cost->value3)};
    OpenMessage("dodiv_kg_topics_msg_10"_h, values, 3, true, kMessageKindPoints);
    return true;
}

// An answer of 1 ends it without any change. Otherwise the cost is looked up and compared again,
// the points are booked and the sequence starts; the learned mark is written later by
// LearnComplete.
void CMenuDodivDevListView::OnConfirm(int32_t answer) {
    if (answer == 1 || m_shownIndex >= m_count) return;
    // The points paid are those the confirmation showed.
    const DevelopInfoRecord* cost = CostRecord(m_rows[m_shownIndex]);
    if (cost == nullptr || GetRemainingPoints() < cost->value3) return;
    SetMenuInput(false);
    // The sum is held to 255, the most a byte can store, and a negative cost counts as 0. With 4
    // points used and a cost of 2 the new value is 6.
    const uint32_t used = std::min<uint32_t>(GetUsedPoints() + static_cast<uint32_t>(std::max(cost->value3, 0)), 255u);
    SetGlobalByteFlag(&m_usedPointsFlag, used);
    StartDevelopSequence(static_cast<Completion>(&CMenuDodivDevListView::LearnComplete));
}

// Runs from StageStep once the effect has ended and repeats the lookups, since steps have passed
// since the confirmation. An early return opens no banner, and StageStep then calls OnTelopEnd, so
// the input does not stay off.
void CMenuDodivDevListView::LearnComplete() {
    const GDSCharaSkillLearn* learn = LearnTable();
    const uint32_t paramId = GetCharaParamId();
    if (paramId == 0 || learn == nullptr || GetOwnerScreen() == nullptr || m_shownIndex >= m_count) return;
    const DevEntry& row = m_rows[m_shownIndex];
    const DevelopEntryRecord* config = GetConfig(row.configIndex);
    const TechnicRecord* technic = config != nullptr ? FindSkillTechnic(config->id) : nullptr;
    const DodivLearnCfgRecord* learnRow = learn->m_lists.dodivCfgs.At(row.learnRow);
    if (technic == nullptr || learnRow == nullptr) return;
    const uint32_t bitsFlag = static_cast<uint32_t>(learnRow->flagId);
    // The old value is merged in, because the other bits belong to other skills: binary 0101 with
    // a value3 of 1 becomes 0111.
    const uint32_t bits = static_cast<uint32_t>(GetGlobalIntFlag(&bitsFlag)) | (1u << (learnRow->value3 % 32u));
    SetGlobalIntFlag(&bitsFlag, static_cast<int32_t>(bits));
    // A sub-skill has no level flag and is recorded by the bit alone.
    if (row.levelFlag != 0) SetGlobalByteFlag(&row.levelFlag, 1);
    const uint32_t values[3] = {paramId, config->id, technic_fields::IconId(*technic)};
    RequestResultTelop(kTelopKind, values, 3);
    if (CKingdomMenuChara3D* chara = GetChara(m_charaIndex)) chara->SetChara(GetActionId(1));
    // Stands last, because row refers into m_rows, which BuildList overwrites. The banner got its
    // own values before that.
    BuildList();
}

// Collecting must come before the base call, whose Rebuild resets m_shownIndex and with it the
// knowledge of which skill was just learned.
void CMenuDodivDevListView::OnTelopEnd() {
    CollectReleasedSkills();
    CMenuKingdomCharaDevListView::OnTelopEnd();
}

void CMenuDodivDevListView::FillItemSkillPanel(varo::CMenuObject& screen, varo::CMenuLayerObject& item, uint32_t skill) {
    FillSkillPanel(screen, item, skill, CharaHandle{});
}

void CMenuDodivDevListView::FillRow(varo::CMenuLayerObject& item, const DevEntry& row) {
    const uint8_t s = row.state;
    struct Fonts {
        uint32_t name, price, unit;
    };
    Fonts fonts{"list_name01_font"_h, "info_name03_font"_h, "info_count01_font"_h};
    // The first matching state decides the fonts: missing prerequisite, missing research, nothing
    // left to learn, too few points. A row that lacks both research and points therefore looks
    // like one that lacks research.
    if ((s & dev_state::kPrereqMask) != 0) {
        fonts = {"list_name01_font_gy"_h, "info_name03_font"_h, "info_count01_font"_h};
    } else if ((s & dev_state::kLevelAbility) != 0) {
        fonts.name = "list_name01_font_gy"_h;
        fonts.price = fonts.unit = 0;  // unchanged
    } else if ((s & dev_state::kNothingToLearn) != 0) {
        fonts = {"etc01_name01_font"_h, "list_name03_font_gy"_h, "list_count01_font_gy"_h};
    } else if ((s & dev_state::kCostShort) != 0) {
        fonts = {"list_name01_font"_h, "info_para03_down_font"_h, "info_count01_font"_h};
    }
    SetDevItemFont(item, "text_skill"_h, fonts.name);
    SetDevItemFont(item, "text_price"_h, fonts.price);
    SetDevItemFont(item, "text_money"_h, fonts.unit);
    if ((s & dev_state::kPrereqMask) != 0) {
        ShowDevItemNode(item, "mesh_learn"_h, 0, false);
    } else {
        HideDevItemText(item, "text_level"_h);
        HideDevItemText(item, "text_master"_h);
        ShowDevItemNode(item, "mesh_learn"_h, 0, (s & dev_state::kNothingToLearn) != 0);
    }
    ShowDevItemNode(item, "mesh_deactive"_h, 0, (s & (dev_state::kLevelAbility | dev_state::kCostShort)) != 0);
    // The price is the cost the confirmation shows and the learning pays.
    const DevelopInfoRecord* cost = CostRecord(row);
    // 16 characters hold any 32-bit number with its end mark; a row without a next record prints
    // 0.
    char text[16];
    std::snprintf(text, sizeof text, "%u", cost != nullptr ? static_cast<uint32_t>(cost->value3) : 0u);
    SetDevItemText(item, "text_price"_h, text);
    SetDevItemText(item, "text_money"_h, DevKingdomText("kg_menu_sp_txt_02"_h));
}

// Chooses the guide from the row's state: 2 when one of the 0x17 bits is set, 0 when points are
// short, the row is a sub-skill or its level is 0, and 1 for a parent skill that already has a
// level.
void CMenuDodivDevListView::UpdateGuide() {
    if (m_shownIndex >= m_count) return;
    const DevEntry& row = m_rows[m_shownIndex];
    const uint8_t s = row.state;
    int32_t mode = 1;
    if ((s & 0x17) != 0) {
        mode = 2;
    } else if ((s & dev_state::kCostShort) != 0 || (s & dev_state::kSubSkill) != 0 || RowLevel(row) == 0) {
        mode = 0;
    }
    CallGuide(mode);
}

void CMenuDodivDevListView::UpdateStylePane() const {
    varo::CMenuObject* screen = GetOwnerScreen();
    varo::CMenuLayerObject* pane = screen != nullptr ? screen->FindLayerObject("dodiv_dev_style_info"_h, 0) : nullptr;
    if (pane == nullptr || m_style >= kTrees) return;
    const DodivStyle& style = kDodivStyles[m_style];
    const uint32_t total = GetStylePointTotal();
    char remaining[16];
    char all[16];
    std::snprintf(remaining, sizeof remaining, "%d", std::max(GetRemainingPoints(), 0));
    std::snprintf(all, sizeof all, "%u", total & 0xFFu);
    // The title is a noun: written in the language's noun form.
    static char title[kResolvedMenuTextSize];
    const TextEntry titleText = GetKingdomText(style.title);
    if (titleText == nullptr || *titleText == nullptr || !ExpandLanguageNounText(title, *titleText)) title[0] = '\0';
    // Each entry belongs to the text part at the same place in kDodivStylePaneTexts. The loop
    // below runs over that table, so a part added there needs a text here as well. The last entry
    // stays empty until the total reaches the style's mastery points.
    const char* texts[] = {title,
                           DevKingdomText(style.description),
                           DevKingdomText("dodiv_kg_topics_msg_05"_h),
                           remaining,
                           DevKingdomText("dodiv_kg_topics_msg_06"_h),
                           all,
                           DevKingdomText("dodiv_kg_topics_msg_04"_h),
                           total < m_masteryPoints[m_style] ? "" : DevKingdomText("dodiv_kg_topics_msg_07"_h)};
    for (uint32_t i = 0; i < std::size(kDodivStylePaneTexts); ++i) {
        const uint32_t part = DevItemPart(*pane, kDodivStylePaneTexts[i]);
        // When the pane has no naming setting, or no name for this part, the hash itself serves as
        // the part id.
        varo::SetMenuLayerText(*pane, part != 0 ? part : kDodivStylePaneTexts[i], texts[i]);
    }
}

// Shows the pane and its background for the cursor's row. FillSkillPanel gets the character's
// handle here, unlike the call for a row item, which passes an empty one. The points come from
// CostRecord, like the price in the row.
void CMenuDodivDevListView::UpdateSkillPane() const {
    varo::CMenuObject* screen = GetOwnerScreen();
    if (screen == nullptr || m_shownIndex >= m_count) return;
    varo::CMenuLayerObject* pane = screen->FindLayerObject("dodiv_dev_skill_info"_h, 0);
    if (varo::CMenuLayerObject* background = screen->FindLayerObject("skill_info_bg"_h, 0)) background->m_visible = 1;
    if (pane == nullptr) return;
    pane->m_visible = 1;
    const DevEntry& row = m_rows[m_shownIndex];
    const DevelopEntryRecord* config = GetConfig(row.configIndex);
    SkillInfoEntry skill;
    if (config == nullptr) return;
    FillSkillPanel(*screen, *pane, config->id, CharaHandle{m_charaHandle});
    if (!FillSkillInfoEntry(skill, config->id, static_cast<int32_t>(RowLevel(row)))) return;
    const DevelopInfoRecord* cost = CostRecord(row);
    char points[16];
    std::snprintf(points, sizeof points, "%u", cost != nullptr ? static_cast<uint32_t>(cost->value3) : 0u);
    varo::SetMenuLayerText(*pane, "text_skill_title"_h, DevKingdomText("dodiv_kg_topics_msg_08"_h));
    varo::SetMenuLayerText(*pane, "text_skill_info_p"_h, DevKingdomText("dodiv_kg_topics_msg_04"_h));
    varo::SetMenuLayerText(*pane, "text_sp_cnt"_h, points);
    varo::SetMenuLayerText(*pane, "text_skill_info"_h, skill.description != nullptr ? skill.description : "");
}

void CMenuDodivDevListView::ClearPanes() {
    varo::CMenuObject* screen = GetOwnerScreen();
    if (screen == nullptr) return;
    for (uint32_t layer : {"dodiv_dev_skill_info"_h, "skill_info_bg"_h}) {
        if (varo::CMenuLayerObject* pane = screen->FindLayerObject(layer, 0)) pane->m_visible = 0;
    }
}

// In style 2 the slot after the cleared one loses its lines as well, again with wrap-around: with
// 8 slots, item 7 clears slot 0.
void CMenuDodivDevListView::OnItemCleared(varo::CMenuLayerObject& item) {
    const int32_t slots = GetScroll().locatorNum;
    if (m_style == 2 && slots > 0) ShowConnector((item.m_instance + 1) % slots, -1);
}

// Empties the same parts UpdateStylePane writes, with the same fallback from part name to hash,
// and hides two nodes of the pane.
void CMenuDodivDevListView::ClearStylePane() const {
    varo::CMenuObject* screen = GetOwnerScreen();
    varo::CMenuLayerObject* pane = screen != nullptr ? screen->FindLayerObject("dodiv_dev_style_info"_h, 0) : nullptr;
    if (pane == nullptr) return;
    for (uint32_t text : kDodivStylePaneTexts) {
        const uint32_t part = DevItemPart(*pane, text);
        varo::SetMenuLayerText(*pane, part != 0 ? part : text, "");
    }
    pane->SetNodeVisibleInTree("text_gokuistyleinfo_title"_h, false);
    pane->SetNodeVisible("_pos_dodiv_point00"_h, false);
}

// Gathers sub-skills opened by the development just finished, for messages shown one by one. It
// walks down from the shown row and stops at the first row that is not a sub-skill. The queue is
// emptied first, so entries left from an earlier development are dropped.
void CMenuDodivDevListView::CollectReleasedSkills() {
    for (uint32_t& skill : m_released) skill = 0;
    m_releasedRead = 0;
    if (m_shownIndex >= m_count) return;
    const DevEntry& shown = m_rows[m_shownIndex];
    const DevelopEntryRecord* shownConfig = GetConfig(shown.configIndex);
    if (shownConfig == nullptr) return;
    const uint32_t level = RowLevel(shown);
    uint32_t queued = 0;
    for (uint32_t i = m_shownIndex + 1; i < m_count && queued < kReleaseQueue; ++i) {
        if ((m_rows[i].state & dev_state::kSubSkill) == 0) break;
        const DevelopEntryRecord* config = GetConfig(m_rows[i].configIndex);
        if (config == nullptr) continue;
        // The required level must equal the level just reached: at level 3 a sub-skill asking for
        // 3 is new, while one asking for 2 met its level before.
        const bool releasedNow = CheckPrerequisite(m_rows[i].configIndex) == 0 && config->hash2 == shownConfig->id &&
                                 config->value3 == level;
        if (queued == 0 && !releasedNow) continue;
        m_released[queued++] = config->id;
    }
}

// Shows at most one message per call. While another window is open it returns with the entry
// untouched, so a later item setup tries again. A shown entry is zeroed and the read position
// moves on, wrapping at kReleaseQueue; an entry of 0 means that nothing waits there.
void CMenuDodivDevListView::ShowNextReleasedSkill() {
    if (m_releasedRead >= kReleaseQueue) m_releasedRead = 0;
    const uint32_t skill = m_released[m_releasedRead];
    const uint32_t paramId = GetCharaParamId();
    if (skill == 0 || paramId == 0) return;
    if (IsGeneralWindowOpen()) return;
    const uint32_t values[2] = {paramId, skill};
    OpenMessage("dodiv_kg_release_skill_txt_01"_h, values, 2, false, kMessageKindSkill);
    PlayUiSound("j0002"_h);
    m_released[m_releasedRead] = 0;
    m_releasedRead = (m_releasedRead + 1) % kReleaseQueue;
}

// Also keeps the amount in m_resetCost. It depends on the points used at the moment of the call,
// so ResetSkillTree asks again before it pays.
uint32_t CMenuDodivDevListView::CalcResetCost() {
    m_resetCost = GetUsedPoints() * kResetCostPerPoint;
    return m_resetCost;
}

// Takes the style's skills back for kingdom points. The checks come before the payment, so a false
// result means that no points and no flags were changed. Afterwards learned marks, level flags and
// used points are 0 and the list is rebuilt.
bool CMenuDodivDevListView::ResetSkillTree() {
    const CharaHandle chara{m_charaHandle};
    const CHARA_PARAM_INFO* param = m_charaHandle != 0 ? GetCharaStatusParam(chara) : nullptr;
    const CharaListEntry* status = param != nullptr ? GetCharaStatus(chara) : nullptr;
    const GDSCharaSkillLearn* learn = LearnTable();
    if (status == nullptr || learn == nullptr || m_style >= kTrees) return false;
    const DodivLearnInfoRecord* style = learn->FindDodivLearnInfo(param->paramId, m_style);
    if (style == nullptr) return false;
    // The cost is the one of the points used now, and a reset the kingdom points cannot cover
    // changes nothing.
    const uint32_t cost = CalcResetCost();
    if (GetKingdomPoints() < static_cast<int32_t>(cost)) return false;
    AddKingdomPoints(-static_cast<int32_t>(cost));
    // Whole integer flags are cleared, not single bits, so learned marks that share a flag go
    // together. A row without a level flag has the id 0, which the test below skips.
    for (uint32_t j = 0; j < m_rowsScanned[m_style]; ++j) {
        const DodivLearnCfgRecord* row = learn->m_lists.dodivCfgs.At(static_cast<int32_t>(style->first + j));
        if (row == nullptr) continue;
        const uint32_t bitsFlag = static_cast<uint32_t>(row->flagId);
        SetGlobalIntFlag(&bitsFlag, 0);
        const uint32_t level = static_cast<uint32_t>(row->values4[0]);
        if (level != 0) SetGlobalByteFlag(&level, 0);
    }
    // Must follow CalcResetCost, which reads the used points from this flag.
    SetGlobalByteFlag(&m_usedPointsFlag, 0);
    // Style 2 also has an id list in the character's status; it is emptied along with the flags.
    if (m_style == 2) {
        for (varo::hash32& slot : status->status->dodiv_02_id_list) slot = varo::hash32(0u);
    }
    Rebuild(true);
    return true;
}

// ---- The magic list ---------------------------------------------------------------------------

const DEV_LIST_NAMES CMenuMagicDevListView::kNames = {
    {"magic_dev_default", "magic_dev_telop_in", "magic_dev_telop_out"},
    varo::ConstCrc32("magic_dev_list"),
    varo::ConstCrc32("skill_info"),
    varo::ConstCrc32("mesh_magic_icon"),
    0x77,
    varo::ConstCrc32("tex_magic_icon"),
    varo::ConstCrc32("skill"),
    false,
    varo::ConstCrc32("magic_dev_listicon"),
};

// The layers of the material view, passed as one set to SetMaterialViewMode and
// FocusMaterialOfControl; ShowMaterialProduction gets the production layer alone.
const MATERIAL_VIEW_LAYERS CMenuMagicDevListView::kMaterialLayers = {
    varo::ConstCrc32("mat_info_base"),
    varo::ConstCrc32("mat_info_baseitem"),
    varo::ConstCrc32("mat_info_production"),
    varo::ConstCrc32("labo_text"),
};

const DevelopInfoListConfig* CMenuMagicDevListView::ConfigTable() const {
    return LoadedGameTable<GDSMagicDevelopmentConfig>(GameDataSlot::MagicDevelopmentConfig);
}

bool CMenuMagicDevListView::SetupItem(varo::CMenuLayerObject& item, int32_t index, bool changed) {
    FillItem(item, index, changed);
    return true;
}

// A row item is filled with an empty character handle, no second skill and no highlight layer;
// UpdateSkillPane supplies all three for the pane.
void CMenuMagicDevListView::FillItemSkillPanel(varo::CMenuObject& screen, varo::CMenuLayerObject& item, uint32_t skill) {
    FillMagicSkillPanel(screen, item, skill, CharaHandle{}, 0, nullptr);
}

namespace skill_dev_detail {

// Both marks of the magic skill pane's highlight layer hidden (with their node trees).
void HideMagicSkillHighlight(varo::CMenuObject& screen) {
    varo::CMenuLayerObject* marks = screen.FindLayerObject("skill_info_highlight"_h, 0);
    const varo::CMenuNamingSetting* naming = marks != nullptr ? varo::FindLayerNamingSetting(*marks) : nullptr;
    if (naming == nullptr) return;
    for (uint32_t i = 0; i < 2; ++i) {
        if (const uint32_t node = naming->GetName("highlight"_h, i)) marks->SetNodeVisibleInTree(node, false);
    }
}

}  // namespace skill_dev_detail

void CMenuMagicDevListView::OnItemCleared(varo::CMenuLayerObject&) {
    if (varo::CMenuObject* screen = GetOwnerScreen()) HideMagicSkillHighlight(*screen);
}

// Hides pane, background and highlight for a row whose prerequisites are not met, just as FillRow
// puts a placeholder in place of its name. For an open row the pane is filled for the current
// character.
void CMenuMagicDevListView::UpdateSkillPane() const {
    varo::CMenuObject* screen = GetOwnerScreen();
    if (screen == nullptr || m_shownIndex >= m_count) return;
    const DevEntry& row = m_rows[m_shownIndex];
    const bool locked = (row.state & dev_state::kPrereqMask) != 0;
    varo::CMenuLayerObject* pane = screen->FindLayerObject("skill_info"_h, 0);
    for (varo::CMenuLayerObject* layer : {pane, screen->FindLayerObject("skill_info_bg"_h, 0)}) {
        if (layer != nullptr) layer->m_visible = locked ? 0 : 1;
    }
    if (locked) {
        HideMagicSkillHighlight(*screen);
        return;
    }
    const DevelopEntryRecord* config = GetConfig(row.configIndex);
    if (pane == nullptr || config == nullptr) return;
    // A sub-skill is shown in its parent's panel, marked there.
    const bool sub = (row.state & dev_state::kSubSkill) != 0;
    // For a sub-skill the parent's id hash2 is shown and its own id goes in as the second skill.
    // For a parent skill both ids are the same, so second becomes 0.
    const uint32_t shown = sub ? config->hash2 : config->id;
    const uint32_t second = config->id != shown ? config->id : 0u;
    FillMagicSkillPanel(*screen, *pane, shown, CharaHandle{m_charaHandle}, second,
                        screen->FindLayerObject("skill_info_highlight"_h, 0));
}

// Handles the material view that opens from the list: the start event opens it, the focus event
// shows the production info of another item, and the end event closes it. All paths return true,
// unknown events included.
bool CMenuMagicDevListView::OnListEvent(uint32_t eventHash, int32_t value) {
    varo::CMenuObject* screen = GetOwnerScreen();
    switch (eventHash) {
        case "mat_info_ctrl_start"_h: {
            uint32_t n = 0;
            // Counts the places that hold an item; a level without materials has nothing to focus,
            // so the view does not open.
            for (const MATERIAL& material : m_currentMaterials) n += material.itemId != 0 ? 1u : 0u;
            if (n == 0 || screen == nullptr || (m_shownState & 0x17) != 0) return true;
            SetMaterialViewMode(GetOwnerMenu(), kMaterialLayers, n, true);
            const uint32_t taken = FocusMaterialOfControl(*screen, kMaterialLayers, value, n, false);
            // The focus call answers with the place it has taken, and that same place selects the
            // item shown, so focus and info agree from the start.
            ShowMaterialProduction(GetOwnerMenu(), kMaterialLayers.production, m_currentMaterials[taken].itemId);
            if (varo::CMenuLayerObject* info = screen->FindLayerObject("mat_info_ex_magic"_h, 0)) info->m_drawPriority = 3;
            CallGuide(4);
            PlayUiSound("sy0002"_h);
            return true;
        }
        case "mat_info_ctrl_end"_h:
            SetMaterialViewMode(GetOwnerMenu(), kMaterialLayers, 0, false);
            if (varo::CMenuLayerObject* info = screen != nullptr ? screen->FindLayerObject("mat_info_ex_magic"_h, 0) : nullptr)
                info->m_drawPriority = 0;
            // Replaces guide mode 4, set when the view opened, with the mode that fits the row.
            UpdateGuide();
            PlayUiSound("sy0006"_h);
            return true;
        case "move_focus_matview"_h: {
            // A focus value outside the five places becomes item id 0 and does not index the
            // array.
            const uint32_t itemId =
                value >= 0 && value < 5 ? m_currentMaterials[value].itemId : 0u;
            ShowMaterialProduction(GetOwnerMenu(), kMaterialLayers.production, itemId);
            return true;
        }
        default: return true;
    }
}

namespace skill_dev_detail {

// Gives null as long as the layer, its model or the locator component is missing, which lets
// IsPrepared use it as a test.
varo::CMenuAttachLocator* MagicMaterialLocator(const varo::CMenuObject* screen) {
    const varo::CMenuLayerObject* base = screen != nullptr ? screen->FindLayerObject("mat_info_base"_h, 0) : nullptr;
    return base != nullptr && base->m_model != nullptr ? varo::FindComponent<varo::CMenuAttachLocator>(base->m_model)
                                                       : nullptr;
}

}  // namespace skill_dev_detail

// Adds to the base test what this list needs besides: the locator on the material base layer, and
// the info layer together with its naming setting.
bool CMenuMagicDevListView::IsPrepared() const {
    varo::CMenuObject* screen = GetOwnerScreen();
    const varo::CMenuLayerObject* info = screen != nullptr ? screen->FindLayerObject("mat_info_ex_magic"_h, 0) : nullptr;
    return CMenuKingdomCharaDevListView::IsPrepared() && MagicMaterialLocator(screen) != nullptr && info != nullptr &&
           varo::FindLayerNamingSetting(*info) != nullptr;
}

bool CMenuMagicDevListView::OnSetupEnd(varo::CMenuLayerObject& list) {
    // This check has to stay first: the next statement uses the locator without a null test of its
    // own.
    if (!IsPrepared()) return false;
    MagicMaterialLocator(GetOwnerScreen())->m_isUseParentDrawEnable = false;
    SetMaterialViewMode(GetOwnerMenu(), kMaterialLayers, 0, false);
    return CMenuKingdomCharaDevListView::OnSetupEnd(list);
}

// Marks a row as seen when the cursor has left it or the character has changed, and does nothing
// while both are the same as in the last call. A row whose prerequisites are not met stays unseen,
// so its new mark can still appear once it opens.
void CMenuMagicDevListView::MarkLeftRowSeen() {
    if (m_shownIndex == m_prevIndex && m_charaIndex == m_prevChara) return;
    if (m_prevIndex < m_count && (m_rows[m_prevIndex].state & dev_state::kPrereqMask) == 0)
        MarkKingdomItemSeen(m_rows[m_prevIndex].seenFlag);
    m_prevIndex = m_shownIndex;
    m_prevChara = m_charaIndex;
}

// Draws a row in one of three forms: locked, with a placeholder name and nothing else; complete,
// without a price; and open, with a price and, for a parent skill, its level. Each form also hides
// the parts it does not use, since the item may have shown another form before.
void CMenuMagicDevListView::FillRow(varo::CMenuLayerObject& item, const DevEntry& row) {
    const uint8_t s = row.state;
    UpdateNewIcon(item.m_instance, (s & dev_state::kPrereqMask) == 0 && !IsKingdomItemSeen(row.seenFlag), 0);
    SetDevItemFont(item, "text_skill"_h, (s & 0x77) == 0 ? "list_name01_font"_h : "list_name01_font_gy"_h);
    if ((s & dev_state::kPrereqMask) != 0) {
        SetDevItemText(item, "text_skill"_h, DevKingdomText("kg_menu_topics_msg_07"_h));
        for (uint32_t text : {"text_level"_h, "text_price"_h, "text_money"_h, "text_master"_h}) HideDevItemText(item, text);
        ShowDevItemNode(item, "mesh_learn"_h, 0, false);
    } else {
        const bool complete = (s & dev_state::kNothingToLearn) != 0;
        const bool sub = (s & dev_state::kSubSkill) != 0;
        // A complete row counts as kCompleteLevel whatever its flag holds; an open sub-skill
        // counts as 0.
        const uint32_t level = complete ? kCompleteLevel : (sub ? 0u : RowLevel(row));
        char text[16];
        if (sub || level == 0) {
            SetDevItemText(item, "text_level"_h, "");
        } else {
            char shown[256];
            FormatValueText(shown, sizeof shown, DevKingdomText("magic_kg_topics_msg_05"_h), static_cast<int32_t>(level));
            SetDevItemText(item, "text_level"_h, shown);
        }
        if (!sub && complete) {
            SetDevItemText(item, "text_master"_h, DevKingdomText("magic_kg_topics_msg_07"_h));
        } else {
            HideDevItemText(item, "text_master"_h);
        }
        ShowDevItemNode(item, "mesh_learn"_h, 0, complete || (!sub && level >= 1 && level <= 14));
        if (complete) {
            HideDevItemText(item, "text_price"_h);
            HideDevItemText(item, "text_money"_h);
        } else {
            const DevelopEntryRecord* config = GetConfig(row.configIndex);
            // The row is not complete here, so level equals RowLevel, and the record is the same
            // one DecideEntry uses for the confirmation.
            const DevelopInfoRecord* next = config != nullptr ? NextLevelRecord(*config, level) : nullptr;
            std::snprintf(text, sizeof text, "%u", next != nullptr ? CalcPrice(*next) : 1u);
            SetDevItemText(item, "text_price"_h, text);
            SetDevItemText(item, "text_money"_h, DevKingdomText("kg_menu_gold_txt_02"_h));
        }
    }
    ShowDevItemNode(item, "mesh_deactive"_h, 0, (s & 0x64) != 0);
}

// Mode 2 stands for the 0x17 states and 3 for short money or materials. Of the rest, a parent
// skill with a level gets 1, and a sub-skill or a skill at level 0 gets 0.
void CMenuMagicDevListView::UpdateGuide() {
    if (m_shownIndex >= m_count) return;
    const DevEntry& row = m_rows[m_shownIndex];
    const uint8_t s = row.state;
    int32_t mode = 0;
    if ((s & 0x17) != 0) {
        mode = 2;
    } else if ((s & (dev_state::kCostShort | dev_state::kMaterialShort)) != 0) {
        mode = 3;
    } else if ((s & dev_state::kSubSkill) == 0 && RowLevel(row) > 0) {
        mode = 1;
    }
    CallGuide(mode);
}

// Price after the research discount, with the fraction cut off: 350 at 15 percent off is 85 * 350
// * 0.01 = 297.5, so 297. Row, state, confirmation and payment all call this, so the amount shown
// is the amount taken as long as the research stays the same.
uint32_t CMenuMagicDevListView::CalcPrice(const DevelopInfoRecord& level) {
    int32_t discount = 0;
    for (uint32_t technology : {"ktech4002_01"_h, "ktech4002_02"_h}) discount += GetResearchedValue(technology);
    // Held to 0..100: research summing above 100 makes the development free, never a huge price.
    discount = std::clamp(discount, 0, 100);
    const float price = static_cast<float>(100 - discount) * static_cast<float>(static_cast<uint32_t>(level.value3)) * 0.01f;
    return static_cast<uint32_t>(std::trunc(price));
}

// Gives the same answers as its dodiv counterpart, with the parent's level read from the
// character's skills. The rule that sub-skills open one after another is not part of it; BuildList
// adds that to the state afterwards.
uint8_t CMenuMagicDevListView::CheckPrerequisite(int32_t configIndex) const {
    const DevelopEntryRecord* config = GetConfig(configIndex);
    if (config == nullptr) return 3;
    if (config->hash2 != 0 && GetCharaSkillLevel(CharaHandle{m_charaHandle}, config->hash2) < config->value3) return 1;
    if (config->hash4 != 0 && !IsTechnologyResearched(config->hash4)) return 2;
    return 0;
}

// Compared in 64 bits, so a price above the signed 32-bit range does not turn negative and pass as
// affordable.
bool CMenuMagicDevListView::CanPay(const DevelopInfoRecord& level) {
    return GetMoney() >= static_cast<int64_t>(CalcPrice(level)) && HoldsLevelMaterials(level);
}

// Follows the same steps as the dodiv version, with two differences: the learned mark of a
// sub-skill is read from the skill flag in seenFlag, and money and materials are tested
// separately, so both shortage bits can be set together.
uint8_t CMenuMagicDevListView::CalcEntryState(const DevEntry& row) const {
    uint8_t s = CheckPrerequisite(row.configIndex);
    const DevelopEntryRecord* config = GetConfig(row.configIndex);
    if (config == nullptr) return s;
    if (row.levelFlag == 0 && config->hash2 != 0) {
        s |= dev_state::kSubSkill;
        if (row.seenFlag != 0 && GetGlobalSkillLearnFlag(&row.seenFlag)) s |= dev_state::kNothingToLearn;
    }
    if ((s & dev_state::kPrereqMask) != 0) return s;
    const DevelopInfoRecord* next = NextLevelRecord(*config, RowLevel(row));
    if (next == nullptr) return s | dev_state::kNothingToLearn;
    if ((s & dev_state::kNothingToLearn) != 0) return s;
    if (next->hash2 != 0 && !IsTechnologyResearched(next->hash2)) s |= dev_state::kLevelAbility;
    if (GetMoney() < static_cast<int64_t>(CalcPrice(*next))) s |= dev_state::kCostShort;
    if (!HoldsLevelMaterials(*next)) s |= dev_state::kMaterialShort;
    return s;
}

// Pairs the config entries with the character's learn rows; the config table gives the order on
// screen, so a sub-skill must follow its parent there. Missing data leaves the former rows in
// place.
void CMenuMagicDevListView::BuildList() {
    const CharaHandle handle = FindLaboCharaHandle(m_charaIndex);
    const CHARA_PARAM_INFO* param = GetCharaStatusParam(handle);
    const GDSCharaSkillLearn* learn = LearnTable();
    const SkillLearnInfoRecord* record =
        param != nullptr && param->paramId != 0 && learn != nullptr ? learn->FindCharaSkillLearnRecord(param->paramId) : nullptr;
    const DevelopInfoListConfig* table = ConfigTable();
    if (record == nullptr || table == nullptr) return;
    // Stored before the rows are made, since CheckPrerequisite reads the parent's level through
    // this handle.
    m_charaHandle = handle.value;
    m_count = 0;
    for (DevEntry& row : m_rows) row = DevEntry{};
    const uint32_t configs = table->m_entries.GetCount();
    for (uint32_t i = 0; i < configs && m_count < kRows; ++i) {
        const DevelopEntryRecord* config = table->m_entries.At(static_cast<int32_t>(i));
        for (uint32_t j = 0; j < record->count && m_count < kRows; ++j) {
            const SkillLearnCfgRecord* learnRow = learn->GetSkillLearnCfg(*record, j);
            // A null learn row ends the scan for this config entry, whereas a row of another skill
            // is just passed over.
            if (learnRow == nullptr) break;
            if (static_cast<uint32_t>(learnRow->skillId) != config->id) continue;
            DevEntry& row = m_rows[m_count++];
            // Both flags are set before CalcEntryState, which reads the learned mark and the level
            // through them.
            row.seenFlag = static_cast<uint32_t>(learnRow->flagId);
            row.levelFlag = static_cast<uint32_t>(learnRow->value5);
            row.configIndex = static_cast<int16_t>(i);
            row.learnRow = static_cast<uint16_t>(record->first + j);
            row.state = CalcEntryState(row);
            // Sub-skills are learned in order: one waits for the sub-skill above it.
            if (m_count >= 2) {
                const DevEntry& before = m_rows[m_count - 2];
                // With sub-skills B, C and D under one parent and just B learned, C stays as it
                // is, while D gets 0x01 because C is not learned. That is the value
                // CheckPrerequisite gives for a parent level too low, so D counts as locked
                // wherever the state is tested.
                if ((before.state & dev_state::kSubSkill) != 0 && (row.state & dev_state::kSubSkill) != 0 &&
                    !(before.seenFlag != 0 && GetGlobalSkillLearnFlag(&before.seenFlag)))
                    row.state |= 0x01;
            }
        }
    }
}

// Swallows the press on a row that is locked, lacks research or is complete. Any other row is
// marked seen, even when a notice follows. Materials are reported before money, and with neither
// short the confirmation opens.
bool CMenuMagicDevListView::DecideEntry() {
    constexpr uint8_t kNoDecide = dev_state::kPrereqMask | dev_state::kLevelAbility | dev_state::kNothingToLearn;
    if (GetOwnerScreen() == nullptr) return false;
    if ((m_shownState & kNoDecide) != 0) return true;
    if (m_shownIndex >= m_count) return false;
    const DevEntry& row = m_rows[m_shownIndex];
    MarkKingdomItemSeen(row.seenFlag);
    if ((m_shownState & dev_state::kMaterialShort) != 0) {
        OpenMessage("make_cant_material_txt_01"_h, nullptr, 0, false);
        return true;
    }
    if ((m_shownState & dev_state::kCostShort) != 0) {
        OpenMessage("sysmes_shop_cant_buy_money"_h, nullptr, 0, false);
        return true;
    }
    const DevelopEntryRecord* config = GetConfig(row.configIndex);
    const uint32_t paramId = GetCharaParamId();
    const uint32_t level = RowLevel(row);
    const DevelopInfoRecord* next = config != nullptr ? NextLevelRecord(*config, level) : nullptr;
    if (next == nullptr || paramId == 0) return false;
    // Remembered for OnConfirm, which has to pay for and complete the same kind of step the window
    // asked about.
    m_strengthening = level != 0 ? 1 : 0;
    const uint32_t values[3] = {paramId, config->id, CalcPrice(*next)};
    OpenMessage(level == 0 ? "magic_kg_confirm_learn_txt_01"_h : "magic_kg_confirm_strg_txt_01"_h, values, 3, true,
                kMessageKindSkill);
    return true;
}

bool CMenuMagicDevListView::PayDevelopment(const DevelopInfoRecord& level) {
    // Everything is checked first: a development paid in part would be lost.
    if (!CanPay(level)) return false;
    const LevelMaterials materials(level);
    // Items go first and money second, so a failed taking of the items leaves the money untouched.
    if (!TakeItems(materials.items, GDSKingdomDevelopBase::kMaterialPlaces)) return false;
    AddMoney(-static_cast<int32_t>(CalcPrice(level)));
    return true;
}

// An answer of 1 changes nothing. Otherwise the level record is looked up again and paid for, and
// after a successful payment the input goes off and the sequence starts with the completion for
// learning or for strengthening.
void CMenuMagicDevListView::OnConfirm(int32_t answer) {
    if (answer == 1 || m_shownIndex >= m_count) return;
    const DevEntry& row = m_rows[m_shownIndex];
    const DevelopEntryRecord* config = GetConfig(row.configIndex);
    if (config == nullptr) return;
    const bool strengthen = m_strengthening != 0;
    if (strengthen && row.levelFlag == 0) return;
    // Strengthening needs a record for exactly the next level, from 2 to 3 for example, while
    // learning may fall back to the first record of the skill.
    const DevelopInfoRecord* level = strengthen ? FindLevelRecord(*config, RowLevel(row) + 1) : NextLevelRecord(*config, 0);
    // Short money or materials: no payment, no sound, no completion, and the input stays on.
    if (level == nullptr || !PayDevelopment(*level)) return;
    SetMenuInput(false);
    // Refreshes the money text right after the payment, ahead of the effect and the banner.
    SetCoinText(GetOwnerMenu(), "labo_money"_h);
    StartDevelopSequence(strengthen ? static_cast<Completion>(&CMenuMagicDevListView::StrengthenComplete)
                                    : static_cast<Completion>(&CMenuMagicDevListView::LearnComplete));
}

// Records a first learning: the skill flag, level 1 where the row has a level flag, and the
// counter in the play data. An early return opens no banner, so StageStep goes straight to
// OnTelopEnd.
void CMenuMagicDevListView::LearnComplete() {
    const uint32_t paramId = GetCharaParamId();
    if (paramId == 0 || GetOwnerScreen() == nullptr || m_shownIndex >= m_count) return;
    const DevEntry& row = m_rows[m_shownIndex];
    const DevelopEntryRecord* config = GetConfig(row.configIndex);
    const TechnicRecord* technic = config != nullptr && config->id != 0 ? FindSkillTechnic(config->id) : nullptr;
    if (technic == nullptr) return;
    if (row.seenFlag != 0) SetGlobalSkillLearnFlag(&row.seenFlag);
    if (row.levelFlag != 0) SetGlobalByteFlag(&row.levelFlag, 1);
    if (CGDDPlayData* play = GetPlayData()) {
        uint16_t& learned = play->m_Permanent.m_lerningMagicNum;
        // The sum is formed in 32 bits and capped before it goes back into the 16-bit counter, so
        // 65535 + 1 is compared as 65536 and not as 0.
        learned = static_cast<uint16_t>(std::min<uint32_t>(learned + 1u, kLearnCountMax));
    }
    const uint32_t values[3] = {paramId, config->id, technic_fields::IconId(*technic)};
    RequestResultTelop(kLearnTelopKind, values, 3);
    if (CKingdomMenuChara3D* chara = GetChara(m_charaIndex)) chara->SetChara(GetActionId(1));
    // Nothing may use row after this, since BuildList overwrites the array it refers to.
    BuildList();
}

// Raises an existing level by one. The old level is read before the flag is written, because the
// banner gets it as its fourth value: on the way from 2 to 3 it receives 2.
void CMenuMagicDevListView::StrengthenComplete() {
    const uint32_t paramId = GetCharaParamId();
    if (paramId == 0 || GetOwnerScreen() == nullptr || m_shownIndex >= m_count) return;
    const DevEntry& row = m_rows[m_shownIndex];
    const DevelopEntryRecord* config = GetConfig(row.configIndex);
    const TechnicRecord* technic = config != nullptr && config->id != 0 ? FindSkillTechnic(config->id) : nullptr;
    if (technic == nullptr || row.levelFlag == 0) return;
    const uint32_t old = RowLevel(row);
    SetGlobalByteFlag(&row.levelFlag, old + 1);
    // Stays 0 without play data, and the trophy check then runs with that count.
    uint32_t count = 0;
    if (CGDDPlayData* play = GetPlayData()) {
        uint32_t& strengthened = play->m_Permanent.m_updateMagicNum;
        strengthened = std::min<uint32_t>(strengthened + 1u, kStrengthenCountMax);
        count = strengthened;
    }
    CheckTrophyConditions(kStrengthenTrophyKind, false, count, 0, false);
    const uint32_t values[4] = {paramId, config->id, technic_fields::IconId(*technic), old};
    RequestResultTelop(kStrengthenTelopKind, values, 4);
    if (CKingdomMenuChara3D* chara = GetChara(m_charaIndex)) chara->SetChara(GetActionId(1));
    BuildList();
}

// Each layer is looked up and hidden by itself, so a missing one does not keep the others visible.
void CMenuMagicDevListView::ClearPanes() {
    varo::CMenuObject* screen = GetOwnerScreen();
    if (screen == nullptr) return;
    for (uint32_t layer : {"skill_info"_h, "skill_info_bg"_h}) {
        if (varo::CMenuLayerObject* pane = screen->FindLayerObject(layer, 0)) pane->m_visible = 0;
    }
    if (varo::CMenuLayerObject* base = screen->FindLayerObject("mat_info_base"_h, 0)) {
        for (uint32_t text : {"text_mat_title"_h, "text_num"_h}) varo::SetMenuLayerTextVisible(*base, text, false);
    }
    for (uint32_t i = 0; i < 5; ++i) {
        if (varo::CMenuLayerObject* slot = screen->FindLayerObject("mat_info_baseitem"_h, i)) slot->m_visible = 0;
    }
    if (varo::CMenuLayerObject* info = screen->FindLayerObject("mat_info_ex_magic"_h, 0)) {
        varo::SetMenuLayerTextVisible(*info, "text_title"_h, false);
        info->SetNodeVisible("mesh_title"_h, false);
    }
}

// Shows either the materials of the next step or the reason why there is none. ok holds for a row
// that nothing but money or materials can stop; the title, the count text and the five places
// follow it, and the description appears when it is false.
void CMenuMagicDevListView::UpdateMaterialPane() {
    if (m_shownIndex >= m_count) return;
    const DevEntry& row = m_rows[m_shownIndex];
    const uint8_t s = row.state;
    const bool ok = (s & (dev_state::kPrereqMask | dev_state::kLevelAbility | dev_state::kNothingToLearn)) == 0;
    const uint32_t level = RowLevel(row);
    varo::CMenuObject* screen = GetOwnerScreen();
    if (screen == nullptr) return;
    if (varo::CMenuLayerObject* base = screen->FindLayerObject("mat_info_base"_h, 0)) {
        for (uint32_t text : {"text_mat_title"_h, "text_num"_h}) varo::SetMenuLayerTextVisible(*base, text, ok);
    }
    if (varo::CMenuLayerObject* info = screen->FindLayerObject("mat_info_ex_magic"_h, 0)) {
        uint32_t reason = 0;
        // The first match decides the text: technology missing for the skill or its next level,
        // then the parent's level or the sub-skill above, then nothing left to learn.
        if ((s & (0x02 | dev_state::kLevelAbility)) != 0) {
            reason = "magic_kg_select_msg_01"_h;
        } else if ((s & 0x01) != 0) {
            // The parent is the row directly before, or further up over other sub-skills.
            const bool parentAbove = m_shownIndex >= 1 && (m_rows[m_shownIndex - 1].state & dev_state::kSubSkill) == 0;
            // The first sub-skill below a parent waits for the parent alone; a later one can also
            // wait for the sub-skill above it and so gets another text.
            reason = parentAbove ? "magic_kg_select_msg_04"_h : "magic_kg_select_msg_06"_h;
        } else if ((s & dev_state::kNothingToLearn) != 0) {
            reason = (s & dev_state::kSubSkill) != 0 ? "magic_kg_select_msg_03"_h : "magic_kg_select_msg_02"_h;
        }
        varo::SetMenuLayerTextVisible(*info, "text_desc"_h, !ok);
        // This reason has skill names and a level to fill in; the other texts are written as they
        // stand.
        if (!ok && (s & 0x03) == 0x01) {
            char text[kDevLockTextSize];
            FormatChainLockText(text, DevKingdomText(reason));
            varo::SetMenuLayerText(*info, "text_desc"_h, text);
        } else if (!ok) {
            varo::SetMenuLayerText(*info, "text_desc"_h, DevKingdomText(reason));
        }
        info->SetNodeVisible("mesh_title"_h, ok);
        varo::SetMenuLayerTextVisible(*info, "text_title"_h, ok);
        varo::SetMenuLayerText(*info, "text_title"_h,
                               DevKingdomText(level != 0 ? "magic_kg_topics_msg_03"_h : "magic_kg_topics_msg_02"_h));
    }
    const DevelopEntryRecord* config = GetConfig(row.configIndex);
    const DevelopInfoRecord* next = config != nullptr ? NextLevelRecord(*config, level) : nullptr;
    if (next != nullptr) {
        // OnListEvent reads this array later, so the material view works with the items of the row
        // shown here.
        for (uint32_t i = 0; i < 5; ++i) m_currentMaterials[i] = {next->materials[i].itemId, next->materials[i].count};
    }
    for (uint32_t i = 0; i < 5; ++i) {
        varo::CMenuLayerObject* slot = screen->FindLayerObject("mat_info_baseitem"_h, i);
        if (slot == nullptr) continue;
        slot->m_visible = ok ? 1 : 0;
        if (!ok) continue;
        const uint32_t itemId = next != nullptr ? next->materials[i].itemId : 0u;
        // A place with item id 0, or with an id that has no item record, keeps its layer but hides
        // name, counts and icon.
        const bool known = itemId != 0 && GetItemRecord(itemId) != nullptr;
        if (known) FillItemInfoPanel(*slot, varo::FindLayerNamingSetting(*slot), itemId, GetItemCountResolved(itemId, false, false, false));
        for (uint32_t part : {"text_itemname"_h, "text_reqcount"_h, "text_slash"_h, "text_itemcount"_h})
            varo::SetMenuLayerTextVisible(*slot, part, known);
        slot->SetNodeVisible("mesh_iconmesh"_h, known);
    }
}

namespace skill_dev_detail {

// The name word of a skill (from its record's name text), or null.
const varo::NounInfoRecord* DevSkillWord(uint32_t skill) {
    const TechnicRecord* record = FindSkillTechnic(skill);
    const uint32_t name = record != nullptr ? technic_fields::NameTextId(*record) : 0u;
    return name != 0 ? GetBattleSkillWord(name) : nullptr;
}

}  // namespace skill_dev_detail

// Fills the lock text in three passes: SKILL_NAME with the parent skill, SKILL_NAME2 with the
// sub-skill above, then the number with the parent level required by value3. Each pass reads the
// result of the one before, hence the separate buffers. An early return leaves the text empty.
void CMenuMagicDevListView::FormatChainLockText(char (&out)[kDevLockTextSize], const char* source) const {
    out[0] = '\0';
    if (m_shownIndex >= m_count) return;
    const DevelopEntryRecord* config = GetConfig(m_rows[m_shownIndex].configIndex);
    if (config == nullptr) return;
    // Starts one row above and climbs over sub-skills to the parent. Without a parent the index
    // ends at -1, and the placeholder name is used.
    int32_t parent = static_cast<int32_t>(m_shownIndex) - 1;
    while (parent >= 0 && (m_rows[parent].state & dev_state::kSubSkill) != 0) --parent;
    const char* unknown = DevKingdomText("kg_menu_topics_msg_07"_h);
    // The parent's skill and the sub-skill above are named only once their own prerequisites are met.
    const varo::NounInfoRecord* parentWord =
        parent >= 0 && (m_rows[parent].state & dev_state::kPrereqMask) == 0 ? DevSkillWord(config->hash2) : nullptr;
    const DevEntry* above = m_shownIndex >= 1 ? &m_rows[m_shownIndex - 1] : nullptr;
    const DevelopEntryRecord* aboveConfig = above != nullptr ? GetConfig(above->configIndex) : nullptr;
    const varo::NounInfoRecord* aboveWord =
        above != nullptr && aboveConfig != nullptr && (above->state & dev_state::kSubSkill) != 0 &&
                (above->state & dev_state::kPrereqMask) == 0
            ? DevSkillWord(aboveConfig->id)
            : nullptr;
    char first[kDevLockTextSize];
    char second[kDevLockTextSize];
    // Either the word or the placeholder is passed, and the other is null, so a locked skill's
    // name does not appear in the text.
    varo::ExpandGrammarText(first, sizeof first, source, "SKILL_NAME", parentWord, parentWord != nullptr ? nullptr : unknown,
                            0, "SKILL_NAME", nullptr, 0);
    varo::ExpandGrammarText(second, sizeof second, first, "SKILL_NAME2", aboveWord,
                            aboveWord != nullptr ? nullptr : unknown, 0, "SKILL_NAME2", nullptr, 0);
    FormatValueText(out, sizeof out, second, config->value3);
}

// Tells of a sub-skill opened by the development just finished and returns after the first one
// found, so at most one window opens. It works on the rows as the completion rebuilt them, with
// m_shownIndex still on the developed skill.
void CMenuMagicDevListView::ShowReleased() {
    if (m_shownIndex >= m_count) return;
    const DevEntry& shown = m_rows[m_shownIndex];
    const DevelopEntryRecord* shownConfig = GetConfig(shown.configIndex);
    const uint32_t paramId = GetCharaParamId();
    if (shownConfig == nullptr || paramId == 0) return;
    const uint32_t level = RowLevel(shown);
    for (uint32_t i = m_shownIndex + 1; i < m_count; ++i) {
        const DevEntry& row = m_rows[i];
        if ((row.state & dev_state::kSubSkill) == 0) break;
        const DevelopEntryRecord* config = GetConfig(row.configIndex);
        if (config == nullptr || CheckPrerequisite(row.configIndex) != 0) continue;
        const DevEntry& before = m_rows[i - 1];
        const DevelopEntryRecord* beforeConfig = GetConfig(before.configIndex);
        const bool beforeSub = (before.state & dev_state::kSubSkill) != 0;
        // True when the shown skill is this row's parent and has just reached the level the row
        // asks for.
        const bool p = config->hash2 == shownConfig->id && config->value3 == level;
        // There are three ways to be released: the sub-skill directly above was the one just
        // learned; the parent reached the level and stands directly above; or the parent reached
        // it and the sub-skill above is already learned. If a parent reaches 3 and its second
        // sub-skill asks for 3, that one is announced when the first is learned.
        const bool released = (beforeSub && beforeConfig != nullptr && beforeConfig->id == shownConfig->id) ||
                              (p && !beforeSub) || (p && beforeSub && (before.state & dev_state::kNothingToLearn) != 0);
        if (!released) continue;
        const uint32_t values[2] = {paramId, config->id};
        OpenMessage("magic_kg_release_skill_txt_01"_h, values, 2, false, kMessageKindSkill);
        PlayUiSound("j0002"_h);
        return;
    }
}

}  // namespace vesk
