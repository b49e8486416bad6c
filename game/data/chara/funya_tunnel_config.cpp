// The funya tunnel file's readers and staged loader. Both lists share one running index: a
// tunnel entry writes the record at it without moving on, and its "_REF_ITEMS" entry completes
// that record and moves on, so a tunnel entry without one is overwritten by the next.
#include "game/data/chara/funya_tunnel_config.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/tags/funya_facility_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

struct FunyaTunnelImage : TableImage {
    static constexpr uint32_t kImageKind = "FunyaTunnelImage"_h;
    TRecordList<FunyaTunnelBase> tunnels;
    TRecordList<FunyaTunnelItem> items;
    template <class F>
    void ForEachList(F f) {
        f(tunnels);
        f(items);
    }
    void MoveInto(GDSFunyaTunnelConfig& table) {
        MoveRecordList(table.m_tunnels, tunnels);
        MoveRecordList(table.m_items, items);
    }
};

// A count below 1 refuses the entry (the running index is reset first) and keeps the list.
constexpr uint32_t kTunnelOpen = kOpenRefusingCount;

bool LoadFunyaTunnelCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadFunyaTunnelConfig(static_cast<GDSFunyaTunnelConfig*>(table), areaId, data, size);
}

}  // namespace

int32_t ReadFunyaTunnelConfig_FUNYA_TUNNEL_ITEMS_LIST_BEG(varo::CParamCursor& cursor) {
    FunyaTunnelImage* image = ImageOf<FunyaTunnelImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->items, kTunnelOpen) : 0;
}
int32_t ReadFunyaTunnelConfig_FUNYA_TUNNEL_ITEMS(varo::CParamCursor& cursor) {
    FunyaTunnelImage* image = ImageOf<FunyaTunnelImage>(cursor);
    FunyaTunnelItem* record = image != nullptr ? NextRecord(image->current, image->items) : nullptr;
    if (record == nullptr) return 0;
    *record = {};
    record->itemId = cursor.GetInt();
    record->value2 = static_cast<uint8_t>(cursor.GetInt());
    return 1;
}
int32_t ReadFunyaTunnelConfig_FUNYA_TUNNEL_ITEMS_LIST_END(varo::CParamCursor&) {
    return 1;
}
int32_t ReadFunyaTunnelConfig_FUNYA_TUNNEL_BASE_LIST_BEG(varo::CParamCursor& cursor) {
    FunyaTunnelImage* image = ImageOf<FunyaTunnelImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->tunnels, kTunnelOpen) : 0;
}
int32_t ReadFunyaTunnelConfig_FUNYA_TUNNEL_BASE(varo::CParamCursor& cursor) {
    FunyaTunnelImage* image = ImageOf<FunyaTunnelImage>(cursor);
    FunyaTunnelBase* record = image != nullptr ? RecordAt(image->current, image->tunnels) : nullptr;
    if (record == nullptr) return 0;
    *record = {};
    record->id = cursor.GetHash();
    record->hash2 = cursor.GetHash();
    return 1;
}
// The run is read as hashes (a number passes unchanged) and narrowed: 70000 keeps 4464.
int32_t ReadFunyaTunnelConfig_FUNYA_TUNNEL_BASE_REF_ITEMS(varo::CParamCursor& cursor) {
    FunyaTunnelImage* image = ImageOf<FunyaTunnelImage>(cursor);
    FunyaTunnelBase* record = image != nullptr ? NextRecord(image->current, image->tunnels) : nullptr;
    if (record == nullptr) return 0;
    record->firstItem = static_cast<uint16_t>(cursor.GetHash());
    record->itemCount = static_cast<uint8_t>(cursor.GetHash());
    return 1;
}
int32_t ReadFunyaTunnelConfig_FUNYA_TUNNEL_BASE_LIST_END(varo::CParamCursor& cursor) {
    FunyaTunnelImage* image = ImageOf<FunyaTunnelImage>(cursor);
    return image != nullptr ? CloseRefusingGuarded(image->current, image->tunnels) : 0;
}

bool LoadFunyaTunnelConfig(GDSFunyaTunnelConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<FunyaTunnelImage>(table, areaId, data, size, GetFunyaTunnelConfigTagTable(), false,
                                             &ReleaseStagedTable<GDSFunyaTunnelConfig>);
}

varo::ResDataLoadFn GDSFunyaTunnelConfig::GetLoadCallback() {
    return &LoadFunyaTunnelCallback;
}

const FunyaTunnelItem* GDSFunyaTunnelConfig::GetTunnelItem(const FunyaTunnelBase* tunnel, uint32_t i) const {
    if (!IsLoaded() || tunnel == nullptr || i >= tunnel->itemCount) return nullptr;
    return m_items.At(static_cast<int32_t>(uint32_t{tunnel->firstItem} + i));
}

}  // namespace vesk
