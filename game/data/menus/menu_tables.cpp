// The menu-side tables' path builders, prefix matching, lookups and option bindings. A path is
// formatted into a local buffer and copied out only whole.
#include "game/data/menus/menu_tables.h"

#include <cstring>

#include "engine/app/app_init.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/text/language_code.h"
#include "engine/foundation/text/text_format.h"
#include "engine/object/property/global_param.h"
#include "game/data/text_queries.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Formats into a local buffer of `bound` bytes and copies the text out when it and its
// terminator fit both bounds; the buffer is untouched otherwise.
template <class... Args>
bool WriteWholePath(char* out, uint32_t capacity, uint32_t bound, const char* format, Args... args) {
    // With no room for even a terminator there is nothing valid to write.
    if (out == nullptr || capacity == 0) return false;
    char path[256];
    // The smaller of the caller's bound and the local buffer: 128 stays 128, and a bound above 256
    // would be cut to 256.
    const uint32_t limit = bound < sizeof(path) ? bound : static_cast<uint32_t>(sizeof(path));
    const uint32_t length = varo::FormatToBuffer(path, limit, format, args...);
    // The length excludes the terminator, so it must stay below both limits: a bound of 128 allows
    // 127 characters, and a capacity of 20 allows 19. Reaching a limit counts as not fitting, so a
    // cut path is never handed out.
    if (length >= limit || length >= capacity) return false;
    // One more byte than the length, to take the terminator along.
    std::memcpy(out, path, length + 1);
    return true;
}

bool IsNonEmptyName(const char* text) {
    return text != nullptr && text[0] != '\0';
}

}  // namespace

// ---- Menu list ----------------------------------------------------------------------------------

bool GDSMenuCreateConfig::BuildMenuTextPath(char* out, uint32_t capacity,
                                            const MenuCreateRecord* menu) const {
    const MenuResPathRecord* folder = FindMenuResPathRecord("TEXT_RES"_h);
    // The tests run left to right, so the folder and the menu are known to be non-null before
    // their fields are read. The folder record is also null while the table is not loaded.
    if (folder == nullptr || folder->folder == nullptr || menu == nullptr || !IsNonEmptyName(menu->name) ||
        menu->hasText == 0)
        return false;
    // With folder "a/", name "b" and suffix "xx" the path is "a/b_text_xx.cfg.bin".
    return WriteWholePath(out, capacity, kPathBound, "%s%s_text_%s.cfg.bin", folder->folder, menu->name,
                          GetLanguageSuffix());
}

bool GDSMenuCreateConfig::BuildMenuScriptPath(char* out, uint32_t capacity,
                                              const MenuCreateRecord* menu) const {
    const MenuResPathRecord* folder = FindMenuResPathRecord("LUA_RES"_h);
    if (folder == nullptr || folder->folder == nullptr || menu == nullptr || !IsNonEmptyName(menu->name) ||
        menu->hasScript == 0)
        return false;
    // Uses the full local buffer of 256 bytes as its bound, not the 128 of the text and setting
    // paths.
    return WriteWholePath(out, capacity, 256, "%s%s.lua.bin", folder->folder, menu->name);
}

bool GDSMenuCreateConfig::BuildMenuSettingPath(char* out, uint32_t capacity,
                                               const MenuCreateRecord* menu) const {
    const MenuResPathRecord* folder = FindMenuResPathRecord("MENU_CFG"_h);
    if (folder == nullptr || folder->folder == nullptr || menu == nullptr) return false;
    // A setting file named in the record wins, and the menu's name is then not looked at.
    if (menu->settingFile != nullptr) {
        return WriteWholePath(out, capacity, kPathBound, "%s%s", folder->folder, menu->settingFile);
    }
    if (menu->name == nullptr) return false;
    // Folder "a/" and name "b" give "a/b_setting.cfg.bin".
    return WriteWholePath(out, capacity, kPathBound, "%s%s_setting.cfg.bin", folder->folder, menu->name);
}

// ---- Icons --------------------------------------------------------------------------------------

void GDSMenuIconManagerConfig::ClearLists() {
    // The destructor calls this after Release, so the plain pointers are just dropped here, not
    // freed.
    m_pIconPath = nullptr;
    m_prefixes.Clear();
    m_fileNames.Clear();
    m_types.Clear();
    m_configs.Clear();
    m_pStringTable = nullptr;
}

void GDSMenuIconManagerConfig::AdoptLoadedLists(const char* iconPath, TRecordList<const char*>& prefixes,
                                                TRecordList<MenuIconFileName>& fileNames,
                                                TRecordList<MenuIconTypeRecord>& types,
                                                TRecordList<MenuIconConfigRecord>& configs, const char* strings) {
    // The path is taken over as a pointer, not as a copy of its text, so it must live as long as
    // the table uses it.
    m_pIconPath = iconPath;
    MoveRecordList(m_prefixes, prefixes);
    MoveRecordList(m_fileNames, fileNames);
    MoveRecordList(m_types, types);
    MoveRecordList(m_configs, configs);
    m_pStringTable = strings;
}

// With prefixes "ab" and "c" in the run, "cat" differs from "ab" at once, then uses up "c" and
// gives 1; "a" ends inside "ab" and gives 0. The result is relative to `first`, and a result equal
// to `count` means no match.
uint32_t GDSMenuIconManagerConfig::MatchIconPrefix(const char* text, uint32_t first, uint32_t count) const {
    for (uint32_t i = 0; i < count; ++i) {
        // Added in 64 bits, so a large `first` cannot wrap round to the start of the list.
        const uint64_t position = uint64_t{first} + i;
        if (position >= m_prefixes.GetCount() || m_prefixes.Data() == nullptr) break;
        // Comes after the range test, so an empty text matches just when the run has a position
        // inside the list.
        if (text == nullptr || text[0] == '\0') return i;
        const char* prefix = m_prefixes.Data()[position];
        // A null prefix matches no text but still takes up its position in the run.
        if (prefix == nullptr) continue;
        uint32_t k = 0;
        while (prefix[k] != '\0' && text[k] != '\0' && prefix[k] == text[k]) ++k;
        // The loop stopped at an end or at a difference; reaching either end means one string
        // begins the other. An empty prefix therefore matches any text.
        if (prefix[k] == '\0' || text[k] == '\0') return i;
    }
    return count;
}

const MenuIconTypeRecord* GDSMenuIconManagerConfig::FindIconType(const char* text, uint32_t firstType,
                                                                 uint32_t typeCount,
                                                                 uint32_t* position) const {
    for (uint32_t i = 0; i < typeCount; ++i) {
        const uint64_t at = uint64_t{firstType} + i;
        if (at >= m_types.GetCount() || m_types.Data() == nullptr) break;
        const MenuIconTypeRecord& type = m_types.Data()[at];
        // A result below prefixCount is a match, so a type with no prefixes can never be chosen,
        // even for an empty text.
        if (MatchIconPrefix(text, type.firstPrefix, type.prefixCount) < type.prefixCount) {
            // Relative to the run: with firstType 4, a match at list position 6 stores 2. Nothing
            // is stored when no type matches.
            if (position != nullptr) *position = i;
            return &type;
        }
    }
    return nullptr;
}

// ---- Option bindings ----------------------------------------------------------------------------

bool GDSMenuBindConfig::ApplyBinding(const MenuBindRecord* binding, const uint32_t& setHash,
                                     const varo::ParamValue& value) {
    if (binding == nullptr || setHash == 0) return false;
    // For options shown the opposite way round from the property: 0 is written as 1, and 1 or 5 as
    // 0.
    if (binding->kind == MenuBindRecord::kNegated) {
        return varo::SetGlobalParamValue(setHash, binding->propertyHash,
                                         varo::ParamValue::Int(value.GetInt() == 0 ? 1 : 0));
    }
    return varo::SetGlobalParamValue(setHash, binding->propertyHash, value);
}

// ---- Leaf book ----------------------------------------------------------------------------------

const LeafBookNewsRecord* GDSLeafBookConfig::FindNewsByKey(uint16_t key) const {
    // A plain scan, because the list is sorted by id and not by this key. While the table is not
    // loaded the loop does not start.
    for (uint32_t i = 0; IsLoaded() && i < m_news.GetCount(); ++i) {
        if (m_news.Data()[i].key == key) return m_news.Data() + i;
    }
    return nullptr;
}

const LeafBookComment* GDSLeafBookConfig::GetNewsComment(const LeafBookNewsRecord* news, uint32_t index) const {
    // The count is signed, so it is tested above 0 before the conversion; -1 would otherwise
    // become 4294967295 and let nearly any index through.
    if (!IsLoaded() || news == nullptr || news->commentCount <= 0 || index >= static_cast<uint32_t>(news->commentCount))
        return nullptr;
    // A start of 5 with index 2 gives comment 7. A start of 65535 is taken as -1, so index 0 falls
    // outside the list and gives null, while index 1 gives comment 0.
    return m_comments.At(static_cast<int32_t>(static_cast<int16_t>(news->firstComment)) + static_cast<int32_t>(index));
}

bool GDSLeafBookConfig::BuildNewsImagePath(const uint32_t& newsId, char* out, uint32_t capacity) const {
    const LeafBookNewsRecord* news = FindNews(newsId);
    // FindNews gives null for id 0 or an unknown id, so these cases end here with the buffer
    // untouched.
    if (news == nullptr || news->image == nullptr) return false;
    // Image "a" gives "#/menu/icom/db06_img/a.q7tx"; the bound of 255 leaves room for 254
    // characters.
    return WriteWholePath(out, capacity, kPathBound, "#/menu/icom/db06_img/%s.q7tx", news->image);
}

bool GDSLeafBookConfig::BuildNewsSecondImagePath(const uint32_t& newsId, char* out, uint32_t capacity) const {
    const LeafBookNewsRecord* news = FindNews(newsId);
    // Same folder and bound as the first picture. A news item may have one picture without the
    // other, so each builder tests its own field.
    if (news == nullptr || news->secondImage == nullptr) return false;
    return WriteWholePath(out, capacity, kPathBound, "#/menu/icom/db06_img/%s.q7tx", news->secondImage);
}

}  // namespace vesk
