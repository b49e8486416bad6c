// The guide, guardian battle and environment sound range files' readers and in-place loaders.
#include "game/data/sound/guide_guardian_sound_config.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/tags/battle_ai_tags.h"
#include "game/data/tags/field_common_tags.h"

namespace vesk {

void GetGuideDistanceBands(const GuideInfoRecord* record, float (&bands)[6]) {
    const float* given = record != nullptr ? record->values5to7 : nullptr;
    const float nearBand = given != nullptr && given[0] > 0.0f ? given[0] : 6.5f;
    const float middle = given != nullptr && given[1] > 0.0f ? given[1] : nearBand + 0.5f + 0.5f;
    const float farBand = given != nullptr && given[2] > 0.0f ? given[2] : middle + 0.5f + 4.0f;
    const float values[6] = {nearBand, nearBand + 0.5f, middle, middle + 0.5f, farBand, farBand + 1.0f};
    for (uint32_t i = 0; i < 6; ++i) bands[i] = values[i];
}
namespace {
using varo::operator""_h;

struct GuideContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "GuideInfoContext"_h;
};
struct GurdianContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "GurdianBattleConfigContext"_h;
};
struct EnvSoundContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "EnvSoundRangeContext"_h;
};

template <class Table, class Context>
Table* TableIn(Context& context) {
    return static_cast<Table*>(context.table);
}

// A count whose low 16 bits are 0, or that gets no block, refuses the entry.
constexpr uint32_t kSmallTableOpen = kOpen16BitCount | kOpenRefusingRequest;

bool LoadGuideCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadGuideInfo(static_cast<GDSGuideInfo*>(table), areaId, data, size);
}
bool LoadGurdianCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadGurdianBattleConfig(static_cast<GDSGurdianBattleConfig*>(table), areaId, data, size);
}
bool LoadEnvSoundCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadEnvSoundRange(static_cast<GDSEnvSoundRange*>(table), areaId, data, size);
}

}  // namespace

// ---- Guides -------------------------------------------------------------------------------------

int32_t ReadGuideInfo_GUIDE_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    GuideContext* context = ImageOf<GuideContext>(cursor);
    return context != nullptr ? OpenList(*context, cursor, TableIn<GDSGuideInfo>(*context)->m_guides, kSmallTableOpen)
                              : 0;
}
int32_t ReadGuideInfo_GUIDE_INFO(varo::CParamCursor& cursor) {
    GuideContext* context = ImageOf<GuideContext>(cursor);
    GuideInfoRecord* record =
        context != nullptr ? NextRecord(context->current, TableIn<GDSGuideInfo>(*context)->m_guides) : nullptr;
    if (record == nullptr) return 0;
    *record = {};
    record->nameHash = cursor.GetHash();
    record->value2 = cursor.GetInt();
    record->value3 = cursor.GetHash();
    record->value4 = cursor.GetHash();
    for (float& v : record->values5to7) v = cursor.GetFloat();
    record->value8 = cursor.GetHash();
    record->value9 = cursor.GetHash();
    record->value10 = cursor.GetInt();
    return 1;
}
int32_t ReadGuideInfo_GUIDE_INFO_LIST_END(varo::CParamCursor& cursor) {
    GuideContext* context = ImageOf<GuideContext>(cursor);
    return context != nullptr ? CloseUnguarded(TableIn<GDSGuideInfo>(*context)->m_guides) : 0;
}

bool LoadGuideInfo(GDSGuideInfo* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadInPlaceTable<GuideContext>(table, areaId, data, size, GetGuideInfoTagTable(), {false, false});
}

varo::ResDataLoadFn GDSGuideInfo::GetLoadCallback() {
    return &LoadGuideCallback;
}

// ---- Guardian battles ---------------------------------------------------------------------------

// The count is not narrowed; a failed request leaves a list without records.
int32_t ReadGurdianBattleConfig_GURDIAN_BTL_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    GurdianContext* context = ImageOf<GurdianContext>(cursor);
    return context != nullptr
               ? OpenList(*context, cursor, TableIn<GDSGurdianBattleConfig>(*context)->m_battles, kOpenUntestedCount)
               : 0;
}
int32_t ReadGurdianBattleConfig_GURDIAN_BTL_INFO(varo::CParamCursor& cursor) {
    GurdianContext* context = ImageOf<GurdianContext>(cursor);
    GurdianBattleRecord* record =
        context != nullptr ? NextRecord(context->current, TableIn<GDSGurdianBattleConfig>(*context)->m_battles)
                           : nullptr;
    if (record == nullptr) return 0;
    *record = {};
    record->id = cursor.GetInt();
    record->value2 = cursor.GetInt();
    record->value3 = cursor.GetInt();
    record->value4 = static_cast<uint8_t>(cursor.GetInt());
    record->value5 = static_cast<uint8_t>(cursor.GetInt());
    record->value6 = static_cast<uint8_t>(cursor.GetInt());
    record->value7 = cursor.GetInt();
    record->value8 = cursor.GetInt();
    record->value9 = cursor.GetInt();
    if (cursor.HasValue()) {
        for (float& v : record->floats) v = cursor.GetFloat();
    }
    return 1;
}
int32_t ReadGurdianBattleConfig_GURDIAN_BTL_INFO_LIST_END(varo::CParamCursor& cursor) {
    GurdianContext* context = ImageOf<GurdianContext>(cursor);
    return context != nullptr ? CloseUnguarded(TableIn<GDSGurdianBattleConfig>(*context)->m_battles) : 0;
}

bool LoadGurdianBattleConfig(GDSGurdianBattleConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    // The text form is refused; the load is finished also when its walk fails.
    return LoadInPlaceTable<GurdianContext>(table, areaId, data, size, GetGurdianBattleConfigTagTable(),
                                            {false, true});
}

varo::ResDataLoadFn GDSGurdianBattleConfig::GetLoadCallback() {
    return &LoadGurdianCallback;
}

// ---- Environment sound ranges -------------------------------------------------------------------

int32_t ReadEnvSoundRange_OP_ENV_SOUND_LIST_BEG(varo::CParamCursor& cursor) {
    EnvSoundContext* context = ImageOf<EnvSoundContext>(cursor);
    return context != nullptr
               ? OpenList(*context, cursor, TableIn<GDSEnvSoundRange>(*context)->m_ranges, kSmallTableOpen)
               : 0;
}
int32_t ReadEnvSoundRange_OP_ENV_SOUND(varo::CParamCursor& cursor) {
    EnvSoundContext* context = ImageOf<EnvSoundContext>(cursor);
    EnvSoundRangeRecord* record =
        context != nullptr ? NextRecord(context->current, TableIn<GDSEnvSoundRange>(*context)->m_ranges) : nullptr;
    if (record == nullptr) return 0;
    *record = {};
    record->nameHash = cursor.GetHash();
    record->condition = ReadCondition(*context, cursor);
    record->value3 = cursor.GetHash();
    return 1;
}
int32_t ReadEnvSoundRange_OP_ENV_SOUND_LIST_END(varo::CParamCursor& cursor) {
    EnvSoundContext* context = ImageOf<EnvSoundContext>(cursor);
    return context != nullptr ? CloseUnguarded(TableIn<GDSEnvSoundRange>(*context)->m_ranges) : 0;
}

bool LoadEnvSoundRange(GDSEnvSoundRange* table, uint8_t areaId, const void* data, uint32_t size) {
    // Conditions are decoded in the string-table copy, which the group keeps.
    return LoadInPlaceTable<EnvSoundContext>(table, areaId, data, size, GetEnvSoundRangeTagTable(), {true, false});
}

varo::ResDataLoadFn GDSEnvSoundRange::GetLoadCallback() {
    return &LoadEnvSoundCallback;
}

}  // namespace vesk
