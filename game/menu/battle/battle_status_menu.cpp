// The party panels of the battle status screen "player_status_menu" (see battle_hud_menus.h):
// the panel table and its members from the world's party slots, the opening and closing of the
// "battle_status" layers, the panels' contents read from the battle every frame, and the
// controlled member's weapon slots on "burst_guage_l".
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/foundation/float_convert.h"
#include "engine/foundation/hash.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_rate_anime.h"
#include "engine/menu/resource_group.h"
#include "engine/model/model.h"
#include "engine/model/model_requests.h"
#include "engine/object/object.h"
#include "engine/render/res_texture.h"
#include "engine/runtime/frame_clock.h"
#include "game/data/battle/battle_global_param.h"
#include "game/data/text_queries.h"
#include "game/menu/battle/battle_hud_link.h"
#include "game/menu/battle/battle_hud_menus.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_icon_swap.h"
#include "game/menu/menu_material_fade.h"
#include "game/save/access/chara_appearance.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/access/item_queries.h"
#include "game/save/party/chara_status.h"
#include "game/save/flags/funya_ctrl_flags.h"
#include "game/save/game_data_container.h"
#include "game/save/items/inventory_status.h"
#include "game/save/items/item_status.h"
#include "game/save/party/party_status.h"
#include "game/system/seam.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/map/map_queries.h"

namespace vesk {
using varo::operator""_h;

namespace battle_status_menu_detail {

// Keeps up to three party panels and the controlled member's weapon slots in step with the battle,
// one pass per Step. The panels array holds the members, and each entry's layerIndex picks the
// layer copy it is drawn on, copy 0 being the large panel and the others small. Three state values
// carry the work between frames: openState for opening, focusState for a change of focus, and
// burstState for the weapon slots. Member values are read afresh through the battle link by battle
// data handle, and views records what was last worked out for each entry. Almost every step gives
// up early while a layer, its model or its names are not there, and is tried again on a later
// frame.
constexpr uint32_t kStatusDefaultSet = "Default"_h;

// The maps whose battles show the panels: kinds 2, 3, 4 and 8.
bool StatusIsPanelMapKind() {
    const CScnGameWorld* world = GetScnGameWorld();
    // Without a world the kind is 0, which is none of the panel kinds, so callers treat it as a
    // map without panels.
    const uint8_t kind = world != nullptr ? GetMapKind(world->GetWorldMapId()) : 0;
    return kind == 2 || kind == 3 || kind == 4 || kind == 8;
}

// A layer still setting up is locked: its model and parts are not there to be written.
bool StatusIsLayerLocked(const varo::CMenuLayerObject& layer) {
    return layer.IsSetupPending();
}

// A close asked for and not yet over: a layer leaving at the next step (a screen without menu
// data closes its layers so), or one playing its close (a layer of menu data stays made).
bool StatusHasCloseRequest(const varo::CMenuLayerObject& layer) {
    // Track 0 stands for the whole layer here; the states of its other tracks are not looked at.
    const varo::MENU_LAYER_TRACK& track = layer.m_tracks[0];
    return layer.m_closing != 0 || track.playOut != 0 || track.state == varo::MENU_LAYER_TRACK::kPlayingOut;
}

// Open in the panels' sense: opened (asked to open and not closed since; a layer still setting
// up counts from its request), or with a close request still running. A layer of menu data keeps
// its open request after its close has ended, so its track tells the close.
bool StatusIsLayerOpenOrClosing(const varo::CMenuLayerObject& layer) {
    // Before the layer has been activated, IsClosed is not asked, so a layer just requested counts
    // as open at once. After that the request alone is not enough: m_open 1, activated and closed
    // gives false here, and the close test below decides.
    const bool opened = layer.m_open != 0 && (layer.m_activated == 0 || !layer.IsClosed());
    return opened || StatusHasCloseRequest(layer);
}

// May be null while the layer has no naming setting. Functions that start or stop several named
// animations test this first.
const varo::CMenuNamingSetting* StatusNamingOf(const varo::CMenuLayerObject& layer) {
    return varo::FindLayerNamingSetting(layer);
}

// Maps a group hash and a number within the group to the name the layout uses. 0 means no such
// name, and the helpers that look up bones, rate entries and colour groups test for it.
uint32_t StatusNameOf(const varo::CMenuLayerObject& layer, uint32_t group, uint32_t n) {
    const varo::CMenuNamingSetting* names = StatusNamingOf(layer);
    return names != nullptr ? names->GetName(group, n) : 0;
}

// The model is there and not on its way out.
bool StatusHasLiveModel(const varo::CMenuLayerObject& layer) {
    return layer.GetModelObject() != nullptr && layer.m_pModel != nullptr;
}

// The layer's model carries its render setting (its draw priority).
bool StatusHasRenderSetting(const varo::CMenuLayerObject& layer) {
    varo::CObject* model = layer.GetModelObject();
    return model != nullptr && model->FindProperty("CMenuRenderComponent"_h) != nullptr;
}

// The cast gives null when the property found is of another type, so callers have one null case
// for a missing model, a missing component and a wrong one.
varo::CMenuRateAnimeCtrl* StatusRateCtrlOf(const varo::CMenuLayerObject& layer) {
    varo::CObject* model = layer.GetModelObject();
    return model != nullptr ? dynamic_cast<varo::CMenuRateAnimeCtrl*>(model->FindProperty("CMenuRateAnimeCtrl"_h, false))
                            : nullptr;
}

// A non-null entry implies that the controller exists too. UpdatePanelBars and UpdateTranceGauge
// rely on this: they test the entry and then use their controller pointer without a test of its
// own.
varo::CMenuRateAnimeCtrl::RateAnimeEntry* StatusRateEntryOf(const varo::CMenuLayerObject& layer, uint32_t group, uint32_t n) {
    varo::CMenuRateAnimeCtrl* ctrl = StatusRateCtrlOf(layer);
    const uint32_t name = StatusNameOf(layer, group, n);
    return ctrl != nullptr && name != 0 ? ctrl->FindEntry(name) : nullptr;
}

// The motion set of the panel's own animations: the large panel's, or the small ones'.
uint32_t StatusPanelAnimeSet(const varo::CMenuLayerObject& layer, bool small) {
    // Callers pass "index != 0" as small, so copy 0 takes name 0 of the group and copies 1 and 2
    // share name 1.
    return StatusNameOf(layer, "anime_group"_h, small ? 1 : 0);
}

void StatusStopNamedAnimation(varo::CMenuLayerObject& layer, uint32_t name, uint32_t set) {
    layer.StopAnimation(layer.FindAnimationIndex(name), set);
}

// Asks about one track of the animation. In this code track 0 is played when something comes in
// and track 2 when it goes out, so callers that want to know whether it is still showing ask about
// tracks 0 and 1.
bool StatusIsNamedAnimationEnd(const varo::CMenuLayerObject& layer, uint32_t name, uint32_t track, uint32_t set) {
    return layer.IsAnimationEnd(layer.FindAnimationIndex(name), track, set);
}

// Null when no battle side is connected; callers test it before use.
const IBattleHudLink* StatusBattleLink() {
    return Seam<IBattleHudLink>::Get();
}

// False covers handle 0, no battle link and a link that refuses the handle. Callers must not read
// the source after a false result.
bool StatusReadMember(uint32_t handle, BTL_HUD_PARTY_SOURCE& out) {
    const IBattleHudLink* battle = StatusBattleLink();
    return handle != 0 && battle != nullptr && battle->ReadPartyPanelSource(handle, out);
}

// A colour group of the layer's colour component set and marked changed: the component writes
// the kept colour from then on (a colour only kept would never reach the materials). An unnamed
// group is left alone, as marking group 0 would mark the component's first group.
void StatusSetGroupColour(varo::CMenuLayerObject& layer, uint32_t group, float c) {
    CMenuChangeMaterialColor* colour = FindMenuChangeMaterialColor(layer.GetModelObject());
    if (colour == nullptr || group == 0) return;
    colour->SetGroupColor(group, c, c, c);
    colour->ApplyGroup(group);
}

// The world's party slots 0-2 that hold a member for the panels: a battle data handle and no
// guest word.
uint32_t StatusCollectPanelSlots(uint32_t (&slots)[CMenuPlayerStatus::kPanelCount]) {
    const CScnGameWorld* world = GetScnGameWorld();
    uint32_t count = 0;
    if (world == nullptr) return 0;
    for (uint32_t i = 0; i < CMenuPlayerStatus::kPanelCount; ++i) {
        const FieldPartySlot& slot = world->GetFieldPartySlot(i);
        // The numbers are packed to the front: members in world slots 0 and 2 give {0, 2} and a
        // count of 2. Entries from the count on are not written, so callers must not read past it.
        if (slot.battleDataHandle != 0 && slot.memberKind == kPartyCharaRegular) slots[count++] = i;
    }
    return count;
}

// The controlled member's party slot (none: slot 0).
const FieldPartySlot* StatusControlledSlot() {
    const CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return nullptr;
    // An out-of-range answer falls back to slot 0, so the reference taken below stays within the
    // table.
    const uint32_t slot = GetControlledPartySlot(*world);
    return &world->GetFieldPartySlot(slot < kFieldPartySlotCount ? slot : 0);
}

// A weapon of the controlled member: a handle of kind 1 whose inventory entry is there and
// carries the same handle.
const VS_INVINFO_EQUIPMENT_P* StatusResolveWeapon(ItemHandle handle) {
    if (!handle || handle.Kind() != 1) return nullptr;
    // Finding an entry is not enough: the handle stored in it is compared as well, so an entry
    // that carries another item's handle is turned down.
    const VS_INVINFO_EQUIPMENT_P* entry = GetEquipmentRecordOfHandle(handle);
    return entry != nullptr && entry->handle == handle ? entry : nullptr;
}

// A missing member, a missing status or a slot past 2 gives an empty handle, which
// StatusResolveWeapon turns into null. Callers can chain the two without tests between them.
ItemHandle StatusWeaponOfSlot(const CharaListEntry* member, uint32_t slot) {
    return member != nullptr && member->status != nullptr && slot < 3 ? member->status->wepon_slotHdl_main[slot]
                                                                        : ItemHandle{};
}

// The slot (0-2) of the weapon in hand, 0xFF when it is in none.
uint8_t StatusSlotOfWeaponInHand(const CharaListEntry* member) {
    // An empty hand has to leave before the search. An unused weapon slot holds an empty handle
    // too, and comparing the two would report that slot as the one in hand.
    if (member == nullptr || member->status == nullptr || !member->status->equip_hadle[0]) return 0xFF;
    for (uint8_t i = 0; i < 3; ++i) {
        if (member->status->wepon_slotHdl_main[i] == member->status->equip_hadle[0]) return i;
    }
    return 0xFF;
}

// Fills the caller's source on the way, which UpdateWeaponSlots uses afterwards for the recast
// time. When null comes back because the read failed, the source holds nothing to rely on.
const CharaListEntry* StatusControlledMemberStatus(BTL_HUD_PARTY_SOURCE& source) {
    const FieldPartySlot* slot = StatusControlledSlot();
    if (slot == nullptr || !StatusReadMember(slot->battleDataHandle, source)) return nullptr;
    CharaHandle handle;
    handle.value = source.statusHandle;
    return GetCharaStatus(handle);
}

}  // namespace battle_status_menu_detail

using namespace battle_status_menu_detail;

// ---- Life ---------------------------------------------------------------------------------------

void CMenuPlayerStatus::Step() {
    // The order within a step matters. Face loading comes before UpdateOpen, which waits for a
    // panel whose loadState is 3, and the panels come before the weapon slots, because RefreshAll
    // may switch burstState to updating in the same frame.
    CLuaMenuObject::Step();
    if (!IsRunning()) return;
    // Runs once per life: OpenInitialGroup sets updateEnabled even when there is no group table,
    // so the set-up is not repeated each frame. Term clears both values again.
    if (updateEnabled == 0 && m_groupAcquired == 0) OpenInitialGroup();
    if (updateEnabled == 0 || updateEnabled2 == 0 || GetScnGameWorld() == nullptr) return;
    UpdateFaceLoading();
    UpdateOpen();
    UpdatePanels();
    UpdateBurstGauge();
}

void CMenuPlayerStatus::OpenInitialGroup() {
    m_groupTable = varo::GetResourceGroupRef();
    if (m_groupTable != nullptr) {
        // The flag records that a reference was taken. Term releases the group only when it is
        // set, so the two calls stay paired.
        varo::AcquireResourceGroup(m_groupTable, kStatusGroup);
        m_groupAcquired = 1;
    }
    // The screen's layouts are made now and stay closed: the panels take members from the start,
    // and OpenPanels opens the copies a battle shows (a layer the data lacks is not made).
    if (IsMenuDataLoaded()) {
        for (uint32_t layer : {kBattleStatusLayer, kWeaponBgLayer, kWeaponSlotLayer}) CreateLayer(layer);
    }
    // The entries are reset without dropping a texture reference. This must come before the
    // rebuild at the end, because that one clears with release and calls DecRef on whatever face
    // pointer it finds.
    for (BattleStatusPanel& panel : panels) ClearPanel(panel, false);
    for (BattleStatusPanelView& view : views) view = BattleStatusPanelView{};
    panelCount = 0;
    updateEnabled = 1;
    updateEnabled2 = 1;
    // The screen opens with the battle, after the map's set-up built the party: the party the
    // world holds now goes on the panels, else they would show nobody until the next rebuild.
    if (GetScnGameWorld() != nullptr) AssignBattleStatusSlots(3);
}

void CMenuPlayerStatus::Term() {
    // Each face pointer in the table stands for one reference taken in RequestPanelFace, and this
    // is where the remaining ones are given back.
    for (BattleStatusPanel& panel : panels) ClearPanel(panel, true);
    panelCount = 0;
    // The release needs the table pointer, so m_groupTable is cleared after it and not before.
    if (m_groupAcquired != 0) varo::ReleaseResourceGroup(m_groupTable, kStatusGroup);
    m_groupAcquired = 0;
    m_groupTable = nullptr;
    openState = kBattleStatusClosed;
    burstState = kBurstOff;
    updateEnabled = updateEnabled2 = 0;
    CLuaMenuObject::Term();
}

// The panel must be an element of the panels array, not a copy: its address gives the index of the
// view that is reset with it. With release true the entry's reference to the face texture is
// dropped; with false the pointer is just forgotten.
void CMenuPlayerStatus::ClearPanel(BattleStatusPanel& panel, bool release) {
    if (release && panel.faceTexture != nullptr) panel.faceTexture->DecRef();
    panel = BattleStatusPanel{};
    views[&panel - panels] = BattleStatusPanelView{};
}

// A negative layerIndex means the entry has no layer copy yet. Null also comes back when the copy
// was not made, so every user of a panel's layer has to test the result.
varo::CMenuLayerObject* CMenuPlayerStatus::PanelLayer(const BattleStatusPanel& panel) {
    if (panel.layerIndex < 0) return nullptr;
    return FindLayerInstance(kBattleStatusLayer, static_cast<uint32_t>(panel.layerIndex));
}

// The two kinds of screen open layers differently: with menu data the layer is notified and plays
// its own opening, without it the open request is set directly by name and instance.
// ClosePanelLayer makes the same choice, so both must be changed together.
void CMenuPlayerStatus::OpenPanelLayer(varo::CMenuLayerObject& layer) {
    if (IsMenuDataLoaded()) {
        NotifyOpenLayer(layer);
    } else {
        SetLayerOpen(layer.m_nameHash, layer.m_instance, true);
    }
}

void CMenuPlayerStatus::ClosePanelLayer(varo::CMenuLayerObject& layer) {
    if (IsMenuDataLoaded()) {
        NotifyCloseLayer(layer);
    } else {
        layer.m_closing = 1;
    }
}

// ---- The panel table ----------------------------------------------------------------------------

void CMenuPlayerStatus::AddPanelEntry(uint32_t handle) {
    if (panelCount >= kPanelCount) return;
    for (BattleStatusPanel& panel : panels) {
        // A handle of 0 marks a free entry. The first free one is taken, which keeps the members
        // at the front of the table in the order they were added.
        if (panel.handle != 0) continue;
        panel.handle = handle;
        panel.active = 1;
        // loadState drives the face: 1 asks UpdateFaceLoading to request the pack, 2 waits for it
        // to arrive, 3 means it has been put on the panel. UpdateOpen holds the opening back until
        // some panel reaches 3.
        panel.loadState = 1;
        ++panelCount;
        return;
    }
}

void CMenuPlayerStatus::RemovePanelEntry(uint32_t handle) {
    uint32_t at = kPanelCount;
    for (uint32_t i = 0; i < kPanelCount; ++i) {
        // Handle 0 is refused inside the loop, since it would otherwise match the first free entry
        // and shift the table for nothing.
        if (handle != 0 && panels[i].handle == handle) {
            at = i;
            break;
        }
    }
    if (at == kPanelCount) return;
    // The removed member's face reference is dropped here, before the entries behind it move up
    // and overwrite its pointer.
    ClearPanel(panels[at], true);
    for (uint32_t i = at; i + 1 < kPanelCount; ++i) {
        // Moves the following entries one place forward together with their views, so that index
        // pairs stay matched. With A, B, C on copies 0, 1, 2, removing A leaves B on copy 0 and C
        // on copy 1; the test above 0 keeps an index from turning negative.
        panels[i] = panels[i + 1];
        views[i] = views[i + 1];
        if (panels[i].layerIndex > 0) --panels[i].layerIndex;
    }
    // The last entry is reset without a release on purpose. Its face pointer now belongs to the
    // entry before it, and a DecRef here would drop a reference still in use.
    panels[kPanelCount - 1] = BattleStatusPanel{};
    views[kPanelCount - 1] = BattleStatusPanelView{};
    if (panelCount != 0) --panelCount;
}

BattleStatusPanel* CMenuPlayerStatus::FindPanel(uint32_t handle) {
    // Free entries carry handle 0, so without this test a search for 0 would hand out an empty
    // panel as if it held a member.
    if (handle == 0) return nullptr;
    for (BattleStatusPanel& panel : panels) {
        if (panel.handle == handle) return &panel;
    }
    return nullptr;
}

const BattleStatusPanel* CMenuPlayerStatus::FindPanel(uint32_t handle) const {
    return const_cast<CMenuPlayerStatus*>(this)->FindPanel(handle);
}

uint32_t CMenuPlayerStatus::CountBattleParty() const {
    const GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr) return 0;
    CGDDPartyStatus& party = const_cast<CGDDPartyStatus&>(data->partyStatus);
    uint32_t n = 0;
    for (uint32_t i = 0; i < 7; ++i) {
        // Counts main members of the regular kind among the seven places; an empty place or a
        // handle without a member is passed over.
        const CharaHandle handle = party.m_Collection.handles[i];
        const PARTY_CHARA_INFO_P* member = handle ? party.FindPartyMember(handle) : nullptr;
        if (member != nullptr && member->isMain && member->partyType == kPartyCharaRegular) ++n;
    }
    // Seven members may be present, but there are three panels, and only the world's party slots
    // that hold one can be shown.
    uint32_t slots[kPanelCount];
    // The smallest of three limits wins. Five regular main members, three panels and two filled
    // world slots give 2. The result never exceeds kPanelCount, which is what lets callers index
    // panels with it.
    return std::min({n, kPanelCount, StatusCollectPanelSlots(slots)});
}

bool CMenuPlayerStatus::IsPanelIndexInUse(uint32_t index) const {
    // False needs both conditions: the index lies past the party and its copy exists. With a party
    // of two, index 2 gives false while copy 2 is there and true when it is not, so true does not
    // prove that a layer can be found.
    return !(index >= CountBattleParty() && FindLayerInstance(kBattleStatusLayer, index) != nullptr);
}

// Modes 0, 1 and 2 renumber the layerIndex of entries already in the table; mode 3 empties the
// table and rebuilds it from the world's slots. AddMember calls back with mode 0 during a rebuild,
// so mode 0 must not add or remove members.
void CMenuPlayerStatus::AssignBattleStatusSlots(uint32_t mode) {
    const uint32_t n = CountBattleParty();
    uint32_t slots[kPanelCount];
    const uint32_t listed = StatusCollectPanelSlots(slots);
    const CScnGameWorld* world = GetScnGameWorld();
    switch (mode) {
        case 0:
            for (uint32_t i = 0; i < n; ++i) {
                // Table order becomes layer order: entry 0 takes the large panel, entries 1 and 2
                // the small ones.
                if (panels[i].handle != 0) panels[i].layerIndex = static_cast<int8_t>(i);
            }
            break;
        case 1:
        case 2:
            for (uint32_t p = 0; p < n && p < listed && world != nullptr; ++p) {
                const uint32_t handle = world->GetFieldPartySlot(slots[p]).battleDataHandle;
                for (uint32_t i = 0; i < n; ++i) {
                    // Entries stay where they are in the table and just change the copy they are
                    // drawn on. If the world lists B then A while the table holds A then B, A gets
                    // copy 1 and B copy 0. The contents have to be refreshed afterwards, since
                    // each copy still shows its former member.
                    if (panels[i].handle == handle) panels[i].layerIndex = static_cast<int8_t>(p);
                }
            }
            break;
        case 3: {
            // The old faces are released along with the entries; AddMember below requests them
            // again for the members that stay.
            for (BattleStatusPanel& panel : panels) ClearPanel(panel, true);
            panelCount = 0;
            uint32_t q = 0;
            for (uint32_t p = 0; p < n && p < listed && world != nullptr; ++p) {
                const FieldPartySlot& slot = world->GetFieldPartySlot(slots[p]);
                if (slot.memberKind != kPartyCharaRegular) continue;
                if (AddMember(slot.battleDataHandle)) {
                    // AddMember has just renumbered the table, and this sets the index again from
                    // the members really added. A member that was refused does not use up a
                    // number, so the copies in use have no gap between them.
                    if (BattleStatusPanel* panel = FindPanel(slot.battleDataHandle)) panel->layerIndex = static_cast<int8_t>(q);
                    ++q;
                }
            }
            // On a panel map the copies past the party are reset; on other maps the start is 0 and
            // every copy is. A copy still setting up is left alone, as its parts cannot be written
            // yet.
            const uint32_t first = StatusIsPanelMapKind() ? n : 0;
            for (uint32_t i = first; i < kPanelCount; ++i) {
                varo::CMenuLayerObject* layer = FindLayerInstance(kBattleStatusLayer, i);
                if (layer != nullptr && !StatusIsLayerLocked(*layer)) ResetBattleStatusLayer(*layer);
            }
            break;
        }
        default:
            break;
    }
}

bool CMenuPlayerStatus::AddMember(uint32_t handle) {
    if (handle == 0 || panelCount >= kPanelCount) return false;
    // The number of members so far is also the index of the copy the new one will stand on.
    const uint32_t a = panelCount;
    varo::CMenuLayerObject* layer = FindLayerInstance(kBattleStatusLayer, a);
    // Without menu data the copy is made here; with data a missing copy is a layer the data lacks.
    if (layer == nullptr && !IsMenuDataLoaded() && a < GetLayerInstanceCount(kBattleStatusLayer))
        layer = AddLayerObject(kBattleStatusLayer);
    if (layer == nullptr || StatusIsLayerLocked(*layer)) {
        // A copy made this step is set up by the screen's next step: the member still gets its
        // panel, which shows once the layer is there.
        if (layer == nullptr) return false;
    } else if (openState >= kBattleStatusOpeningPanels && !StatusIsLayerOpenOrClosing(*layer)) {
        // Before openState reaches kBattleStatusOpeningPanels the copy is left closed: UpdateOpen
        // opens it together with the others when the faces are in. From that state on nobody else
        // would, so a member who joins late is opened here.
        OpenPanelLayer(*layer);
    }
    // The entry must exist before the renumbering, because mode 0 gives a layerIndex just to
    // entries that hold a handle, and the set-up below finds the layer through that index.
    AddPanelEntry(handle);
    AssignBattleStatusSlots(0);
    const uint32_t n = CountBattleParty();
    // The whole party is set up again, not just the new member, as the renumbering may have moved
    // the others to a different copy.
    for (uint32_t i = 0; i < n && i < kPanelCount; ++i) {
        SetupPanelGauges(panels[i]);
        // RequestPanelFace overwrites the pointer and takes a new reference, so a panel that
        // already has a face must be skipped or its old reference would be lost.
        if (panels[i].faceTexture == nullptr) RequestPanelFace(panels[i]);
        UpdateFace(panels[i], true);
        UpdatePanelStatusIcons(panels[i]);
        PlacePanel(i);
    }
    // A copy that is still locked or not drawn gets no opening animation here. The result is still
    // true, because the member has its entry in the table.
    if (!StatusIsLayerLocked(*layer) && layer->CanAnimate() && layer->IsDrawn()) {
        layer->PlayAnimation("Open"_h, 0, kStatusDefaultSet);
        PlayPanelFocusAnimation(*layer, a);
    }
    return true;
}

void CMenuPlayerStatus::ResetBattleStatusLayer(varo::CMenuLayerObject& layer) {
    if (StatusHasLiveModel(layer) && StatusNamingOf(layer) != nullptr) {
        // Both panel sets are handled whichever size this copy has, so the function also serves
        // layers whose index the caller does not know.
        for (uint32_t set : {StatusPanelAnimeSet(layer, false), StatusPanelAnimeSet(layer, true), kStatusDefaultSet}) {
            for (uint32_t n : {0u, 2u}) {
                // The end frame of track 2 is set first and the playback stopped afterwards, which
                // leaves the animation at its end pose and not at the point it happened to have
                // reached.
                layer.SetAnimationEndFrame(n, 2, set);
                layer.StopAnimation(n, set);
            }
        }
    }
    // The close stands outside the test above, because it has to happen even when the model or its
    // names are not there.
    layer.ForceClose();
}

void CMenuPlayerStatus::PlayPanelFocusAnimation(varo::CMenuLayerObject& layer, uint32_t index) {
    // Index 0 uses the large panel's set and any other index the small one. The index is that of
    // the layer copy, not of the entry in the table.
    const uint32_t set = StatusPanelAnimeSet(layer, index != 0);
    layer.PlayAnimation("Focus"_h, 0, set);
    layer.PlayAnimation("MAX"_h, 0, set);
}

void CMenuPlayerStatus::PlacePanel(uint32_t index) {
    varo::CMenuLayerObject* layer = FindLayerInstance(kBattleStatusLayer, index);
    if (layer == nullptr || !StatusHasLiveModel(*layer)) return;
    varo::gmdCObjModel* model = layer->m_pModel;
    // The same index picks the layer copy and the number of its locator name, so copy 1 stands at
    // its second locator.
    const uint32_t bone = StatusNameOf(*layer, "locator"_h, index);
    const uint16_t at = bone != 0 ? model->FindBoneIndex(bone) : 0xFFFF;
    const varo::TMatrix34* bones = model->GetBoneMatrices();
    // 0xFFFF means that the name or the bone is missing. The count is checked as well before the
    // matrices are indexed; in each of these cases the panel keeps its place.
    if (at == 0xFFFF || bones == nullptr || at >= model->GetBoneCount()) return;
    // The fourth column of the 3x4 matrix holds the translation, so these three values are the
    // bone's position.
    const varo::TVector3 place(bones[at].m[0][3], bones[at].m[1][3], bones[at].m[2][3]);
    varo::CObject* object = layer->GetModelObject();
    const varo::TVector3& now = object->GetLocalPos();
    // This runs every frame from UpdatePanels, so the position is written only when a coordinate
    // differs from the present one.
    if (now.x != place.x || now.y != place.y || now.z != place.z) object->SetLocalPos(place);
}

// ---- Opening, closing and showing ---------------------------------------------------------------

void CMenuPlayerStatus::OpenPanels() {
    bool reopened = false;
    // Copies the start group never made (a screen without menu data) or that left at the last
    // close come back first.
    const uint32_t copies = std::min(GetLayerInstanceCount(kBattleStatusLayer), kPanelCount);
    for (uint32_t i = 0; i < copies; ++i) {
        // Copies are made for the present party and no further. They must exist before the loop
        // over the layers below, or they would miss this opening.
        if (FindLayerInstance(kBattleStatusLayer, i) == nullptr && i < CountBattleParty()) {
            if (IsMenuDataLoaded()) CreateLayer(kBattleStatusLayer);
            else AddLayerObject(kBattleStatusLayer);
        }
    }
    for (varo::CMenuLayerObject& layer : m_layers) {
        if (!layer.IsInUse()) continue;
        if (layer.m_nameHash == kBattleStatusLayer && !IsPanelIndexInUse(layer.m_instance)) continue;
        if (!StatusIsLayerOpenOrClosing(layer)) {
            // A closed layer is brought to its reset state first and opened after that. The other
            // way round, the reset's ForceClose would undo the opening.
            ResetBattleStatusLayer(layer);
            OpenPanelLayer(layer);
            reopened = true;
        } else if (layer.m_deactivateRequest != 0 || layer.m_activeState == varo::CMenuLayerObject::kDeactivated) {
            // The layer is open but was put aside, or is about to be. A request not yet carried
            // out is withdrawn, while a layer already deactivated has to be asked back.
            layer.m_deactivateRequest = 0;
            if (layer.m_activeState == varo::CMenuLayerObject::kDeactivated) layer.m_reactivateRequest = 1;
        }
    }
    closing = 0;
    // A second call while everything is open changes no state and hides nothing. Otherwise the
    // layers stay hidden under kHideWhileOpening until UpdateOpen has a face ready, so that no
    // panel appears without its contents.
    if (reopened || openState == kBattleStatusClosed) {
        SetAllLayersHidden(kHideWhileOpening, true);
        openState = kBattleStatusOpenRequested;
    }
    CaptureWeaponLayout();
    const uint32_t n = CountBattleParty();
    for (uint32_t i = 0; i < n; ++i) SetupPanelGauges(panels[i]);
    // The slots are set up again at every opening. UpdateBurstGauge retries from this state each
    // frame until SetupWeaponSlots succeeds.
    burstState = kBurstSetupPending;
}

void CMenuPlayerStatus::UpdateOpen() {
    const IBattleHudLink* battle = StatusBattleLink();
    if (battle == nullptr || !battle->HasBattle()) return;
    // The tests below look at the state the one before has left, so a single call can run from
    // requested to open when the group is loaded and a face is ready.
    if (openState == kBattleStatusOpenRequested) openState = kBattleStatusWaitingIcons;
    if (openState == kBattleStatusWaitingIcons) {
        const bool loading = m_groupAcquired != 0 && varo::IsResourceGroupLoading(m_groupTable, kStatusGroup);
        bool faceReady = false;
        // One ready panel is enough. The others are filled in by UpdateFaceLoading when their own
        // packs arrive.
        for (const BattleStatusPanel& panel : panels) faceReady = faceReady || panel.loadState == 3;
        if (!loading && faceReady) {
            // The icon sprites are made after the group has loaded and before the panels are
            // revealed. The state change right after it keeps this to once per opening.
            CreatePanelStatusIcons();
            openState = kBattleStatusOpeningPanels;
        }
    }
    if (openState == kBattleStatusOpeningPanels) {
        const bool shown = StatusIsPanelMapKind();
        SetAllLayersHidden(kHideWhileOpening, false);
        const uint32_t n = CountBattleParty();
        for (uint32_t i = 0; i < n; ++i) {
            varo::CMenuLayerObject* layer = PanelLayer(panels[i]);
            if (layer == nullptr) continue;
            if (!shown) {
                // On a map without panels the copies are closed again, yet openState still moves
                // on to open, so the opening is not repeated every frame.
                ResetBattleStatusLayer(*layer);
                continue;
            }
            if (layer->m_model != nullptr) layer->SetModelFlag40(true);
            // StatusIsLayerOpenOrClosing also counts a layer that is leaving, so m_closing is
            // tested separately; such a layer has to be opened again.
            if (!StatusIsLayerOpenOrClosing(*layer) || layer->m_closing != 0) OpenPanelLayer(*layer);
            layer->PlayAnimation("Open"_h, 0, kStatusDefaultSet);
            PlayPanelFocusAnimation(*layer, static_cast<uint32_t>(panels[i].layerIndex));
        }
        openState = kBattleStatusOpen;
    }
    for (BattleStatusPanel& panel : panels) {
        // Runs on each call once there is a battle, whatever the open state. Without force the
        // textures are written just when the face kind or the near-death look has changed.
        UpdateNearDeathTextures(panel, false);
        UpdateFace(panel, false);
    }
    SyncLeftMembers();
}

void CMenuPlayerStatus::SyncLeftMembers() {
    const uint32_t n = CountBattleParty();
    // More entries than party members means that somebody left. In the usual case the function
    // ends here.
    if (panelCount <= n) return;
    // Goes through the surplus entries from the back and plays the outgoing track on their copies
    // before the entries themselves are removed below.
    for (uint32_t k = panelCount; k > n; --k) {
        BattleStatusPanel& panel = panels[k - 1];
        varo::CMenuLayerObject* layer = PanelLayer(panel);
        if (layer == nullptr) continue;
        if (!StatusHasLiveModel(*layer) || StatusNamingOf(*layer) == nullptr) break;
        const uint32_t set = StatusPanelAnimeSet(*layer, panel.layerIndex != 0);
        StatusStopNamedAnimation(*layer, "DownIn"_h, set);
        StatusStopNamedAnimation(*layer, "UpIn"_h, set);
        layer->PlayAnimation("Focus"_h, 2, set);
        layer->PlayAnimation("Open"_h, 2, kStatusDefaultSet);
    }
    const CScnGameWorld* world = GetScnGameWorld();
    // Counting down is needed because RemovePanelEntry moves the later entries forward. Counting
    // up would skip the one that slides into the freed place.
    for (uint32_t i = kPanelCount; i-- > 0;) {
        const uint32_t handle = panels[i].handle;
        if (handle == 0) continue;
        bool inSlots = false;
        for (uint32_t s = 0; s < kPanelCount && world != nullptr; ++s)
            inSlots = inSlots || world->GetFieldPartySlot(s).battleDataHandle == handle;
        // Removal goes by handle against the world's slots 0-2 and not by position, so a member
        // who left from the middle is the one taken out. Without a world nobody is found and every
        // entry goes.
        if (!inSlots) RemovePanelEntry(handle);
    }
    for (uint32_t i = 0; i < n; ++i) {
        // Closes any gap in the numbering, so the first remaining member takes the large panel.
        // The forced updates that follow redraw the contents on the new copies.
        if (panels[i].handle != 0) panels[i].layerIndex = static_cast<int8_t>(i);
    }
    for (BattleStatusPanel& panel : panels) {
        UpdateFace(panel, true);
        UpdateNearDeathTextures(panel, true);
    }
    if (RefreshAll()) burstState = kBurstUpdating;
}

// Rewrites contents that do not follow from a changed value, such as after members moved to other
// copies. The result tells whether the weapon slots could be set up; when it is false burstState
// is left as it was.
bool CMenuPlayerStatus::RefreshAll() {
    for (BattleStatusPanel& panel : panels) {
        if (panel.active == 0 || panel.layerIndex < 0) continue;
        UpdateFace(panel, true);
        UpdateNearDeathTextures(panel, true);
        UpdatePanelStatusIcons(panel);
        UpdatePanelTexts(panel, true);
    }
    const bool ready = SetupWeaponSlots();
    if (ready) burstState = kBurstUpdating;
    return ready;
}

void CMenuPlayerStatus::UpdatePanels() {
    for (uint32_t i = 0; i < panelCount; ++i) PlacePanel(i);
    switch (focusState) {
        // The normal state: every panel is read from the battle each frame. During a focus change
        // this case is skipped, so the bars stand still until the reveal.
        case kBattleFocusIdle: {
            const uint32_t n = CountBattleParty();
            for (uint32_t i = 0; i < kPanelCount; ++i) {
                if (varo::CMenuLayerObject* layer = FindLayerInstance(kBattleStatusLayer, i))
                    layer->SetHidden(i >= n, kHidePastParty);
                UpdatePanelBars(panels[i], false);
                // The level is rewritten just while forceRefresh is set; the HP numbers are
                // written each time.
                UpdatePanelTexts(panels[i], forceRefresh != 0);
                UpdatePanelStatusIcons(panels[i]);
                UpdateTranceGauge(panels[i]);
            }
            break;
        }
        case kBattleFocusHide:
            PlayFocusChange(focusKind, 1);
            // One phase per frame: the old layout is hidden now and the new contents are written
            // next frame, while nothing is visible.
            focusState = kBattleFocusAnimate;
            break;
        case kBattleFocusAnimate:
            RefreshAll();
            PlayFocusChange(focusKind, 2);
            // The state stays here until the weapon slots could be set up, repeating the refresh
            // each frame, so the panels are not revealed with the previous member's slots.
            if (SetupWeaponSlots()) focusState = kBattleFocusReveal;
            break;
        case kBattleFocusReveal:
            PlayFocusChange(focusKind, 3);
            focusKind = 0;
            // Forced, because the HP trail still shows the value of the member who stood on this
            // copy before. It jumps to the new rate and does not slide there.
            for (BattleStatusPanel& panel : panels) UpdatePanelBars(panel, true);
            focusState = kBattleFocusIdle;
            break;
        default:
            focusState = kBattleFocusIdle;
            break;
    }
}

bool CMenuPlayerStatus::ChangeFocus(uint32_t kind) {
    // Refused while the opening is still at its first step. A caller has to look at the result, as
    // nothing is kept for later.
    if (openState == kBattleStatusOpenRequested) return false;
    if (kind != 1 && kind != 2) return false;
    focusKind = static_cast<uint8_t>(kind);
    // The panels take their new copies at once, by the world's slot order, but the contents on
    // screen follow two states later in RefreshAll. Starting with the hide phase covers the frames
    // between.
    AssignBattleStatusSlots(1);
    if (CScnGameWorld* world = GetScnGameWorld()) world->GetCameraValues().panelTimer = 1.0f;
    focusState = kBattleFocusHide;
    return true;
}

void CMenuPlayerStatus::PlayFocusChange(uint32_t kind, uint32_t phase) {
    const CScnGameWorld* world = GetScnGameWorld();
    uint32_t k = 0;
    for (uint32_t s = 0; s < kFieldPartySlotCount && world != nullptr; ++s) {
        const FieldPartySlot& slot = world->GetFieldPartySlot(s);
        if (slot.battleDataHandle != 0 && slot.memberKind == kPartyCharaRegular) ++k;
    }
    // The count runs over every field party slot, so it can be larger than the number of panels;
    // the second test keeps the index within the copies.
    for (uint32_t i = 0; i < k && i < kPanelCount; ++i) {
        varo::CMenuLayerObject* layer = FindLayerInstance(kBattleStatusLayer, i);
        if (layer == nullptr) return;
        if (phase == 1 || phase == 3) {
            layer->SetHidden(phase == 1, kHidePastParty);
            // Other reasons to hide share m_hideBits. The layer becomes visible again only when
            // none of them is left, so one held back by the opening stays hidden.
            if (phase == 3 && layer->m_hideBits == 0) layer->m_visible = 1;
            if (phase == 1) layer->m_visible = 0;
        }
        if (!StatusHasLiveModel(*layer) || StatusNamingOf(*layer) == nullptr) return;
        const uint32_t set = StatusPanelAnimeSet(*layer, i != 0);
        if (phase == 1) {
            // Phase 1 stops the old movement, so that phase 2 can start the new one from a known
            // state.
            StatusStopNamedAnimation(*layer, "Focus"_h, set);
            StatusStopNamedAnimation(*layer, "DownIn"_h, set);
            StatusStopNamedAnimation(*layer, "UpIn"_h, set);
        } else if (phase == 2) {
            // Kind 1 plays "DownIn" and kind 2 "UpIn"; ChangeFocus lets no other kind through.
            layer->PlayAnimation(kind == 1 ? "DownIn"_h : "UpIn"_h, 0, set);
            layer->PlayAnimation("Focus"_h, 0, set);
        }
    }
}

void CMenuPlayerStatus::ClosePanels(bool immediate) {
    // The states are set before the layers are touched. With burstState off, the weapon slots are
    // no longer updated while the layers go.
    openState = kBattleStatusClosed;
    burstState = kBurstOff;
    const uint32_t n = CountBattleParty();
    uint32_t i = 0;
    for (varo::CMenuLayerObject& layer : m_layers) {
        if (!layer.IsInUse()) continue;
        // Only the three panel copies pair with panels; other layers close as they are.
        const bool panelLayer = layer.m_nameHash == kBattleStatusLayer && layer.m_instance < kPanelCount;
        // A panel copy is known by its instance number, other layers by their position in the
        // loop. The number picks between the large and small animation sets, and for panel copies
        // also the entry tested below.
        const uint32_t index = panelLayer ? layer.m_instance : i;
        ++i;
        const bool closed = !StatusIsLayerOpenOrClosing(layer);
        // For a layer already closed, and for each layer when immediate is set, the animations are
        // just settled: "Focus" goes to its end frame and the rest are stopped. No close is asked
        // for on this path.
        if (closed || immediate) {
            if (StatusHasLiveModel(layer) && StatusNamingOf(layer) != nullptr) {
                const uint32_t set = StatusPanelAnimeSet(layer, index != 0);
                layer.SetAnimationEndFrame(layer.FindAnimationIndex("Focus"_h), 2, set);
                for (uint32_t name : {"MAX"_h, "extra"_h, "DownIn"_h, "UpIn"_h}) StatusStopNamedAnimation(layer, name, set);
            }
            continue;
        }
        if (n == 0) return;
        if (panelLayer && index < n && layer.IsDrawn() && panels[index].active != 0 && StatusHasLiveModel(layer)) {
            // An active panel on screen leaves with an animation. The moves of a focus change are
            // stopped first, so they do not run alongside the outgoing track.
            const uint32_t set = StatusPanelAnimeSet(layer, index != 0);
            StatusStopNamedAnimation(layer, "DownIn"_h, set);
            StatusStopNamedAnimation(layer, "UpIn"_h, set);
            if (!(layer.IsAnimationEnd(0, 0, kStatusDefaultSet) && layer.IsAnimationEnd(0, 1, kStatusDefaultSet)))
                layer.PlayAnimation("Open"_h, 2, kStatusDefaultSet);
            // The outgoing track is played only if "Focus" is still running on track 0 or 1. When
            // both have ended there is nothing to lead out, and the effects "MAX" and "extra" are
            // simply stopped.
            if (!(StatusIsNamedAnimationEnd(layer, "Focus"_h, 0, set) && StatusIsNamedAnimationEnd(layer, "Focus"_h, 1, set))) {
                layer.PlayAnimation("Focus"_h, 2, set);
            } else {
                StatusStopNamedAnimation(layer, "MAX"_h, set);
                StatusStopNamedAnimation(layer, "extra"_h, set);
            }
        }
        ClosePanelLayer(layer);
    }
    closing = 1;
}

// Showing and hiding go through activation, not through open and close, so a hidden panel stays
// open and can come back without running the opening again.
void CMenuPlayerStatus::SetPanelsShown(bool show) {
    for (varo::CMenuLayerObject& layer : m_layers) {
        if (!layer.IsInUse() || layer.m_nameHash != kBattleStatusLayer) continue;
        if (show) {
            layer.m_deactivateRequest = 0;
            // Withdrawing the request is enough for a layer that is still active; one already
            // deactivated needs a request of its own to return.
            if (layer.m_activeState == varo::CMenuLayerObject::kDeactivated) layer.m_reactivateRequest = 1;
        } else if (!(layer.m_activeState == varo::CMenuLayerObject::kDeactivated && layer.m_reactivateRequest == 0)) {
            // Skipped for a layer that is deactivated with no return pending, since it is already
            // where it should be. One on its way back is asked to leave again.
            layer.m_deactivateRequest = 1;
        }
    }
    panelsShown = show ? 1 : 0;
}

bool CMenuPlayerStatus::IsNoPanelShown() const {
    for (const varo::CMenuLayerObject& layer : m_layers) {
        if (!layer.IsInUse() || layer.m_nameHash != kBattleStatusLayer || !IsPanelIndexInUse(layer.m_instance)) continue;
        // A panel counts as shown only when it is active with no request to leave, so one that has
        // just been told to go no longer counts.
        if (StatusIsLayerOpenOrClosing(layer) && layer.m_activeState == varo::CMenuLayerObject::kActive &&
            layer.m_deactivateRequest == 0)
            return false;
    }
    return true;
}

bool CMenuPlayerStatus::IsNoPanelDeactivated() const {
    for (const varo::CMenuLayerObject& layer : m_layers) {
        if (!layer.IsInUse() || layer.m_nameHash != kBattleStatusLayer || !IsPanelIndexInUse(layer.m_instance)) continue;
        // A deactivated layer with a return pending is not counted, which makes this true as soon
        // as the return has been asked for and not when it is complete.
        if (StatusIsLayerOpenOrClosing(layer) && layer.m_activeState == varo::CMenuLayerObject::kDeactivated &&
            layer.m_reactivateRequest == 0)
            return false;
    }
    return true;
}

bool CMenuPlayerStatus::AreAllPanelsClosing() const {
    for (const varo::CMenuLayerObject& layer : m_layers) {
        if (!layer.IsInUse() || layer.m_nameHash != kBattleStatusLayer || !IsPanelIndexInUse(layer.m_instance)) continue;
        // One copy without a close request is enough for false. With no panel layers in use the
        // loop finds nothing and the answer is true.
        if (!StatusHasCloseRequest(layer)) return false;
    }
    return true;
}

bool CMenuPlayerStatus::AreFacesLoaded() const {
    for (const BattleStatusPanel& panel : panels) {
        if (panel.active == 0) continue;
        // Stricter than the loading steps: an active panel whose face could not be requested makes
        // this false, although UpdateFaceLoading lets that panel go on without one.
        if (panel.faceTexture == nullptr || !panel.faceTexture->IsLoaded() || panel.faceTexture->IsLoadPending())
            return false;
    }
    return true;
}

void CMenuPlayerStatus::RefreshFaceOf(uint32_t handle) {
    // State 2 keeps the texture already held and puts it on again at the next UpdateFaceLoading;
    // no new pack is requested. An unknown handle changes nothing.
    if (BattleStatusPanel* panel = FindPanel(handle)) panel->loadState = 2;
}

void CMenuPlayerStatus::RefreshAllFaces() {
    // Free entries are marked too. They are inactive, so the update calls return at once for them.
    for (BattleStatusPanel& panel : panels) panel.loadState = 2;
}

// ---- A panel's contents -------------------------------------------------------------------------

bool CMenuPlayerStatus::IsNearDeath(uint32_t hp, uint32_t maxHp) {
    if (maxHp == 0) return true;
    // Cross-multiplied in whole numbers, so there is no rounding and the limit itself counts as
    // near death. The 64-bit product is needed: 50,000,000 HP times 100 is 5,000,000,000, more
    // than 32 bits hold.
    return static_cast<uint64_t>(hp) * 100u <= static_cast<uint64_t>(kNearDeathPercent) * maxHp;
}

uint8_t CMenuPlayerStatus::FaceKindOf(uint32_t hp, uint32_t maxHp, bool inBattle) {
    // Near death comes before the battle face, so a weakened member shows the same face in and out
    // of battle.
    if (IsNearDeath(hp, maxHp)) return kFaceNearDeath;
    return inBattle ? kFaceBattle : kFaceNormal;
}

void CMenuPlayerStatus::MpSegmentsOf(uint32_t maxMp, float mp, uint32_t unit, uint32_t& segments, uint32_t& full,
                                     float& part) {
    segments = full = 0;
    part = 0.0f;
    // A unit of 0 in the data would divide by zero: no segments then.
    if (unit == 0) return;
    // Fractions are cut and negatives become 0 before the unsigned division. With unit 100,
    // maximum 250 and 150.7 points, whole is 150: two segments, one of them full, and 0.5 of the
    // next.
    const int32_t whole = std::max(varo::TruncToI32(mp), 0);
    segments = maxMp / unit;
    full = static_cast<uint32_t>(whole) / unit;
    part = static_cast<float>(static_cast<uint32_t>(whole) % unit) / static_cast<float>(unit);
}

void CMenuPlayerStatus::UpdateFaceLoading() {
    for (BattleStatusPanel& panel : panels) {
        // A panel moves at most one state per call, so there is at least one frame between the
        // request and the face being put on.
        if (panel.loadState == 1) {
            // Without its layer copy the panel cannot go on, and the whole pass ends for this
            // frame. The state stays 1 and is tried again next time.
            if (PanelLayer(panel) == nullptr) return;
            if (panel.faceTexture == nullptr) RequestPanelFace(panel);
            panel.loadState = 2;
        } else if (panel.loadState == 2) {
            // A face pack that cannot be had (no record names one, or its load failed) leaves the
            // panel without a face rather than holding the opening back for good.
            const bool ready = panel.active == 0 || panel.faceTexture == nullptr || !panel.faceTexture->IsLoadPending();
            if (!ready) continue;
            // The face is forced on, because faceKind may already hold the right kind from a time
            // when the texture was not there. State 3 is set last, after the contents are written,
            // as UpdateOpen takes it for ready.
            UpdateFace(panel, true);
            UpdateNearDeathTextures(panel, true);
            UpdatePanelStatusIcons(panel);
            panel.loadState = 3;
        }
    }
}

// Gets from the battle handle to the character's base record and from there to the path of its
// icon pack. The pointer in the panel is overwritten, so callers make sure beforehand that it is
// null. False leaves the panel as it was.
bool CMenuPlayerStatus::RequestPanelFace(BattleStatusPanel& panel) {
    BTL_HUD_PARTY_SOURCE source;
    if (!StatusReadMember(panel.handle, source)) return false;
    CharaHandle chara;
    chara.value = source.statusHandle;
    const CHARA_BASE_INFO* base = chara ? GetCharaBaseOfStatus(chara) : nullptr;
    char path[kCharaIconPathCapacity];
    if (base == nullptr || !BuildCharaIconFile(path, base)) return false;
    varo::CResTexture* texture = varo::RequestTextureLoad(m_layerHeapId, path, false);
    if (texture == nullptr) return false;
    // The panel keeps its own reference for as long as it holds the pointer; ClearPanel drops it.
    texture->AddRef();
    panel.faceTexture = texture;
    return true;
}

void CMenuPlayerStatus::UpdateFace(BattleStatusPanel& panel, bool force) {
    BTL_HUD_PARTY_SOURCE source;
    varo::CMenuLayerObject* layer = PanelLayer(panel);
    if (panel.active == 0 || layer == nullptr || !StatusReadMember(panel.handle, source)) return;
    BattleStatusPanelView& view = views[&panel - panels];
    // Down means exactly 0 HP, while the near-death face already starts higher. A member can
    // therefore have that face at full colour, and the colour is halved only when the HP is gone.
    view.down = source.curHp == 0 ? 1 : 0;
    // A member found down means the battle is no longer one where nobody went down.
    if (view.down != 0) {
        if (const IBattleHudLink* battle = StatusBattleLink()) battle->ClearDownMarker();
    }
    // The large and small panels have colour groups of their own, so the name is chosen by the
    // copy the member stands on.
    StatusSetGroupColour(*layer, StatusNameOf(*layer, "material_faceicon"_h, panel.layerIndex == 0 ? 0 : 1),
                         view.down != 0 ? 0.5f : 1.0f);
    const GameDataTableSet* data = GetGameDataContainer();
    const bool inBattle = data != nullptr && data->partyStatus.work.battle.encounterId != 0;
    const uint8_t kind = FaceKindOf(source.curHp, source.maxHp, inBattle);
    // Without force the texture is set only when the kind changes, which makes it cheap to call
    // this every frame.
    if (force || panel.faceKind != kind) SetFaceTexture(panel, kind);
}

void CMenuPlayerStatus::SetFaceTexture(BattleStatusPanel& panel, uint8_t kind) {
    // The kind is recorded before the tests that may end the call. Unforced updates will not try
    // again for the same kind, so after a locked layer or a late pack the face has to be put on
    // with force, as UpdateFaceLoading does.
    panel.faceKind = kind;
    varo::CMenuLayerObject* layer = PanelLayer(panel);
    BTL_HUD_PARTY_SOURCE source;
    if (layer == nullptr || StatusIsLayerLocked(*layer) || panel.faceTexture == nullptr || !StatusReadMember(panel.handle, source))
        return;
    CharaHandle chara;
    chara.value = source.statusHandle;
    const CHARA_BASE_INFO* base = chara ? GetCharaBaseOfStatus(chara) : nullptr;
    const char* icon = base != nullptr ? GetCharaIconName(base) : nullptr;
    if (icon == nullptr) return;
    char name[96];
    char pack[96];
    // The kind is written with three digits: an icon name "abc" and kind 2 give "abc_l002" on the
    // large panel and "abc_s002" on a small one, both looked up in "abc.q7tx".
    std::snprintf(name, sizeof name, panel.layerIndex == 0 ? "%s_l%03d" : "%s_s%03d", icon, kind);
    std::snprintf(pack, sizeof pack, "%s.q7tx", icon);
    const uint32_t slot = StatusNameOf(*layer, "texture_face_dummy"_h, panel.layerIndex == 0 ? 0 : 1);
    layer->SetTexture(varo::CalcNameHash(pack), varo::CalcNameHash(name), slot, 0, false);
}

void CMenuPlayerStatus::UpdateNearDeathTextures(BattleStatusPanel& panel, bool force) {
    BTL_HUD_PARTY_SOURCE source;
    varo::CMenuLayerObject* layer = PanelLayer(panel);
    if (panel.active == 0 || layer == nullptr || !StatusReadMember(panel.handle, source)) return;
    const uint8_t nd = IsNearDeath(source.curHp, source.maxHp) ? 1 : 0;
    // The view is updated before the early return, so it stays current even when no texture has to
    // change.
    views[&panel - panels].nearDeath = nd;
    if (!force && nd == panel.nearDeathShown) return;
    constexpr uint32_t kPack = "btl00_00.q7tx"_h;
    const uint32_t n = panel.layerIndex == 0 ? 0 : 1;
    // The slot goes by the name of the normal texture even while the near-death one is shown. Only
    // the texture placed in it changes, so both looks must address the same slot.
    const uint32_t barSlot = StatusNameOf(*layer, "texture_bar_normal"_h, n);
    layer->SetTexture(kPack, StatusNameOf(*layer, nd != 0 ? "texture_bar_neardeath"_h : "texture_bar_normal"_h, n), barSlot, 0,
                      false);
    // The background is swapped on the large panel alone; the small ones change just their bar.
    if (n == 0) {
        const uint32_t bgSlot = StatusNameOf(*layer, "texture_st01_bg_normal"_h, 0);
        layer->SetTexture(kPack, StatusNameOf(*layer, nd != 0 ? "texture_st01_bg_neardeath"_h : "texture_st01_bg_normal"_h, 0),
                          bgSlot, 0, false);
    }
    panel.nearDeathShown = nd;
}

void CMenuPlayerStatus::UpdatePanelBars(BattleStatusPanel& panel, bool force) {
    BTL_HUD_PARTY_SOURCE source;
    varo::CMenuLayerObject* layer = PanelLayer(panel);
    if (panel.active == 0 || layer == nullptr || StatusIsLayerLocked(*layer) || !StatusReadMember(panel.handle, source)) return;
    BattleStatusPanelView& view = views[&panel - panels];
    float rate = source.maxHp != 0 ? static_cast<float>(source.curHp) / static_cast<float>(source.maxHp) : 0.0f;
    // A member still alive keeps a visible sliver: 1 HP of 9999 would be about 0.0001 and is
    // raised to the configured minimum. At 0 HP the bar stays truly empty.
    if (source.curHp > 0) rate = std::max(rate, GetBattleGlobalParam().hpBarViewMinRate);
    const bool jump = force || forceRefresh != 0;
    view.hpRate = rate;
    if (jump) view.trailRate = rate;
    varo::CMenuRateAnimeCtrl* ctrl = StatusRateCtrlOf(*layer);
    const bool large = panel.layerIndex == 0;
    if (varo::CMenuRateAnimeCtrl::RateAnimeEntry* bar = StatusRateEntryOf(*layer, "hp_bar"_h, large ? 0 : 1)) {
        // Track 1 carries the current value and is set each time. Track 0 is the trail that
        // ShowHpChange lets slide, so it is touched here only for a jump; otherwise a running
        // slide would be cut off.
        ctrl->SetRate(bar, 1, rate);
        if (jump) ctrl->StartRateMove(bar, 0, rate, rate, 0.0f);
    }
    UpdateMpSegments(panel, large);
    if (large) {
        // A next-level amount of 0 would divide by zero. It is shown as a full bar.
        view.expRate = source.nextExp != 0 ? static_cast<float>(source.curExp) / static_cast<float>(source.nextExp) : 1.0f;
        if (varo::CMenuRateAnimeCtrl::RateAnimeEntry* exp = StatusRateEntryOf(*layer, "exp_bar"_h, 0))
            ctrl->SetRate(exp, 0, view.expRate);
    }
}

void CMenuPlayerStatus::UpdateMpSegments(BattleStatusPanel& panel, bool large) {
    BTL_HUD_PARTY_SOURCE source;
    varo::CMenuLayerObject* layer = PanelLayer(panel);
    if (panel.active == 0 || layer == nullptr || !StatusReadMember(panel.handle, source)) return;
    BattleStatusPanelView& view = views[&panel - panels];
    MpSegmentsOf(source.maxMp, source.curMp, GetBattleGlobalParam().unisonGuagePerPoint, view.mpSegments, view.mpFull,
                 view.mpPart);
    // On the large panel the trance gauge replaces the segments while it is shown. The control
    // flag hides them on every panel.
    const bool shown = !((tranceShown != 0 && large) || (GetFunyaCtrlFlagWord() & kCtrlFlagHideMp) != 0);
    view.mpShown = shown ? 1 : 0;
    varo::CMenuRateAnimeCtrl* ctrl = StatusRateCtrlOf(*layer);
    if (ctrl == nullptr) return;
    for (uint32_t i = 0; i < kMpSegmentCount; ++i) {
        varo::CMenuRateAnimeCtrl::RateAnimeEntry* entry = StatusRateEntryOf(*layer, large ? "uni_bar01"_h : "uni_bar02"_h, i);
        // Stops at the first segment the layout has no entry for; the segments before it have been
        // written by then.
        if (entry == nullptr) return;
        layer->SetNodeVisible(StatusNameOf(*layer, large ? "mesh_uni_max_ctrl"_h : "mesh_uni_max_sub"_h, i), i < view.mpFull && shown);
        const bool inUse = i < view.mpSegments && shown;
        layer->SetNodeVisible(StatusNameOf(*layer, large ? "mesh_uni_ctrl"_h : "mesh_uni_sub"_h, i), inUse);
        layer->SetNodeVisible(StatusNameOf(*layer, large ? "mesh_uni_bg_ctrl"_h : "mesh_uni_bg_sub"_h, i), inUse);
        // With one full segment and a part of 0.5 the rates are 1, 0.5 and then 0 for the rest.
        ctrl->SetRate(entry, 0, i < view.mpFull ? 1.0f : i == view.mpFull ? view.mpPart : 0.0f);
    }
}

// Prepares the rate animations of one panel and then writes its texts and bars. It can be called
// repeatedly, and OpenPanels and AddMember do so for the whole party.
void CMenuPlayerStatus::SetupPanelGauges(BattleStatusPanel& panel) {
    varo::CMenuLayerObject* layer = PanelLayer(panel);
    if (panel.active == 0 || layer == nullptr) return;
    if (varo::CMenuRateAnimeCtrl* ctrl = StatusRateCtrlOf(*layer)) {
        const bool large = panel.layerIndex == 0;
        const auto setup = [&](uint32_t group, uint32_t n) {
            varo::CMenuRateAnimeCtrl::RateAnimeEntry* entry = StatusRateEntryOf(*layer, group, n);
            if (entry == nullptr) return false;
            // An entry with any track in use is left as it is, so a repeated call does not disturb
            // a bar that is already set up or moving.
            if (!ctrl->IsTrackActive(entry, 0) && !ctrl->IsTrackActive(entry, 1) && !ctrl->IsTrackActive(entry, 2))
                ctrl->Setup(entry, large ? 1 : 2);
            return true;
        };
        // The chain stops at the first missing entry. Since a false result leaves the function
        // below, texts and bars are not written for a layout that is incomplete.
        bool all = setup("hp_bar"_h, 0) && setup("hp_bar"_h, 1) && setup("exp_bar"_h, 0) && setup("trance_bar"_h, 0);
        for (uint32_t i = 0; all && i < kMpSegmentCount; ++i) all = setup("uni_bar01"_h, i);
        for (uint32_t i = 0; all && i < kMpSegmentCount; ++i) all = setup("uni_bar02"_h, i);
        if (!all) return;
    }
    const IBattleHudLink* battle = StatusBattleLink();
    if (battle == nullptr || !battle->HasBattle()) return;
    layer->SetNodeVisible(StatusNameOf(*layer, "mesh_buffIcon"_h, 0), false);
    layer->SetNodeVisible(StatusNameOf(*layer, "mesh_buffIcon"_h, 1), false);
    UpdatePanelTexts(panel, true);
    UpdatePanelBars(panel, true);
}

// Called with rates, not HP values, and with the battle's own character number, which the link
// turns into the data handle the panels are kept by.
void CMenuPlayerStatus::ShowHpChange(float oldRate, float newRate, uint32_t chara) {
    const IBattleHudLink* battle = StatusBattleLink();
    const uint32_t handle = battle != nullptr ? battle->GetCharaDataHandle(chara) : 0;
    for (BattleStatusPanel& panel : panels) {
        varo::CMenuLayerObject* layer = PanelLayer(panel);
        // The search ends at the first entry without a ready layer, so entries after it are not
        // looked at.
        if (layer == nullptr || StatusIsLayerLocked(*layer)) return;
        if (handle == 0 || panel.handle != handle) continue;
        BTL_HUD_PARTY_SOURCE source;
        if (!StatusReadMember(panel.handle, source) || source.maxHp == 0) continue;
        BattleStatusPanelView& view = views[&panel - panels];
        view.trailRate = newRate;
        view.hpRate = newRate;
        ++view.hpMoves;
        varo::CMenuRateAnimeCtrl* ctrl = StatusRateCtrlOf(*layer);
        if (varo::CMenuRateAnimeCtrl::RateAnimeEntry* bar =
                ctrl != nullptr ? StatusRateEntryOf(*layer, "hp_bar"_h, panel.layerIndex == 0 ? 0 : 1) : nullptr) {
            // For a hit from 0.8 to 0.5, track 1 drops to 0.5 at once while track 0 slides down
            // from 0.8, so the lost part stays visible for a moment. The view's trailRate holds
            // the goal of that slide.
            ctrl->StartRateMove(bar, 0, oldRate, newRate, 60.0f);
            ctrl->SetRate(bar, 1, newRate);
        }
        // Only a loss shakes the panel; healing or an unchanged rate moves the bar without it.
        if (oldRate - newRate > 0.0f) {
            ++view.shakes;
            layer->PlayAnimation("Shake"_h, 0, kStatusDefaultSet);
        }
    }
}

void CMenuPlayerStatus::UpdatePanelTexts(BattleStatusPanel& panel, bool withLevel) {
    BTL_HUD_PARTY_SOURCE source;
    varo::CMenuLayerObject* layer = PanelLayer(panel);
    if (panel.active == 0 || layer == nullptr || !StatusReadMember(panel.handle, source)) return;
    BattleStatusPanelView& view = views[&panel - panels];
    constexpr uint32_t kTexts = "text_st01"_h;
    // Room for the longest 32-bit number, ten digits and the end mark. The buffer is shared by all
    // the numbers, so each one has to be written to the layer before the next is formatted.
    char number[16];
    const auto write = [&](uint32_t entry, const char* text) {
        const uint32_t name = StatusNameOf(*layer, kTexts, entry);
        // A layout without this entry is skipped quietly, since name 0 stands for no text.
        if (name != 0) varo::SetMenuLayerText(*layer, name, text);
    };
    if (withLevel) {
        view.level = source.level;
        std::snprintf(number, sizeof number, "%u", static_cast<uint32_t>(source.level));
        write(2, number);
    }
    view.hp = source.curHp;
    view.maxHp = source.maxHp;
    std::snprintf(number, sizeof number, "%u", source.curHp);
    write(3, number);
    // No such entry: "/"; an entry without text: empty.
    const TextEntry slash = GetSystemTextById("sysmes_unit_slash"_h);
    write(4, slash == nullptr ? "/" : *slash != nullptr ? *slash : "");
    std::snprintf(number, sizeof number, "%u", source.maxHp);
    write(5, number);
}

void CMenuPlayerStatus::CreatePanelStatusIcons() {
    // Once per opening: the sprites' numbers are made anew (a primitive already made keeps its
    // sprites, and its numbers are those it was made with).
    for (uint32_t i = 0; i < kPanelCount; ++i) {
        // Cleared first, so a copy whose icons could not be made keeps zeros and not the sprite
        // numbers of an earlier opening.
        std::fill(std::begin(statusIconSlots[i]), std::end(statusIconSlots[i]), 0u);
        const bool large = i == 0;
        uint32_t slots[kStatusIconCount] = {};
        if (CreateStatusIconPrimitive(m_menuId, kBattleStatusLayer, i, "StatusIcon"_h, kStatusIconCount,
                                      large ? "_300_st01_ic" : "_300_st02_ic", large ? "_pos_st01_ic" : "_pos_st02_ic",
                                      0, slots, 0) != nullptr)
            std::copy(std::begin(slots), std::end(slots), std::begin(statusIconSlots[i]));
    }
}

void CMenuPlayerStatus::UpdatePanelStatusIcons(BattleStatusPanel& panel) {
    BTL_HUD_PARTY_SOURCE source;
    // layerIndex is used below as an index into statusIconSlots, so both ends of its range are
    // checked here.
    if (panel.active == 0 || panel.layerIndex < 0 || panel.layerIndex >= static_cast<int8_t>(kPanelCount) ||
        !StatusReadMember(panel.handle, source))
        return;
    STATUS_ICON_RECORD icons[kStatusIconRecordCount];
    const bool large = panel.layerIndex == 0;
    // Small panels show three icons, the large one the full count. The ids past that limit are set
    // to -1, so the view does not keep icons that are not drawn.
    const uint32_t shown = large ? kStatusIconCount : 3u;
    const uint32_t chosen = CollectStatusIcons(icons, source.addStatusHandle);
    BattleStatusPanelView& view = views[&panel - panels];
    view.statusIconCount = std::min(chosen, shown);
    for (uint32_t i = 0; i < kStatusIconCount; ++i)
        view.statusIconIds[i] = i < shown ? icons[i].paramId : -1;
    // The sprites belong to the layer copy and not to the table entry, so they are found by
    // layerIndex, matching the order in which CreatePanelStatusIcons made them.
    SetStatusIconQuads(m_menuId, kBattleStatusLayer, static_cast<uint32_t>(panel.layerIndex), shown,
                       large ? "_300_st01_ic" : "_300_st02_ic", source.addStatusHandle,
                       statusIconSlots[panel.layerIndex]);
}

void CMenuPlayerStatus::UpdateTranceGauge(BattleStatusPanel& panel) {
    varo::CMenuLayerObject* layer = PanelLayer(panel);
    BTL_HUD_PARTY_SOURCE source;
    // There is one trance state for the whole menu, and only the member on the large panel may
    // drive it. Without the layerIndex test the small panels would advance it several times per
    // frame.
    if (panel.active == 0 || panel.layerIndex != 0 || layer == nullptr || !StatusReadMember(panel.handle, source)) return;
    const IBattleHudLink* battle = StatusBattleLink();
    const float charge = battle != nullptr ? battle->GetTranceCharge() : 0.0f;
    const float chargeTime = GetBattleGlobalParam().tranceChargeTime;
    // The charge time is tested first, which keeps a configured time of 0 from being divided by.
    const bool charging = chargeTime > 0.0f && charge / chargeTime > 0.0f;
    const bool running = source.tranceRunning != 0;
    const uint32_t set = StatusPanelAnimeSet(*layer, false);
    const float dt = varo::GetFrameTime();
    const auto showNodes = [&](bool on) {
        layer->SetNodeVisible(StatusNameOf(*layer, "mesh_trance_bg"_h, 0), on);
        layer->SetNodeVisible(StatusNameOf(*layer, "mesh_trance_bar"_h, 0), on);
        layer->SetNodeVisible(StatusNameOf(*layer, "mesh_trance_frame"_h, 0), on);
        layer->SetNodeVisible(StatusNameOf(*layer, "mesh_trance_frame"_h, 1), on);
    };
    const auto setTextures = [&](bool chargeLook) {
        constexpr uint32_t kPack = "btl00_00.q7tx"_h;
        // The first list names the slots and, at the same time, the normal textures; the second
        // holds the charging look. The slot is looked up by the normal name in both cases.
        const uint32_t slots[3] = {"texture_trance_bar"_h, "texture_trance_frm00"_h, "texture_trance_frm01"_h};
        const uint32_t looks[3] = {"texture_trance_bar_p"_h, "texture_trance_frm00_p"_h, "texture_trance_frm01_p"_h};
        for (uint32_t i = 0; i < 3; ++i) {
            const uint32_t slot = StatusNameOf(*layer, slots[i], 0);
            layer->SetTexture(kPack, StatusNameOf(*layer, chargeLook ? looks[i] : slots[i], 0), slot, 0, false);
        }
    };
    varo::CMenuRateAnimeCtrl* ctrl = StatusRateCtrlOf(*layer);
    varo::CMenuRateAnimeCtrl::RateAnimeEntry* bar = StatusRateEntryOf(*layer, "trance_bar"_h, 0);
    switch (tranceState) {
        case kTranceIdle:
            showNodes(false);
            // A running trance is tested before the charge, so it takes the gauge at once without
            // waiting for the countdown.
            if (running) {
                layer->PlayAnimation("extra"_h, 0, set);
                tranceShown = 1;
                tranceState = kTranceRunning;
                setTextures(false);
                break;
            }
            if (tranceOverride != 0) {
                tranceShown = 1;
            } else if (charging) {
                // While charging, the gauge waits for the countdown before it appears; the
                // override shows it without a wait. The countdown is then set again so that the
                // charge state can time how long it stays.
                tranceCountdown -= dt;
                tranceShown = tranceCountdown <= 0.0f ? 1 : 0;
            }
            if (tranceShown != 0) {
                layer->PlayAnimation("extra"_h, 1, set);
                tranceState = kTranceCharge;
                tranceCountdown = 1.5f;
                setTextures(true);
            }
            break;
        case kTranceRunning: {
            if (StatusIsLayerLocked(*layer)) break;
            // The gauge runs down: 3 of 12 elapsed gives 0.75. A duration of 0 gives an empty
            // gauge and no division.
            const float rate = source.tranceDuration > 0.0f ? 1.0f - source.tranceElapsed / source.tranceDuration : 0.0f;
            if (running) {
                showNodes(true);
                if (bar != nullptr) ctrl->SetRate(bar, 0, rate);
            } else {
                // When the trance ends the bar is put back to full and the outgoing track starts;
                // the nodes stay visible until the idle state hides them.
                if (bar != nullptr) ctrl->SetRate(bar, 0, 1.0f);
                layer->PlayAnimation("extra"_h, 2, set);
                tranceState = kTranceEnding;
            }
            break;
        }
        case kTranceCharge: {
            if (StatusIsLayerLocked(*layer)) break;
            // The bar shows what is left of the charge time: 2 of 8 gives 0.75.
            const float rate = charging ? 1.0f - charge / chargeTime : 0.0f;
            bool done = !charging || running;
            // With the override set the countdown does not run, so the gauge then stays until the
            // charge itself is gone.
            if (!done && tranceOverride == 0) {
                tranceCountdown -= dt;
                done = tranceCountdown <= 0.0f;
            }
            if (running || !done) {
                showNodes(true);
                if (bar != nullptr) ctrl->SetRate(bar, 0, rate);
            }
            if (done && !running) {
                tranceCountdown = 1.5f;
                tranceState = kTranceEnding;
            }
            break;
        }
        case kTranceEnding:
            if (StatusIsNamedAnimationEnd(*layer, "extra"_h, 2, set)) {
                // Cleared only after the outgoing track is over. UpdateMpSegments reads this value
                // and brings the segments back on the large panel from then on.
                tranceShown = 0;
                tranceState = kTranceIdle;
            }
            break;
        default:
            tranceState = kTranceIdle;
            break;
    }
}

// ---- The weapon slots ---------------------------------------------------------------------------

uint32_t CMenuPlayerStatus::BurstChargeShown(float charge, uint32_t maximum) {
    // A charge from a save may be anything: NaN and negatives show 0, anything at or past the
    // maximum (infinity too) the maximum; only what lies between goes through the conversion.
    const double value = static_cast<double>(charge) + 0.9;
    // Written as "not greater" and not as "less or equal", because every comparison with NaN is
    // false and this form sends it to 0 as well.
    if (!(value > 0.0)) return 0;
    if (value >= static_cast<double>(maximum)) return maximum;
    // Adding 0.9 and cutting rounds up from about a tenth: 12.5 becomes 13.4 and shows 13, while
    // 12.05 becomes 12.95 and shows 12.
    return static_cast<uint32_t>(varo::TruncToI64(value));
}

uint32_t CMenuPlayerStatus::ChargeDigits(uint32_t charge) {
    // The answer is capped at 3. UpdateWeaponSlots puts one closing glyph after the digits, and
    // the two together fill the four glyph nodes at most.
    return charge < 10 ? 1 : charge < 100 ? 2 : 3;
}

void CMenuPlayerStatus::UpdateBurstGauge() {
    // The set-up is retried every frame until it succeeds. The update below can then run in the
    // same frame, so the slots do not show a frame with set-up contents alone.
    if (burstState == kBurstSetupPending && SetupWeaponSlots()) burstState = kBurstUpdating;
    if (burstState == kBurstUpdating) UpdateWeaponSlots();
    // The slots stand beside the first panel wherever it was placed this frame.
    for (uint32_t i = 0; i < kWeaponSlotCount; ++i) {
        varo::CMenuLayerObject* slot = FindLayerInstance(kWeaponSlotLayer, i);
        if (slot == nullptr || StatusIsLayerLocked(*slot)) continue;
        if (!StatusHasLiveModel(*slot) || StatusNamingOf(*slot) == nullptr) return;
        PlaceWeaponSlot(i, StatusNameOf(*slot, "burst_locator"_h, i));
    }
}

void CMenuPlayerStatus::CaptureWeaponLayout() {
    // The layout may be taken just once per menu. AdjustWeaponSetLocator subtracts from the bone's
    // present place, so a second run would shift the set again, and the draw priority must be read
    // before FocusWeaponSlot raises it.
    if (weaponLayoutDone != 0) return;
    varo::CMenuLayerObject* slot = FindLayerInstance(kWeaponSlotLayer, 0);
    if (slot == nullptr || StatusIsLayerLocked(*slot) || !StatusHasRenderSetting(*slot)) return;
    weaponBaseDrawPriority = static_cast<int32_t>(slot->GetDrawPriority());
    AdjustWeaponSetLocator();
    weaponLayoutDone = 1;
}

// Returns false as long as any needed part is not ready. Callers then try again from the start on
// a later frame, so each step here has to bear being repeated.
bool CMenuPlayerStatus::SetupWeaponSlots() {
    // A screen opened with the battle is asked to open its panels before its layouts have
    // loaded: the first opening then takes the layout once the slots' set-up finds it there.
    if (burstState == kBurstSetupPending) CaptureWeaponLayout();
    const bool hidden = (GetFunyaCtrlFlagWord() & kCtrlFlagHideWeaponSlots) != 0;
    varo::CMenuLayerObject* first = FindLayerInstance(kWeaponSlotLayer, 0);
    if (first == nullptr || StatusIsLayerLocked(*first) || !StatusHasLiveModel(*first) || StatusNamingOf(*first) == nullptr)
        return false;
    if (varo::CMenuLayerObject* bg = FindLayerInstance(kWeaponBgLayer, 0); bg != nullptr && !StatusIsLayerLocked(*bg))
        bg->SetHidden(false, kHidePastParty);
    for (uint32_t i = 0; i < kWeaponSlotCount; ++i) {
        PlaceWeaponSlot(i, StatusNameOf(*first, "burst_locator"_h, i));
        varo::CMenuLayerObject* slot = FindLayerInstance(kWeaponSlotLayer, i);
        if (slot == nullptr || StatusIsLayerLocked(*slot)) continue;
        slot->SetHidden(false, kHidePastParty);
        slot->m_visible = 0;
        if (CMenuIconSwapComponent* icon = FindMenuIconSwap(slot->GetModelObject())) {
            ICON_SWAP_REQUEST attack;
            // Names come from slot copy 0 for every slot. That copy was checked above to have its
            // names, while the others may still be setting up.
            attack.node = StatusNameOf(*first, "mesh_atk_icon"_h, 0);
            attack.textureSlot = "para_dic00"_h;
            attack.a = "common"_h;
            attack.b = "common"_h;
            attack.c = "para_ic01"_h;
            attack.kind = CMenuIconSwapComponent::kGroupTexture;
            attack.showWhenApplied = 1;
            attack.hideUntilApplied = 1;
            icon->SetIcon(attack);
        }
    }
    BTL_HUD_PARTY_SOURCE source;
    const CharaListEntry* member = StatusControlledMemberStatus(source);
    for (uint32_t i = 0; i < kPanelCount; ++i) {
        varo::CMenuLayerObject* layer = FindLayerInstance(kBattleStatusLayer, i);
        if (layer == nullptr) continue;
        // The weapon set hangs on the large panel alone, and on that one only when there is a
        // controlled member and the flag does not hide it.
        const bool on = i == 0 && member != nullptr && !hidden;
        layer->SetNodeVisibleInTree(StatusNameOf(*layer, "locator_weapon"_h, 0), on);
        layer->SetNodeVisible(StatusNameOf(*layer, "bone_btnguide"_h, 0), on);
    }
    varo::CMenuLayerObject* panelLayer = FindLayerInstance(kBattleStatusLayer, 0);
    if (panelLayer == nullptr || !StatusIsLayerOpenOrClosing(*panelLayer) || member == nullptr || !StatusIsPanelMapKind())
        return false;
    if (varo::CMenuLayerObject* bg = FindLayerInstance(kWeaponBgLayer, 0)) {
        bg->SetHidden(!hidden, kHidePastParty);
        if (!StatusIsLayerOpenOrClosing(*bg)) OpenPanelLayer(*bg);
    }
    for (uint32_t i = 0; i < kWeaponSlotCount; ++i) {
        // The cache is refreshed before the layer is tested, so attack and charge are current even
        // if the set-up has to stop at this slot and start over.
        const VS_INVINFO_EQUIPMENT_P* entry = RefreshWeaponSlotCache(weaponSlots[i], StatusWeaponOfSlot(member, i));
        varo::CMenuLayerObject* slot = FindLayerInstance(kWeaponSlotLayer, i);
        if (slot == nullptr || StatusIsLayerLocked(*slot)) return false;
        if (!StatusIsLayerOpenOrClosing(*slot)) OpenPanelLayer(*slot);
        slot->SetHidden(!hidden, kHidePastParty);
        CMenuIconSwapComponent* icon = FindMenuIconSwap(slot->GetModelObject());
        if (icon == nullptr) return false;
        ICON_SWAP_REQUEST weapon;
        weapon.node = StatusNameOf(*first, "bone_icon"_h, 0);
        weapon.textureSlot = StatusNameOf(*first, "icon_dummy"_h, 0);
        // An empty slot asks for icon 0 and has its "mesh_equipicon" node switched off, so the
        // previous weapon's picture does not remain.
        weapon.a = entry != nullptr ? entry->item_id_crc : 0;
        weapon.kind = CMenuIconSwapComponent::kItemIcon;
        weapon.showWhenApplied = 1;
        weapon.hideUntilApplied = 1;
        icon->SetIcon(weapon);
        slot->SetNodeVisible(StatusNameOf(*first, "mesh_equipicon"_h, 0), entry != nullptr);
    }
    // The slot the player's weapon switch chose, else the weapon in hand, else no focus at all.
    const IBattleHudLink* battle = StatusBattleLink();
    const uint8_t chosen = battle != nullptr ? battle->GetSelectedWeaponSlot() : 0xFF;
    // Values from 0x80 up mean no choice; both sources use 0xFF for that, so one comparison covers
    // them.
    const uint8_t focus = chosen < 0x80 ? chosen : StatusSlotOfWeaponInHand(member);
    if (focus < 0x80) {
        // Immediate and without sound, since this focus comes from setting up the slots and not
        // from the player switching.
        FocusWeaponSlot(focus, true, true, false);
    } else {
        for (uint32_t j = 0; j < kWeaponSlotCount; ++j) {
            // With nothing to focus, the animation of each slot is stopped on the panel and on the
            // slot itself, and the slot is emptied, so no earlier focus remains visible.
            panelLayer->StopAnimation(panelLayer->FindAnimationIndex(StatusNameOf(*panelLayer, "anime_weapon_focus"_h, j)), 0);
            if (varo::CMenuLayerObject* slot = FindLayerInstance(kWeaponSlotLayer, j); slot != nullptr && !StatusIsLayerLocked(*slot))
                slot->StopAnimation(2, kStatusDefaultSet);
            ClearWeaponSlot(j);
        }
    }
    return true;
}

const VS_INVINFO_EQUIPMENT_P* CMenuPlayerStatus::RefreshWeaponSlotCache(WeaponSlotCache& cache, ItemHandle weapon) {
    const VS_INVINFO_EQUIPMENT_P* entry = StatusResolveWeapon(weapon);
    // A handle that does not resolve counts as 0. The cache therefore notices when a weapon
    // disappears, and works its values out anew when it comes back.
    const uint32_t held = entry != nullptr ? weapon.value : 0;
    // The stat calculation runs only when the slot holds a different weapon. The charge does
    // change under the same handle, and UpdateWeaponSlots stores it every frame.
    if (held == cache.itemHandle) return entry;
    cache.itemHandle = held;
    if (entry != nullptr) {
        cache.charge = BurstChargeShown(entry->status.powerVal, entry->status.powerRate[0]);
        int32_t block[25] = {};
        CalcItemStatBlock(entry->status, block, nullptr);
        // The attack value is taken from the stat block as a signed number. A negative one would
        // turn into a huge figure in the unsigned field, so it is raised to 0.
        cache.attack = static_cast<uint32_t>(std::max(block[2], 0));
    }
    return entry;
}

// Refreshes each slot's look every frame once the set-up has succeeded. Charge and recast are read
// live, while the attack number comes from the cache that RefreshWeaponSlotCache filled.
void CMenuPlayerStatus::UpdateWeaponSlots() {
    varo::CMenuLayerObject* first = FindLayerInstance(kWeaponSlotLayer, 0);
    varo::CMenuLayerObject* panelLayer = FindLayerInstance(kBattleStatusLayer, 0);
    if (first == nullptr || StatusIsLayerLocked(*first) || !StatusHasLiveModel(*first) || StatusNamingOf(*first) == nullptr)
        return;
    if (panelLayer == nullptr || StatusIsLayerLocked(*panelLayer)) return;
    BTL_HUD_PARTY_SOURCE source;
    const CharaListEntry* member = StatusControlledMemberStatus(source);
    if (member == nullptr) return;
    const uint8_t inHand = StatusSlotOfWeaponInHand(member);
    const bool hidden = (GetFunyaCtrlFlagWord() & kCtrlFlagHideWeaponSlots) != 0;
    const uint32_t animMax = StatusNameOf(*first, "anim_max"_h, 0);
    const uint32_t animMax02 = StatusNameOf(*first, "anim_max02"_h, 0);
    for (uint32_t i = 0; i < kWeaponSlotCount; ++i) {
        varo::CMenuLayerObject* slot = FindLayerInstance(kWeaponSlotLayer, i);
        CMenuIconSwapComponent* icon = slot != nullptr ? FindMenuIconSwap(slot->GetModelObject()) : nullptr;
        if (slot == nullptr || StatusIsLayerLocked(*slot) || icon == nullptr) continue;
        const VS_INVINFO_EQUIPMENT_P* entry = StatusResolveWeapon(StatusWeaponOfSlot(member, i));
        if (entry == nullptr) {
            // A weapon can leave its slot after the set-up; the slot is then emptied here without
            // waiting for the next one.
            ClearWeaponSlot(i);
            continue;
        }
        // During a recast the weapons not in hand are dimmed. When no slot holds the weapon in
        // hand, inHand is 0xFF and every slot is dimmed.
        const bool dim = source.weaponRecast > 0.0f && i != inHand;
        slot->SetHidden(!hidden, kHidePastParty);
        const uint32_t effect = StatusNameOf(*first, "mesh_maxnow_eff"_h, 0);
        slot->SetNodeVisible(effect, true);
        if (dim) slot->SetNodeVisible(effect, false);
        const float colour = dim ? 0.5f : 1.0f;
        StatusSetGroupColour(*slot, "group_burst_guage"_h, colour);
        StatusSetGroupColour(*panelLayer, StatusNameOf(*panelLayer, "material_weaponslot"_h, i), colour);
        const uint32_t maximum = entry->status.powerRate[0];
        const uint32_t charge = BurstChargeShown(entry->status.powerVal, maximum);
        // BurstChargeShown caps at the maximum, so equality is enough to tell a full slot.
        const bool full = charge == maximum;
        // Started again only when it has ended on every track; without that test it would restart
        // from its beginning each frame.
        if (full && slot->IsAnimationEndAll(slot->FindAnimationIndex(animMax), 0)) slot->PlayAnimation(animMax, 0, 0);
        const uint16_t max02 = slot->FindAnimationIndex(animMax02);
        if (full && slot->IsAnimationEndAll(max02, 0)) {
            // The second effect restarts on every slot together, so the slots pulse in step.
            for (uint32_t j = 0; j < kWeaponSlotCount; ++j) {
                varo::CMenuLayerObject* other = FindLayerInstance(kWeaponSlotLayer, j);
                if (other == nullptr || StatusIsLayerLocked(*other)) continue;
                other->StopAnimation(max02, 0);
                other->PlayAnimation(animMax02, 0, 0);
            }
        } else if (!full && !(slot->IsAnimationEnd(max02, 0, 0) && slot->IsAnimationEnd(max02, 1, 0) &&
                              slot->IsAnimationEnd(max02, 2, 0))) {
            slot->PlayAnimation(animMax02, 2, 0);
        }
        const uint32_t attackText = StatusNameOf(*first, "text_atk_param"_h, 0);
        char text[16];
        slot->SetNodeVisible(StatusNameOf(*first, "mesh_atk_icon"_h, 0), true);
        std::snprintf(text, sizeof text, "%u", weaponSlots[i].attack);
        varo::SetMenuLayerText(*slot, attackText, text);
        varo::SetMenuLayerTextVisible(*slot, attackText, true);
        const uint32_t digits = ChargeDigits(charge);
        // Nodes 0 up to and including digits are shown: a charge of 7 uses two, its digit and the
        // closing glyph, and 100 uses all four.
        for (uint32_t j = 0; j < 4; ++j) slot->SetNodeVisible(StatusNameOf(*first, "mesh_dummyfont"_h, j), j <= digits);
        char number[8];
        std::snprintf(number, sizeof number, "%u", charge);
        const bool below = charge < maximum;
        for (uint32_t j = 0; j <= digits && j < 4; ++j) {
            char group[32];
            // Group names count from 1 and nodes from 0, so node 0 takes "tex_mag_val_digit1".
            std::snprintf(group, sizeof group, "tex_mag_val_digit%u", j + 1);
            char texture[32];
            if (j < digits) {
                // The digit's character becomes part of the texture name: a 7 is "wp_01_fnt07"
                // below the maximum and "wp_max_fnt07" at it.
                std::snprintf(texture, sizeof texture, below ? "wp_01_fnt0%c" : "wp_max_fnt0%c", number[j]);
            } else {
                std::snprintf(texture, sizeof texture, "%s", below ? "wp_01_fnt_par" : "wp_max_fnt_par");
            }
            ICON_SWAP_REQUEST glyph;
            glyph.node = StatusNameOf(*first, "mesh_dummyfont"_h, j);
            glyph.textureSlot = StatusNameOf(*first, varo::CalcNameHash(group), 0);
            glyph.a = "font"_h;
            glyph.b = "font03"_h;
            glyph.c = varo::CalcNameHash(texture);
            glyph.kind = CMenuIconSwapComponent::kGroupTexture;
            glyph.showWhenApplied = 1;
            glyph.hideUntilApplied = 1;
            icon->SetIcon(glyph);
        }
        weaponSlots[i].charge = charge;
    }
}

void CMenuPlayerStatus::ClearWeaponSlot(uint32_t slotIndex) {
    varo::CMenuLayerObject* first = FindLayerInstance(kWeaponSlotLayer, 0);
    varo::CMenuLayerObject* panelLayer = FindLayerInstance(kBattleStatusLayer, 0);
    varo::CMenuLayerObject* slot = FindLayerInstance(kWeaponSlotLayer, slotIndex);
    // Copy 0 supplies the names for every slot, so nothing can be cleared until it is ready,
    // whichever slot is meant.
    if (first == nullptr || StatusIsLayerLocked(*first) || !StatusHasLiveModel(*first) || StatusNamingOf(*first) == nullptr)
        return;
    if (panelLayer == nullptr || slot == nullptr || FindMenuIconSwap(slot->GetModelObject()) == nullptr) return;
    for (uint32_t j = 0; j < 4; ++j) slot->SetNodeVisible(StatusNameOf(*first, "mesh_dummyfont"_h, j), false);
    // An empty slot is darker than one dimmed by a recast, 0.25 against 0.5. The colour is set on
    // the slot and on its material in the panel, which have to match.
    StatusSetGroupColour(*slot, "group_burst_guage"_h, 0.25f);
    StatusSetGroupColour(*panelLayer, StatusNameOf(*panelLayer, "material_weaponslot"_h, slotIndex), 0.25f);
    for (uint32_t name : {"anim_max"_h, "anim_max02"_h, "anim_min"_h}) {
        const uint32_t anim = StatusNameOf(*first, name, 0);
        const uint16_t n = slot->FindAnimationIndex(anim);
        // The order settles the effect without showing it run: the outgoing track is started, set
        // to its end frame and then stopped there.
        slot->PlayAnimation(anim, 2, 0);
        slot->SetAnimationEndFrame(n, 2, 0);
        slot->StopAnimation(n, 0);
    }
    slot->SetNodeVisible(StatusNameOf(*first, "mesh_atk_icon"_h, 0), false);
    varo::SetMenuLayerTextVisible(*slot, StatusNameOf(*first, "text_atk_param"_h, 0), false);
}

void CMenuPlayerStatus::AdjustWeaponSetLocator() {
    varo::CMenuLayerObject* panelLayer = FindLayerInstance(kBattleStatusLayer, 0);
    if (panelLayer == nullptr || !StatusHasLiveModel(*panelLayer)) return;
    varo::gmdCObjModel* model = panelLayer->m_pModel;
    // The bone matrices and the local pose are read below, so the model needs a valid pose first.
    // If none can be made, the bone is left where it is.
    if (!model->IsPoseReady() && !model->ResetPose(0)) return;
    const uint32_t count = model->GetBoneCount();
    const uint32_t locatorName = StatusNameOf(*panelLayer, "locator"_h, 0);
    const uint32_t setName = StatusNameOf(*panelLayer, "locator_weapon_set"_h, 0);
    const uint16_t locator = locatorName != 0 ? model->FindBoneIndex(locatorName) : 0xFFFF;
    const uint16_t set = setName != 0 ? model->FindBoneIndex(setName) : 0xFFFF;
    // A missing bone is 0xFFFF. As long as that is not below the bone count, this one test also
    // covers names that were not found.
    if (locator >= count || set >= count) return;
    // The slots are placed at their bones plus the panel's locator (PlaceWeaponSlot); the weapon
    // set under those bones is taken back by twice the locator's place to stand where the layout
    // means it to.
    const varo::TMatrix34& at = model->GetBoneMatrices()[locator];
    const varo::TVector4& local = model->GetLocalPose()[set].translation;
    // With the locator at x 30 and the set at x 100, the set moves to 40. The result depends on
    // the present local place, which is why CaptureWeaponLayout lets this run once.
    model->SetBoneLocalTranslation(set, varo::TVector3(local.x - 2.0f * at.m[0][3], local.y - 2.0f * at.m[1][3],
                                                       local.z - 2.0f * at.m[2][3]));
}

// The bone name is given by the caller from the slot's names, but the bone is looked up in the
// large panel's model. Both layers must therefore be ready, or the slot keeps its place.
void CMenuPlayerStatus::PlaceWeaponSlot(uint32_t slotIndex, uint32_t bone) {
    varo::CMenuLayerObject* slot = FindLayerInstance(kWeaponSlotLayer, slotIndex);
    varo::CMenuLayerObject* panelLayer = FindLayerInstance(kBattleStatusLayer, 0);
    if (slot == nullptr || StatusIsLayerLocked(*slot) || panelLayer == nullptr || StatusIsLayerLocked(*panelLayer)) return;
    if (!StatusHasLiveModel(*panelLayer) || slot->GetModelObject() == nullptr) return;
    varo::gmdCObjModel* model = panelLayer->m_pModel;
    const varo::TMatrix34* bones = model->GetBoneMatrices();
    const uint16_t at = bone != 0 ? model->FindBoneIndex(bone) : 0xFFFF;
    const uint32_t locatorName = StatusNameOf(*panelLayer, "locator"_h, 0);
    const uint16_t locator = locatorName != 0 ? model->FindBoneIndex(locatorName) : 0xFFFF;
    const uint32_t count = model->GetBoneCount();
    if (bones == nullptr || at >= count || locator >= count) return;
    // Adds the panel locator's place to that of the slot's bone: 40 and 30 in x put the slot at
    // 70.
    const varo::TVector3 place(bones[at].m[0][3] + bones[locator].m[0][3], bones[at].m[1][3] + bones[locator].m[1][3],
                               bones[at].m[2][3] + bones[locator].m[2][3]);
    varo::CObject* object = slot->GetModelObject();
    const varo::TVector3& now = object->GetLocalPos();
    if (now.x != place.x || now.y != place.y || now.z != place.z) object->SetLocalPos(place);
}

// Moves the focus to a slot: the others are led out, the new one is led in, and its number is
// stored in focusedWeaponSlot. With immediate the animations are put on their end frames; with
// focus false the leading in is left out and no slot is stored.
void CMenuPlayerStatus::FocusWeaponSlot(uint32_t slot, bool immediate, bool focus, bool sound) {
    if (slot >= 0x80) return;
    BTL_HUD_PARTY_SOURCE source;
    const CharaListEntry* member = StatusControlledMemberStatus(source);
    if (member == nullptr) return;
    uint32_t focused = 0xFF;
    if (slot < kWeaponSlotCount && StatusResolveWeapon(StatusWeaponOfSlot(member, slot)) != nullptr) {
        focused = slot;
    } else {
        // A slot without a usable weapon falls back to the one in hand. This is a correction and
        // not a switch, so it is immediate and silent. The result may be 0xFF, and then no slot
        // gets the focus.
        focused = StatusSlotOfWeaponInHand(member);
        immediate = true;
        focus = true;
        sound = false;
    }
    varo::CMenuLayerObject* panelLayer = FindLayerInstance(kBattleStatusLayer, 0);
    const bool animate = panelLayer != nullptr && !StatusIsLayerLocked(*panelLayer) && StatusHasLiveModel(*panelLayer) &&
                         StatusNamingOf(*panelLayer) != nullptr;
    for (uint32_t i = 0; i < kWeaponSlotCount; ++i) {
        varo::CMenuLayerObject* layer = FindLayerInstance(kWeaponSlotLayer, i);
        if (layer == nullptr || StatusIsLayerLocked(*layer)) continue;
        if (!StatusHasRenderSetting(*layer)) break;
        // The focused slot is drawn one step above the others. Counting from the captured base and
        // not from the present priority keeps repeated calls from adding up.
        layer->SetDrawPriority(weaponBaseDrawPriority + (i == focused ? 1 : 0), false);
        // Without immediate the focused slot is skipped, as its animation is started after the
        // loop. With immediate it is reset along with the others first and then set to its focused
        // pose.
        if (!animate || (!immediate && i == focused)) continue;
        const uint32_t name = StatusNameOf(*panelLayer, "anime_weapon_focus"_h, i);
        const uint16_t n = panelLayer->FindAnimationIndex(name);
        if (immediate) {
            panelLayer->PlayAnimation(name, 2, 0);
            panelLayer->SetAnimationEndFrame(n, 2, 0);
            panelLayer->StopAnimation(n, 0);
            layer->PlayAnimationByIndex(2, 2, kStatusDefaultSet);
            layer->SetAnimationEndFrame(2, 2, kStatusDefaultSet);
            layer->StopAnimation(2, kStatusDefaultSet);
        } else {
            // The outgoing track is started only if the slot's focus is still running on track 0
            // or 1, so slots that had no focus do not play it.
            if (!panelLayer->IsAnimationEnd(n, 0, 0) || !panelLayer->IsAnimationEnd(n, 1, 0)) panelLayer->PlayAnimation(name, 2, 0);
            if (!layer->IsAnimationEnd(2, 0, kStatusDefaultSet) || !layer->IsAnimationEnd(2, 1, kStatusDefaultSet))
                layer->PlayAnimationByIndex(2, 2, kStatusDefaultSet);
        }
    }
    if (focus && focused < kWeaponSlotCount && animate) {
        const uint32_t name = StatusNameOf(*panelLayer, "anime_weapon_focus"_h, focused);
        panelLayer->PlayAnimation(name, 0, 0);
        // Jumps to the end of the incoming track, so the focus is there at once and does not play
        // in.
        if (immediate) panelLayer->SetAnimationEndFrame(panelLayer->FindAnimationIndex(name), 0, 0);
        if (varo::CMenuLayerObject* layer = FindLayerInstance(kWeaponSlotLayer, focused); layer != nullptr && !StatusIsLayerLocked(*layer)) {
            layer->PlayAnimationByIndex(2, 0, immediate ? 0 : kStatusDefaultSet);
            if (immediate) layer->SetAnimationEndFrame(2, 0, 0);
        }
    }
    focusedWeaponSlot = focus && focused < kWeaponSlotCount ? static_cast<uint8_t>(focused) : 0xFF;
    // The fallback above has cleared this, so the sound is heard only when the slot that was asked
    // for could really be taken.
    if (sound) {
        PlayUiSound("sy0040"_h);
        ++weaponFocusSounds;
    }
}

}  // namespace vesk
