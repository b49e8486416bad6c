// The controlled character file's readers and its staged loader. The info and data lists keep
// running indices of their own, so their entries may interleave; a data run is stored as a
// pointer, so it is cut to the data records that exist when its entry is read.
#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/limit_config.h"
#include "game/data/table_loader.h"
#include "game/data/tags/chara_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Fills a staged image from the tags of a configuration file and then hands its lists to the live
// table. LoadCtrlCharaConfig starts the staged load; the readers fetch the image through the
// cursor, open a list at its BEG tag and fill one record for each entry they accept.
// CTRL_CHR_INFO_REF_DATA amends the latest info record instead of taking a new one, so it has to
// follow its CTRL_CHR_INFO entry, and the data records it names have to be read before it.
struct CtrlCharaImage : TableImage {
    static constexpr uint32_t kImageKind = "CtrlCharaConfigImage"_h;
    int32_t infoIndex = 0;
    int32_t dataIndex = 0;
    TRecordList<CtrlCharaRecord> infos;
    TRecordList<CtrlCharaData> data;
    template <class F>
    void ForEachList(F f) {
        f(infos);
        f(data);
    }
    // Info records hold pointers into the data list, so both lists have to go over together.
    void MoveInto(GDSCtrlCharaConfig& table) { table.AdoptLoadedLists(infos, data, strings); }
};

CtrlCharaImage* CtrlCharaImageOf(varo::CParamCursor& cursor) {
    return ImageOf<CtrlCharaImage>(cursor);
}

// The cast back from the generic resource is unchecked: the callback may only be paired with a
// GDSCtrlCharaConfig.
bool LoadCtrlCharaCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadCtrlCharaConfig(static_cast<GDSCtrlCharaConfig*>(table), areaId, data, size);
}

}  // namespace

int32_t ReadCtrlCharaConfig_CTRL_CHR_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    CtrlCharaImage* image = CtrlCharaImageOf(cursor);
    if (image == nullptr) return 0;
    // Restarted by hand because the open is asked not to touch the index; a second BEG therefore
    // counts from record 0 again.
    image->dataIndex = 0;
    return OpenList(*image, cursor, image->data, kOpenUntestedCount | kOpenNoIndexReset);
}

int32_t ReadCtrlCharaConfig_CTRL_CHR_DATA(varo::CParamCursor& cursor) {
    CtrlCharaImage* image = CtrlCharaImageOf(cursor);
    CtrlCharaData* record = image != nullptr ? NextRecord(image->dataIndex, image->data) : nullptr;
    if (record == nullptr) return 0;
    record->value = cursor.GetInt();
    // Normalised to 0 or 1, so 5 and -3 are both stored as 1.
    record->flag = cursor.GetInt() != 0 ? 1 : 0;
    return 1;
}

// Nothing is left to close here; the answer only tells whether the entry came with an image of
// this kind.
int32_t ReadCtrlCharaConfig_CTRL_CHR_DATA_LIST_END(varo::CParamCursor& cursor) {
    return CtrlCharaImageOf(cursor) != nullptr ? 1 : 0;
}

int32_t ReadCtrlCharaConfig_CTRL_CHR_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    CtrlCharaImage* image = CtrlCharaImageOf(cursor);
    if (image == nullptr) return 0;
    image->infoIndex = 0;
    return OpenList(*image, cursor, image->infos, kOpenUntestedCount | kOpenNoIndexReset);
}

int32_t ReadCtrlCharaConfig_CTRL_CHR_INFO(varo::CParamCursor& cursor) {
    CtrlCharaImage* image = CtrlCharaImageOf(cursor);
    CtrlCharaRecord* record = image != nullptr ? NextRecord(image->infoIndex, image->infos) : nullptr;
    if (record == nullptr) return 0;
    record->id = cursor.GetInt();
    record->condition = ReadCondition(*image, cursor);
    return 1;
}

int32_t ReadCtrlCharaConfig_CTRL_CHR_INFO_REF_DATA(varo::CParamCursor& cursor) {
    CtrlCharaImage* image = CtrlCharaImageOf(cursor);
    CtrlCharaRecord* record = image != nullptr ? LastRecord(image->infoIndex, image->infos) : nullptr;
    if (record == nullptr) return 0;
    const int32_t first = cursor.GetInt();
    const uint16_t count = static_cast<uint16_t>(cursor.GetInt());
    record->entries = image->data.At(first);
    // The run is walked through its pointer: it never reaches past the data list.
    const uint32_t inside = record->entries != nullptr ? image->data.GetCount() - static_cast<uint32_t>(first) : 0;
    // With 10 data records, first 8 and count 5, inside is 2 and the record keeps 2. When At gives
    // null, inside is 0 and the run is empty.
    record->count = static_cast<uint16_t>(count < inside ? count : inside);
    if (record->count != count) {
        // A cut run is reported, but the entry is still accepted with the shortened count.
        varo::ReportBadEntry(cursor, "%s: data run %d+%u cut to %u records of the data list", image->name, first,
                             count, record->count);
    }
    return 1;
}

int32_t ReadCtrlCharaConfig_CTRL_CHR_INFO_LIST_END(varo::CParamCursor& cursor) {
    return CtrlCharaImageOf(cursor) != nullptr ? 1 : 0;  // the info list keeps file order
}

bool LoadCtrlCharaConfig(GDSCtrlCharaConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<CtrlCharaImage>(table, areaId, data, size, GetCtrlCharaConfigTagTable(), true,
                                           &ReleaseStagedTable<GDSCtrlCharaConfig>);
}

varo::ResDataLoadFn GDSCtrlCharaConfig::GetLoadCallback() {
    return &LoadCtrlCharaCallback;
}

}  // namespace vesk
