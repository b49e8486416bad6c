// The battle parts parameter readers: direct readers whose openings refuse a count below 1 (the
// running index is reset only by an opening that is taken), record entries that advance only
// when taken, and link entries on the record before the running index (the parts info link on
// the last parts info read).
#include "game/data/chara/chara_parts_param.h"

#include <algorithm>

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/tags/battle_cmd_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// One pair of positions serves all nine lists, so the lists are filled one at a time: opening a
// list ends any further filling of the one before it.
struct PartsParamContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "CharaPartsParamContext"_h;
    // Position in m_infos of the last parts info taken; the parts info link uses it in place of
    // the running index.
    int32_t lastInfo = 0;
};

struct PartsTarget {
    PartsParamContext* context;
    GDSCharaPartsParam* table;
    // Testing the table covers both pointers, because PartsTargetOf leaves it null whenever the
    // context is null.
    explicit operator bool() const { return table != nullptr; }
};

// The cast is unchecked: it holds because LoadCharaPartsParam starts this context only with a
// GDSCharaPartsParam.
PartsTarget PartsTargetOf(varo::CParamCursor& cursor) {
    PartsParamContext* context = ImageOf<PartsParamContext>(cursor);
    return {context, context != nullptr ? static_cast<GDSCharaPartsParam*>(context->table) : nullptr};
}

// Adapts the typed loader to the general callback signature. The downcast is unchecked, so this
// callback may only be paired with a GDSCharaPartsParam.
bool PartsLoadCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadCharaPartsParam(static_cast<GDSCharaPartsParam*>(table), areaId, data, size);
}

// The pointer to member picks the list, so one body serves every opening in the file and all of
// them reset the same state.
template <class T>
int32_t PartsOpen(varo::CParamCursor& cursor, TRecordList<T> GDSCharaPartsParam::*list) {
    PartsTarget t = PartsTargetOf(cursor);
    if (!t) return 0;
    if (OpenList(*t.context, cursor, t.table->*list, kOpenRefusingCount | kOpenNoIndexReset) == 0) return 0;
    t.context->current = 0;
    // Reset by the opening of any list, not just the parts infos, so a parts info link has to be
    // read before another list opens; afterwards it would address info 0.
    t.context->lastInfo = 0;
    return 1;
}

// The record at the running index: `fill` answers whether it takes the entry; the index moves on
// only then.
template <class T, class Filler>
int32_t PartsFillNext(varo::CParamCursor& cursor, TRecordList<T> GDSCharaPartsParam::*list, Filler fill) {
    PartsTarget t = PartsTargetOf(cursor);
    // A null record ends the entry before `fill` runs, so none of its values are taken from the
    // cursor.
    T* record = t ? RecordAt(t.context->current, t.table->*list) : nullptr;
    // When `fill` refuses, the slot is offered again to the next entry: at index 4 a taken entry
    // moves on to 5, a refused one stays at 4.
    if (record == nullptr || !fill(*record)) return 0;
    ++t.context->current;
    return 1;
}

// A run {first, count} into the last record read of `list`.
template <class T>
int32_t PartsLinkRun(varo::CParamCursor& cursor, TRecordList<T> GDSCharaPartsParam::*list, int32_t T::*first,
                int32_t T::*count) {
    PartsTarget t = PartsTargetOf(cursor);
    // The running index already points past the record just taken: at index 3 the link goes to
    // record 2. The index is not moved here, so a second link for the same record overwrites the
    // first.
    T* record = t ? LastRecord(t.context->current, t.table->*list) : nullptr;
    if (record == nullptr) return 0;
    // The run is stored as read, with no check against the list it points into. Its target list
    // may therefore be read earlier or later, but whoever follows the run must check each
    // position.
    record->*first = cursor.GetInt();
    record->*count = cursor.GetInt();
    return 1;
}

// Up to two numeric arguments: each step counts whether or not it stores (a string is not
// consumed, so the second step sees it again).
int32_t PartsReadFunc(varo::CParamCursor& cursor, TRecordList<PartsCheckFunc> GDSCharaPartsParam::*list) {
    return PartsFillNext(cursor, list, [&](PartsCheckFunc& f) {
        f = {};
        for (varo::ParamValue& arg : f.args) arg = {0, 0, 0};
        const auto name = static_cast<uint32_t>(cursor.GetInt());
        // The result is stored untested, so the entry is taken and uses up a slot whatever the
        // lookup returns. This keeps later function positions in step with the file.
        f.check = BindBtlPartsCheck(&name);
        for (uint32_t step = 0; step < 2; ++step) {
            // The name counts as the first value, hence the + 1. With a count of 2, step 0 reads
            // one argument and step 1 stops, leaving argCount at 1.
            if (cursor.GetCount() <= step + 1) break;
            // argCount equals step here, so the index stays below 2. An argument that is not a
            // number leaves its slot at the zero set above.
            if (cursor.IsNumber()) f.args[f.argCount] = varo::ParamValue::Int(cursor.GetInt());
            ++f.argCount;
        }
        return true;
    });
}

// Takes one value from the cursor even when it is zero, which keeps the following reads aligned.
// It can only set a bit, so the caller must have cleared the flags first.
void PartsSetBit(uint32_t& flags, uint32_t bit, varo::CParamCursor& cursor) {
    if (cursor.GetInt() != 0) flags |= 1u << bit;
}

}  // namespace

int32_t ReadCharaPartsParam_BTL_PARTS_PARAM_FUNC_LIST_BEG(varo::CParamCursor& cursor) {
    return PartsOpen(cursor, &GDSCharaPartsParam::m_funcs);
}
int32_t ReadCharaPartsParam_BTL_PARTS_PARAM_FUNC(varo::CParamCursor& cursor) {
    return PartsReadFunc(cursor, &GDSCharaPartsParam::m_funcs);
}
int32_t ReadCharaPartsParam_BTL_PARTS_PARAM_FUNC_MIASMA_LIST_BEG(varo::CParamCursor& cursor) {
    return PartsOpen(cursor, &GDSCharaPartsParam::m_miasmaFuncs);
}
int32_t ReadCharaPartsParam_BTL_PARTS_PARAM_FUNC_MIASMA(varo::CParamCursor& cursor) {
    return PartsReadFunc(cursor, &GDSCharaPartsParam::m_miasmaFuncs);
}
int32_t ReadCharaPartsParam_BTL_PARTS_PARAM_FUNC_HEAL_LIST_BEG(varo::CParamCursor& cursor) {
    return PartsOpen(cursor, &GDSCharaPartsParam::m_healFuncs);
}
int32_t ReadCharaPartsParam_BTL_PARTS_PARAM_FUNC_HEAL(varo::CParamCursor& cursor) {
    return PartsReadFunc(cursor, &GDSCharaPartsParam::m_healFuncs);
}

int32_t ReadCharaPartsParam_BTL_PARTS_PARAM_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    return PartsOpen(cursor, &GDSCharaPartsParam::m_data);
}

int32_t ReadCharaPartsParam_BTL_PARTS_PARAM_DATA(varo::CParamCursor& cursor) {
    return PartsFillNext(cursor, &GDSCharaPartsParam::m_data, [&](PartsParamData& r) {
        const auto partId = static_cast<uint32_t>(cursor.GetInt());
        // Refused before the record is cleared, so slot and index stay as they were, and links
        // that follow still address the part taken before.
        if (partId == 0) return false;
        // Clears the flags for PartsSetBit and leaves the three function runs with count 0, so a
        // part without links has empty runs.
        r = {};
        r.partId = partId;
        // From here on the order of the reads is the file format: each one takes the next value,
        // so moving, adding or dropping a read shifts all later fields.
        for (int32_t& v : r.values2to5) v = cursor.GetInt();
        cursor.Skip();  // value 6 is not kept
        for (int32_t& v : r.values7to10) v = cursor.GetInt();
        cursor.Skip();  // value 11 is not kept
        r.meshBits = static_cast<uint16_t>(cursor.GetInt());
        for (uint32_t bit = 0; bit < 3; ++bit) PartsSetBit(r.flags, bit, cursor);
        for (int32_t& v : r.elementResists) v = cursor.GetInt();
        r.damageRate = cursor.GetFloat();
        PartsSetBit(r.flags, 3, cursor);
        r.value23 = cursor.GetFloat();
        PartsSetBit(r.flags, 4, cursor);
        r.category = static_cast<uint8_t>(cursor.GetInt());
        PartsSetBit(r.flags, 5, cursor);
        // The whole byte is kept, with the reserve bit still in it: 0x83 is group 3 as a reserve
        // part. Mask with kPartsPhaseReserve before comparing groups.
        r.phaseGroup = static_cast<uint8_t>(cursor.GetInt());
        r.targetPriority = static_cast<uint8_t>(cursor.GetInt());
        PartsSetBit(r.flags, 6, cursor);
        // The last three values are optional and positional: a shorter entry leaves the rest at
        // zero, and value 31 cannot be given without value 30.
        if (cursor.HasValue()) PartsSetBit(r.flags, 7, cursor);
        if (cursor.HasValue()) PartsSetBit(r.flags, 8, cursor);
        if (cursor.HasValue()) r.nearTarget = cursor.GetInt() != 0 ? 1 : 0;
        return true;
    });
}

int32_t ReadCharaPartsParam_BTL_PARTS_PARAM_DATA_REF_FUNC(varo::CParamCursor& cursor) {
    return PartsLinkRun(cursor, &GDSCharaPartsParam::m_data, &PartsParamData::firstFunc, &PartsParamData::funcCount);
}
// The run counts positions in m_miasmaFuncs, not m_funcs; each kind of function has its own list
// starting at 0.
int32_t ReadCharaPartsParam_BTL_PARTS_PARAM_DATA_REF_FUNC_MIASMA(varo::CParamCursor& cursor) {
    return PartsLinkRun(cursor, &GDSCharaPartsParam::m_data, &PartsParamData::firstMiasmaFunc,
                   &PartsParamData::miasmaFuncCount);
}
int32_t ReadCharaPartsParam_BTL_PARTS_PARAM_DATA_REF_FUNC_HEAL(varo::CParamCursor& cursor) {
    return PartsLinkRun(cursor, &GDSCharaPartsParam::m_data, &PartsParamData::firstHealFunc,
                   &PartsParamData::healFuncCount);
}

int32_t ReadCharaPartsParam_BTL_PARTS_PARAM_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return PartsOpen(cursor, &GDSCharaPartsParam::m_infos);
}

int32_t ReadCharaPartsParam_BTL_PARTS_PARAM_INFO(varo::CParamCursor& cursor) {
    PartsTarget t = PartsTargetOf(cursor);
    // Needed although PartsFillNext tests again, because the context is read on the next line.
    if (!t) return 0;
    // Taken before PartsFillNext moves the index on: with current at 2, lastInfo becomes 2 and
    // current 3.
    const int32_t index = t.context->current;
    return PartsFillNext(cursor, &GDSCharaPartsParam::m_infos, [&](PartsParamInfo& r) {
        r = {};
        r.id = cursor.GetInt();
        if (cursor.HasValue()) r.farTarget = cursor.GetInt() != 0 ? 1 : 0;
        // Set inside the filler, so an entry that finds no slot leaves the link target on the last
        // info really taken.
        t.context->lastInfo = index;
        return true;
    });
}

int32_t ReadCharaPartsParam_BTL_PARTS_PARAM_INFO_REF_DATA(varo::CParamCursor& cursor) {
    PartsTarget t = PartsTargetOf(cursor);
    PartsParamInfo* info = t ? t.table->m_infos.At(t.context->lastInfo) : nullptr;
    if (info == nullptr) return 0;
    info->first = cursor.GetInt();
    info->count = cursor.GetInt();
    return 1;
}

int32_t ReadCharaPartsParam_BTL_MIASMA_PHASE_PARAM_FUNC_LIST_BEG(varo::CParamCursor& cursor) {
    return PartsOpen(cursor, &GDSCharaPartsParam::m_miasmaPhaseFuncs);
}
int32_t ReadCharaPartsParam_BTL_MIASMA_PHASE_PARAM_FUNC(varo::CParamCursor& cursor) {
    return PartsReadFunc(cursor, &GDSCharaPartsParam::m_miasmaPhaseFuncs);
}

int32_t ReadCharaPartsParam_BTL_MIASMA_PHASE_PARAM_NEXT_LIST_BEG(varo::CParamCursor& cursor) {
    return PartsOpen(cursor, &GDSCharaPartsParam::m_miasmaPhaseNext);
}
int32_t ReadCharaPartsParam_BTL_MIASMA_PHASE_PARAM_NEXT(varo::CParamCursor& cursor) {
    return PartsFillNext(cursor, &GDSCharaPartsParam::m_miasmaPhaseNext, [&](MiasmaPhaseNext& r) {
        // The value is cut to 8 bits before it is widened for storage, so 300 is kept as 44. The
        // run starts as {-1, 0}, not linked yet.
        r = {static_cast<uint8_t>(cursor.GetInt()), -1, 0};
        return true;
    });
}
int32_t ReadCharaPartsParam_BTL_MIASMA_PHASE_PARAM_NEXT_REF_FUNC(varo::CParamCursor& cursor) {
    return PartsLinkRun(cursor, &GDSCharaPartsParam::m_miasmaPhaseNext, &MiasmaPhaseNext::firstFunc,
                   &MiasmaPhaseNext::funcCount);
}

int32_t ReadCharaPartsParam_BTL_MIASMA_PHASE_PARAM_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    return PartsOpen(cursor, &GDSCharaPartsParam::m_miasmaPhaseData);
}
int32_t ReadCharaPartsParam_BTL_MIASMA_PHASE_PARAM_DATA(varo::CParamCursor& cursor) {
    return PartsFillNext(cursor, &GDSCharaPartsParam::m_miasmaPhaseData, [&](MiasmaPhaseData& r) {
        r = {};
        // Zero would be a real position, so -1 marks a record whose link has not been read, as in
        // the other two phase records.
        r.firstNext = -1;
        for (uint8_t& v : r.values) v = static_cast<uint8_t>(cursor.GetInt());
        for (float& f : r.floats) f = cursor.GetFloat();
        return true;
    });
}
int32_t ReadCharaPartsParam_BTL_MIASMA_PHASE_PARAM_DATA_REF_NEXT(varo::CParamCursor& cursor) {
    return PartsLinkRun(cursor, &GDSCharaPartsParam::m_miasmaPhaseData, &MiasmaPhaseData::firstNext,
                   &MiasmaPhaseData::nextCount);
}

int32_t ReadCharaPartsParam_BTL_MIASMA_PHASE_PARAM_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return PartsOpen(cursor, &GDSCharaPartsParam::m_miasmaPhaseInfos);
}
int32_t ReadCharaPartsParam_BTL_MIASMA_PHASE_PARAM_INFO(varo::CParamCursor& cursor) {
    return PartsFillNext(cursor, &GDSCharaPartsParam::m_miasmaPhaseInfos, [&](MiasmaPhaseInfo& r) {
        r = {cursor.GetInt(), -1, 0};
        return true;
    });
}
// Top of the phase chain: this run lies in m_miasmaPhaseData, whose runs lie in m_miasmaPhaseNext,
// whose runs lie in m_miasmaPhaseFuncs.
int32_t ReadCharaPartsParam_BTL_MIASMA_PHASE_PARAM_INFO_REF_DATA(varo::CParamCursor& cursor) {
    return PartsLinkRun(cursor, &GDSCharaPartsParam::m_miasmaPhaseInfos, &MiasmaPhaseInfo::firstData,
                   &MiasmaPhaseInfo::dataCount);
}

// ---- Table ----------------------------------------------------------------------------------------

void GDSCharaPartsParam::ClearLists() {
    // The destructor relies on this method too, so a list added to the class needs its own line
    // here.
    m_infos.Clear();
    m_data.Clear();
    m_funcs.Clear();
    m_miasmaFuncs.Clear();
    m_healFuncs.Clear();
    m_miasmaPhaseInfos.Clear();
    m_miasmaPhaseData.Clear();
    m_miasmaPhaseNext.Clear();
    m_miasmaPhaseFuncs.Clear();
}

const PartsParamData* GDSCharaPartsParam::FindPartsParamData(const PartsParamInfo* parent, const uint32_t& key) const {
    // Negative counts must leave here, since the unsigned cast below would turn them into huge
    // ones.
    if (parent == nullptr || parent->count <= 0) return nullptr;
    // Positions wrap at 16 bits, so no run visits more than 65536 of them.
    const uint32_t count = std::min<uint32_t>(static_cast<uint32_t>(parent->count), 0x10000u);
    for (uint32_t i = 0; i < count; ++i) {
        // Added as unsigned to avoid signed overflow, then cut to 16 bits: first 65534 with count
        // 4 visits 65534, 65535, 0 and 1.
        const auto position = static_cast<uint16_t>(static_cast<uint32_t>(parent->first) + i);
        const PartsParamData* data = m_data.At(position);
        // A position outside the list is passed over and the scan goes on. If a part id occurs
        // twice in the run, the earlier one wins.
        if (data != nullptr && data->partId == key) return data;
    }
    return nullptr;
}

bool LoadCharaPartsParam(GDSCharaPartsParam* table, uint8_t areaId, const void* data, uint32_t size) {
    // The readers above write straight into the table's own lists, with no image to move over at
    // the end. The context type named here must be the one PartsTargetOf asks for.
    return LoadInPlaceTable<PartsParamContext>(table, areaId, data, size, GetCharaPartsParamTagTable(),
                                               {false, false});
}

varo::ResDataLoadFn GDSCharaPartsParam::GetLoadCallback() {
    return &PartsLoadCallback;
}

}  // namespace vesk
