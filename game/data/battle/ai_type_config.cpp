// The AI type table's readers (image readers in the default forms, a guarded close of the AI
// info list) and its staged loader.
#include "game/data/battle/ai_type_config.h"

#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/tags/battle_ai_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Reads the AI type file into a temporary image and then moves the finished lists into the table.
// The loader is given the tag table, and the tag readers find the image through the cursor and
// fill one record per entry. Both lists share the image's running position, so the entries of one
// list must not be mixed with those of the other.
struct AiTypeImage : TableImage {
    static constexpr uint32_t kImageKind = "AiTypeConfigImage"_h;
    TRecordList<AI_AI_INFO> infos;
    TRecordList<AI_HOBY_INFO> hobbies;
    template <class F>
    void ForEachList(F f) {
        f(infos);
        f(hobbies);
    }
    void MoveInto(GDSAiTypeConfig& table) {
        MoveRecordList(table.m_infos, infos);
        MoveRecordList(table.m_hobbies, hobbies);
        // The table keeps the image's string pointer until ClearLists sets it back to null.
        table.m_pStringTable = strings;
    }
};

bool LoadAiTypeCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    // The cast is unchecked, so this callback must only be paired with a GDSAiTypeConfig.
    return LoadAiTypeConfig(static_cast<GDSAiTypeConfig*>(table), areaId, data, size);
}

}  // namespace

int32_t ReadAiTypeConfig_AI_HOBY_LIST_BEG(varo::CParamCursor& cursor) {
    AiTypeImage* image = ImageOf<AiTypeImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->hobbies) : 0;
}

int32_t ReadAiTypeConfig_AI_HOBY(varo::CParamCursor& cursor) {
    AiTypeImage* image = ImageOf<AiTypeImage>(cursor);
    AI_HOBY_INFO* record = image != nullptr ? NextRecord(image->current, image->hobbies) : nullptr;
    if (record == nullptr) return 0;
    record->hobbyId = cursor.GetInt();
    // Only the low 8 bits are kept, so 300 would be stored as 44.
    record->value = static_cast<uint8_t>(cursor.GetInt());
    record->condition = ReadCondition(*image, cursor);
    return 1;
}

int32_t ReadAiTypeConfig_AI_HOBY_LIST_END(varo::CParamCursor& cursor) {
    // Nothing is sorted here, because GetHobby finds hobbies by their position.
    return ImageOf<AiTypeImage>(cursor) != nullptr ? 1 : 0;
}

int32_t ReadAiTypeConfig_AI_AI_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    AiTypeImage* image = ImageOf<AiTypeImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->infos) : 0;
}

int32_t ReadAiTypeConfig_AI_AI_INFO(varo::CParamCursor& cursor) {
    AiTypeImage* image = ImageOf<AiTypeImage>(cursor);
    AI_AI_INFO* record = image != nullptr ? NextRecord(image->current, image->infos) : nullptr;
    if (record == nullptr) return 0;
    record->nameHash = cursor.GetHash();
    record->value2 = cursor.GetInt();
    record->value3 = cursor.GetInt();
    return 1;
}

int32_t ReadAiTypeConfig_AI_AI_INFO_LIST_END(varo::CParamCursor& cursor) {
    AiTypeImage* image = ImageOf<AiTypeImage>(cursor);
    // Sorting by name hash moves records, so the link entries have to be read before this point.
    return image != nullptr ? CloseGuarded(image->current, image->infos) : 0;
}

int32_t ReadAiTypeConfig_AI_AI_INFO_REF_HOBY(varo::CParamCursor& cursor) {
    AiTypeImage* image = ImageOf<AiTypeImage>(cursor);
    // Extends the info record read last, so this entry must follow its AI_AI_INFO; without such a
    // record it returns 0.
    AI_AI_INFO* record = image != nullptr ? LastRecord(image->current, image->infos) : nullptr;
    if (record == nullptr) return 0;
    record->hobbyLink0 = static_cast<uint16_t>(cursor.GetInt());
    record->hobbyLink1 = static_cast<uint16_t>(cursor.GetInt());
    return 1;
}

bool LoadAiTypeConfig(GDSAiTypeConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<AiTypeImage>(table, areaId, data, size, GetAiTypeConfigTagTable(), true,
                                        &ReleaseStagedTable<GDSAiTypeConfig>);
}

varo::ResDataLoadFn GDSAiTypeConfig::GetLoadCallback() {
    return &LoadAiTypeCallback;
}

}  // namespace vesk
