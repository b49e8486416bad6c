// The one-place object file's readers and staged loader. Every list opening refuses a count below
// 1 and keeps what the list had; record entries take the record at the shared running index and
// are refused past the list's count. Values an entry leaves out read 0, except where a record
// stops early: then the fields after that point keep their defaults.
#include "game/data/maps/oneplace_config.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/tags/field_map_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Parses the one-place object file into a staging image and hands the finished lists to the table.
// Each list of the file comes as an opening, its record entries and a closing, and each of these
// tags has a reader below that finds the image through the cursor. The readers share one running
// index, so lists must be read one after another, not interleaved. Most closings sort their list
// for lookups by id; the lists whose records are addressed by position or by pointer stay in file
// order. Effects attach themselves to function points or collision records already read, so those
// owners must stand earlier in the file.
struct OneplaceImage : TableImage {
    static constexpr uint32_t kImageKind = "OneplaceConfigImage"_h;
    TRecordList<OneplaceFuncRecord> funcs;
    TRecordList<OneplaceBoxRecord> boxes;
    TRecordList<OneplaceMonumentRecord> monuments;
    TRecordList<OneplaceFunyaJizoRecord> funyaJizos;
    TRecordList<OneplacePopUpRecord> popUps;
    TRecordList<LayoutGroupPoint> groupPoints;
    TRecordList<LayoutGroupInfo> groupInfos;
    TRecordList<OneplaceFunyaGimmickRecord> funyaGimmicks;
    TRecordList<OneplaceFunyaTunnelRecord> funyaTunnels;
    TRecordList<OneplaceHitableRecord> hitables;
    TRecordList<OneplaceCollisionRecord> collisions;
    // Function point and collision records hold raw pointers into this block, so it must not be
    // sorted, and replacing it means clearing those pointers first.
    TRecordList<OneplaceEffectRecord> effects;
    TRecordList<OneplaceMinimapDataRecord> minimapData;
    TRecordList<OneplaceMinimapInfoRecord> minimapInfos;

    // Visits the same fourteen lists that MoveInto hands over. A new list has to be added in both
    // places: left out here it is skipped by every visit, left out there it never reaches the
    // table.
    template <class F>
    void ForEachList(F f) {
        f(funcs);
        f(boxes);
        f(monuments);
        f(funyaJizos);
        f(popUps);
        f(groupPoints);
        f(groupInfos);
        f(funyaGimmicks);
        f(funyaTunnels);
        f(hitables);
        f(collisions);
        f(effects);
        f(minimapData);
        f(minimapInfos);
    }
    // The fourteen headers and the string copy in one step; the effect records move with their
    // block, so the attachments made while reading stay valid.
    void MoveInto(GDSOneplaceConfig& table) {
        MoveRecordList(table.m_funcs, funcs);
        MoveRecordList(table.m_boxes, boxes);
        MoveRecordList(table.m_monuments, monuments);
        MoveRecordList(table.m_funyaJizos, funyaJizos);
        MoveRecordList(table.m_popUps, popUps);
        MoveRecordList(table.m_groupPoints, groupPoints);
        MoveRecordList(table.m_groupInfos, groupInfos);
        MoveRecordList(table.m_funyaGimmicks, funyaGimmicks);
        MoveRecordList(table.m_funyaTunnels, funyaTunnels);
        MoveRecordList(table.m_hitables, hitables);
        MoveRecordList(table.m_collisions, collisions);
        MoveRecordList(table.m_effects, effects);
        MoveRecordList(table.m_minimapData, minimapData);
        MoveRecordList(table.m_minimapInfos, minimapInfos);
        table.m_pStringTable = strings;
    }
};

// Null when the cursor carries no image of this kind; the callers below test for it and answer 0
// or a null record.
OneplaceImage* OneplaceImageOf(varo::CParamCursor& cursor) {
    return ImageOf<OneplaceImage>(cursor);
}

// The list is passed as a pointer to member, so a reader can name it before it is known whether
// there is an image; it is applied only after the null test.
template <class T>
int32_t OpenOneplaceList(varo::CParamCursor& cursor, TRecordList<T> OneplaceImage::*list) {
    OneplaceImage* image = OneplaceImageOf(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->*list, kOpenRefusingCount) : 0;
}
// Sorts by key so that later finds can bisect. Sorting moves records within the block, so a
// pointer or position taken before the closing may name another record after it. Use it only for
// lists that nothing addresses that way.
template <class T>
int32_t CloseOneplaceSorted(varo::CParamCursor& cursor, TRecordList<T> OneplaceImage::*list) {
    OneplaceImage* image = OneplaceImageOf(cursor);
    return image != nullptr ? CloseUnguarded(image->*list) : 0;
}
// Closings of lists that must have had a record entry since their opening.
template <class T>
int32_t CloseOneplaceRefusingEmpty(varo::CParamCursor& cursor, TRecordList<T> OneplaceImage::*list) {
    // The shared running index is what tells whether an entry came, so it must not have been
    // touched by another list since the opening.
    OneplaceImage* image = OneplaceImageOf(cursor);
    return image != nullptr ? CloseRefusingUnguarded(image->current, image->*list) : 0;
}
// Needs no list: nothing is reordered, and the answer only says whether there was an image.
int32_t CloseOneplaceUnsorted(varo::CParamCursor& cursor) {
    return OneplaceImageOf(cursor) != nullptr ? 1 : 0;
}
// The record for a record entry (the index advances whether or not it is taken).
template <class T>
T* NextOneplaceRecord(OneplaceImage* image, TRecordList<T> OneplaceImage::*list) {
    // A null image comes out as a null record. Readers can therefore test the record alone and use
    // the image freely afterwards.
    return image != nullptr ? NextRecord(image->current, image->*list) : nullptr;
}

// Adapts the generic loader signature to the typed one. The cast is unchecked, so this callback
// may only be paired with a GDSOneplaceConfig.
bool LoadOneplaceCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadOneplaceConfig(static_cast<GDSOneplaceConfig*>(table), areaId, data, size);
}

}  // namespace

// The caller states whether the list is in key order. Passing true for a list in file order would
// let the bisection miss records that are there.
const OneplaceFuncRecord* FindOneplaceRecord(const TRecordList<OneplaceFuncRecord>& list, uint64_t id,
                                             bool sorted) {
    return FindRecordById(list, id, sorted);
}

// Resolves an info's position and count into a run of mark records. The run is cut to what the
// list holds: with 10 records, an info of first 8 and count 5 gives the record at 8 and a count of
// 2.
const OneplaceMinimapDataRecord* GDSOneplaceConfig::GetMinimapData(const OneplaceMinimapInfoRecord* info,
                                                                   uint32_t* count) const {
    // Cleared before the first test, so that every null answer also leaves a count of 0.
    if (count != nullptr) *count = 0;
    if (!IsLoaded() || info == nullptr || info->count == 0) return nullptr;
    const OneplaceMinimapDataRecord* first = m_minimapData.At(info->first);
    if (first == nullptr) return nullptr;
    // At() has already refused a position outside the list, so this subtraction cannot wrap and
    // gives at least 1.
    const uint32_t inside = m_minimapData.GetCount() - info->first;
    if (count != nullptr) *count = info->count < inside ? info->count : inside;
    return first;
}

// ---- Function points ----------------------------------------------------------------------------

int32_t ReadOneplaceConfig_OP_FUNC_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenOneplaceList(cursor, &OneplaceImage::funcs);
}
// Columns are read strictly in file order, and each read moves the cursor on. The entry may end
// after the name, the condition or the flag; it still counts as read, and the record keeps its
// defaults from there on. The effect pointer is not a column: OP_EFFECT_CFG sets it later.
int32_t ReadOneplaceConfig_OP_FUNC(varo::CParamCursor& cursor) {
    OneplaceImage* image = OneplaceImageOf(cursor);
    OneplaceFuncRecord* record = NextOneplaceRecord(image, &OneplaceImage::funcs);
    if (record == nullptr) return 0;
    record->id = cursor.GetHash();
    record->nameHash = cursor.GetHash();
    if (!cursor.HasValue()) return 1;
    record->condition = ReadCondition(*image, cursor);
    if (!cursor.HasValue()) return 1;
    // Only a value of exactly 1 sets this flag, whereas flag9 below accepts any value but 0.
    record->flag4 = cursor.GetInt() == 1 ? 1 : 0;
    if (!cursor.HasValue()) return 1;
    // Only the low 8 bits are kept: 256 would be stored as 0.
    record->value5 = static_cast<uint8_t>(cursor.GetHash());
    if (cursor.HasValue()) {
        // The entry names its own id again; an entry whose name differs stops here.
        const char* text = cursor.GetString();
        // A missing text counts as 0 and so matches only an id of 0. On a mismatch the entry is
        // still accepted, but the columns from flag7 onwards are not read.
        const uint32_t named = text != nullptr ? varo::CalcNameHash(text) : 0;
        if (named != record->id) return 1;
    }
    // The sense is inverted: 0 in the file sets the flag and any other value clears it. Without
    // the column the flag keeps its default.
    if (cursor.HasValue()) record->flag7 = cursor.GetInt() == 0 ? 1 : 0;
    // Set only once the name check has passed, so an entry that stopped earlier does not get this
    // default. A value in the file then replaces it.
    record->iconKind = GDSOneplaceConfig::kDefaultIconKind;
    if (cursor.HasValue()) record->iconKind = static_cast<uint8_t>(cursor.GetHash());
    if (cursor.HasValue()) record->flag9 = cursor.GetInt() != 0 ? 1 : 0;
    // One test covers the whole position: if only the first axis is given, the others read 0
    // rather than keeping a default.
    if (cursor.HasValue()) {
        for (float& axis : record->position) axis = cursor.GetFloat();
    }
    if (cursor.HasValue()) record->value13 = cursor.GetFloat();
    return 1;
}
int32_t ReadOneplaceConfig_OP_FUNC_LIST_END(varo::CParamCursor& cursor) {
    return CloseOneplaceSorted(cursor, &OneplaceImage::funcs);
}

// ---- Boxes, monuments, funya statues and pop-ups ------------------------------------------------

int32_t ReadOneplaceConfig_OP_TBOX_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenOneplaceList(cursor, &OneplaceImage::boxes);
}
// The same leading columns as a function point: id, name, then an optional condition. Each later
// column is read only if the entry goes on, since a column left out ends the record.
int32_t ReadOneplaceConfig_OP_TBOX(varo::CParamCursor& cursor) {
    OneplaceImage* image = OneplaceImageOf(cursor);
    OneplaceBoxRecord* record = NextOneplaceRecord(image, &OneplaceImage::boxes);
    if (record == nullptr) return 0;
    record->id = cursor.GetHash();
    record->nameHash = cursor.GetHash();
    if (!cursor.HasValue()) return 1;
    record->condition = ReadCondition(*image, cursor);
    if (!cursor.HasValue()) return 1;
    record->value4 = static_cast<uint8_t>(cursor.GetInt());
    if (!cursor.HasValue()) return 1;
    record->value5 = cursor.GetHash();
    if (!cursor.HasValue()) return 1;
    // The file counts from 1 and the record from 0: 5 is stored as 4, and both 1 and 0 are stored
    // as 0. The zero test keeps 0 from wrapping to 65535. The cut to 16 bits comes first, so 65536
    // also counts as 0.
    const auto value6 = static_cast<uint16_t>(cursor.GetInt());
    record->value6 = value6 != 0 ? static_cast<uint16_t>(value6 - 1) : 0;
    // Negative values leave the flag at 0, unlike a test against 0.
    if (cursor.HasValue()) record->flag7 = cursor.GetInt() > 0 ? 1 : 0;
    return 1;
}
int32_t ReadOneplaceConfig_OP_TBOX_LIST_END(varo::CParamCursor& cursor) {
    return CloseOneplaceSorted(cursor, &OneplaceImage::boxes);
}

int32_t ReadOneplaceConfig_OP_MONU_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenOneplaceList(cursor, &OneplaceImage::monuments);
}
// Nothing follows the condition, so an entry without one is complete after its name.
int32_t ReadOneplaceConfig_OP_MONU(varo::CParamCursor& cursor) {
    OneplaceImage* image = OneplaceImageOf(cursor);
    OneplaceMonumentRecord* record = NextOneplaceRecord(image, &OneplaceImage::monuments);
    if (record == nullptr) return 0;
    record->id = cursor.GetHash();
    record->nameHash = cursor.GetHash();
    if (!cursor.HasValue()) return 1;
    record->condition = ReadCondition(*image, cursor);
    return 1;
}
int32_t ReadOneplaceConfig_OP_MONU_LIST_END(varo::CParamCursor& cursor) {
    return CloseOneplaceSorted(cursor, &OneplaceImage::monuments);
}

int32_t ReadOneplaceConfig_OP_FUNYA_JIZO_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenOneplaceList(cursor, &OneplaceImage::funyaJizos);
}
// Unlike the boxes, the columns up to value7 are read without asking whether they are there; the
// condition comes last and is the only optional one.
int32_t ReadOneplaceConfig_OP_FUNYA_JIZO(varo::CParamCursor& cursor) {
    OneplaceImage* image = OneplaceImageOf(cursor);
    OneplaceFunyaJizoRecord* record = NextOneplaceRecord(image, &OneplaceImage::funyaJizos);
    if (record == nullptr) return 0;
    record->id = cursor.GetHash();
    record->nameHash = cursor.GetHash();
    // The number of columns read is the length of the array, so resizing it would shift every
    // column after it.
    for (uint32_t& value : record->values) value = cursor.GetHash();
    record->value6 = static_cast<uint8_t>(cursor.GetHash());
    record->value7 = cursor.GetHash();
    if (!cursor.HasValue()) return 1;
    record->condition = ReadCondition(*image, cursor);
    return 1;
}
int32_t ReadOneplaceConfig_OP_FUNYA_JIZO_LIST_END(varo::CParamCursor& cursor) {
    return CloseOneplaceSorted(cursor, &OneplaceImage::funyaJizos);
}

int32_t ReadOneplaceConfig_OP_POP_UP_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenOneplaceList(cursor, &OneplaceImage::popUps);
}
// The view group comes before the condition and is always read; the pop-up id and cone follow it
// and may be left out.
int32_t ReadOneplaceConfig_OP_POP_UP(varo::CParamCursor& cursor) {
    OneplaceImage* image = OneplaceImageOf(cursor);
    OneplacePopUpRecord* record = NextOneplaceRecord(image, &OneplaceImage::popUps);
    if (record == nullptr) return 0;
    record->id = cursor.GetHash();
    record->nameHash = cursor.GetHash();
    record->viewGroupId = cursor.GetHash();
    if (!cursor.HasValue()) return 1;
    record->condition = ReadCondition(*image, cursor);
    if (!cursor.HasValue()) return 1;
    record->popUpId = cursor.GetHash();
    // Kept to 16 bits without clamping: 65537 would be stored as 1.
    if (cursor.HasValue()) record->cone = static_cast<uint16_t>(cursor.GetInt());
    return 1;
}
int32_t ReadOneplaceConfig_OP_POP_UP_LIST_END(varo::CParamCursor& cursor) {
    return CloseOneplaceSorted(cursor, &OneplaceImage::popUps);
}

// ---- Point groups -------------------------------------------------------------------------------

int32_t ReadOneplaceConfig_GROUP_POINT_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenOneplaceList(cursor, &OneplaceImage::groupPoints);
}
// A point's place in this list is its address for the group infos, so entries must keep the order
// in which the file gives them.
int32_t ReadOneplaceConfig_GROUP_POINT(varo::CParamCursor& cursor) {
    LayoutGroupPoint* record = NextOneplaceRecord(OneplaceImageOf(cursor), &OneplaceImage::groupPoints);
    if (record == nullptr) return 0;
    record->id = cursor.GetHash();
    return 1;
}
// Group infos address the group points by position: the list keeps file order.
int32_t ReadOneplaceConfig_GROUP_POINT_LIST_END(varo::CParamCursor& cursor) {
    return CloseOneplaceUnsorted(cursor);
}

int32_t ReadOneplaceConfig_GROUP_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenOneplaceList(cursor, &OneplaceImage::groupInfos);
}
// The pair form: the info names the record at the running index, its reference completes it and
// advances.
int32_t ReadOneplaceConfig_GROUP_INFO(varo::CParamCursor& cursor) {
    OneplaceImage* image = OneplaceImageOf(cursor);
    if (image == nullptr) return 0;
    // RecordAt does not advance the index, unlike NextOneplaceRecord. Two infos in a row without a
    // reference between them therefore write the same record, and the later id stays.
    LayoutGroupInfo* record = RecordAt(image->current, image->groupInfos);
    if (record == nullptr) return 0;
    record->id = cursor.GetHash();
    return 1;
}
// Completes the record that the preceding GROUP_INFO named. First and count describe a run in the
// group point list; they are stored as read, with no check against that list here.
int32_t ReadOneplaceConfig_GROUP_INFO_REF_POINT(varo::CParamCursor& cursor) {
    OneplaceImage* image = OneplaceImageOf(cursor);
    if (image == nullptr) return 0;
    LayoutGroupInfo* record = RecordAt(image->current, image->groupInfos);
    if (record == nullptr) return 0;
    record->first = cursor.GetHash();
    record->count = cursor.GetHash();
    // Advancing here, and not in GROUP_INFO, keeps both halves on one record. Advancing in both
    // would leave the id and its run in different records.
    ++image->current;
    return 1;
}
int32_t ReadOneplaceConfig_GROUP_INFO_LIST_END(varo::CParamCursor& cursor) {
    OneplaceImage* image = OneplaceImageOf(cursor);
    // The index moves only with a reference, so a list of infos without any reference counts as
    // having had no entry.
    return image != nullptr ? CloseRefusingGuarded(image->current, image->groupInfos) : 0;
}

// ---- Funya gimmicks and tunnels, hittable objects -----------------------------------------------

int32_t ReadOneplaceConfig_FUNYA_GIMMIC_CFG_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenOneplaceList(cursor, &OneplaceImage::funyaGimmicks);
}
// The columns up to the values array are always read. The last two are tested one by one, so
// value7 can be present without value8.
int32_t ReadOneplaceConfig_FUNYA_GIMMIC_CFG(varo::CParamCursor& cursor) {
    OneplaceFunyaGimmickRecord* record =
        NextOneplaceRecord(OneplaceImageOf(cursor), &OneplaceImage::funyaGimmicks);
    if (record == nullptr) return 0;
    record->id = cursor.GetHash();
    record->nameHash = cursor.GetHash();
    record->value3 = static_cast<uint8_t>(cursor.GetInt());
    // As many columns as the array has places; a changed length moves value7 and value8 to other
    // columns of the file.
    for (int32_t& value : record->values) value = cursor.GetInt();
    if (cursor.HasValue()) record->value7 = cursor.GetHash();
    if (cursor.HasValue()) record->value8 = cursor.GetHash();
    return 1;
}
int32_t ReadOneplaceConfig_FUNYA_GIMMIC_CFG_LIST_END(varo::CParamCursor& cursor) {
    return CloseOneplaceRefusingEmpty(cursor, &OneplaceImage::funyaGimmicks);
}

int32_t ReadOneplaceConfig_FUNYA_TUNNEL_CFG_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenOneplaceList(cursor, &OneplaceImage::funyaTunnels);
}
// The condition and value4 belong to the fixed part here, so there is no early stop between them;
// only the last two columns are optional.
int32_t ReadOneplaceConfig_FUNYA_TUNNEL_CFG(varo::CParamCursor& cursor) {
    OneplaceImage* image = OneplaceImageOf(cursor);
    OneplaceFunyaTunnelRecord* record = NextOneplaceRecord(image, &OneplaceImage::funyaTunnels);
    if (record == nullptr) return 0;
    record->id = cursor.GetHash();
    record->nameHash = cursor.GetHash();
    record->condition = ReadCondition(*image, cursor);
    record->value4 = cursor.GetHash();
    // Narrowed to 16 bits here and to 8 bits in the next column: larger values lose their upper
    // bits instead of being refused.
    if (cursor.HasValue()) record->value5 = static_cast<uint16_t>(cursor.GetInt());
    if (cursor.HasValue()) record->value6 = static_cast<uint8_t>(cursor.GetInt());
    return 1;
}
int32_t ReadOneplaceConfig_FUNYA_TUNNEL_CFG_LIST_END(varo::CParamCursor& cursor) {
    return CloseOneplaceRefusingEmpty(cursor, &OneplaceImage::funyaTunnels);
}

int32_t ReadOneplaceConfig_OP_HITABLE_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenOneplaceList(cursor, &OneplaceImage::hitables);
}
// All five columns are fixed: the entry has no optional tail, and the record is accepted whatever
// its length.
int32_t ReadOneplaceConfig_OP_HITABLE(varo::CParamCursor& cursor) {
    OneplaceImage* image = OneplaceImageOf(cursor);
    OneplaceHitableRecord* record = NextOneplaceRecord(image, &OneplaceImage::hitables);
    if (record == nullptr) return 0;
    record->id = cursor.GetHash();
    record->nameHash = cursor.GetHash();
    record->condition = ReadCondition(*image, cursor);
    record->value4 = cursor.GetHash();
    record->value5 = cursor.GetHash();
    return 1;
}
int32_t ReadOneplaceConfig_OP_HITABLE_LIST_END(varo::CParamCursor& cursor) {
    return CloseOneplaceRefusingEmpty(cursor, &OneplaceImage::hitables);
}

// ---- Collision records and effects --------------------------------------------------------------

int32_t ReadOneplaceConfig_COLLISION_COL_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenOneplaceList(cursor, &OneplaceImage::collisions);
}
// The id matters beyond lookups: an effect entry finds its collision record by it when no function
// point has the same id.
int32_t ReadOneplaceConfig_COLLISION_COL(varo::CParamCursor& cursor) {
    OneplaceImage* image = OneplaceImageOf(cursor);
    OneplaceCollisionRecord* record = NextOneplaceRecord(image, &OneplaceImage::collisions);
    if (record == nullptr) return 0;
    record->id = cursor.GetHash();
    record->nameHash = cursor.GetHash();
    if (!cursor.HasValue()) return 1;
    record->condition = ReadCondition(*image, cursor);
    // This text is kept in the record, so it goes through ReadCopiedString; OP_FUNC only hashes
    // its text on the spot and can use the cursor's own.
    if (cursor.HasValue()) record->text = ReadCopiedString(*image, cursor);
    return 1;
}
int32_t ReadOneplaceConfig_COLLISION_COL_LIST_END(varo::CParamCursor& cursor) {
    return CloseOneplaceSorted(cursor, &OneplaceImage::collisions);
}

// An effect list opened again gives its old block back: the attachments into that block are
// dropped with it, so no record keeps a pointer into freed memory.
int32_t ReadOneplaceConfig_OP_EFFECT_CFG_LIST_BEG(varo::CParamCursor& cursor) {
    OneplaceImage* image = OneplaceImageOf(cursor);
    if (image == nullptr) return 0;
    // The bounds are taken before the opening, which may replace both block and count. They are
    // kept as integers because afterwards they are only compared and never followed.
    const auto oldFirst = reinterpret_cast<uintptr_t>(image->effects.m_pRecords);
    const uintptr_t oldEnd = oldFirst + uintptr_t{image->effects.m_count} * sizeof(OneplaceEffectRecord);
    const int32_t taken = OpenOneplaceList(cursor, &OneplaceImage::effects);
    // A refused opening keeps the old block, so the addresses are equal and the attachments stay.
    // On the first opening there is no old block and nothing to clear.
    if (oldFirst != 0 && reinterpret_cast<uintptr_t>(image->effects.m_pRecords) != oldFirst) {
        auto detach = [oldFirst, oldEnd](const OneplaceEffectRecord*& effect) {
            const auto at = reinterpret_cast<uintptr_t>(effect);
            // The range is half open: oldEnd is one past the last old record and may already
            // belong to something else.
            if (at >= oldFirst && at < oldEnd) effect = nullptr;
        };
        // Function points and collision records are the two kinds that OP_EFFECT_CFG attaches to.
        // A further kind of owner would need its own loop here.
        for (uint32_t i = 0; i < image->funcs.GetCount(); ++i) detach(image->funcs.m_pRecords[i].effect);
        for (uint32_t i = 0; i < image->collisions.GetCount(); ++i)
            detach(image->collisions.m_pRecords[i].effect);
    }
    return taken;
}
// The effect goes to its owner as read so far: a function point first, else a collision record;
// a later effect for the same owner replaces it. An owner found nowhere leaves it unattached.
int32_t ReadOneplaceConfig_OP_EFFECT_CFG(varo::CParamCursor& cursor) {
    OneplaceImage* image = OneplaceImageOf(cursor);
    OneplaceEffectRecord* record = NextOneplaceRecord(image, &OneplaceImage::effects);
    if (record == nullptr) return 0;
    // The owner's id is used only for the search below and is not stored in the effect record.
    const uint32_t owner = cursor.GetHash();
    record->effectNameHash = cursor.GetHash();
    record->condition = ReadCondition(*image, cursor);
    // The list's own sorted state is passed on, so the search works on a closed list in key order
    // as well as on one still in file order. If a function point and a collision record share an
    // id, only the function point gets the effect.
    if (OneplaceFuncRecord* func = FindRecordById(image->funcs, owner, image->funcs.IsSorted())) {
        func->effect = record;
    } else if (OneplaceCollisionRecord* collision =
                   FindRecordById(image->collisions, owner, image->collisions.IsSorted())) {
        // The pointer stays good because the effect list is never sorted and its block moves to
        // the table whole. When the collision list is sorted, the pointer travels inside its
        // record.
        collision->effect = record;
    }
    return 1;
}
// Effects are addressed through their owners: the list keeps file order.
int32_t ReadOneplaceConfig_OP_EFFECT_CFG_LIST_END(varo::CParamCursor& cursor) {
    return CloseOneplaceUnsorted(cursor);
}

// ---- Minimap marks ------------------------------------------------------------------------------

int32_t ReadOneplaceConfig_OP_MINIMAP_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenOneplaceList(cursor, &OneplaceImage::minimapData);
}
// The columns up to the condition are always read; the label settings after it are optional. A
// record has no id of its own and is reached only through the run of an info.
int32_t ReadOneplaceConfig_OP_MINIMAP_DATA(varo::CParamCursor& cursor) {
    OneplaceImage* image = OneplaceImageOf(cursor);
    OneplaceMinimapDataRecord* record = NextOneplaceRecord(image, &OneplaceImage::minimapData);
    if (record == nullptr) return 0;
    record->iconType = cursor.GetHash();
    record->layoutPoint = cursor.GetHash();
    record->textId = cursor.GetHash();
    record->kind = cursor.GetHash();
    record->labelMinZoom = cursor.GetHash();
    record->iconMinZoom = cursor.GetHash();
    record->condition = ReadCondition(*image, cursor);
    if (cursor.HasValue()) record->labelExactZoom = cursor.GetInt();
    // One test stands for three columns: once reserved1 is there, both offsets are read too, and a
    // missing one becomes 0 instead of keeping its default.
    if (cursor.HasValue()) {
        record->reserved1 = cursor.GetInt();
        record->labelOffsetX = cursor.GetFloat();
        record->labelOffsetY = cursor.GetFloat();
    }
    if (cursor.HasValue()) record->reserved2 = cursor.GetInt();
    return 1;
}
// Infos address the data by position: the list keeps file order.
int32_t ReadOneplaceConfig_OP_MINIMAP_DATA_LIST_END(varo::CParamCursor& cursor) {
    return CloseOneplaceUnsorted(cursor);
}

int32_t ReadOneplaceConfig_OP_MINIMAP_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenOneplaceList(cursor, &OneplaceImage::minimapInfos);
}
// First half of a pair, as with the group infos: it names the record at the running index without
// advancing. The reset leaves first and count at 0, so an info whose reference never comes has an
// empty run, for which GetMinimapData answers null. A following info would take the same place.
int32_t ReadOneplaceConfig_OP_MINIMAP_INFO(varo::CParamCursor& cursor) {
    OneplaceImage* image = OneplaceImageOf(cursor);
    if (image == nullptr) return 0;
    OneplaceMinimapInfoRecord* record = RecordAt(image->current, image->minimapInfos);
    if (record == nullptr) return 0;
    *record = {};
    record->id = cursor.GetInt();
    return 1;
}
// Second half of the pair: it gives the run in the mark list and moves on to the next record.
int32_t ReadOneplaceConfig_OP_MINIMAP_INFO_REF_DATA(varo::CParamCursor& cursor) {
    OneplaceImage* image = OneplaceImageOf(cursor);
    if (image == nullptr) return 0;
    OneplaceMinimapInfoRecord* record = RecordAt(image->current, image->minimapInfos);
    if (record == nullptr) return 0;
    // Both numbers are cut to 16 bits, so 65537 becomes 1. They are not compared with the mark
    // list here; GetMinimapData does that on each query.
    record->first = static_cast<uint16_t>(cursor.GetInt());
    record->count = static_cast<uint16_t>(cursor.GetInt());
    ++image->current;
    return 1;
}
int32_t ReadOneplaceConfig_OP_MINIMAP_INFO_LIST_END(varo::CParamCursor& cursor) {
    // Infos may be sorted although the marks may not: a record carries its run with it, and
    // nothing here addresses infos by position.
    return CloseOneplaceSorted(cursor, &OneplaceImage::minimapInfos);
}

// ---- Load ---------------------------------------------------------------------------------------

bool LoadOneplaceConfig(GDSOneplaceConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    // The readers named by the tag table fill a OneplaceImage instead of the table itself, and
    // MoveInto then hands over its lists. The wind and rail camera loaders differ in this: their
    // readers write straight into the table's lists.
    return LoadStagedTable<OneplaceImage>(table, areaId, data, size, GetOneplaceConfigTagTable(), true,
                                          &ReleaseStagedTable<GDSOneplaceConfig>);
}

// Gives the resource system the untyped entry point, which leads back to LoadOneplaceConfig.
varo::ResDataLoadFn GDSOneplaceConfig::GetLoadCallback() {
    return &LoadOneplaceCallback;
}

}  // namespace vesk
