// The character parts file read into GDSCharaParts: the folder, the parts sorted once at their
// end, and the NG configurations in file order, each with a nested byte list of its own whose
// capacity is the announced count (nested entries beyond it, or for a configuration without a
// list, are refused).
#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/chara/chara_model_tables.h"
#include "game/data/table_loader.h"
#include "game/data/tags/chara_tags.h"

namespace vesk {

namespace chara_parts_readers {
using varo::operator""_h;

struct PartsImage : TableImage {
    static constexpr uint32_t kImageKind = "CharaPartsImage"_h;
    TRecordList<CharaPartsRecord> parts;
    TRecordList<CharaPartsNgRecord> ngConfigs;
    const char* basePath = nullptr;
    int32_t lastNg = 0;  // the position of the last NG configuration read
    int32_t subItem = 0;  // the next value of its nested list

    // Every list of the load. Called with a freeing step only when the load fails (the lists
    // are moved otherwise), so the nested lists go back to the area first.
    template <class F>
    void ForEachList(F f) {
        f(parts);
        for (uint32_t i = 0; i < ngConfigs.GetCount() && ngConfigs.Data() != nullptr; ++i) {
            ReturnTableBlock(*this, ngConfigs.Data()[i].nested);
            ngConfigs.Data()[i].nested = nullptr;
        }
        f(ngConfigs);
    }
    void MoveInto(GDSCharaParts& table) {
        MoveRecordList(table.m_parts, parts);
        MoveRecordList(table.m_ngConfigs, ngConfigs);
        table.m_pBasePath = basePath != nullptr ? basePath : strings;
        table.m_pStringTable = strings;
    }
    CharaPartsNgRecord* LastNg() { return ngConfigs.At(lastNg); }
};

PartsImage* PartsOf(varo::CParamCursor& cursor) {
    return ImageOf<PartsImage>(cursor);
}

int32_t TakePartsEntry(varo::CParamCursor& cursor) {
    return PartsOf(cursor) != nullptr ? 1 : 0;
}

bool LoadPartsCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadCharaParts(static_cast<GDSCharaParts*>(table), areaId, data, size);
}

}  // namespace chara_parts_readers

using namespace chara_parts_readers;

int32_t ReadCharaParts_CHARA_PARTS_BASE_PATH_LIST_BEG(varo::CParamCursor& cursor) {
    return TakePartsEntry(cursor);
}
int32_t ReadCharaParts_CHARA_PARTS_BASE_PATH(varo::CParamCursor& cursor) {
    PartsImage* image = PartsOf(cursor);
    if (image == nullptr) return 0;
    image->basePath = cursor.GetString();
    return 1;
}
int32_t ReadCharaParts_CHARA_PARTS_BASE_PATH_LIST_END(varo::CParamCursor& cursor) {
    return TakePartsEntry(cursor);
}

int32_t ReadCharaParts_CHARA_PARTS_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    PartsImage* image = PartsOf(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->parts, kOpenUntestedCount) : 0;
}
int32_t ReadCharaParts_CHARA_PARTS_INFO(varo::CParamCursor& cursor) {
    PartsImage* image = PartsOf(cursor);
    CharaPartsRecord* record = image != nullptr ? NextRecord(image->current, image->parts) : nullptr;
    if (record == nullptr) return 0;
    record->partsId = static_cast<uint32_t>(cursor.GetInt());
    record->fileName = cursor.GetString();
    for (int32_t& value : record->values) value = cursor.GetInt();
    return 1;
}
int32_t ReadCharaParts_CHARA_PARTS_INFO_LIST_END(varo::CParamCursor& cursor) {
    PartsImage* image = PartsOf(cursor);
    return image != nullptr ? CloseUnguarded(image->parts) : 0;
}

// A second opening gives the nested lists of the list it replaces back first.
int32_t ReadCharaParts_CHARA_PARTS_NG_CFG_LIST_BEG(varo::CParamCursor& cursor) {
    PartsImage* image = PartsOf(cursor);
    if (image == nullptr) return 0;
    for (uint32_t i = 0; i < image->ngConfigs.GetCount() && image->ngConfigs.Data() != nullptr; ++i) {
        ReturnTableBlock(*image, image->ngConfigs.Data()[i].nested);
        image->ngConfigs.Data()[i].nested = nullptr;
    }
    image->lastNg = 0;
    return OpenList(*image, cursor, image->ngConfigs, kOpenUntestedCount);
}
int32_t ReadCharaParts_CHARA_PARTS_NG_CFG(varo::CParamCursor& cursor) {
    PartsImage* image = PartsOf(cursor);
    if (image == nullptr) return 0;
    image->lastNg = image->current;
    CharaPartsNgRecord* record = NextRecord(image->current, image->ngConfigs);
    if (record == nullptr) return 0;
    record->value1 = static_cast<uint8_t>(cursor.GetInt());
    return 1;
}
int32_t ReadCharaParts_CHARA_PARTS_NG_CFG_LIST_END(varo::CParamCursor& cursor) {
    return TakePartsEntry(cursor);
}
// The nested list takes n bytes (all of them counted) and keeps n's low 8 bits as its count; a
// negative n gives no list.
int32_t ReadCharaParts_CHARA_PARTS_NG_CFG_NG_LIST_LIST_BEG(varo::CParamCursor& cursor) {
    PartsImage* image = PartsOf(cursor);
    CharaPartsNgRecord* record = image != nullptr ? image->LastNg() : nullptr;
    if (record == nullptr) return 0;
    const int32_t count = cursor.GetInt();
    ReturnTableBlock(*image, record->nested);
    record->nested = nullptr;
    record->nestedCount = 0;
    image->subItem = 0;
    if (count < 0) {
        varo::ReportBadEntry(cursor, "%s: nested count %d refused", image->name, count);
        return 1;
    }
    record->nested = static_cast<uint8_t*>(TakeTableBlock(*image, static_cast<uint64_t>(count)));
    if (record->nested != nullptr) record->nestedCount = static_cast<uint8_t>(count);
    return 1;
}
int32_t ReadCharaParts_CHARA_PARTS_NG_CFG_NG_LIST(varo::CParamCursor& cursor) {
    PartsImage* image = PartsOf(cursor);
    CharaPartsNgRecord* record = image != nullptr ? image->LastNg() : nullptr;
    if (record == nullptr || record->nested == nullptr || image->subItem >= record->nestedCount) return 0;
    record->nested[image->subItem++] = static_cast<uint8_t>(cursor.GetInt());
    return 1;
}
int32_t ReadCharaParts_CHARA_PARTS_NG_CFG_NG_LIST_LIST_END(varo::CParamCursor& cursor) {
    return TakePartsEntry(cursor);
}

bool LoadCharaParts(GDSCharaParts* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<PartsImage>(table, areaId, data, size, GetCharaPartsTagTable(), true,
                                       &ReleaseStagedTable<GDSCharaParts>);
}

varo::ResDataLoadFn GDSCharaParts::GetLoadCallback() {
    return &LoadPartsCallback;
}

void GDSCharaParts::FreeNestedBlocks(uint8_t areaId) {
    for (uint32_t i = 0; i < m_ngConfigs.GetCount() && m_ngConfigs.Data() != nullptr; ++i) {
        FreeTableBlock(m_ngConfigs.Data()[i].nested, areaId);
        m_ngConfigs.Data()[i].nested = nullptr;
    }
}

}  // namespace vesk
