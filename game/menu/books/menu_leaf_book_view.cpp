// The leaf book's list (see menu_leaf_book_view.h).
#include "game/menu/books/menu_leaf_book_view.h"

#include <cstdio>
#include <new>

#include "engine/file/class_path_resources.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/text/text_format.h"
#include "engine/input/input_ctrl.h"
#include "engine/menu/text/grammar_text.h"
#include "engine/menu/menu_input.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "engine/object/object.h"
#include "game/data/events/event_condition.h"
#include "game/data/loaded_table.h"
#include "game/data/menus/menu_tables.h"
#include "game/data/record_lookups.h"
#include "game/data/text_queries.h"
#include "game/menu/books/leaf_book_news.h"
#include "game/menu/lua_menu_object.h"
#include "game/menu/menu_controller.h"
#include "game/menu/windows/menu_general_window.h"
#include "game/menu/menu_icon_swap.h"
#include "game/menu/books/menu_leaf_book_news_view.h"
#include "game/save/access/play_counters.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/game_data_container.h"
#include "game/save/play_data.h"
#include "game/sound/game_sound_manager.h"

namespace vesk {
namespace menu_leaf_book_view_detail {

using varo::operator""_h;

// SetupList loads this group, SetupData waits on it and the destructor releases it, so all three
// have to go on using the same hash.
constexpr uint32_t kLeafBookGroup = "GameDataLeafBook"_h;
constexpr uint8_t kLeafBookAreaId = 28;
constexpr uint32_t kLeafBookSortTexts[CMenuLeafBookView::kSortCount] = {
    "database_leafbook_sort_01"_h, "database_leafbook_sort_02"_h, "database_leafbook_sort_03"_h};
constexpr uint32_t kLeafBookRefineTexts[CMenuLeafBookView::kRefineCount] = {
    "database_leafbook_narrow_01"_h, "database_leafbook_narrow_02"_h, "database_leafbook_narrow_03"_h,
    "database_leafbook_narrow_04"_h};
constexpr uint32_t kLeafBookRefineNameWord = "name_leafbook_200"_h;
constexpr uint32_t kLeafBookNameCapacity = 256;
constexpr uint32_t kLeafBookRefineCapacity = 255;

const GDSLeafBookConfig* LeafBookTable() {
    return LoadedGameTable<GDSLeafBookConfig>(GameDataSlot::LeafBookConfig);
}

// The status is a member of the container, so the pointer is borrowed, and it is null only while
// there is no container; callers test for that.
CGDDLeafBookFlagStatus* LeafBookFlags() {
    GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr ? &data->leafBookFlagStatus : nullptr;
}

void LeafBookSound(uint32_t cue) {
    PlayGameSoundCue(GetGameSoundManager(), nullptr, cue, nullptr);
}

// Any missing link on the way to the input gives 0, which ScrollLeafBookNews takes as a stick at
// rest.
float LeafBookStickValue() {
    varo::IMenuController* controller = varo::GetCurrentMenuController();
    varo::CMenuInput* input = controller != nullptr ? controller->GetMenuInput() : nullptr;
    const varo::CInputCtrl* ctrl = input != nullptr ? input->GetInputCtrl() : nullptr;
    return ctrl != nullptr ? ctrl->GetActionAxis("CMD_FREE_MOVE_RY"_h) : 0.0f;
}

// The general window "general_window_ctrl" when it shows no window now.
CMenuGeneralWindow* IdleLeafBookWindow() {
    CMenuGeneralWindow* window = GetGeneralWindowMenu(true);
    return window != nullptr && !window->IsWindowOpen() ? window : nullptr;
}

// The choice window hands back the user pointer given to OpenListChoiceWindow. The open methods
// pass the view's own `this`, so the cast in these four forwarders holds only as long as they pass
// a CMenuLeafBookView.
void LeafBookSortFocus(int32_t index, void* user) {
    static_cast<CMenuLeafBookView*>(user)->OnSortFocus(index);
}
void LeafBookRefineFocus(int32_t index, void* user) {
    static_cast<CMenuLeafBookView*>(user)->OnRefineFocus(index);
}
void LeafBookSortDecided(int32_t index, void* user) {
    static_cast<CMenuLeafBookView*>(user)->OnSortDecided(index);
}
void LeafBookRefineDecided(int32_t index, void* user) {
    static_cast<CMenuLeafBookView*>(user)->OnRefineDecided(index);
}

// What the order needs is copied here once per entry, so the compares make no flag look-ups, and
// the id travels with its key in each exchange.
struct LeafBookKey {
    uint16_t sortNumber;
    uint16_t arrival;
    uint32_t id;
};

// Whether l's key comes before k's: the exchange sort swaps only then, so equal keys may change
// places as the passes go.
bool LeafBookKeyFirst(const LeafBookKey& l, const LeafBookKey& k, uint8_t sort) {
    // Sort 0 puts the highest arrival number first, sort 1 the lowest, and sort 2 goes by
    // ascending sortNumber. Arrivals 3, 7, 5 come out as 7, 5, 3 under sort 0 and as 3, 5, 7 under
    // sort 1.
    if (sort == 0) return l.arrival > k.arrival;
    if (sort == 1) return l.arrival < k.arrival;
    return l.sortNumber < k.sortNumber;
}

}  // namespace menu_leaf_book_view_detail

using namespace menu_leaf_book_view_detail;

CMenuLeafBookView::~CMenuLeafBookView() {
    ForgetGeneralWindowUser(this);  // a sort window still up must not call back into a gone view
    // The mark is 1 only when this view asked for the group itself, so a group that was already
    // there or already loading is not released here.
    if (m_holdsResources != 0) varo::ReleaseClassPathResources(kLeafBookGroup);
}

void CMenuLeafBookView::Detach() {
    // The entries go before the base detaches: with the count at 0, GetEntry answers 0 for any
    // index asked from then on.
    m_entries.reset();
    m_entryCount = 0;
    CMenuListView::Detach();
}

bool CMenuLeafBookView::SetupList() {
    // The group is asked for only if this view has not done so, the texts are missing and no load
    // is running. When a load is already under way the view takes no hold on it and just waits in
    // SetupData.
    if (m_holdsResources == 0 && LoadedGameTable<varo::CResText>(GameDataSlot::LeafBookText) == nullptr &&
        !varo::IsClassPathResourceBusy(kLeafBookGroup)) {
        varo::LoadClassPathResources(kLeafBookAreaId, kLeafBookGroup, nullptr);
        m_holdsResources = 1;
    }
    if (const CGDDPlayData* play = GetPlayData()) {
        // Stored values outside the valid range fall back to 0: a refine of -1 or 4 and a sort of
        // 3 all become 0. Without play data both members keep what they had.
        const int8_t refine = static_cast<int8_t>(play->m_Permanent.m_LeafBookSortRefine);
        const int8_t sort = static_cast<int8_t>(play->m_Permanent.m_LeafBookSortType);
        m_refine = refine > 0 && refine < kRefineCount ? static_cast<uint8_t>(refine) : 0;
        m_sort = sort > 0 && sort < kSortCount ? static_cast<uint8_t>(sort) : 0;
    }
    // ShowNews and FindNewsPanel look the layer up by this name, so it has to be set before the
    // first item is filled.
    m_newsLayerName = "leaf_book_news_base"_h;
    return true;
}

bool CMenuLeafBookView::SetupData() {
    if (varo::IsClassPathResourceBusy(kLeafBookGroup)) return false;
    // The rebuild comes first because GetItemCount and GetEntry answer from the new entries, and
    // UpdateRefineText reads the new count to decide on the scroll bar.
    RebuildLeafBookList();
    ResetList();
    UpdateRefineText();
    return true;
}

int32_t CMenuLeafBookView::GetItemCount() {
    const int32_t count = static_cast<int32_t>(m_entryCount);
    if (count < kMinItemCount) return kMinItemCount;
    // A row count below 1 from the menu data would divide by zero; one column is the least.
    const int32_t columns = m_scroll.lineNum > 0 ? m_scroll.lineNum : 1;
    // Rounds up to whole rows: 13 entries in 5 columns give (13 + 4) / 5 * 5 = 15 items, the last
    // two of them empty slots. The minimum above is returned as it stands, without this rounding.
    return (count + columns - 1) / columns * columns;
}

uint32_t CMenuLeafBookView::GetEntry(int32_t index) const {
    // The answer 0 stands for an empty slot throughout this class. The sign is tested before the
    // cast, so an index of -1, as m_currentIndex has after a rebuild, also gives 0.
    return index >= 0 && static_cast<uint32_t>(index) < m_entryCount && m_entries != nullptr ? m_entries[index] : 0;
}

// Filters the table in record order into keys, sorts the keys and copies their ids into a new
// array. The old list is cleared first, so every early return leaves an empty list and not a stale
// one. The caller has to reset the list afterwards, since the item count may have changed.
void CMenuLeafBookView::RebuildLeafBookList() {
    m_entries.reset();
    m_entryCount = 0;
    m_rebuilt = 1;
    m_currentIndex = -1;  // the entries changed: the cursor's is taken up again at the next fill
    m_pointerFocused = 0;
    const GDSLeafBookConfig* table = LeafBookTable();
    const CGDDLeafBookFlagStatus* flags = LeafBookFlags();
    if (table == nullptr || flags == nullptr) return;
    LeafBookKey keys[kEntryCapacity];
    uint32_t kept = 0;
    const uint32_t records = table->m_news.GetCount();
    // The capacity counts kept entries and not records, and it applies in table order, before the
    // sort. It also keeps the writes inside the fixed key array.
    for (uint32_t j = 0; j < records && kept < kEntryCapacity; ++j) {
        const LeafBookNewsRecord& news = table->m_news.Data()[j];
        if (!GetGlobalLeafBookFlag(&news.h10)) continue;
        // A record without a condition passes; one with a condition is tested anew at each
        // rebuild.
        if (news.condition != nullptr && !EvaluateCondition(news.condition)) continue;
        bool keep = true;
        // Refine 0 keeps everything that got this far. Refine 1 wants the h11 flag still clear;
        // SetupItem sets that flag on focus, so an entry just read stays listed until the next
        // rebuild. Refine 2 wants a stamp, and refine 3 one particular name word in h13.
        if (m_refine == 1) keep = !GetGlobalLeafBookFlag(&news.h11);
        if (m_refine == 2) keep = flags->GetLeafBookEmoStamp(&news.id) != 0;
        if (m_refine == 3) keep = news.h13 == kLeafBookRefineNameWord;
        if (!keep) continue;
        keys[kept].sortNumber = news.value12;
        // Sort 2 never compares arrival, so the look-up is skipped and the field is merely filled
        // with 0.
        keys[kept].arrival = m_sort < 2 ? flags->GetLeafBookNewsAddNumber(&news.id) : 0;
        keys[kept].id = news.id;
        ++kept;
    }
    if (kept >= 2) {
        // After pass k, position k holds the first of the remaining keys. With sort 1 and arrivals
        // 5, 3, 4, pass 0 exchanges to 3, 5, 4 and pass 1 to 3, 4, 5.
        for (uint32_t k = 0; k + 1 < kept; ++k) {
            for (uint32_t l = k + 1; l < kept; ++l) {
                if (LeafBookKeyFirst(keys[l], keys[k], m_sort)) {
                    const LeafBookKey t = keys[k];
                    keys[k] = keys[l];
                    keys[l] = t;
                }
            }
        }
    }
    if (kept == 0) return;
    m_entries.reset(new (std::nothrow) uint32_t[kept]());
    // A failed allocation leaves the count at 0, so the list shows empty slots.
    if (m_entries == nullptr) return;
    for (uint32_t i = 0; i < kept; ++i) m_entries[i] = keys[i].id;
    // Set last, so that the count is never above 0 without a filled array behind it.
    m_entryCount = kept;
}

void CMenuLeafBookView::UpdateRefineText() {
    varo::CMenuLayerObject* list = GetListLayerObject();
    const varo::CMenuNamingSetting* naming = list != nullptr ? GetNamingSetting(*list) : nullptr;
    if (naming == nullptr) return;
    if (const uint32_t bar = naming->GetName("bone_scroll_bar"_h, 0); bar != 0) {
        // The bar appears only when the entries exceed the minimum grid: hidden with 12, shown
        // with 13. This is done before the text checks below, so a missing text does not hold it
        // back.
        list->SetNodeVisibleInTree(bar, m_entryCount > static_cast<uint32_t>(kMinItemCount));
    }
    const uint32_t part = naming->GetName("text_refine"_h, 0);
    const uint32_t textId = naming->GetName("textid_refine"_h, 0);
    // The refine serves as the index here, so the naming setting needs one description for each
    // refine, in the same order as the refine values.
    const uint32_t descId = naming->GetName("textid_refine_desc"_h, m_refine);
    const CLuaMenuObject* screen = FindMenuScreen(GetOwnerMenu());
    const char* text = screen != nullptr && textId != 0 ? screen->FindMenuText(textId, 0) : nullptr;
    const char* desc = screen != nullptr && descId != 0 ? screen->FindMenuText(descId, 0) : nullptr;
    if (part == 0 || text == nullptr || desc == nullptr) return;
    // The description takes the place of the REFINE_NAME tag in the text. Tag and table are locals
    // that only have to last for the replacement call.
    const varo::NamedTagEntry tag{"REFINE_NAME"_h, desc};
    varo::NamedTagTable tags{&tag, 1};
    // One byte longer than the capacity passed on and zeroed, so the text ends in a terminator
    // even when it fills the capacity.
    char out[kLeafBookRefineCapacity + 1] = {};
    varo::ReplaceDelimitedText(out, kLeafBookRefineCapacity, text, varo::kNamedTagDesc, &tags);
    varo::SetMenuLayerText(*list, part, out);
}

// Serves both the list items and the news layer: each layer's own naming setting maps the shared
// keys to its nodes. Every call writes the whole entry again, which is why the methods that change
// a stamp or a flag call it afterwards.
void CMenuLeafBookView::FillLeafBookItem(varo::CMenuLayerObject& layer, uint32_t entryId) {
    const varo::CMenuNamingSetting* naming = GetNamingSetting(layer);
    if (naming == nullptr) return;
    auto name = [naming](uint32_t key) { return naming->GetName(key, 0); };
    CMenuIconSwapComponent* icons = GetOrAddIconSwapComponent(layer);
    auto icon = [icons](uint32_t node, uint32_t slot, uint32_t a, uint32_t b, uint32_t c, uint8_t kind) {
        if (icons == nullptr) return;
        ICON_SWAP_REQUEST request;
        request.node = node;
        request.textureSlot = slot;
        request.a = a;
        request.b = b;
        request.c = c;
        request.kind = kind;
        request.hideUntilApplied = 1;
        icons->SetIcon(request);
    };
    const bool hasEntry = entryId != 0;
    // A layer that names this tree can show an empty slot: the tree and its texts are hidden and
    // the background mesh, if named, takes their place. A layer without it keeps what it shows
    // when there is no entry.
    if (const uint32_t tree = name("bone_base_visible"_h); tree != 0) {
        layer.SetNodeVisibleInTree(tree, hasEntry);
        varo::SetMenuTextVisibleInTree(layer, tree, hasEntry);
        if (const uint32_t hideBg = name("mesh_hide_bg"_h); hideBg != 0) layer.SetNodeVisible(hideBg, !hasEntry);
        if (!hasEntry) {
            // Layers are reused for other entries, so the requests with zero ids replace those of
            // the entry shown before.
            icon(name("mesh_chara"_h), name("tex_chara"_h), 0, 0, 0, CMenuIconSwapComponent::kCharaFace);
            icon(name("mesh_news"_h), name("tex_news"_h), 0, 0, 0, CMenuIconSwapComponent::kPictureFirst);
            return;
        }
    } else if (!hasEntry) {
        return;
    }
    const GDSLeafBookConfig* table = LeafBookTable();
    const CGDDLeafBookFlagStatus* flags = LeafBookFlags();
    const LeafBookNewsRecord* news = table != nullptr ? table->FindLeafBookRecord(entryId) : nullptr;
    // Nothing below is written unless the record, the flags and both text tables are there, so
    // texts and pictures are not filled in half.
    if (news == nullptr || flags == nullptr || LoadedGameTable<varo::CResText>(GameDataSlot::LeafBookText) == nullptr ||
        LoadedGameTable<varo::CResText>(GameDataSlot::CharaText) == nullptr) {
        return;
    }
    const char* title = TextOf(GetLeafBookText(news->h2));
    // A missing text is written as an empty one; skipping the call would leave the former entry's
    // title on a reused layer.
    varo::SetMenuLayerText(layer, name("text_title"_h), title != nullptr ? title : "");
    icon(name("mesh_title"_h), name("tex_title"_h), entryId, news->h3, 0, CMenuIconSwapComponent::kPictureSecond);
    const uint32_t charaPart = name("text_chara"_h);
    const uint32_t charaMesh = name("mesh_chara"_h);
    const uint32_t charaSlot = name("tex_chara"_h);
    if (charaPart != 0 && charaMesh != 0 && charaSlot != 0) {
        // The word in h13 takes precedence as the shown name; without one, or when it is not
        // found, the base name of h4 is used. The face below goes by h4 in either case.
        const varo::NounInfoRecord* word = news->h13 != 0 ? GetCharaWord(news->h13) : nullptr;
        if (word == nullptr) word = GetCharaBaseName(news->h4);
        char chara[kLeafBookNameCapacity] = {};
        varo::FormatNameByGrammar(chara, sizeof chara, word, nullptr);
        varo::SetMenuLayerText(layer, charaPart, chara);
        icon(charaMesh, charaSlot, news->h4, GetCharaFaceTextureHash(news->h4, 10, 0), 0,
             CMenuIconSwapComponent::kCharaFace);
    }
    const char* text = TextOf(GetLeafBookText(news->h5));
    varo::SetMenuLayerText(layer, name("text_news"_h), text != nullptr ? text : "");
    icon(name("mesh_news"_h), name("tex_news"_h), entryId, news->h6, 0, CMenuIconSwapComponent::kPictureFirst);
    uint32_t stamp = GetLeafBookKindIcon(flags->GetLeafBookEmoStamp(&entryId));
    // An entry without a stamp icon takes the layer's "null_stamp" picture. Only when the layer
    // names none does the value stay 0, and the mesh is then hidden.
    if (stamp == 0) stamp = name("null_stamp"_h);
    const uint32_t stampMesh = name("mesh_stamp"_h);
    icon(stampMesh, name("tex_stamp"_h), "emo_stamp"_h, "emo_stamp"_h, stamp, CMenuIconSwapComponent::kGroupTexture);
    layer.SetNodeVisible(stampMesh, stamp != 0);
    const uint32_t comments = flags->GetLeafBookCommentStatus(&entryId);
    icon(name("mesh_comment_num"_h), name("tex_comment_num"_h), "emo_stamp"_h, "emo_stamp"_h,
         GetLeafBookMarkIcon(comments > 0), CMenuIconSwapComponent::kGroupTexture);
    if (const uint32_t countPart = name("text_comment_num"_h); countPart != 0) {
        // Room for seven digits and the terminator; snprintf cuts a longer number short and does
        // not write past the end.
        char digits[8];
        std::snprintf(digits, sizeof digits, "%u", comments);
        varo::SetMenuLayerText(layer, countPart, digits);
        varo::SetMenuLayerTextVisible(layer, countPart, comments > 0);
        // The h14 flag chooses the style for new comments. MarkLeafBookCommentsRead clears the
        // flag and fills the layers again, which brings the normal style back.
        const uint32_t font = GetGlobalLeafBookFlag(&news->h14) ? name("style_new_comment_num"_h)
                                                                : name("style_comment_num"_h);
        if (font != 0) varo::SetMenuLayerTextFont(layer, countPart, font);
    }
}

bool CMenuLeafBookView::SetupItem(varo::CMenuLayerObject& item, int32_t index, bool redraw) {
    const int32_t focused = GetCursorIndex();
    // Without a redraw only a newly focused item goes on. When the cursor moves from 3 to 4, item
    // 4 passes because m_currentIndex is still 3, while item 3 and a repeated call for item 4
    // return here.
    if (!redraw && (index != focused || focused == m_currentIndex)) return true;
    // The cursor's item drawn while it is not yet the current one (the list just set up or
    // rebuilt) is taken up as a focus change, so the news panel follows the cursor from the start.
    const bool focusChange = !redraw || (index == focused && focused != m_currentIndex);
    const uint32_t entryId = GetEntry(index);
    FillLeafBookItem(item, entryId);
    const GDSLeafBookConfig* table = LeafBookTable();
    const LeafBookNewsRecord* news = table != nullptr && entryId != 0 ? table->FindLeafBookRecord(entryId) : nullptr;
    // Read before the flag is set below, so an entry focused for the first time still gets its new
    // icon in this call; the next fill of the item finds it read.
    const bool unread = news != nullptr && !GetGlobalLeafBookFlag(&news->h11);
    UpdateNewIcon(static_cast<int32_t>(item.m_instance), unread, 0);
    if (focusChange) {
        if (unread) SetGlobalLeafBookFlag(&news->h11, 1);
        ShowNews(index);
    }
    // A full redraw fills every item: only the cursor's is the current one, so that a decide or
    // the end of the comments acts on the entry the player sees.
    if (index == focused) m_currentIndex = index;
    return true;
}

// Looked up at each use and not stored, so no pointer to the panel can outlive its layer. Null
// when the screen, the layer, its model or the component is missing.
CMenuLeafBookNewsView* CMenuLeafBookView::FindNewsPanel() const {
    varo::CMenuObject* screen = GetOwnerScreen();
    varo::CMenuLayerObject* layer = screen != nullptr ? screen->FindLayerObject(m_newsLayerName, 0) : nullptr;
    varo::CObject* model = layer != nullptr ? layer->m_model : nullptr;
    return model != nullptr ? dynamic_cast<CMenuLeafBookNewsView*>(model->FindProperty("CMenuLeafBookNewsView"_h, false))
                            : nullptr;
}

void CMenuLeafBookView::ShowNews(int32_t index) {
    varo::CMenuObject* screen = GetOwnerScreen();
    varo::CMenuLayerObject* layer = screen != nullptr ? screen->FindLayerObject(m_newsLayerName, 0) : nullptr;
    if (layer == nullptr) return;
    // An index past the list gives entry 0, which is still passed on to both the layer and the
    // panel, so they do not stay on the entry shown before.
    const uint32_t entryId = index < GetItemCount() ? GetEntry(index) : 0;
    FillLeafBookItem(*layer, entryId);
    if (CMenuLeafBookNewsView* panel = FindNewsPanel()) {
        panel->m_newsID = entryId;
        panel->SetNewsEntry();
    }
}

bool CMenuLeafBookView::Decide() {
    const int32_t index = GetCursorIndex();
    // Filler slots end here: with 5 entries, index 7 has no entry, so neither the toggle nor the
    // base decide runs.
    if (GetEntry(index) == 0) return true;
    ToggleLeafBookStamp(index);
    return CMenuListView::Decide();
}

void CMenuLeafBookView::ToggleLeafBookStamp(int32_t index) {
    uint32_t entryId = GetEntry(index);
    CGDDLeafBookFlagStatus* flags = LeafBookFlags();
    if (entryId == 0 || flags == nullptr) return;
    // Any stamp other than 0 is taken off, and 0 becomes 1; the sound below differs for the two.
    const uint8_t stamp = flags->GetLeafBookEmoStamp(&entryId) == 0 ? 1 : 0;
    flags->SetLeafBookEmoStamp(&entryId, stamp);  // nothing while the 200 entries are taken
    LeafBookSound(stamp != 0 ? "sy0053"_h : "sy0039"_h);
    // Only the item's layer and the news panel are filled again, the list is not rebuilt. Under
    // refine 2 an entry whose stamp was just taken off therefore stays until the next rebuild.
    if (varo::CMenuLayerObject* item = GetItemLayerObject(varo::ListSlotOf(m_scroll, index))) {
        FillLeafBookItem(*item, entryId);
    }
    ShowNews(index);
}

void CMenuLeafBookView::MarkLeafBookCommentsRead() {
    // Goes by the entry last shown as current, not by the cursor. After a rebuild the index is -1
    // until an item is taken up, so nothing is marked.
    const uint32_t entryId = GetEntry(m_currentIndex);
    const GDSLeafBookConfig* table = LeafBookTable();
    const LeafBookNewsRecord* news = table != nullptr && entryId != 0 ? table->FindLeafBookRecord(entryId) : nullptr;
    // Called each time a scroll request is stopped at the end; once the flag is clear, further
    // calls change nothing.
    if (news == nullptr || !GetGlobalLeafBookFlag(&news->h14)) return;
    // Cleared before the fills, because FillLeafBookItem picks the style of the comment count from
    // this flag.
    SetGlobalLeafBookFlag(&news->h14, 0);
    if (varo::CMenuLayerObject* item = GetItemLayerObject(varo::ListSlotOf(m_scroll, m_currentIndex))) {
        FillLeafBookItem(*item, entryId);
    }
    varo::CMenuObject* screen = GetOwnerScreen();
    // The layer is filled directly and not through ShowNews, whose SetNewsEntry would send the
    // column back to the top just as the player reaches the end.
    if (varo::CMenuLayerObject* layer = screen != nullptr ? screen->FindLayerObject(m_newsLayerName, 0) : nullptr) {
        FillLeafBookItem(*layer, entryId);
    }
}

void CMenuLeafBookView::ScrollLeafBookNews(float x) {
    CMenuLeafBookNewsView* panel = FindNewsPanel();
    if (panel == nullptr) return;
    bool end = false;
    // A given x is passed as a plain distance, while the stick's value goes in as analog and is
    // scaled by the panel. A stick at rest returns before the panel is touched.
    if (x != 0.0f) {
        panel->ScrollNews(x, false, &end);
    } else {
        const float stick = LeafBookStickValue();
        if (stick == 0.0f) return;
        panel->ScrollNews(stick, true, &end);
    }
    if (end) MarkLeafBookCommentsRead();
}

bool CMenuLeafBookView::OnListEvent(uint32_t eventHash, int32_t value) {
    if (eventHash == "refine"_h) {
        OpenLeafBookRefineWindow();
    } else if (eventHash == "sort"_h) {
        OpenLeafBookSortWindow();
    } else if (eventHash == "scroll_y"_h || eventHash == "scroll_y_up"_h) {
        // An event value of 0 makes ScrollLeafBookNews read the stick, and so does the negated 0
        // of "scroll_y_down", since -0.0f equals 0.0f. A value of 3 scrolls by 3 here and by -3
        // there.
        ScrollLeafBookNews(static_cast<float>(value));
    } else if (eventHash == "scroll_y_down"_h) {
        ScrollLeafBookNews(-static_cast<float>(value));
    }
    return true;
}

int32_t LeafBookPointerItem(int32_t slot, int32_t copies, int32_t columns, int32_t top) {
    if (columns < 1) columns = 1;
    int32_t a = slot;
    // Copies fewer than the columns give no whole row of copies: the slot is taken as it is
    // rather than dividing by zero.
    const int32_t rowsOfCopies = copies / columns;
    if (rowsOfCopies > 0 && a < copies) {
        // Copies are reused in turn as the list scrolls, so whole rounds are added until the item
        // lies at or past row top + 1. With 15 copies, 5 columns and top 4, slot 12 becomes 27;
        // slot 2 becomes 17, which is below 25, and so moves on one round to 32.
        a += copies * ((top + 1) / rowsOfCopies);
        if (a < columns * (top + 1)) a += copies;
    }
    return a;
}

bool CMenuLeafBookView::SetCursorBySlot(int32_t slot) {
    const int32_t columns = m_scroll.lineNum > 0 ? m_scroll.lineNum : 1;
    const int32_t a = LeafBookPointerItem(slot, m_scroll.locatorNum, columns, GetFirstShownRow());
    // A copy may stand for an item past the end of the list; the cursor then stays where it is.
    if (a < 0 || a >= GetItemCount()) return false;
    if (m_rebuilt != 0) {
        m_pointerFocused = a == GetCursorIndex() ? 1 : 0;
        m_rebuilt = 0;
    }
    // FocusItem takes row and column: item 17 in 5 columns is row 3, column 2. An item already
    // under the cursor is not focused again, but the command below is sent all the same.
    if (a != GetCursorIndex()) FocusItem(a / columns, a % columns, true);
    if (varo::CMenuLayerObject* list = GetListLayerObject()) OnListCommand(*list, "CMD_FCS_NEXT"_h);
    return true;
}

bool CMenuLeafBookView::OpenLeafBookSortWindow() {
    CMenuGeneralWindow* window = m_entryCount != 0 ? IdleLeafBookWindow() : nullptr;
    if (window == nullptr) return false;
    // The window keeps `this` for its callbacks, which is why the destructor has to make it forget
    // the view.
    return OpenListChoiceWindow(*window, "systems_subwindow_head_01"_h, kLeafBookSortTexts, kSortCount, 0,
                                &LeafBookSortFocus, &LeafBookSortDecided, this);
}

bool CMenuLeafBookView::OpenLeafBookRefineWindow() {
    // Unlike the sort window, this one opens on an empty list too. A refine that keeps no entry
    // could otherwise not be changed back from here.
    CMenuGeneralWindow* window = IdleLeafBookWindow();
    if (window == nullptr) return false;
    return OpenListChoiceWindow(*window, "systems_subwindow_head_02"_h, kLeafBookRefineTexts, kRefineCount, 0,
                                &LeafBookRefineFocus, &LeafBookRefineDecided, this);
}

void CMenuLeafBookView::OnSortFocus(int32_t index) {
    // Moving through the choices only tells the menu script; sort and list stay unchanged until a
    // choice is decided. OnRefineFocus works the same way.
    const varo::ScriptValue arg = CLuaMenuObject::Integer(index);
    CallMenuScreenFunction(GetOwnerMenu(), "ChangeSortFocus", &arg, 1);
}

void CMenuLeafBookView::OnRefineFocus(int32_t index) {
    const varo::ScriptValue arg = CLuaMenuObject::Integer(index);
    CallMenuScreenFunction(GetOwnerMenu(), "ChangeRefineFocus", &arg, 1);
}

void CMenuLeafBookView::OnSortDecided(int32_t index) {
    // Comes before the checks, so the guide text is also updated when the choice is out of range
    // or changes nothing.
    CallMenuScreenFunction(GetOwnerMenu(), "UpdateMainGuideText", nullptr, 0);
    if (index < 0 || index >= kSortCount || index == m_sort) return;
    m_sort = static_cast<uint8_t>(index);
    // Kept for SetupList to take up the next time; without play data the sort holds for this view
    // only.
    if (CGDDPlayData* play = GetPlayData()) play->m_Permanent.m_LeafBookSortType = static_cast<char>(index);
    RebuildLeafBookList();
    ResetList();
    UpdateRefineText();
}

void CMenuLeafBookView::OnRefineDecided(int32_t index) {
    CallMenuScreenFunction(GetOwnerMenu(), "UpdateMainGuideText", nullptr, 0);
    // Deciding on the current refine again does rebuild, unless it is 0: refines 1 and 2 depend on
    // flags that change as entries are read and stamped. Choosing refine 1 a second time drops the
    // entries read since the first.
    if (index < 0 || index >= kRefineCount || (index == 0 && m_refine == 0)) return;
    // Set before the rebuild, which filters by this member, and before UpdateRefineText, which
    // picks the description by it.
    m_refine = static_cast<uint8_t>(index);
    if (CGDDPlayData* play = GetPlayData()) play->m_Permanent.m_LeafBookSortRefine = static_cast<char>(index);
    RebuildLeafBookList();
    ResetList();
    UpdateRefineText();
}

}  // namespace vesk
