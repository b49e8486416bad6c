// The Funya and talent pictorial books (see menu_pictorial_books.h).
#include "game/menu/books/menu_pictorial_books.h"

#include <cstdio>
#include <new>

#include "engine/file/class_path_resources.h"
#include "engine/foundation/float_convert.h"
#include "engine/foundation/hash.h"
#include "engine/menu/text/grammar_text.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "game/data/events/event_condition.h"
#include "game/data/loaded_table.h"
#include "game/data/menus/menu_tables.h"
#include "game/data/text_queries.h"
#include "game/menu/lua_menu_object.h"
#include "game/menu/menu_controller.h"
#include "game/menu/menu_icon_swap.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/game_data_container.h"

namespace vesk {
namespace menu_pictorial_books_detail {

using varo::operator""_h;

// Runs two pictorial books, one for Funya and one for talents, over the same helpers. SetupList
// asks for the shared data group, and SetupData waits until that group and the book's layers are
// ready. It then builds the entries in number order, resets the list and fills the counters.
// SetupItem draws an item from its entry and, for the cursor's item, also fills the profile panel
// and calls the menu script to register a model. The books differ in their layers, in the test
// that makes an entry known and in how the icon is requested.
constexpr uint32_t kPictorialGroup = "GameDataPictorialBook"_h;
constexpr uint8_t kPictorialAreaId = 13;
constexpr uint32_t kPictorialNamePlaceholder = "database_pictorial_book_profile_unknown_01"_h;
constexpr uint32_t kPictorialProfilePlaceholder = "database_pictorial_book_profile_unknown_02"_h;
constexpr uint32_t kPictorialTextName = "_text_name"_h;
constexpr uint32_t kPictorialTextInfo = "_text_info"_h;
constexpr uint32_t kPictorialTextId = "_text_id"_h;
constexpr uint32_t kPictorialIconNode = "_250_chr_ic00"_h;
constexpr uint32_t kPictorialIconSlot = "cp00010_dic00"_h;
// PictorialShownName passes this size to the name formatter, so each buffer given to it must be at
// least this long.
constexpr uint32_t kPictorialNameCapacity = 256;

// One set of layer names per book, so that the helpers below can serve both without knowing which
// book they work for.
struct PictorialBookLayers {
    uint32_t item;
    uint32_t head;
    uint32_t bg;
    uint32_t profile;
};
constexpr PictorialBookLayers kFunyaBookLayers = {"funya_pictorial_book_list_item"_h, "funya_pictorial_book_list_head"_h,
                                                  "funya_pictorial_book_list_bg"_h, "funya_pictorial_book_prof"_h};
constexpr PictorialBookLayers kTalentBookLayers = {"talent_pictorial_book_list_item"_h,
                                                   "talent_pictorial_book_list_head"_h,
                                                   "talent_pictorial_book_list_bg"_h, "talent_pictorial_book_prof"_h};

const GDSPictorialBookConfig* PictorialTable() {
    return LoadedGameTable<GDSPictorialBookConfig>(GameDataSlot::PictorialBookConfig);
}

// A layer that exists may still be waiting for its own set-up; text written to it counts on that
// being over.
bool PictorialLayerReady(varo::CMenuObject& screen, uint32_t layer) {
    const varo::CMenuLayerObject* object = screen.FindLayerObject(layer, 0);
    return object != nullptr && object->IsInUse() && !object->IsSetupPending();
}

// Data set-up may go on once the data group has arrived and the book's three layers stand.
bool PictorialSetupReady(uint32_t menuId, const PictorialBookLayers& layers) {
    // Tested first, so no layer is looked up while the data group is still loading.
    if (varo::IsClassPathResourceBusy(kPictorialGroup)) return false;
    varo::CMenuObject* screen = FindMenuScreen(menuId);
    return screen != nullptr && PictorialLayerReady(*screen, layers.item) && PictorialLayerReady(*screen, layers.head) &&
           PictorialLayerReady(*screen, layers.bg);
}

void SetPictorialNumber(varo::CMenuLayerObject& layer, uint32_t part, uint32_t value) {
    // A 32-bit value has at most 10 digits, so 16 bytes hold it with its terminator.
    char digits[16];
    std::snprintf(digits, sizeof digits, "%u", value);
    varo::SetMenuLayerText(layer, part, digits);
}

void SetPictorialSystemText(varo::CMenuLayerObject& layer, uint32_t part, uint32_t textId) {
    const char* text = TextOf(GetSystemTextById(textId));
    // A missing text becomes an empty string, which also clears whatever the part showed before.
    varo::SetMenuLayerText(layer, part, text != nullptr ? text : "");
}

// The head's percentage and the background's "known / total".
void FillPictorialCounters(uint32_t menuId, const PictorialBookLayers& layers, uint32_t known, uint32_t total) {
    varo::CMenuObject* screen = FindMenuScreen(menuId);
    // Head and background are looked up separately, so one that is missing does not keep the other
    // from being filled.
    if (screen == nullptr) return;
    if (varo::CMenuLayerObject* head = screen->FindLayerObject(layers.head, 0)) {
        SetPictorialNumber(*head, "_text_count00"_h, PictorialBookPercent(known, total));
        SetPictorialSystemText(*head, "_text_count01"_h, "sysmes_unit_percent"_h);
    }
    if (varo::CMenuLayerObject* bg = screen->FindLayerObject(layers.bg, 0)) {
        SetPictorialNumber(*bg, "_text_count00"_h, known);
        SetPictorialSystemText(*bg, "_text_count01"_h, "sysmes_unit_slash"_h);
        SetPictorialNumber(*bg, "_text_count02"_h, total);
    }
}

// Decides whether a record is known (held, recruited).
using PictorialKnownFn = bool (*)(const PictorialBookEntry& record, const GameDataTableSet& data);

// The entries of one book in number order; the array is made at the first build and reused.
bool BuildPictorialEntries(uint32_t book, uint32_t menuId, const GameDataTableSet& data, PictorialKnownFn isKnown,
                           PictorialBookState& state) {
    // These references write straight into the book's state, so the counts there change even when
    // the build later returns false.
    std::unique_ptr<PICTORIAL_BOOK_ENTRY[]>& entries = state.entries;
    uint16_t& entryCount = state.entryCount;
    uint16_t& knownCount = state.knownCount;
    const CLuaMenuObject* screen = FindMenuScreen(menuId);
    // Looked up once for the whole book; every unknown entry then shares the same text pointer,
    // which is null without a menu screen.
    const char* namePlaceholder = screen != nullptr ? screen->FindMenuText(kPictorialNamePlaceholder, 0) : nullptr;
    const char* profilePlaceholder = screen != nullptr ? screen->FindMenuText(kPictorialProfilePlaceholder, 0) : nullptr;
    // Reset before anything can return, since the loop below only adds to it and a rebuild would
    // otherwise count on top of the old total.
    knownCount = 0;
    const GDSPictorialBookConfig* table = PictorialTable();
    const uint32_t records = table != nullptr ? table->m_books[book].GetCount() : 0;
    // Clamped because entries, order and counts all use 16-bit indices; records past the first
    // 65535 are left out.
    const uint16_t count = static_cast<uint16_t>(records < 0xFFFF ? records : 0xFFFF);
    // The array is kept while the record count is unchanged. A changed count needs a new one,
    // because GetEntry checks indices against entryCount.
    if (entries == nullptr || entryCount != count) {
        entries.reset();
        if (count != 0) {
            entries.reset(new (std::nothrow) PICTORIAL_BOOK_ENTRY[count]);
            if (entries == nullptr) {
                // Keeps the count in step with the missing array, so nothing indexes into a null
                // pointer.
                entryCount = 0;
                return false;
            }
        }
    }
    entryCount = count;
    // An empty book is a success with no array; GetEntry then returns null for every index.
    if (count == 0) return true;
    std::unique_ptr<uint16_t[]> order(new (std::nothrow) uint16_t[count]);
    if (order == nullptr) return false;
    const PictorialBookEntry* list = table->m_books[book].Data();
    // Only the index array is sorted. The table is shared data and stays in its own order.
    SortPictorialBookOrder(list, count, order.get());
    for (uint16_t i = 0; i < count; ++i) {
        const PictorialBookEntry& record = list[order[i]];
        PICTORIAL_BOOK_ENTRY& entry = entries[i];
        // The array may be a reused one, so each entry is cleared; otherwise an old name or
        // profile could remain where the record now has none.
        entry = PICTORIAL_BOOK_ENTRY{};
        entry.charaId = record.hashes[0];
        entry.newFlag = record.hashes[3];
        entry.number = record.value5;
        // The book's own test decides this, and the name, profile, icon and new mark all follow
        // from it.
        entry.known = isKnown(record, data) ? 1 : 0;
        if (entry.known != 0) ++knownCount;
        const uint32_t nameId = record.hashes[1];
        if (const varo::NounInfoRecord* word = nameId != 0 ? GetDataBaseWord(nameId) : nullptr) {
            // Set for an unknown entry too: it says that the record has a name, not that the name
            // may be shown.
            entry.hasName = 1;
            if (entry.known != 0) {
                // Only a known entry gets its word. An unknown one keeps a null nameWord and
                // carries the placeholder instead, so the real name cannot be drawn by mistake.
                entry.nameWord = word;
            } else {
                entry.placeholderName = namePlaceholder;
            }
        }
        const uint32_t profileId = record.hashes[2];
        if (const char* profile = profileId != 0 ? TextOf(GetDataBaseText(profileId)) : nullptr) {
            entry.hasProfile = 1;
            // The real profile text must exist even for an unknown entry; without it there is
            // neither a placeholder nor a profile panel.
            entry.profile = entry.known != 0 ? profile : profilePlaceholder;
        }
    }
    return true;
}

// A status's parameter record names the book record's character.
bool PictorialStatusIs(CharaHandle handle, uint32_t charaId) {
    const VS_CHARA_STATUS_P* status = GetCharaStatus(handle) != nullptr ? GetCharaStatus(handle)->status : nullptr;
    // A handle without a status, or a status without a parameter id, matches no character.
    if (status == nullptr || status->param_id_crc.value == 0) return false;
    const CHARA_PARAM_INFO* param = GetCharaStatusParam(handle);
    // Compares the base character of the parameter record, so different parameter records with the
    // same base count as the same character.
    return param != nullptr && param->charaBaseId == charaId;
}

// One matching handle is enough, so owning several of a kind gives the same result as owning one.
// Handles whose kind is not 1 are passed over.
bool IsFunyaKindHeld(const PictorialBookEntry& record, const GameDataTableSet& data) {
    for (const CharaHandle handle : data.partyStatus.m_FunyaCollection.handles) {
        if (handle.Kind() == 1 && PictorialStatusIs(handle, record.hashes[0])) return true;
    }
    return false;
}

bool IsTalentRecruited(const PictorialBookEntry& record, const GameDataTableSet& data) {
    // Only these two status lists are searched, in this order; a character found in neither is not
    // recruited.
    for (const uint32_t kind : {0u, 3u}) {
        const CharaList* list = const_cast<CGDDCharaStatus&>(data.charaStatus).GetList(kind);
        if (list == nullptr || list->entries == nullptr) continue;
        for (uint32_t i = 0; i < list->entryCount; ++i) {
            const VS_CHARA_STATUS_P* status = list->entries[i].status;
            if (status == nullptr || status->handle.value == 0) continue;
            if (PictorialStatusIs(status->handle, record.hashes[0])) {
                // The first match settles the answer. A record without a condition is then
                // recruited at once, while a condition that fails returns false without searching
                // further.
                return record.condition == nullptr || EvaluateCondition(record.condition);
            }
        }
    }
    return false;
}

// The shown name of an entry: the formatted word when known, else the placeholder.
const char* PictorialShownName(const PICTORIAL_BOOK_ENTRY& entry, char* buffer) {
    // Callers must have seen hasName first, since only then does a known entry have a word to
    // format. For an unknown entry the buffer is left unused and the result may be null; otherwise
    // the result points into the caller's buffer and lives no longer than it.
    if (entry.known == 0) return entry.placeholderName;
    varo::FormatNameByGrammar(buffer, kPictorialNameCapacity, entry.nameWord, nullptr);
    return buffer;
}

// Carries what differs between the books, so that one fill routine can serve both.
struct PictorialIconRequest {
    ICON_SWAP_REQUEST icon;
    bool clearWhenUnknown;  // the talent book clears the slot, the Funya book keeps it
};

// Steps 1, 2 and 4 of an item's fill (mark, icon and name, number); false when the icon swap
// component is missing, after the mark.
bool FillPictorialItem(varo::CMenuListView& view, varo::CMenuLayerObject& item, const PICTORIAL_BOOK_ENTRY* entry,
                       const PictorialIconRequest& request) {
    // Worked out on every fill, also without an entry, because a reused item copy may still carry
    // another entry's mark.
    view.UpdateNewIcon(static_cast<int32_t>(item.m_instance),
                       entry != nullptr && entry->known != 0 && !GetGlobalNewFlag(&entry->newFlag), 0);
    // No entry counts as handled: the mark is off and the remaining parts stay untouched.
    if (entry == nullptr) return true;
    // A record without a name, or an item without the name part, skips both icon and name but
    // still gets its number.
    if (entry->hasName != 0 && varo::FindMenuLayerText(item, kPictorialTextName) != nullptr) {
        CMenuIconSwapComponent* icons = GetOrAddIconSwapComponent(item);
        if (icons == nullptr) return false;
        // The whole node is hidden for an unknown entry, so a texture left in the slot by an
        // earlier entry is not seen.
        item.SetNodeVisible(kPictorialIconNode, entry->known != 0);
        if (entry->known != 0) {
            icons->SetIcon(request.icon);
        } else if (request.clearWhenUnknown) {
            // Everything but the node, slot and kind stays zero, so the request names no
            // character.
            ICON_SWAP_REQUEST clear{};
            clear.node = kPictorialIconNode;
            clear.textureSlot = kPictorialIconSlot;
            clear.kind = CMenuIconSwapComponent::kCharaFace;
            icons->SetIcon(clear);
        }
        char name[kPictorialNameCapacity] = {};
        const char* shown = PictorialShownName(*entry, name);
        varo::SetMenuLayerText(item, kPictorialTextName, shown != nullptr ? shown : "");
    }
    char number[8];
    // Pads to three digits: 7 becomes "007" and 45 becomes "045", while 1234 keeps its four
    // digits.
    std::snprintf(number, sizeof number, "%03u", static_cast<uint32_t>(entry->number));
    varo::SetMenuLayerText(item, kPictorialTextId, number);
    return true;
}

// Step 3: the profile panel of the cursor's entry; a known entry's profile counts as seen.
void ShowPictorialProfile(uint32_t menuId, uint32_t profileLayer, const PICTORIAL_BOOK_ENTRY& entry) {
    varo::CMenuObject* screen = FindMenuScreen(menuId);
    varo::CMenuLayerObject* profile = screen != nullptr ? screen->FindLayerObject(profileLayer, 0) : nullptr;
    // All or nothing: if a part or either text is missing, the panel keeps its old content and the
    // entry is not marked as seen.
    if (profile == nullptr || varo::FindMenuLayerText(*profile, kPictorialTextInfo) == nullptr ||
        varo::FindMenuLayerText(*profile, kPictorialTextName) == nullptr || entry.hasProfile == 0 ||
        entry.hasName == 0) {
        return;
    }
    varo::SetMenuLayerText(*profile, kPictorialTextInfo, entry.profile != nullptr ? entry.profile : "");
    char name[kPictorialNameCapacity] = {};
    const char* shown = PictorialShownName(entry, name);
    varo::SetMenuLayerText(*profile, kPictorialTextName, shown != nullptr ? shown : "");
    // Comes after FillPictorialItem has drawn the mark, so the mark stays on the item until its
    // next fill. An unknown entry keeps its flag unset and can still show as new once it is known.
    if (entry.known != 0) SetGlobalNewFlag(&entry.newFlag);
}

}  // namespace menu_pictorial_books_detail

using namespace menu_pictorial_books_detail;

// Writes into order the record indices by rising value5, without moving the records; order must
// have room for count indices. Numbers 3, 1, 2 start as 0, 1, 2 and end as 1, 2, 0.
void SortPictorialBookOrder(const PictorialBookEntry* records, uint16_t count, uint16_t* order) {
    for (uint16_t i = 0; i < count; ++i) order[i] = i;
    if (count < 2) return;
    for (uint32_t i = 0; i + 1 < count; ++i) {
        // Runs from the back, so each pass carries the smallest remaining number to place i, and
        // the places before i are final.
        for (uint32_t j = count - 1u; j > i; --j) {
            // The strict comparison never swaps equal numbers, so records with the same number
            // keep their table order.
            if (records[order[j - 1]].value5 > records[order[j]].value5) {
                const uint16_t t = order[j - 1];
                order[j - 1] = order[j];
                order[j] = t;
            }
        }
    }
}

// Cut down, not rounded: 2 of 3 gives 66 and 199 of 200 gives 99. An empty book gives 0 and avoids
// the division by zero.
uint16_t PictorialBookPercent(uint32_t known, uint32_t total) {
    if (total == 0) return 0;
    const float percent = static_cast<float>(known) / static_cast<float>(total) * 100.0f;
    const int32_t whole = varo::TruncToI32(percent);
    return static_cast<uint16_t>(whole < 0 ? 0 : whole);
}

// The flag pairs this release with the load in HoldResources, so a book that was never set up
// releases nothing.
PictorialBookState::~PictorialBookState() {
    if (holdsResources != 0) varo::ReleaseClassPathResources(kPictorialGroup);
}

void PictorialBookState::HoldResources() {
    // Set-up may run more than once for the same state; only the first call loads, which matches
    // the single release in the destructor.
    if (holdsResources != 0) return;
    varo::LoadClassPathResources(kPictorialAreaId, kPictorialGroup, nullptr);
    holdsResources = 1;
}

// Also covers a list index that is valid for the view but has no entry behind it, and a book whose
// array was never made.
const PICTORIAL_BOOK_ENTRY* PictorialBookState::GetEntry(int32_t index) const {
    return index >= 0 && index < entryCount && entries != nullptr ? &entries[index] : nullptr;
}

// ---- The Funya book ----------------------------------------------------------------------------

void CMenuFunyaPictorialBook::Detach() {
    // Entries and the resource hold live in m_book and are not dropped here; the hold ends with
    // the state's destructor.
    CMenuListView::Detach();
}

bool CMenuFunyaPictorialBook::SetupList() {
    // Asked for this early so that loading can proceed while SetupData is still waiting for the
    // group.
    m_book.HoldResources();
    return true;
}

bool CMenuFunyaPictorialBook::SetupData() {
    // Returns false before anything is built, so the call can simply be repeated until the group
    // and the layers are ready.
    if (!PictorialSetupReady(GetOwnerMenu(), kFunyaBookLayers)) return false;
    BuildEntries();
    ResetList();
    // Must follow the build, which sets the two counts; 30 known of 120 entries shows 25 percent
    // in the head and 30 and 120 in the background.
    FillPictorialCounters(GetOwnerMenu(), kFunyaBookLayers, m_book.knownCount, m_book.entryCount);
    return true;
}

bool CMenuFunyaPictorialBook::BuildEntries() {
    const GameDataTableSet* data = GetGameDataContainer();
    // Without the save data no entry can be judged, so the existing entries are left as they are.
    if (data == nullptr) return false;
    return BuildPictorialEntries(GDSPictorialBookConfig::kFunyaBook, GetOwnerMenu(), *data, &IsFunyaKindHeld, m_book);
}

bool CMenuFunyaPictorialBook::SetupItem(varo::CMenuLayerObject& item, int32_t index, bool redraw) {
    const int32_t cursor = GetCursorIndex();
    // Without a redraw, only the item the cursor has just reached goes on. This keeps the script
    // call below from repeating while the cursor rests.
    if (!redraw && (index != cursor || cursor == m_book.lastHandled)) return true;
    const PICTORIAL_BOOK_ENTRY* entry = GetEntry(index);
    // Stays zeroed when there is no entry; FillPictorialItem returns before it reads the request
    // in that case.
    PictorialIconRequest request{};
    if (entry != nullptr) {
        request.icon.node = kPictorialIconNode;
        request.icon.textureSlot = kPictorialIconSlot;
        request.icon.a = "funya"_h;
        request.icon.b = "funya"_h;
        // The character id is the only part of the icon request that differs between Funya; the
        // other fields are the same for each.
        request.icon.c = entry->charaId;
        request.icon.kind = CMenuIconSwapComponent::kGroupTexture;
        request.icon.hideUntilApplied = 1;
    }
    // Leaves before lastHandled is set, so the cursor's item is tried again at the next call.
    if (!FillPictorialItem(*this, item, entry, request)) return false;
    if (entry != nullptr && index == cursor) {
        m_book.lastHandled = index;
        ShowPictorialProfile(GetOwnerMenu(), kFunyaBookLayers.profile, *entry);
        const varo::ScriptValue args[2] = {CLuaMenuObject::Integer(static_cast<int32_t>(entry->charaId)),
                                           CLuaMenuObject::Number(entry->known != 0 ? 1.0f : 0.0f)};
        // The script is called for unknown entries as well, with 0 as the second value, so it can
        // treat them differently.
        CallMenuScreenFunction(GetOwnerMenu(), "RegistFunyaModel", args, 2);
    }
    return true;
}

// ---- The talent book ---------------------------------------------------------------------------

void CMenuTalentPictorialBook::Detach() {
    CMenuListView::Detach();
}

bool CMenuTalentPictorialBook::SetupList() {
    m_book.HoldResources();
    return true;
}

bool CMenuTalentPictorialBook::SetupData() {
    // Waits for the same data group as the Funya book, but for this book's own layers.
    if (!PictorialSetupReady(GetOwnerMenu(), kTalentBookLayers)) return false;
    BuildTalentList();
    ResetList();
    FillPictorialCounters(GetOwnerMenu(), kTalentBookLayers, m_book.knownCount, m_book.entryCount);
    return true;
}

bool CMenuTalentPictorialBook::BuildTalentList() {
    const GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr) return false;
    // Passes the recruited test, which also looks at the record's condition; the Funya book's test
    // has no such step.
    return BuildPictorialEntries(GDSPictorialBookConfig::kHumanBook, GetOwnerMenu(), *data, &IsTalentRecruited, m_book);
}

bool CMenuTalentPictorialBook::SetupItem(varo::CMenuLayerObject& item, int32_t index, bool redraw) {
    const int32_t cursor = GetCursorIndex();
    if (!redraw && (index != cursor || cursor == m_book.lastHandled)) return true;
    const PICTORIAL_BOOK_ENTRY* entry = GetEntry(index);
    PictorialIconRequest request{};
    request.clearWhenUnknown = true;
    if (entry != nullptr) {
        request.icon.node = kPictorialIconNode;
        request.icon.textureSlot = kPictorialIconSlot;
        request.icon.a = entry->charaId;
        // The face texture is found from the character id, so a and b always belong to the same
        // character.
        request.icon.b = GetCharaFaceTextureHash(entry->charaId, 10, 0);
        request.icon.kind = CMenuIconSwapComponent::kCharaFace;
        request.icon.hideUntilApplied = 1;
    }
    if (!FillPictorialItem(*this, item, entry, request)) return false;
    if (entry != nullptr && index == cursor) {
        // Set only after a successful fill of the cursor's item; redraws of other items leave it
        // alone.
        m_book.lastHandled = index;
        ShowPictorialProfile(GetOwnerMenu(), kTalentBookLayers.profile, *entry);
        // The script takes the recruited state as a flag; 0 and 1 stand for it.
        const varo::ScriptValue args[3] = {CLuaMenuObject::Integer(1024),
                                           CLuaMenuObject::Integer(static_cast<int32_t>(entry->charaId)),
                                           CLuaMenuObject::Integer(entry->known != 0 ? 1 : 0)};
        // Takes one argument more than the Funya book's script function: a fixed number comes
        // before the character id.
        CallMenuScreenFunction(GetOwnerMenu(), "RegistTalentModel", args, 3);
    }
    return true;
}

}  // namespace vesk
