// The function-point kinds: records, defaults and property tables.
#include "game/data/maps/func_point_config.h"

#include <cstddef>
#include <new>

#include "engine/object/property/property.h"
#include "engine/object/type_desc.h"

namespace vesk {
namespace func_point_detail {

// Describes five kinds of record to the parameter-array loader and, when a load ends, turns the
// arrays into lists ordered by id. GetFuncPointKinds ties each file tag to a property table, a
// construct function and a record size. FinishLoad then attaches each array to its member list,
// fills in missing ids and sorts. The public getters go through KindList, which looks the tag up
// in the table before handing out a member list, so their lists hold records only once FinishLoad
// has run. The tag hash joins the steps: the kind table, AttachArray and KindList have to agree on
// it.
template <class R, class F>
varo::PropertyDesc Field(const char* name, uint32_t offset) {
    return varo::MakePropEntry<F>(name, offset, static_cast<uint32_t>(sizeof(F)), &varo::CopyFieldOut,
                                  &varo::CopyFieldIn);
}

// The member's own spelling becomes the property name, so renaming a member in the header also
// changes the field name the file has to use. Type, size and offset follow the struct without
// further edits.
#define FUNC_FIELD(Record, Member) \
    Field<Record, decltype(Record::Member)>(#Member, static_cast<uint32_t>(offsetof(Record, Member)))

// One table per kind, built on first use under the language's one-time initialisation.
template <class R, size_t N>
struct KindTable {
    // N has to match both the initialiser list and the count passed to Init. Too many fields fail
    // to compile; too few leave blank entries at the end that Init would still count.
    varo::PropertyDesc entries[N];
    varo::PropertyDescTable table;
};

// Value-initialises R in memory the caller provides and keeps owning; nothing is allocated. The
// kinds registered with it declare no member defaults, so their plain numbers, flags and pointers
// start at zero or null. Null passes straight through.
template <class R>
void* Construct(void* record) {
    return record != nullptr ? ::new (record) R{} : nullptr;
}

// The list of a kind: the table's when the file held that kind, else the kind's shared empty
// list (made once, safely under concurrent first misses, and never filled).
template <class R>
varo::TRecordList<R>& KindList(const GDSFuncPointConfig* table, varo::TRecordList<R> GDSFuncPointConfig::*member,
                               uint32_t tagHash) {
    // The tag is looked up on each call, so the answer follows what the table holds now and not
    // whether the member list was once filled. The const_cast exists because FinishLoad needs a
    // writable list from the same helper.
    if (table != nullptr && table->FindArray(tagHash) != nullptr)
        return const_cast<GDSFuncPointConfig*>(table)->*member;
    static varo::TRecordList<R> empty;
    return empty;
}

// A record without an id takes the name hash of its name (0 when it has no name).
template <class R>
void FillRecordIdsFromNames(varo::TRecordList<R>& list) {
    for (uint32_t i = 0; i < list.GetCount(); ++i) {
        R* record = list.At(static_cast<int32_t>(i));
        // Zero stands for "no id", so an id set by the file wins over the name.
        if (record == nullptr || record->name_crc.value != 0) continue;
        // A record with id 0 and the name "gate" gets CalcNameHash("gate"). With a null or empty
        // name it stays at 0, so several nameless records share key 0.
        record->name_crc = varo::hash32(record->name != nullptr && record->name[0] != '\0'
                                            ? varo::CalcNameHash(record->name)
                                            : 0u);
    }
}

// Points one member list at the records the array holds under this tag. The count starts at 0 and
// is set by GetRecords.
template <class R>
void AttachArray(const GDSFuncPointConfig& table, varo::TRecordList<R>& list, uint32_t tagHash) {
    uint32_t count = 0;
    R* records = table.GetRecords<R>(tagHash, &count);
    // Cleared before the null test, so a reload from a file without this kind does not keep the
    // previous load's records.
    list.Clear();
    if (records != nullptr) list.Init(records, count);
}

// These strings appear again in GetFuncPointKinds. Changing one on one side only would make the
// lookup by tag miss, and that kind would read as empty.
constexpr uint32_t kMapJumpTag = varo::ConstCrc32("MAP_JUMP_INFO");
constexpr uint32_t kMovePointTag = varo::ConstCrc32("FUNC_MOVE_POINT_INFO");
constexpr uint32_t kPrecedeLoadTag = varo::ConstCrc32("PRECEDE_LOAD_INFO");
constexpr uint32_t kDoorOpenTag = varo::ConstCrc32("DOOR_OPEN_FUNC_POINT_INFO");
constexpr uint32_t kDoorCloseTag = varo::ConstCrc32("DOOR_CLOSE_FUNC_POINT_INFO");

}  // namespace func_point_detail

using namespace func_point_detail;

// This getter and the four after it put const back on KindList's writable result, so callers can
// read the list but not reorder or edit it.
const varo::TRecordList<MapJumpInfo>& GetMapJumpInfoList(const GDSFuncPointConfig* table) {
    return KindList(table, &GDSFuncPointConfig::m_mapJumps, kMapJumpTag);
}
const varo::TRecordList<MovePointInfo>& GetFuncMovePointInfoList(const GDSFuncPointConfig* table) {
    return KindList(table, &GDSFuncPointConfig::m_movePoints, kMovePointTag);
}
const varo::TRecordList<PrecedeLoadInfo>& GetPrecedeLoadInfoList(const GDSFuncPointConfig* table) {
    return KindList(table, &GDSFuncPointConfig::m_precedeLoads, kPrecedeLoadTag);
}
const varo::TRecordList<DoorOpenFuncPointInfo>& GetDoorOpenFuncPointInfoList(const GDSFuncPointConfig* table) {
    return KindList(table, &GDSFuncPointConfig::m_doorOpens, kDoorOpenTag);
}
const varo::TRecordList<DoorCloseFuncPointInfo>& GetDoorCloseFuncPointInfoList(const GDSFuncPointConfig* table) {
    return KindList(table, &GDSFuncPointConfig::m_doorCloses, kDoorCloseTag);
}

void GDSFuncPointConfig::FinishLoad(uint8_t areaId) {
    (void)areaId;
    // Attaching comes first because the steps below walk the lists and need their records and
    // counts in place.
    AttachArray(*this, m_mapJumps, kMapJumpTag);
    AttachArray(*this, m_movePoints, kMovePointTag);
    AttachArray(*this, m_precedeLoads, kPrecedeLoadTag);
    AttachArray(*this, m_doorOpens, kDoorOpenTag);
    AttachArray(*this, m_doorCloses, kDoorCloseTag);
    // Ids from names on every kind first, then each kind sorted once, in the kinds' order.
    auto& jumps = KindList(this, &GDSFuncPointConfig::m_mapJumps, kMapJumpTag);
    auto& moves = KindList(this, &GDSFuncPointConfig::m_movePoints, kMovePointTag);
    auto& precedes = KindList(this, &GDSFuncPointConfig::m_precedeLoads, kPrecedeLoadTag);
    auto& opens = KindList(this, &GDSFuncPointConfig::m_doorOpens, kDoorOpenTag);
    auto& closes = KindList(this, &GDSFuncPointConfig::m_doorCloses, kDoorCloseTag);
    // Filling ids changes name_crc, which is the value GetKey returns. It has to finish before
    // SortOnce, or a record would be placed by key 0 and then carry another id. A kind missing
    // from the file arrives as the empty list, and the loop runs zero times.
    FillRecordIdsFromNames(jumps);
    FillRecordIdsFromNames(moves);
    FillRecordIdsFromNames(precedes);
    FillRecordIdsFromNames(opens);
    FillRecordIdsFromNames(closes);
    jumps.SortOnce();
    moves.SortOnce();
    precedes.SortOnce();
    opens.SortOnce();
    closes.SortOnce();
}

void GDSFuncPointConfig::ClearLists() {
    m_mapJumps.Clear();
    m_movePoints.Clear();
    m_precedeLoads.Clear();
    m_doorOpens.Clear();
    m_doorCloses.Clear();
    // The override replaces the base version, so the base's own lists are cleared only through
    // this explicit call.
    varo::CParamArray::ClearLists();
}

// Two statics work together: the inner one holds the entries and the table, the outer pointer's
// initialiser runs the lambda. Init therefore runs once even if several threads make the first
// call, and the returned address stays valid afterwards. The other four table functions follow the
// same pattern.
const varo::PropertyDescTable* GetMapJumpInfoTable() {
    static KindTable<MapJumpInfo, 8>* built = [] {
        static KindTable<MapJumpInfo, 8> t{{FUNC_FIELD(MapJumpInfo, name_crc), FUNC_FIELD(MapJumpInfo, attachNameCrc),
                                            FUNC_FIELD(MapJumpInfo, name), FUNC_FIELD(MapJumpInfo, to),
                                            FUNC_FIELD(MapJumpInfo, runType), FUNC_FIELD(MapJumpInfo, seType),
                                            FUNC_FIELD(MapJumpInfo, bAreaJump), FUNC_FIELD(MapJumpInfo, bMoveJump)},
                                           {}};
        varo::PropertyDescTable::Init(&t.table, t.entries, 8, nullptr);
        return &t;
    }();
    return &built->table;
}

// Offsets come from offsetof, so the padding between a bool such as bInitJump and the float after
// it needs no care here.
const varo::PropertyDescTable* GetMovePointInfoTable() {
    static KindTable<MovePointInfo, 12>* built = [] {
        static KindTable<MovePointInfo, 12> t{
            {FUNC_FIELD(MovePointInfo, name_crc), FUNC_FIELD(MovePointInfo, attachNameCrc),
             FUNC_FIELD(MovePointInfo, name), FUNC_FIELD(MovePointInfo, charaName), FUNC_FIELD(MovePointInfo, toObj),
             FUNC_FIELD(MovePointInfo, toPos), FUNC_FIELD(MovePointInfo, motName), FUNC_FIELD(MovePointInfo, fSpeed),
             FUNC_FIELD(MovePointInfo, bInitJump), FUNC_FIELD(MovePointInfo, fJumpHeight),
             FUNC_FIELD(MovePointInfo, bOffGravity), FUNC_FIELD(MovePointInfo, runType)},
            {}};
        varo::PropertyDescTable::Init(&t.table, t.entries, 12, nullptr);
        return &t;
    }();
    return &built->table;
}

// Listing name_crc as a property is what lets a file give an id directly; without it, each id
// would have to come from the name.
const varo::PropertyDescTable* GetPrecedeLoadInfoTable() {
    static KindTable<PrecedeLoadInfo, 4>* built = [] {
        static KindTable<PrecedeLoadInfo, 4> t{
            {FUNC_FIELD(PrecedeLoadInfo, name_crc), FUNC_FIELD(PrecedeLoadInfo, attachNameCrc),
             FUNC_FIELD(PrecedeLoadInfo, name), FUNC_FIELD(PrecedeLoadInfo, pre_load_id)},
            {}};
        varo::PropertyDescTable::Init(&t.table, t.entries, 4, nullptr);
        return &t;
    }();
    return &built->table;
}

const varo::PropertyDescTable* GetDoorOpenInfoTable() {
    static KindTable<DoorOpenFuncPointInfo, 9>* built = [] {
        static KindTable<DoorOpenFuncPointInfo, 9> t{
            {FUNC_FIELD(DoorOpenFuncPointInfo, name_crc), FUNC_FIELD(DoorOpenFuncPointInfo, attachNameCrc),
             FUNC_FIELD(DoorOpenFuncPointInfo, chara_stand_pos_ofs), FUNC_FIELD(DoorOpenFuncPointInfo, name),
             FUNC_FIELD(DoorOpenFuncPointInfo, opening_motion_name_crc),
             FUNC_FIELD(DoorOpenFuncPointInfo, opened_motion_name_crc), FUNC_FIELD(DoorOpenFuncPointInfo, runType),
             FUNC_FIELD(DoorOpenFuncPointInfo, door_mat_type),
             FUNC_FIELD(DoorOpenFuncPointInfo, door_open_chara_mot_type)},
            {}};
        varo::PropertyDescTable::Init(&t.table, t.entries, 9, nullptr);
        return &t;
    }();
    return &built->table;
}

const varo::PropertyDescTable* GetDoorCloseInfoTable() {
    static KindTable<DoorCloseFuncPointInfo, 7>* built = [] {
        static KindTable<DoorCloseFuncPointInfo, 7> t{
            {FUNC_FIELD(DoorCloseFuncPointInfo, name_crc), FUNC_FIELD(DoorCloseFuncPointInfo, attachNameCrc),
             FUNC_FIELD(DoorCloseFuncPointInfo, name), FUNC_FIELD(DoorCloseFuncPointInfo, closing_motion_name_crc),
             FUNC_FIELD(DoorCloseFuncPointInfo, closed_motion_name_crc),
             FUNC_FIELD(DoorCloseFuncPointInfo, close_start_interval), FUNC_FIELD(DoorCloseFuncPointInfo, door_mat_type)},
            {}};
        varo::PropertyDescTable::Init(&t.table, t.entries, 7, nullptr);
        return &t;
    }();
    return &built->table;
}

void* ConstructMovePointInfo(void* record) {
    if (record == nullptr) return nullptr;
    auto* info = ::new (record) MovePointInfo{};
    // Set after the zeroing above, which would otherwise wipe it. This default is why the kind
    // does not use the plain Construct template. The enum has no named values, hence the cast.
    info->runType = static_cast<FUNC_POINT_RUN_TYPE>(1);
    return info;
}

GDSFuncPointConfig::~GDSFuncPointConfig() {
    // Called while the object is still a GDSFuncPointConfig, so a virtual call made from Release
    // reaches this class's overrides. From the base destructor it no longer would.
    Release();
}

const varo::ParamKindEntry* GDSFuncPointConfig::GetFuncPointKinds() {
    using varo::ConstCrc32;
    // Five kinds plus the null entry make six. A new kind needs a higher kKindCount, a row here, a
    // tag constant, a member list, and its own lines in FinishLoad and ClearLists.
    static const varo::ParamKindEntry kKinds[kKindCount + 1] = {
        {"MapJumpInfo", &GetMapJumpInfoTable, &Construct<MapJumpInfo>, sizeof(MapJumpInfo),
         ConstCrc32("MapJumpInfo"), ConstCrc32("MAP_JUMP_INFO"), 8},
        {"MovePointInfo", &GetMovePointInfoTable, &ConstructMovePointInfo, sizeof(MovePointInfo),
         ConstCrc32("MovePointInfo"), ConstCrc32("FUNC_MOVE_POINT_INFO"), 8},
        {"PrecedeLoadInfo", &GetPrecedeLoadInfoTable, &Construct<PrecedeLoadInfo>, sizeof(PrecedeLoadInfo),
         ConstCrc32("PrecedeLoadInfo"), ConstCrc32("PRECEDE_LOAD_INFO"), 8},
        {"DoorOpenFuncPointInfo", &GetDoorOpenInfoTable, &Construct<DoorOpenFuncPointInfo>,
         sizeof(DoorOpenFuncPointInfo), ConstCrc32("DoorOpenFuncPointInfo"), ConstCrc32("DOOR_OPEN_FUNC_POINT_INFO"), 8},
        {"DoorCloseFuncPointInfo", &GetDoorCloseInfoTable, &Construct<DoorCloseFuncPointInfo>,
         sizeof(DoorCloseFuncPointInfo), ConstCrc32("DoorCloseFuncPointInfo"),
         ConstCrc32("DOOR_CLOSE_FUNC_POINT_INFO"), 8},
        {nullptr, nullptr, nullptr, 0, 0, 0, 0},
    };
    return kKinds;
}

}  // namespace vesk
