// The map layout file's readers and staged loader. Layout openings take any count (0 and
// negative counts give no block); piece openings store their block in the last layout read and
// do not reset its filled count, so a second piece list is filled from where the first stopped.
// A piece list that replaces another gives the old block back at once.
#include "game/data/dungeon/random_dungeon_map_layout_config.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/tags/random_dungeon_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;
using RdlTable = GDSRDMapLayoutConfig;

// Holds a load in progress: the readers fill the staging table, and the real table gets the two
// lists only through MoveInto.
struct RdlLayoutImage : TableImage {
    static constexpr uint32_t kImageKind = "RDMapLayoutConfigImage"_h;
    RdlTable staging;
    // The loader walks the lists only to give back a failed load: the piece blocks the records
    // point at go first.
    template <class F>
    void ForEachList(F f) {
        // This order matters because the pointers to the piece blocks sit inside the record
        // blocks. Once a record block is given back, its piece blocks can no longer be found.
        staging.FreeNestedBlocks(allocatorId);
        staging.ForEachList(f);
    }
    // Hands over ownership of the records together with the piece blocks they point at. The
    // staging lists are cleared afterwards so that a later walk of this image does not give back
    // blocks the table now owns.
    void MoveInto(RdlTable& table) {
        MoveRecordList(table.m_layouts, staging.m_layouts);
        MoveRecordList(table.m_specialLayouts, staging.m_specialLayouts);
        staging.m_layouts.Clear();
        staging.m_specialLayouts.Clear();
        // Piece names point into this string block, so the table has to keep it for as long as it
        // keeps the pieces.
        table.m_pStringTable = strings;
    }
};

// The member pointer picks the normal or the special list, so one helper serves both families of
// tags.
int32_t RdlOpenLayouts(varo::CParamCursor& cursor, TRecordList<RDMapLayoutRecord> RdlTable::*member) {
    RdlLayoutImage* image = ImageOf<RdlLayoutImage>(cursor);
    if (image == nullptr) return 0;
    const int32_t taken = OpenList(*image, cursor, image->staging.*member, kOpenUntestedCount);
    // Uses the count the list holds after opening, not the number in the file: 10 records add 20
    // to the total.
    image->byteTotal += 2u * (image->staging.*member).GetCount();
    return taken;
}
// Sets only the id. The piece fields stay as the opened list left them, and RdlOpenPieces relies
// on that, since it gives back whatever block the record already points at.
int32_t RdlReadLayout(varo::CParamCursor& cursor, TRecordList<RDMapLayoutRecord> RdlTable::*member) {
    RdlLayoutImage* image = ImageOf<RdlLayoutImage>(cursor);
    if (image == nullptr) return 0;
    RDMapLayoutRecord* record = NextRecord(image->current, image->staging.*member);
    if (record == nullptr) return 0;
    record->id = cursor.GetInt();
    return 1;
}
// Still returns 1 when no block results, so the walk goes on with a layout that has no pieces. The
// raw count is stored even then, so pieces must be tested before pieceCount is trusted.
int32_t RdlOpenPieces(varo::CParamCursor& cursor, TRecordList<RDMapLayoutRecord> RdlTable::*member) {
    RdlLayoutImage* image = ImageOf<RdlLayoutImage>(cursor);
    if (image == nullptr) return 0;
    RDMapLayoutRecord* parent = LastRecord(image->current, image->staging.*member);
    if (parent == nullptr) return 0;
    const int32_t count = cursor.GetInt();
    void* block = nullptr;
    if (count > 0 && ListCountFits(count, sizeof(RDMapLayoutPiece))) {
        // The count is widened before multiplying so that the byte size cannot wrap at 32 bits.
        block = TakeTableBlock(*image, uint64_t{static_cast<uint32_t>(count)} * sizeof(RDMapLayoutPiece));
    }
    ReturnTableBlock(*image, parent->pieces);
    parent->pieces = static_cast<RDMapLayoutPiece*>(block);
    parent->pieceCount = count;
    return 1;
}
int32_t RdlReadPiece(varo::CParamCursor& cursor, TRecordList<RDMapLayoutRecord> RdlTable::*member) {
    RdlLayoutImage* image = ImageOf<RdlLayoutImage>(cursor);
    if (image == nullptr) return 0;
    RDMapLayoutRecord* parent = LastRecord(image->current, image->staging.*member);
    // The cast is sound because a block exists only for a count above 0. With a pieceCount of 3,
    // pieces go to places 0, 1 and 2, and a fourth is refused with 0.
    if (parent == nullptr || parent->pieces == nullptr || parent->filled >= static_cast<uint32_t>(parent->pieceCount))
        return 0;
    RDMapLayoutPiece& piece = parent->pieces[parent->filled++];
    // Clears what the memory held before, so no field depends on the block arriving zeroed.
    piece = {};
    piece.name = ReadCopiedString(*image, cursor);
    for (int32_t& value : piece.values) value = cursor.GetInt();
    return 1;
}
int32_t RdlCloseNothing(varo::CParamCursor& cursor) {
    return ImageOf<RdlLayoutImage>(cursor) != nullptr ? 1 : 0;
}

bool RdlLoadLayoutCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadRDMapLayoutConfig(static_cast<RdlTable*>(table), areaId, data, size);
}

}  // namespace

// These readers only choose the list. A layout must be read before its piece list opens, because
// pieces attach to the last layout read.
int32_t ReadRDMapLayoutConfig_RD_MAP_LAYOUT_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return RdlOpenLayouts(cursor, &RdlTable::m_layouts);
}
int32_t ReadRDMapLayoutConfig_RD_MAP_LAYOUT_INFO(varo::CParamCursor& cursor) {
    return RdlReadLayout(cursor, &RdlTable::m_layouts);
}
int32_t ReadRDMapLayoutConfig_RD_MAP_LAYOUT_INFO_LIST_END(varo::CParamCursor& cursor) {
    return RdlCloseNothing(cursor);
}
int32_t ReadRDMapLayoutConfig_RD_MAP_LAYOUT_INFO_LAYOUT_LIST_BEG(varo::CParamCursor& cursor) {
    return RdlOpenPieces(cursor, &RdlTable::m_layouts);
}
int32_t ReadRDMapLayoutConfig_RD_MAP_LAYOUT_INFO_LAYOUT(varo::CParamCursor& cursor) {
    return RdlReadPiece(cursor, &RdlTable::m_layouts);
}
int32_t ReadRDMapLayoutConfig_RD_MAP_LAYOUT_INFO_LAYOUT_LIST_END(varo::CParamCursor& cursor) {
    return RdlCloseNothing(cursor);
}
// Both lists share the image's one current position, so the tags of the normal and special lists
// must not be interleaved.
int32_t ReadRDMapLayoutConfig_RD_MAP_LAYOUT_SP_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return RdlOpenLayouts(cursor, &RdlTable::m_specialLayouts);
}
int32_t ReadRDMapLayoutConfig_RD_MAP_LAYOUT_SP_INFO(varo::CParamCursor& cursor) {
    return RdlReadLayout(cursor, &RdlTable::m_specialLayouts);
}
int32_t ReadRDMapLayoutConfig_RD_MAP_LAYOUT_SP_INFO_LIST_END(varo::CParamCursor& cursor) {
    return RdlCloseNothing(cursor);
}
int32_t ReadRDMapLayoutConfig_RD_MAP_LAYOUT_SP_INFO_LAYOUT_LIST_BEG(varo::CParamCursor& cursor) {
    return RdlOpenPieces(cursor, &RdlTable::m_specialLayouts);
}
int32_t ReadRDMapLayoutConfig_RD_MAP_LAYOUT_SP_INFO_LAYOUT(varo::CParamCursor& cursor) {
    return RdlReadPiece(cursor, &RdlTable::m_specialLayouts);
}
int32_t ReadRDMapLayoutConfig_RD_MAP_LAYOUT_SP_INFO_LAYOUT_LIST_END(varo::CParamCursor& cursor) {
    return RdlCloseNothing(cursor);
}

// The area id must be the one the blocks were taken from. Resetting the fields makes
// GetLayoutCount give 0 for a record whose block is gone.
void GDSRDMapLayoutConfig::FreeNestedBlocks(uint8_t areaId) {
    ForEachList([areaId](TRecordList<RDMapLayoutRecord>& list) {
        for (uint32_t i = 0; i < list.GetCount() && list.Data() != nullptr; ++i) {
            RDMapLayoutRecord& record = list.Data()[i];
            FreeTableBlock(record.pieces, areaId);
            record.pieces = nullptr;
            record.pieceCount = 0;
            record.filled = 0;
        }
    });
}

// Takes the smaller of the filled count and the block's size: 3 filled in a block of 5 gives 3. A
// null record gives 0, so a failed lookup can be passed straight in.
uint32_t GDSRDMapLayoutConfig::GetLayoutCount(const RDMapLayoutRecord* record) {
    if (record == nullptr || record->pieces == nullptr || record->pieceCount <= 0) return 0;
    const auto capacity = static_cast<uint32_t>(record->pieceCount);
    return record->filled < capacity ? record->filled : capacity;
}

// Searches the normal list only. When the layout is absent the count is 0, so the null record is
// never dereferenced. Values compare as unsigned, so a stored -1 matches key 4294967295.
const RDMapLayoutPiece* GDSRDMapLayoutConfig::FindMapLayoutEntry(const uint32_t& id, const uint32_t& key) const {
    const RDMapLayoutRecord* record = FindMapLayout(id);
    const uint32_t count = GetLayoutCount(record);
    for (uint32_t i = 0; i < count; ++i) {
        if (static_cast<uint32_t>(record->pieces[i].values[0]) == key) return record->pieces + i;
    }
    return nullptr;
}

bool LoadRDMapLayoutConfig(GDSRDMapLayoutConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<RdlLayoutImage>(table, areaId, data, size, GetRDMapLayoutConfigTagTable(), true,
                                        &ReleaseStagedTable<RdlTable>);
}

varo::ResDataLoadFn GDSRDMapLayoutConfig::GetLoadCallback() {
    return &RdlLoadLayoutCallback;
}

}  // namespace vesk
