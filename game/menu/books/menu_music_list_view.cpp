// The music menu's list view (see menu_music_list_view.h).
#include "game/menu/books/menu_music_list_view.h"

#include <climits>

#include "engine/foundation/float_convert.h"
#include "engine/foundation/hash.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "engine/object/class_registry.h"
#include "engine/object/component_lookup.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "engine/runtime/random_channels.h"
#include "game/data/effects/effect_config.h"
#include "game/data/events/event_condition.h"
#include "game/data/loaded_table.h"
#include "game/data/text_queries.h"
#include "game/menu/lua_menu_object.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/save/access/play_counters.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/play_data.h"
#include "game/sound/game_sound_manager.h"

namespace vesk {
namespace menu_music_list_detail {

using varo::operator""_h;

// Lists the tracks of the music table, plays the chosen one as the music and drives the seated
// character beside the list. SetupList remembers what was playing and builds the known flags;
// SetupData then draws a character setting and starts the sitting motion. SetupItem fills the item
// copies, and Decide and TogglePause start, pause and resume the music. Each change of play state
// goes through SetItemPlayState, which switches the item's icons and, through SetWindowState, the
// two window layers and the character's motion. m_currentIndex follows the cursor, while
// m_decidedIndex stays on the track last started.
constexpr uint16_t kMusicRandomChannel = 0;
constexpr uint32_t kMusicTextName = "text_musicname01"_h;
constexpr uint32_t kMusicTextPlayName = "text_playname01"_h;
constexpr uint32_t kMusicFontKnown = "list_name01_font"_h;
constexpr uint32_t kMusicFontLocked = "list_name01_font_gy"_h;
constexpr uint32_t kMusicUnknownName = "music_name_unknown"_h;
// SetItemPlayState shows one of these two nodes at a time and hides both on an item whose track is
// not the one playing.
constexpr uint32_t kMusicPlayIcon = "mesh_play_ic00"_h;
constexpr uint32_t kMusicPauseIcon = "mesh_play_ic01"_h;
constexpr uint32_t kMusicAnimPlay = "play"_h;
constexpr uint32_t kMusicAnimPause = "pause"_h;
constexpr uint32_t kMusicAnimSet = "Next"_h;
// The Funya's motions: sitting down, the seated loop, the swaying loop.
constexpr uint32_t kMusicMotionSitIn = varo::ConstCrc32("音楽座り1入");
constexpr uint32_t kMusicMotionSeated = varo::ConstCrc32("音楽座り1L");
constexpr uint32_t kMusicMotionSway = varo::ConstCrc32("音楽座り1揺れ1L");
// Without a setting the default Funya sits here.
constexpr uint32_t kMusicDefaultChara = "cf01010"_h;
// Used together with kMusicDefaultYaw when the table or the chosen setting is missing, so
// SetCharaMotion can still place a character.
constexpr float kMusicDefaultPosition[3] = {1.18f, 1.22f, 1.3f};
constexpr float kMusicDefaultYaw = -0.61f;
constexpr uint32_t kMusicCharaObjectValue = 1120;

// Null while the table is not loaded; each caller tests for that and falls back to no tracks or to
// the default character.
const GDSMusicSettingConfig* MusicTable() {
    return LoadedGameTable<GDSMusicSettingConfig>(GameDataSlot::MusicSettingConfig);
}

// A missing entry gives null, not an empty string. The callers turn null into "" before handing it
// to a text part.
const char* MusicSystemText(uint32_t id) {
    TextEntry text = GetSystemTextById(id, 0);
    return text != nullptr ? *text : nullptr;
}

// Copies a setting's five words in order. The signed words are cast to unsigned, which keeps their
// bits, and the record's leading byte keeps its default.
MusicFaceRecord FaceOf(int32_t a, int32_t b, float c, int32_t d, float e) {
    MusicFaceRecord face;
    face.face = static_cast<uint32_t>(a);
    face.positionA = static_cast<uint32_t>(b);
    face.weightA = c;
    face.positionB = static_cast<uint32_t>(d);
    face.weightB = e;
    return face;
}

}  // namespace menu_music_list_detail

using namespace menu_music_list_detail;

CMenuMusicListView::~CMenuMusicListView() {
    // The character holds the view's face records: it goes with the view even without a detach.
    ReleaseCharacter();
    // Detach does not bring the area's music back; that happens here, so a track the list started
    // plays on until the view is destroyed.
    RestoreAreaMusic();
}

// Null for an index outside the list. That includes m_currentIndex when it equals m_itemCount, the
// mark for no current item, so PlaySelected then stops at its first test.
const MusicDefineInfo* CMenuMusicListView::GetTrack(int32_t index) const {
    const GDSMusicSettingConfig* table = MusicTable();
    if (table == nullptr || index < 0 || index >= m_itemCount) return nullptr;
    return table->m_defines.At(index);
}

// Undoes the "+ 1" with which FillItem stores an instance: 1 gives item object 0, 5 gives object
// 4, and 0 stays free to mean none.
varo::CMenuLayerObject* CMenuMusicListView::ItemCopy(uint32_t stored) const {
    return stored != 0 ? GetItemLayerObject(static_cast<int32_t>(stored - 1)) : nullptr;
}

void CMenuMusicListView::BuildKnownFlags() {
    const GDSMusicSettingConfig* table = MusicTable();
    const uint32_t count = table != nullptr ? table->m_defines.GetCount() : 0u;
    // The count is clamped because it is held in 16 bits. With the clamp the loop below also ends:
    // i reaches at most 0xFFFF and never has to pass it.
    m_itemCount = static_cast<uint16_t>(count > 0xFFFFu ? 0xFFFFu : count);
    // The flags follow the table: a table that changed size gets a new array, never a short one.
    if (m_knownBuilt != 0 && m_known.size() == m_itemCount) return;
    // Each flag starts as locked, so a track without a record or without condition text stays
    // locked.
    m_known.assign(m_itemCount, 0);
    m_knownBuilt = 1;
    for (uint16_t i = 0; i < m_itemCount; ++i) {
        MusicDefineInfo* track = const_cast<MusicDefineInfo*>(table->m_defines.At(i));
        if (track == nullptr || track->name == nullptr) continue;
        // The track's name field holds the text of its condition, not a title; the title comes
        // from value2 through the system texts. Text that does not decode leaves the track locked.
        const ConditionBuffer* condition = DecodeConditionText(track->name, track->name);
        m_known[i] = condition != nullptr && EvaluateCondition(condition) ? 1 : 0;
    }
}

bool CMenuMusicListView::SetupList() {
    m_currentIndex = 0;
    m_playedBgmId = 0;
    if (CGameSoundManager* sound = GetGameSoundManager()) {
        const uint32_t bgm = sound->GetBgmHandle();
        // The cue is kept, not the handle. RestoreAreaMusic only asks whether it is non-zero,
        // meaning that music was playing when the list opened.
        m_openBgmId = IsGameSoundValid(bgm) ? GetGameSoundCue(bgm) : 0u;
        const uint32_t ambient = sound->GetAmbientHandle();
        // The ambient track is only turned down here, over 0.5; PlaySelected is what stops it,
        // once a track really starts.
        if (IsGameSoundValid(ambient)) SetGameSoundVolume(ambient, 0.0f, 0.5f);
    } else {
        m_openBgmId = 0;
    }
    BuildKnownFlags();
    // Made from the menu's area only: an object of no area would never be freed.
    varo::CMenuObject* screen = GetOwnerScreen();
    // The zero test keeps a second set-up from making another character while the first is still
    // held.
    if (m_charaObject == 0 && screen != nullptr) {
        if (varo::CObject* chara =
                varo::CreatePooledObject(screen->m_layerModelHeapId, "funya_dev_menu_chara_3d", nullptr, 0)) {
            // The view keeps a search handle instead of a pointer, so every later use looks the
            // object up again and copes with it having gone.
            m_charaObject = chara->GetSearchHandle();
            if (CKingdomMenuChara3D* menuChara = GetOrAddKingdomMenuChara3D(chara)) {
                menuChara->SetEnable(true);
                menuChara->SetView(true, false);
            }
        }
    }
    ResetList();
    // The item count is an index no item has. The cursor therefore differs from m_currentIndex,
    // and SetupItem fills the cursor's item at its next call even without a redraw. It is set
    // after ResetList so that an item filled during the reset cannot leave its own index here.
    m_currentIndex = m_itemCount;
    return true;
}

// Weights of 0.25 and 0.5 give running sums of 25 and 75: r = 24 picks setting 0, r = 25 picks
// setting 1, and r = 80 picks none and returns -1. Weights need not add up to 1. A zero weight
// leaves the sum unchanged, so that setting is never picked.
int32_t CMenuMusicListView::PickCharaSetting(const MusicFunyaSetting* settings, uint32_t count, uint32_t r) {
    // Summed in 32 bits with negative weights as none: large weights cannot wrap the sum back
    // below the draw.
    int64_t sum = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const float weight = settings[i].value12 > 0.0f ? settings[i].value12 : 0.0f;
        sum += varo::TruncToI32(weight * 100.0f);
        // The total is held in 64 bits and capped after each step, so adding one more 32-bit value
        // cannot overflow it.
        if (sum > INT32_MAX) sum = INT32_MAX;
        if (static_cast<int64_t>(r) < sum) return static_cast<int32_t>(i);
    }
    return -1;
}

bool CMenuMusicListView::SetupData() {
    varo::CMenuLayerObject* first = GetItemLayerObject(0);
    // Returns before anything is drawn or started, so a call that comes too early changes no
    // state.
    if (first == nullptr || first->GetModelObject() == nullptr || GetNamingSetting(*first) == nullptr) return false;
    const GDSMusicSettingConfig* table = MusicTable();
    const uint32_t settings = table != nullptr ? table->m_funyaSettings.GetCount() : 0u;
    if (settings != 0) {
        // A source set in m_random replaces the shared channel, which makes the draw repeatable.
        // With neither source r is 0, which picks the first setting whose weight counts for at
        // least 1.
        varo::IRand* random = m_random != nullptr ? m_random : varo::GetRandomChannel(kMusicRandomChannel);
        const uint32_t r = random != nullptr ? random->Rand(100) : 0u;
        const int32_t picked = PickCharaSetting(table->m_funyaSettings.Data(), settings, r);
        // When no setting is picked the earlier m_danceSetting stays.
        if (picked >= 0) m_danceSetting = static_cast<uint16_t>(picked);
    }
    // Both faces are cleared first, so a missing setting leaves default records and not those of
    // an earlier draw.
    m_faceA = MusicFaceRecord{};
    m_faceB = MusicFaceRecord{};
    if (const MusicFunyaSetting* s = table != nullptr ? table->GetFunyaSettingAt(m_danceSetting) : nullptr) {
        m_faceA = FaceOf(s->value2, s->value3, s->value4, s->value5, s->value6);
        m_faceB = FaceOf(s->value7, s->value8, s->value9, s->value10, s->value11);
    }
    // The faces must be filled by now: SetCharaMotion passes the address of m_faceA and plays the
    // face at once.
    SetCharaMotion(kMusicMotionSitIn, kMusicMotionSeated, 0.2f, false);
    ResetList();
    m_currentIndex = m_itemCount;
    return true;
}

CKingdomMenuChara3D* CMenuMusicListView::GetMenuChara() const {
    return FindKingdomMenuChara3D(m_charaObject);
}

// Sends the whole setup again with each motion, so model, place and face always match
// m_danceSetting. The component receives a pointer to m_faceA or m_faceB, not a copy made here;
// the records must therefore outlive its use of them, which is why ReleaseCharacter clears that
// pointer.
void CMenuMusicListView::SetCharaMotion(uint32_t motion, uint32_t nextMotion, float blend, bool swaying) {
    CKingdomMenuChara3D* chara = GetMenuChara();
    if (chara == nullptr) return;
    const GDSMusicSettingConfig* table = MusicTable();
    const MusicFunyaSetting* s = table != nullptr ? table->GetFunyaSettingAt(m_danceSetting) : nullptr;
    KingdomCharaSetup setup;
    // Without a setting the face the component holds stays.
    if (s != nullptr) setup.funyaFacial = swaying ? &m_faceB : &m_faceA;
    setup.model = s != nullptr ? static_cast<uint32_t>(s->value1) : kMusicDefaultChara;
    setup.motion = motion;
    setup.place = s != nullptr ? KingdomCharaPlace{s->vector[0], s->vector[1], s->vector[2], s->value16}
                               : KingdomCharaPlace{kMusicDefaultPosition[0], kMusicDefaultPosition[1],
                                                   kMusicDefaultPosition[2], kMusicDefaultYaw};
    setup.objectValue = kMusicCharaObjectValue;
    setup.reflectionProbe = 0;
    chara->SetSetup(setup);
    KingdomCharaMotion request;
    request.motion = motion;
    request.followUp = nextMotion;
    request.param1 = blend;
    request.param2 = -1.0f;
    request.loop = 1;  // the seat and the sway hold; no return to the standing loop
    chara->SetMotion(request);
    chara->PlayFunyaFace();
}

bool CMenuMusicListView::SetupItem(varo::CMenuLayerObject& item, int32_t index, bool redraw) {
    const int32_t cursor = GetCursorIndex();
    // Without a redraw only the cursor's item is drawn, and only when the cursor came to it.
    if (!redraw && (index != cursor || cursor == m_currentIndex)) return true;
    FillItem(item, index);
    return true;
}

void CMenuMusicListView::FillItem(varo::CMenuLayerObject& item, int32_t index) {
    // Item copies are reused for other tracks while scrolling, so the mark of the previous track
    // is taken off before any early return.
    UpdateNewIcon(static_cast<int32_t>(item.m_instance), false, 0);
    const MusicDefineInfo* track = GetTrack(index);
    if (track == nullptr || item.GetModelObject() == nullptr || GetNamingSetting(item) == nullptr) return;
    const bool known = IsKnown(index);
    if (known) {
        varo::SetMenuLayerTextFont(item, kMusicTextName, kMusicFontKnown);
        const char* name = MusicSystemText(track->value2);
        varo::SetMenuLayerText(item, kMusicTextName, name != nullptr ? name : "");
        // The mark depends on the save's flag for value1. It is drawn before the flag is set
        // further down, so the cursor's track still shows as new on this first fill.
        if (!GetGlobalNewFlag(&track->value1)) UpdateNewIcon(static_cast<int32_t>(item.m_instance), true, 0);
    } else {
        varo::SetMenuLayerTextFont(item, kMusicTextName, kMusicFontLocked);
        const char* name = MusicSystemText(kMusicUnknownName);
        varo::SetMenuLayerText(item, kMusicTextName, name != nullptr ? name : "");
    }
    if (index != GetCursorIndex()) return;
    m_currentIndex = index;
    // Stored for PlaySelected, which must reach the same item copy without searching for it.
    m_currentItemLayer = item.m_instance + 1;
    // The copies may have changed tracks through scrolling, so the play and pause icons are worked
    // out again for all slots, not just for this item.
    RefreshShownItems(false);
    // Looking at a track counts as seeing it, locked or not: it never shows as new later.
    if (!GetGlobalNewFlag(&track->value1)) SetGlobalNewFlag(&track->value1);
    UpdateButtonGuide(known);
}

// Moves the two window layers and the character together, so they cannot disagree on whether music
// plays. Callers compare m_windowState first, which keeps a repeated refresh from restarting the
// animations.
void CMenuMusicListView::SetWindowState(uint8_t state) {
    m_windowState = state;
    varo::CMenuObject* screen = GetOwnerScreen();
    for (uint32_t layer : {kNameWindowLayer, kNotesLayer}) {
        if (varo::CMenuLayerObject* window = screen != nullptr ? screen->FindLayerObject(layer, 0) : nullptr)
            window->PlayAnimation(kMusicAnimPlay, state != 0 ? 0u : 2u, kMusicAnimSet);
    }
    if (state != 0) {
        SetCharaMotion(kMusicMotionSway, 0, 0.5f, true);
    } else {
        SetCharaMotion(kMusicMotionSeated, 0, 0.5f, false);
    }
}

void CMenuMusicListView::SetItemPlayState(varo::CMenuLayerObject* item, int32_t index, MusicPlayState kind) {
    const int32_t top = GetFirstShownRow();
    // GetFirstShownRow is taken as one below the first visible index. With a result of 3 and
    // viewNum 8, indices 4 to 11 count as shown.
    const bool shown = index >= top + 1 && index <= top + m_scroll.viewNum;
    const MusicPlayState state = shown ? kind : MusicPlayState::kNothing;
    varo::CMenuObject* screen = GetOwnerScreen();
    // Without both window layers nothing changes at all, so the icons never run ahead of the
    // windows.
    if (screen == nullptr || screen->FindLayerObject(kNameWindowLayer, 0) == nullptr ||
        screen->FindLayerObject(kNotesLayer, 0) == nullptr) {
        return;
    }
    const bool hasItem = item != nullptr && GetNamingSetting(*item) != nullptr;
    switch (state) {
        case MusicPlayState::kPaused:
            // An item already showing the pause icon is left alone, so refreshing the list does
            // not start its animation again.
            if (!hasItem || item->IsNodeVisible(kMusicPauseIcon)) return;
            item->SetNodeVisible(kMusicPlayIcon, false);
            item->SetNodeVisible(kMusicPauseIcon, true);
            item->PlayAnimation(kMusicAnimPause, 0, kMusicAnimSet);
            if (m_windowState != 0) SetWindowState(0);
            return;
        case MusicPlayState::kPlaying:
            if (!hasItem || item->IsNodeVisible(kMusicPlayIcon)) return;
            item->SetNodeVisible(kMusicPlayIcon, true);
            item->SetNodeVisible(kMusicPauseIcon, false);
            item->PlayAnimation(kMusicAnimPlay, 0, kMusicAnimSet);
            if (m_windowState != 1) SetWindowState(1);
            return;
        case MusicPlayState::kNothing:
            // An item scrolled out of view (or nothing playing): its icons go; the windows and the
            // Funya still follow what the music does.
            if (hasItem && (item->IsNodeVisible(kMusicPlayIcon) || item->IsNodeVisible(kMusicPauseIcon))) {
                // Both icons must go, because this copy may next stand for a track that is not
                // playing.
                item->SetNodeVisible(kMusicPlayIcon, false);
                item->SetNodeVisible(kMusicPauseIcon, false);
                return;
            }
            // These two tests read kind, what the music does, and not state, which was forced to
            // kNothing by the item being out of view. A kind of kNothing leaves the windows as
            // they are.
            if (kind == MusicPlayState::kPlaying && m_windowState == 0) SetWindowState(1);
            if (kind == MusicPlayState::kPaused && m_windowState == 1) SetWindowState(0);
            return;
    }
}

// With clear set, every slot is treated as not playing; PlaySelected uses this to wipe the old
// track's icon before it marks the new one.
void CMenuMusicListView::RefreshShownItems(bool clear) {
    const int32_t slots = m_scroll.locatorNum;
    if (slots <= 0) return;
    CGameSoundManager* sound = GetGameSoundManager();
    const uint32_t bgm = sound != nullptr ? sound->GetBgmHandle() : 0u;
    const int32_t first = GetFirstShownRow() + 1;
    for (int32_t index = first; index < first + slots; ++index) {
        if (index < 0 || index >= m_itemCount) continue;
        const MusicDefineInfo* track = GetTrack(index);
        MusicPlayState kind = MusicPlayState::kNothing;
        // The test against 0 keeps a track whose value3 is 0 from matching while the list has
        // played nothing.
        if (!clear && track != nullptr && track->value3 == m_playedBgmId && m_playedBgmId != 0)
            kind = IsGameSoundPaused(bgm) ? MusicPlayState::kPaused : MusicPlayState::kPlaying;
        // Copies are reused in a ring: with 10 slots, track 13 lies in copy 3, and track 23 would
        // take the same copy later.
        SetItemPlayState(GetItemLayerObject(index % slots), index, kind);
    }
}

bool CMenuMusicListView::Decide() {
    const bool ok = PlaySelected();
    if (ok) {
        // The played item is stored apart from the current one, so TogglePause still addresses the
        // playing track after the cursor has moved on.
        m_decidedItemLayer = m_currentItemLayer;
        m_decidedIndex = m_itemCount != 0 ? GetCursorIndex() : -1;
        UpdateButtonGuide(true);
    }
    return !ok;
}

// All tests come before the first change, so a refused track leaves the music, the window text and
// the listened count as they were.
bool CMenuMusicListView::PlaySelected() {
    const MusicDefineInfo* track = GetTrack(m_currentIndex);
    if (track == nullptr) return false;
    if (!IsKnown(m_currentIndex)) {
        PlayUiSound(varo::ConstCrc32("sy0003"));
        return false;
    }
    varo::CMenuObject* screen = GetOwnerScreen();
    varo::CMenuLayerObject* window = screen != nullptr ? screen->FindLayerObject(kNameWindowLayer, 0) : nullptr;
    CGameSoundManager* sound = GetGameSoundManager();
    if (window == nullptr || window->GetModelObject() == nullptr || GetNamingSetting(*window) == nullptr ||
        varo::FindMenuLayerText(*window, kMusicTextPlayName) == nullptr || sound == nullptr) {
        return false;
    }
    const char* name = MusicSystemText(track->value2);
    varo::SetMenuLayerText(*window, kMusicTextPlayName, name != nullptr ? name : "");
    // Clears the icons while the earlier track's copy may still be in view; the new item is marked
    // only after PlayBgm.
    RefreshShownItems(true);
    PlayUiSound(varo::ConstCrc32("sy0001"));
    // The area's ambient track stops for good while the menu plays music.
    sound->StopAmbient(0.0f);
    // Set before PlayBgm so that the area's own sound update is held off when the chosen track
    // begins.
    sound->m_areaSoundUpdateSuppressed = 1;
    if (CGDDPlayData* play = GetPlayData()) play->AddListenMusicCount();
    GAME_SOUND_PARAM params;
    params.volume = 1.0f;
    sound->PlayBgm(nullptr, track->value3, &params, nullptr, true);
    m_playState = MusicPlayState::kPlaying;
    SetItemPlayState(ItemCopy(m_currentItemLayer), m_currentIndex, MusicPlayState::kPlaying);
    m_playedBgmId = track->value3;
    if (!GetGlobalNewFlag(&track->value1)) SetGlobalNewFlag(&track->value1);
    // FillItem may have left the new mark up on this copy, as it draws the mark before setting the
    // flag.
    if (varo::CMenuLayerObject* item = ItemCopy(m_currentItemLayer))
        UpdateNewIcon(static_cast<int32_t>(item->m_instance), false, 0);
    return true;
}

uint8_t CMenuMusicListView::TogglePause() {
    uint8_t result = 2;
    CGameSoundManager* sound = GetGameSoundManager();
    const uint32_t bgm = sound != nullptr ? sound->GetBgmHandle() : 0u;
    // Both parts are needed: music the list did not start is never paused from here, and a handle
    // that is no longer valid is not touched.
    if (m_playedBgmId != 0 && IsGameSoundValid(bgm)) {
        PlayUiSound(varo::ConstCrc32("sy0002"));
        if (IsGameSoundPaused(bgm)) {
            ResumeGameSound(bgm);
            m_playState = MusicPlayState::kPlaying;
            // Uses the decided item, not the cursor's. If that track has scrolled out of view,
            // SetItemPlayState still updates the windows and the character.
            SetItemPlayState(ItemCopy(m_decidedItemLayer), m_decidedIndex, MusicPlayState::kPlaying);
            result = 1;
        } else {
            PauseGameSound(bgm);
            m_playState = MusicPlayState::kPaused;
            SetItemPlayState(ItemCopy(m_decidedItemLayer), m_decidedIndex, MusicPlayState::kPaused);
            result = 0;
        }
    }
    // Runs even when nothing was toggled, with the known state of the cursor's track, which may
    // differ from the playing one.
    UpdateButtonGuide(IsKnown(m_currentIndex));
    return result;
}

void CMenuMusicListView::UpdateButtonGuide(bool known) {
    varo::IMenuController* controller = varo::GetCurrentMenuController();
    // The cast gives null for a menu that is not a Lua one, and the guide is then left as it is.
    auto* screen = controller != nullptr ? dynamic_cast<CLuaMenuObject*>(controller->GetMenuObject(GetOwnerMenu())) : nullptr;
    if (screen == nullptr || !screen->HasLayerScript()) return;
    // The guide's code: 2 paused, 1 playing, 0 nothing playing.
    int32_t code = 0;
    if (m_playState == MusicPlayState::kPaused) code = 2;
    if (m_playState == MusicPlayState::kPlaying) code = 1;
    const varo::ScriptValue args[2] = {CLuaMenuObject::Integer(code), CLuaMenuObject::Integer(known ? 1 : 0)};
    screen->CallLayerFunction("UpdateMusicButtonGuide", args, 2);
}

// Needs both ids: a list that opened in silence, or that never played a track, leaves the music
// alone.
void CMenuMusicListView::RestoreAreaMusic() const {
    if (m_openBgmId == 0 || m_playedBgmId == 0) return;
    if (CGameSoundManager* sound = GetGameSoundManager()) sound->UpdateBgm(true, true);
}

void CMenuMusicListView::ReleaseCharacter() {
    // The component is switched off before the object's deletion is requested, and its face
    // pointer is dropped because it points into this view.
    if (CKingdomMenuChara3D* chara = GetMenuChara()) {
        chara->SetView(false, false);
        chara->SetEnable(false);
        chara->m_funyaFacial = nullptr;  // the view's own face records
    }
    if (varo::CObject* object = m_charaObject != 0 ? varo::FindObjectBySearchHandle(m_charaObject) : nullptr)
        object->RequestDelete();
    // Zero makes a second call skip the deletion, as when the destructor runs after Detach, and
    // lets SetupList make a new character.
    m_charaObject = 0;
}

void CMenuMusicListView::Detach() {
    ReleaseCharacter();
    m_known.clear();
    // Cleared along with the flags, so the next set-up evaluates the conditions again. While it is
    // set, BuildKnownFlags keeps the old results for a table of unchanged size.
    m_knownBuilt = 0;
    CMenuListView::Detach();
}

}  // namespace vesk
