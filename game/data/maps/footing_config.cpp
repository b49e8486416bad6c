// The footing file's readers and its in-place loader. Configurations receive their footing lists
// in list order, one per footing-list opening, through a counter that is never reset during a
// load; the footing entries share the running index with the configuration entries, so every
// configuration comes before the first footing list in a file. Links are made while a footing
// entry is read, so each definition list must be complete before the footings that name it.
#include "game/data/maps/footing_config.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/tags/field_common_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

struct FootingContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "FootingConfigContext"_h;
    int32_t configCounter = 0;  // configurations given a footing list so far
    FootingConfigRecord* config = nullptr;  // the configuration whose footings are read
};

FootingContext* FootingContextOf(varo::CParamCursor& cursor) {
    return ImageOf<FootingContext>(cursor);
}
GDSFootingConfig& FootingTableOf(FootingContext& context) {
    return *static_cast<GDSFootingConfig*>(context.table);
}

template <class T>
int32_t OpenFootingList(varo::CParamCursor& cursor, TRecordList<T> GDSFootingConfig::*list) {
    FootingContext* context = FootingContextOf(cursor);
    if (context == nullptr) return 0;
    return OpenList(*context, cursor, FootingTableOf(*context).*list, kOpen16BitCount | kOpenRefusingRequest);
}

template <class T>
T* NextFootingRecord(FootingContext* context, TRecordList<T> GDSFootingConfig::*list) {
    return context != nullptr ? NextRecord(context->current, FootingTableOf(*context).*list) : nullptr;
}

int32_t AcceptFootingEntry(varo::CParamCursor& cursor) {
    return FootingContextOf(cursor) != nullptr ? 1 : 0;
}

uint8_t ReadFootingSwitch(varo::CParamCursor& cursor) {
    return cursor.GetInt() == 1 ? 1 : 0;
}

// A link by name hash (bisection when the list is sorted, else a scan); a hash of 0 names nothing.
template <class T>
const T* LinkFooting(const TRecordList<T>& list, uint32_t name) {
    return name != 0 ? FindRecordById(list, name) : nullptr;
}

bool LoadFootingCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadFootingConfig(static_cast<GDSFootingConfig*>(table), areaId, data, size);
}

}  // namespace

int32_t ReadFootingConfig_FOOTING_LAYOUT_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenFootingList(cursor, &GDSFootingConfig::m_layouts);
}
int32_t ReadFootingConfig_FOOTING_LAYOUT_DATA(varo::CParamCursor& cursor) {
    FootingLayout* record = NextFootingRecord(FootingContextOf(cursor), &GDSFootingConfig::m_layouts);
    if (record == nullptr) return 0;
    record->name = cursor.GetHash();
    for (float& value : record->values) value = cursor.GetFloat();
    record->value5 = cursor.GetFloat();
    return 1;
}
int32_t ReadFootingConfig_FOOTING_LAYOUT_DATA_LIST_END(varo::CParamCursor& cursor) {
    FootingContext* context = FootingContextOf(cursor);
    return context != nullptr ? CloseUnguarded(FootingTableOf(*context).m_layouts) : 0;
}

int32_t ReadFootingConfig_FOOTING_EFFECT_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenFootingList(cursor, &GDSFootingConfig::m_effects);
}
int32_t ReadFootingConfig_FOOTING_EFFECT_DATA(varo::CParamCursor& cursor) {
    FootingEffect* record = NextFootingRecord(FootingContextOf(cursor), &GDSFootingConfig::m_effects);
    if (record == nullptr) return 0;
    record->name = cursor.GetHash();
    record->second = cursor.GetHash();
    for (float& value : record->values) value = cursor.GetFloat();
    return 1;
}
// Sorts nothing: the effect list stays in file order and its lookups scan, which answers the same
// as a bisection while the names of the list are distinct. (Sorting the configuration list here,
// the other reading of this entry, would be undone by that list's own opening anyway.)
int32_t ReadFootingConfig_FOOTING_EFFECT_DATA_LIST_END(varo::CParamCursor& cursor) {
    return AcceptFootingEntry(cursor);
}

int32_t ReadFootingConfig_FOOTING_COMMAND_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenFootingList(cursor, &GDSFootingConfig::m_commands);
}
int32_t ReadFootingConfig_FOOTING_COMMAND_DATA(varo::CParamCursor& cursor) {
    FootingCommand* record = NextFootingRecord(FootingContextOf(cursor), &GDSFootingConfig::m_commands);
    if (record == nullptr) return 0;
    record->name = cursor.GetHash();
    record->second = cursor.GetHash();
    record->switch3 = ReadFootingSwitch(cursor);
    record->value4 = static_cast<uint8_t>(cursor.GetInt());
    for (float& value : record->values) value = cursor.GetFloat();
    if (cursor.HasValue()) {
        record->switch8 = ReadFootingSwitch(cursor);
        record->switch9 = ReadFootingSwitch(cursor);
    }
    return 1;
}
int32_t ReadFootingConfig_FOOTING_COMMAND_DATA_LIST_END(varo::CParamCursor& cursor) {
    return AcceptFootingEntry(cursor);
}

int32_t ReadFootingConfig_FOOTING_CFG_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenFootingList(cursor, &GDSFootingConfig::m_configs);
}
int32_t ReadFootingConfig_FOOTING_CFG_DATA(varo::CParamCursor& cursor) {
    FootingConfigRecord* record = NextFootingRecord(FootingContextOf(cursor), &GDSFootingConfig::m_configs);
    if (record == nullptr) return 0;
    record->name = cursor.GetHash();
    return 1;
}
int32_t ReadFootingConfig_FOOTING_CFG_DATA_LIST_END(varo::CParamCursor& cursor) {
    return AcceptFootingEntry(cursor);
}

int32_t ReadFootingConfig_FOOTING_CFG_DATA_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    FootingContext* context = FootingContextOf(cursor);
    if (context == nullptr) return 0;
    context->current = 0;
    const uint16_t count = static_cast<uint16_t>(cursor.GetInt());
    context->config = FootingTableOf(*context).m_configs.At(context->configCounter++);
    FootingConfigRecord* config = context->config;
    if (config == nullptr) {
        varo::ReportBadEntry(cursor, "%s: a footing list for configuration %d of %u", context->name,
                             context->configCounter - 1, FootingTableOf(*context).m_configs.GetCount());
        return 0;
    }
    FootingEntry* block = ListCountFits(count, sizeof(FootingEntry))
                              ? AllocateRecords<FootingEntry>(&FootingTableOf(*context), count)
                              : nullptr;
    config->footings = block;
    // A configuration walked by its count never reaches past its block.
    config->footingCount = block != nullptr ? count : 0;
    return 1;
}

int32_t ReadFootingConfig_FOOTING_CFG_DATA_INFO(varo::CParamCursor& cursor) {
    FootingContext* context = FootingContextOf(cursor);
    FootingConfigRecord* config = context != nullptr ? context->config : nullptr;
    if (config == nullptr || config->footings == nullptr || context->current < 0 ||
        static_cast<uint32_t>(context->current) >= config->footingCount) {
        return 0;
    }
    FootingEntry& entry = config->footings[context->current++];
    entry = {};
    entry.value22 = 255;
    entry.value23 = 255;
    entry.values20To21[0] = -1.0f;
    entry.values20To21[1] = -1.0f;
    entry.values18To19[0] = 255;
    entry.values18To19[1] = 255;

    const GDSFootingConfig& table = FootingTableOf(*context);
    const uint32_t effectName = cursor.GetHash();
    entry.layoutHash = cursor.GetHash();
    entry.values3To4[0] = cursor.GetFloat();
    entry.values3To4[1] = cursor.GetFloat();
    entry.condition = ReadCondition(*context, cursor);
    if (cursor.HasValue()) {
        entry.value6 = cursor.GetInt();
        entry.value7 = cursor.GetFloat();
        const uint32_t firstCommand = cursor.GetHash();
        if (firstCommand != 0) {
            entry.value9 = static_cast<uint8_t>(cursor.GetInt());
            entry.firstCommandFloats[1] = cursor.GetFloat();
            entry.firstCommandFloats[0] = cursor.GetFloat();
            entry.firstCommand = LinkFooting(table.m_commands, firstCommand);
        } else {
            cursor.Skip(3);
        }
        entry.value12 = cursor.GetInt();
        entry.value13 = cursor.GetFloat();
        const uint32_t secondCommand = cursor.GetHash();
        if (secondCommand != 0) {
            entry.value15 = static_cast<uint8_t>(cursor.GetInt());
            entry.value16 = cursor.GetInt();
            entry.value17 = cursor.GetFloat();
            entry.secondCommand = LinkFooting(table.m_commands, secondCommand);
        } else {
            cursor.Skip(3);
        }
    }
    entry.layout = LinkFooting(table.m_layouts, entry.layoutHash);
    entry.effect = LinkFooting(table.m_effects, effectName);
    if (cursor.HasValue()) {
        entry.values18To19[0] = static_cast<uint8_t>(cursor.GetInt());
        entry.values18To19[1] = static_cast<uint8_t>(cursor.GetInt());
    }
    if (cursor.HasValue()) {
        entry.values20To21[0] = cursor.GetFloat();
        entry.values20To21[1] = cursor.GetFloat();
    }
    if (cursor.HasValue()) {
        entry.value22 = static_cast<uint8_t>(cursor.GetInt());
        entry.value23 = static_cast<uint8_t>(cursor.GetInt());
        entry.switch24 = ReadFootingSwitch(cursor);
    }
    return 1;
}

bool LoadFootingConfig(GDSFootingConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadInPlaceTable<FootingContext>(table, areaId, data, size, GetFootingConfigTagTable(), {true, false});
}

varo::ResDataLoadFn GDSFootingConfig::GetLoadCallback() {
    return &LoadFootingCallback;
}

}  // namespace vesk
