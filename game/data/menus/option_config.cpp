// The option file's readers and its in-place loader. One selector, set by "OPTION_MENU" or
// "OPTION_KEY_MAPPING", picks the menu or key mapping list the following list entries fill, so
// each data block follows its own selector entry; a selector out of range refuses the block.
#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/menus/menu_tables.h"
#include "game/data/table_loader.h"
#include "game/data/tags/input_option_menu_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Consulted only while an "OPTION_DATA" entry is being read, so it has to be set before the option
// file loads; a later change leaves defaults already stored as they are.
uint8_t g_regionalVariant = 0;

// State carried from one entry to the next during a load. The selector starts at 0, so list
// entries that come before any selector entry go to list 0.
struct OptionContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "OptionConfigContext"_h;
    int32_t selector = 0;
};

// The result can be null; each reader tests it and answers 0 rather than touching the table.
OptionContext* OptionContextOf(varo::CParamCursor& cursor) {
    return ImageOf<OptionContext>(cursor);
}
// The cast is not checked at run time: it relies on LoadOptionConfig being the one that starts the
// load, since that accepts nothing but a GDSOptionConfig.
GDSOptionConfig& OptionTableOf(OptionContext& context) {
    return *static_cast<GDSOptionConfig*>(context.table);
}

// Options, menus and key mappings all open through here, so a change to these flags changes all
// three.
template <class T>
int32_t OpenOptionList(OptionContext& context, varo::CParamCursor& cursor, TRecordList<T>& list) {
    return OpenList(context, cursor, list, kOpen16BitCount | kOpenRefusingRequest);
}

// The list the selector picks out of `count`, or null.
template <class T, uint32_t N>
TRecordList<T>* Selected(OptionContext& context, TRecordList<T> (&lists)[N]) {
    // Only the low byte is compared, which lets one unsigned test cover negative selectors too: -1
    // becomes 255 and is refused by any array of 255 lists or fewer.
    const uint8_t selector = static_cast<uint8_t>(context.selector);
    return selector < N ? &lists[selector] : nullptr;
}

// Folds any non-zero number to 1, so 2 and -1 are both stored as 1.
uint8_t ReadOptionFlag(varo::CParamCursor& cursor) {
    return cursor.GetInt() != 0 ? 1 : 0;
}

// Takes eleven values strictly in file order; adding, dropping or swapping a read shifts
// everything after it, including the groups that follow. The byte fields keep the low 8 bits of
// their number.
void ReadAssignGroup(OptionContext& context, varo::CParamCursor& cursor, OptionKeyAssignGroup& group) {
    group.value1 = cursor.GetInt();
    group.value2 = static_cast<uint8_t>(cursor.GetInt());
    group.value3 = static_cast<uint8_t>(cursor.GetInt());
    group.value4 = cursor.GetHash();
    group.value5 = static_cast<uint8_t>(cursor.GetInt());
    group.value6 = cursor.GetHash();
    group.flag7 = ReadOptionFlag(cursor);
    group.flag8 = ReadOptionFlag(cursor);
    group.flag9 = ReadOptionFlag(cursor);
    group.text = ReadCopiedString(context, cursor);
    group.value11 = static_cast<uint8_t>(cursor.GetInt());
}

// Used by the list ends that leave their list untouched; unlike the option list's end, they close
// nothing.
int32_t AcceptOptionEntry(varo::CParamCursor& cursor) {
    return OptionContextOf(cursor) != nullptr ? 1 : 0;
}

// Adapts the typed loader to the generic callback signature; the table passed in must really be a
// GDSOptionConfig.
bool LoadOptionCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadOptionConfig(static_cast<GDSOptionConfig*>(table), areaId, data, size);
}

}  // namespace

uint8_t GetRegionalVariant() {
    return g_regionalVariant;
}

void SetRegionalVariant(uint8_t variant) {
    g_regionalVariant = variant;
}

int32_t ReadOptionConfig_OPTION_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    OptionContext* context = OptionContextOf(cursor);
    return context != nullptr ? OpenOptionList(*context, cursor, OptionTableOf(*context).m_options) : 0;
}

int32_t ReadOptionConfig_OPTION_DATA(varo::CParamCursor& cursor) {
    OptionContext* context = OptionContextOf(cursor);
    OptionDataRecord* record = context != nullptr ? NextRecord(context->current, OptionTableOf(*context).m_options) : nullptr;
    if (record == nullptr) return 0;
    *record = {};
    record->id = cursor.GetHash();
    record->value2 = cursor.GetHash();
    record->value3 = cursor.GetHash();
    cursor.Skip(2);  // values 4 and 5 are not kept
    // Both flags are read whatever the variant, which keeps the cursor in step. With flags 1 and
    // 0, variant 1 stores 1 and every other variant stores 0.
    const uint8_t firstRegion = ReadOptionFlag(cursor);
    const uint8_t otherRegions = ReadOptionFlag(cursor);
    record->defaultOn = GetRegionalVariant() == 1 ? firstRegion : otherRegions;
    return 1;
}

int32_t ReadOptionConfig_OPTION_DATA_LIST_END(varo::CParamCursor& cursor) {
    OptionContext* context = OptionContextOf(cursor);
    return context != nullptr ? CloseUnguarded(OptionTableOf(*context).m_options) : 0;
}

// Stores the number unchecked and answers 1 even when it is out of range; the refusal comes later,
// from the list begin and data entries that call Selected.
int32_t ReadOptionConfig_OPTION_MENU(varo::CParamCursor& cursor) {
    OptionContext* context = OptionContextOf(cursor);
    if (context == nullptr) return 0;
    context->selector = cursor.GetInt();
    return 1;
}

int32_t ReadOptionConfig_OPTION_MENU_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    OptionContext* context = OptionContextOf(cursor);
    TRecordList<OptionMenuRecord>* list = context != nullptr ? Selected(*context, OptionTableOf(*context).m_menus) : nullptr;
    return list != nullptr ? OpenOptionList(*context, cursor, *list) : 0;
}

// The list is picked afresh for each entry while context->current carries over, so the selector
// must not change between a list's begin and its last data entry.
int32_t ReadOptionConfig_OPTION_MENU_DATA(varo::CParamCursor& cursor) {
    OptionContext* context = OptionContextOf(cursor);
    TRecordList<OptionMenuRecord>* list = context != nullptr ? Selected(*context, OptionTableOf(*context).m_menus) : nullptr;
    OptionMenuRecord* record = list != nullptr ? NextRecord(context->current, *list) : nullptr;
    if (record == nullptr) return 0;
    record->optionId = cursor.GetHash();
    return 1;
}

int32_t ReadOptionConfig_OPTION_MENU_DATA_LIST_END(varo::CParamCursor& cursor) {
    return AcceptOptionEntry(cursor);
}

// Shares the one selector with the menus, so this entry also replaces the menu choice.
int32_t ReadOptionConfig_OPTION_KEY_MAPPING(varo::CParamCursor& cursor) {
    return ReadOptionConfig_OPTION_MENU(cursor);
}

int32_t ReadOptionConfig_OPTION_KEY_MAPPING_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    OptionContext* context = OptionContextOf(cursor);
    TRecordList<OptionKeyMappingRecord>* list =
        context != nullptr ? Selected(*context, OptionTableOf(*context).m_keyMappings) : nullptr;
    return list != nullptr ? OpenOptionList(*context, cursor, *list) : 0;
}

int32_t ReadOptionConfig_OPTION_KEY_MAPPING_DATA(varo::CParamCursor& cursor) {
    OptionContext* context = OptionContextOf(cursor);
    TRecordList<OptionKeyMappingRecord>* list =
        context != nullptr ? Selected(*context, OptionTableOf(*context).m_keyMappings) : nullptr;
    OptionKeyMappingRecord* record = list != nullptr ? NextRecord(context->current, *list) : nullptr;
    if (record == nullptr) return 0;
    *record = {};
    record->value1 = cursor.GetHash();
    record->value2 = cursor.GetHash();
    record->flag3 = ReadOptionFlag(cursor);
    record->flag4 = ReadOptionFlag(cursor);
    // Four values precede the groups and each group takes eleven, so the second group starts at
    // the sixteenth value.
    for (OptionKeyAssignGroup& group : record->groups) ReadAssignGroup(*context, cursor, group);
    return 1;
}

int32_t ReadOptionConfig_OPTION_KEY_MAPPING_DATA_LIST_END(varo::CParamCursor& cursor) {
    return AcceptOptionEntry(cursor);
}

// The context type named here must be the one OptionContextOf asks for, as the readers get their
// state through it.
bool LoadOptionConfig(GDSOptionConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadInPlaceTable<OptionContext>(table, areaId, data, size, GetOptionConfigTagTable(), {true, false});
}

varo::ResDataLoadFn GDSOptionConfig::GetLoadCallback() {
    return &LoadOptionCallback;
}

}  // namespace vesk
