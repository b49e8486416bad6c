// The menu keyboard glyph table, its readers and its loader. A binary file's strings come from the
// string-table copy at the head of the table's group; a text file's strings live only while it is
// parsed, so each glyph string of the text form is copied into the table's memory as it is read.
#include "game/data/menus/menu_kb_gaiji_config.h"

#include <cstring>
#include <new>

#include "engine/config/cfg_reader.h"
#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/tags/input_option_menu_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Turns a menu keyboard file into the process-wide glyph table and answers lookups on it.
// LoadMenuKbGaijiConfig hands the file's bytes and the tag table to LoadInPlaceTable with this
// context type, and the tag readers then write straight into the lists of the table the context
// names. A key's glyph is found in two steps: the layout row and column give a glyph position, and
// that position selects a string. The key-code rows of Set and Find are separate from both lists,
// and the file readers do not touch them.
struct KbGaijiContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "MenuKbGaijiConfigContext"_h;
};

KbGaijiContext* KbGaijiContextOf(varo::CParamCursor& cursor) {
    return ImageOf<KbGaijiContext>(cursor);
}
// The cast has no check of its own: it holds because LoadMenuKbGaijiConfig passes a
// GDSMenuKbGaijiConfig together with this context type.
GDSMenuKbGaijiConfig& KbGaijiTableOf(KbGaijiContext& context) {
    return *static_cast<GDSMenuKbGaijiConfig*>(context.table);
}

// A failed request leaves a null list with the count read; its entries are then refused.
template <class T>
int32_t OpenKbList(varo::CParamCursor& cursor, varo::TRecordList<T> GDSMenuKbGaijiConfig::*list) {
    KbGaijiContext* context = KbGaijiContextOf(cursor);
    if (context == nullptr) return 0;
    // The member pointer picks the list, so both list openers share this body and the same count
    // rule.
    return OpenList(*context, cursor, KbGaijiTableOf(*context).*list, kOpenUntestedCount);
}

}  // namespace

// The scan comes before the capacity test, which keeps key codes unique and lets a full table
// still replace: with 256 rows, a known key is updated and a new one is refused.
bool GDSMenuKbGaijiConfig::Set(uint32_t keyCode, uint32_t glyphNameHash) {
    for (uint32_t i = 0; i < m_count; ++i) {
        if (m_rows[i].keyCode == keyCode) {
            m_rows[i].glyphNameHash = glyphNameHash;
            return true;
        }
    }
    if (m_count >= kCapacity) return false;
    m_rows[m_count++] = GDSMenuKbGaijiRow{keyCode, glyphNameHash};
    return true;
}

// A row stored with hash 0 gives the same answer as a key without a row.
uint32_t GDSMenuKbGaijiConfig::Find(uint32_t keyCode) const {
    for (uint32_t i = 0; i < m_count; ++i) {
        if (m_rows[i].keyCode == keyCode) return m_rows[i].glyphNameHash;
    }
    return 0;
}

uint8_t GDSMenuKbGaijiConfig::GetLayoutGlyphIndex(int32_t row, int32_t column) const {
    const KbLayoutRow* layout = m_layouts.At(row);
    // The column is tested as a signed number before it indexes the seven glyphs, so -1 and 7 both
    // give 0. Position 0 is also an ordinary glyph position, so GetKeyGlyph then answers with the
    // first glyph string, if there is one.
    if (layout == nullptr || column < 0 || column >= static_cast<int32_t>(kLayoutColumns)) return 0;
    return layout->glyphs[column];
}

const char* GDSMenuKbGaijiConfig::GetGaijiString(uint8_t index) const {
    const KbGaijiRecord* glyph = m_gaiji.At(index);
    // A record whose string could not be stored has a null name; it reads as "" so that callers
    // never receive null.
    return glyph != nullptr && glyph->name != nullptr ? glyph->name : "";
}

GDSMenuKbGaijiConfig& GetMenuKbGaijiConfig() {
    // Raw static bytes have no destructor to run at exit, and alignas is needed because a char
    // array alone does not promise the table's alignment.
    alignas(GDSMenuKbGaijiConfig) static unsigned char storage[sizeof(GDSMenuKbGaijiConfig)];
    // The local static makes the placement new run once, on the first call, even when threads race
    // for it.
    static GDSMenuKbGaijiConfig* const table = new (storage) GDSMenuKbGaijiConfig();
    return *table;
}

int32_t ReadMenuKbGaijiConfig_KB_LAYOUT_CFG_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenKbList(cursor, &GDSMenuKbGaijiConfig::m_layouts);
}

int32_t ReadMenuKbGaijiConfig_KB_LAYOUT_CFG(varo::CParamCursor& cursor) {
    KbGaijiContext* context = KbGaijiContextOf(cursor);
    KbLayoutRow* row = context != nullptr ? NextRecord(context->current, KbGaijiTableOf(*context).m_layouts) : nullptr;
    if (row == nullptr) return 0;
    *row = {};
    // Values the file does not give stay 0 from the reset above: a row with three values fills
    // glyphs[0] to glyphs[2] and leaves the other four at 0.
    for (uint8_t& glyph : row->glyphs) {
        if (!cursor.HasValue()) break;
        glyph = static_cast<uint8_t>(cursor.GetInt());
    }
    return 1;
}

int32_t ReadMenuKbGaijiConfig_KB_LAYOUT_CFG_LIST_END(varo::CParamCursor& cursor) {
    // The rows are not sorted here, since GetLayoutGlyphIndex addresses them by position.
    return KbGaijiContextOf(cursor) != nullptr ? 1 : 0;
}

int32_t ReadMenuKbGaijiConfig_KB_GAIJI_CFG_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenKbList(cursor, &GDSMenuKbGaijiConfig::m_gaiji);
}

int32_t ReadMenuKbGaijiConfig_KB_GAIJI_CFG(varo::CParamCursor& cursor) {
    KbGaijiContext* context = KbGaijiContextOf(cursor);
    KbGaijiRecord* record = context != nullptr ? NextRecord(context->current, KbGaijiTableOf(*context).m_gaiji) : nullptr;
    if (record == nullptr) return 0;
    // Looked at before ReadCopiedString takes the value, so the text is still at hand if that call
    // gives null.
    const char* text = cursor.PeekString();
    record->name = ReadCopiedString(*context, cursor);
    if (record->name == nullptr && text != nullptr) {
        const size_t length = std::strlen(text);
        // Keeps length + 1 within 32 bits; a length of 0xFFFFFFFF would otherwise ask for 0 bytes.
        if (length < 0xFFFFFFFFu) {
            auto* copy = static_cast<char*>(KbGaijiTableOf(*context).Allocate(static_cast<uint32_t>(length + 1)));
            if (copy != nullptr) std::memcpy(copy, text, length + 1);
            // A refused allocation leaves the name null, yet the entry still counts as read, so
            // later glyphs keep the positions the layout rows refer to.
            record->name = copy;
        }
    }
    return 1;
}

int32_t ReadMenuKbGaijiConfig_KB_GAIJI_CFG_LIST_END(varo::CParamCursor& cursor) {
    return KbGaijiContextOf(cursor) != nullptr ? 1 : 0;
}

bool LoadMenuKbGaijiConfig(GDSMenuKbGaijiConfig* table, const void* data, uint32_t size) {
    // Refused before the probe opens the data.
    if (table == nullptr || data == nullptr || size == 0) return false;
    varo::CfgBinReader probe;
    probe.Open(data, size);
    // The probe serves just to tell the two forms apart; the load gets the bytes again from the
    // start, with the answer as a flag.
    const bool binary = probe.IsBinary();
    return LoadInPlaceTable<KbGaijiContext>(table, GDSMenuKbGaijiConfig::kAllocatorId, data, size,
                                            GetMenuKbGaijiConfigTagTable(), {binary, false});
}

bool LoadMenuKbGaijiConfigFile(const void* data, uint32_t size) {
    return LoadMenuKbGaijiConfig(&GetMenuKbGaijiConfig(), data, size);
}

}  // namespace vesk
