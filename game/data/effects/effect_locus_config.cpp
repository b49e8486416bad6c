// The locus file's readers, its staged loader and the any-key lookup. Records end at their first
// missing value; both lists keep file order.
#include "game/data/effects/effect_locus_config.h"

#include <bit>

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/tags/game_effect_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// 1/255 in single precision: colour bytes in the file, unit floats in the record.
constexpr float kByteToUnit = std::bit_cast<float>(0x3B808081u);

// Holds both lists while the file is read: the BEG readers open a list, the entry readers fill it
// record by record, and MoveInto then hands the two over together, so no reader here writes to the
// live table.
struct LocusImage : TableImage {
    static constexpr uint32_t kImageKind = "EffectLocusConfigImage"_h;
    TRecordList<LocusDefineRecord> loci;
    TRecordList<SystemLocusDefine> systemLoci;
    template <class F>
    void ForEachList(F f) {
        f(loci);
        f(systemLoci);
    }
    void MoveInto(GDSEffectLocusConfig& table) { table.AdoptLoadedLists(loci, systemLoci); }
};

LocusImage* LocusImageOf(varo::CParamCursor& cursor) {
    return ImageOf<LocusImage>(cursor);
}

// Reads the fields in turn while the entry has values; false once one is missing.
struct Values {
    // A reference, so reads move the caller's own cursor and a reader can go on with it directly
    // after using Values.
    varo::CParamCursor& cursor;
    bool Int(int32_t& out) {
        if (!cursor.HasValue()) return false;
        out = cursor.GetInt();
        return true;
    }
    bool Flag(uint8_t& out) {
        if (!cursor.HasValue()) return false;
        // Any number but 0 becomes 1; plain narrowing would turn 256 into 0.
        out = cursor.GetInt() != 0 ? 1 : 0;
        return true;
    }
    bool Float(float& out, float scale = 1.0f) {
        if (!cursor.HasValue()) return false;
        out = cursor.GetFloat() * scale;
        return true;
    }
    // Elements before the first missing value stay written: with two values left, a float[4] gets
    // its first two and the answer is false.
    template <size_t N>
    bool Floats(float (&out)[N]) {
        for (float& v : out) {
            if (!Float(v)) return false;
        }
        return true;
    }
};

bool LoadLocusCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadEffectLocusConfig(static_cast<GDSEffectLocusConfig*>(table), areaId, data, size);
}

}  // namespace

int32_t ReadEffectLocusConfig_EFFECT_LOCUS_DEFINE_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    LocusImage* image = LocusImageOf(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->loci, kOpenKeptList) : 0;
}
int32_t ReadEffectLocusConfig_EFFECT_LOCUS_DEFINE_INFO(varo::CParamCursor& cursor) {
    LocusImage* image = LocusImageOf(cursor);
    if (image == nullptr) return 0;
    // The record is taken before any value is looked at, so an entry without values still uses up
    // a slot, unlike in the status effect readers.
    LocusDefineRecord* record = NextRecord(image->current, image->loci);
    if (record == nullptr) return 0;
    Values v{cursor};
    // The || chain stops at the first missing value, so the order of the calls is the order of the
    // values in the file. An entry of 5, 10 sets id to 5 and values2to3[0] to 10, and still
    // answers 1.
    if (!v.Int(record->id) || !v.Int(record->values2to3[0]) || !v.Int(record->values2to3[1])) return 1;
    if (!v.Flag(record->flag4) || !v.Flag(record->flag5)) return 1;
    if (!v.Int(record->values6to7[0]) || !v.Int(record->values6to7[1])) return 1;
    if (!v.Float(record->value8) || !v.Flag(record->flag9) || !v.Float(record->value10)) return 1;
    v.Int(record->value11);
    return 1;
}
int32_t ReadEffectLocusConfig_EFFECT_LOCUS_DEFINE_INFO_LIST_END(varo::CParamCursor& cursor) {
    return LocusImageOf(cursor) != nullptr ? 1 : 0;
}
int32_t ReadEffectLocusConfig_EFFECT_SYSTEM_LOCUS_DEFINE_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    LocusImage* image = LocusImageOf(cursor);
    if (image == nullptr) return 0;
    const int32_t opened = OpenList(*image, cursor, image->systemLoci, kOpenKeptList);
    // The index block is asked for only when the list opened and has storage; otherwise the answer
    // of OpenList stands.
    if (opened == 0 || image->systemLoci.Data() == nullptr) return opened;
    return OpenIndexBlock(*image, cursor, image->systemLoci, false, kIndexBytesWhenPlaced);
}
int32_t ReadEffectLocusConfig_EFFECT_SYSTEM_LOCUS_DEFINE_INFO(varo::CParamCursor& cursor) {
    LocusImage* image = LocusImageOf(cursor);
    if (image == nullptr) return 0;
    SystemLocusDefine* record = NextRecord(image->current, image->systemLoci);
    if (record == nullptr) return 0;
    Values v{cursor};
    int32_t id = 0;
    if (!v.Int(id)) return 1;
    record->id = static_cast<uint32_t>(id);
    if (!v.Int(record->values2to3[0]) || !v.Int(record->values2to3[1])) return 1;
    if (!v.Floats(record->values4to5)) return 1;
    for (float(&color)[4] : record->colors) {
        // Three of the four floats are read, so the next colour starts at the very next value. A
        // byte of 128 becomes about 0.502.
        for (uint32_t k = 0; k < 3; ++k) {
            if (!v.Float(color[k], kByteToUnit)) return 1;
        }
    }
    if (!v.Floats(record->values15to17)) return 1;
    int32_t value18 = 0;
    if (!v.Int(value18)) return 1;
    // Kept as a number, not a flag, so only the low 8 bits survive: 255 stays 255, 256 becomes 0.
    record->value18 = static_cast<uint8_t>(value18);
    if (!v.Floats(record->values19to22)) return 1;
    if (!cursor.HasValue()) return 1;
    const char* name = cursor.GetString();  // not a string: an empty name
    uint32_t n = 0;
    // Leaves n on the place for the terminator. A name of 70 characters stops with n at 63, the
    // last element, and is cut there; without the + 1, n could reach 64, past the array.
    for (; name != nullptr && n + 1 < SystemLocusDefine::kNameSize && name[n] != '\0'; ++n)
        record->name[n] = name[n];
    record->name[n] = '\0';
    return 1;
}
int32_t ReadEffectLocusConfig_EFFECT_SYSTEM_LOCUS_DEFINE_INFO_LIST_END(varo::CParamCursor& cursor) {
    return LocusImageOf(cursor) != nullptr ? 1 : 0;
}

bool LoadEffectLocusConfig(GDSEffectLocusConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<LocusImage>(table, areaId, data, size, GetEffectLocusConfigTagTable(), false,
                                       &ReleaseStagedTable<GDSEffectLocusConfig>);
}

varo::ResDataLoadFn GDSEffectLocusConfig::GetLoadCallback() {
    return &LoadLocusCallback;
}

const LocusDefineRecord* GDSEffectLocusConfig::FindLocusByAnyKey(bool (&matched)[3], const uint32_t& a,
                                                                 const uint32_t& b, const uint32_t& c) const {
    // Cleared before the loaded test, so a null answer comes with three false flags.
    matched[0] = matched[1] = matched[2] = false;
    if (!IsLoaded()) return nullptr;
    // Records may share keys: the earliest match wins, even if a later record matches more of
    // them.
    for (uint32_t i = 0; m_loci.Data() != nullptr && i < m_loci.GetCount(); ++i) {
        const LocusDefineRecord& record = m_loci.Data()[i];
        // Each key is compared with its own field. For a record starting 5, 10, 20 the keys 10,
        // 10, 0 give false, true, false. Stored values compare as unsigned, so -1 matches
        // 0xFFFFFFFF.
        const bool hits[3] = {static_cast<uint32_t>(record.id) == a,
                              static_cast<uint32_t>(record.values2to3[0]) == b,
                              static_cast<uint32_t>(record.values2to3[1]) == c};
        if (!hits[0] && !hits[1] && !hits[2]) continue;
        for (uint32_t k = 0; k < 3; ++k) matched[k] = hits[k];
        return &record;
    }
    return nullptr;
}

}  // namespace vesk
