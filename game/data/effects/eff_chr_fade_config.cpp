// The character fade file's readers and staged loader. Records end at their first missing value;
// a weapon fade keeps at most its two values; every list is sorted once after the walk.
#include "game/data/effects/eff_chr_fade_config.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/tags/game_effect_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Tag readers pull values off a parameter cursor into this staging image, whose lists later move
// into the fade table. A list's opening reader prepares its storage, and each definition reader
// then takes the next record by a running index. A weapon data reader adds to the weapon
// definition taken last, so it depends on that definition having been read first. Sorting waits
// until the move, because until then a record is reached by its position.
struct FadeImage : TableImage {
    static constexpr uint32_t kImageKind = "EffChrFadeImage"_h;
    TRecordList<EffFadeParamRecord> params;
    TRecordList<EffFadeDefRecord> fades;
    TRecordList<EffWeaponFadeRecord> weaponFades;
    // The parameter sets have no index here; their reader counts with the image's shared current
    // instead.
    int32_t fadeIndex = 0;  // each list keeps its own running index
    int32_t weaponIndex = 0;
    template <class F>
    void ForEachList(F f) {
        f(params);
        f(fades);
        f(weaponFades);
    }
    // Sorting has to come before the move and after the last reader: a sort during the walk could
    // put another definition at the position where weapon data values are being added.
    void MoveInto(GDSEffChrFade& table) {
        params.SortOnce();
        fades.SortOnce();
        weaponFades.SortOnce();
        MoveRecordList(table.m_params, params);
        MoveRecordList(table.m_fades, fades);
        MoveRecordList(table.m_weaponFades, weaponFades);
        table.m_pStringTable = strings;
    }
};

// Reads values into the fields in turn while the entry has values; false once one is missing.
struct ValueReader {
    // Held by reference, so reads through this helper and reads made straight on the cursor, such
    // as the name, advance one and the same position.
    varo::CParamCursor& cursor;
    // On a missing value the field is left untouched, which lets a short entry keep what its
    // record already holds.
    bool Float(float& out) {
        if (!cursor.HasValue()) return false;
        out = cursor.GetFloat();
        return true;
    }
    bool Int(int32_t& out) {
        if (!cursor.HasValue()) return false;
        out = cursor.GetInt();
        return true;
    }
    bool Byte(uint8_t& out) {
        if (!cursor.HasValue()) return false;
        // Only the low eight bits are kept: 255 stays 255, while 256 becomes 0.
        out = static_cast<uint8_t>(cursor.GetInt());
        return true;
    }
    // The array may end up partly filled: with two values left for four places, the first two are
    // written and the result is false.
    template <size_t N>
    bool Floats(float (&out)[N]) {
        for (float& v : out) {
            if (!Float(v)) return false;
        }
        return true;
    }
};

// Adapts the loader to the callback's argument order and base class pointer. The cast is
// unchecked, so this callback must only be given a GDSEffChrFade.
bool LoadFadeCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadEffChrFade(static_cast<GDSEffChrFade*>(table), areaId, data, size);
}

}  // namespace

int32_t ReadEffChrFade_EFF_FADE_PARAM_DEF_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    FadeImage* image = ImageOf<FadeImage>(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->params) : 0;
}
// An entry without values is taken and changes nothing.
int32_t ReadEffChrFade_EFF_FADE_PARAM_DEF_INFO(varo::CParamCursor& cursor) {
    FadeImage* image = ImageOf<FadeImage>(cursor);
    if (image == nullptr) return 0;
    // Tested before NextRecord, so an empty entry takes no record from the list.
    if (!cursor.HasValue()) return 1;
    EffFadeParamRecord* record = NextRecord(image->current, image->params);
    if (record == nullptr) return 0;
    ValueReader in{cursor};
    int32_t id = 0;
    if (!in.Int(id)) return 1;
    // Ids are read signed and kept unsigned, so -1 is stored, and later looked up, as 4294967295.
    record->id = static_cast<uint32_t>(id);
    // Running out of values still returns 1: a short entry is accepted with the fields read so
    // far. The || chain stops at the first missing value.
    if (!in.Float(record->value2) || !in.Floats(record->values3to6)) return 1;
    if (!cursor.HasValue()) return 1;
    record->name = ReadCopiedString(*image, cursor);
    for (int32_t& v : record->values8to11) {
        if (!in.Int(v)) return 1;
    }
    // The order here is the file's value order, 12 to 36, not the order of the record's members;
    // swapping two reads would shift values into the wrong fields.
    if (!in.Byte(record->value12) || !in.Floats(record->values13to17) || !in.Floats(record->values18to21) ||
        !in.Floats(record->values22to23) || !in.Floats(record->values24to35) || !in.Byte(record->value36))
        return 1;
    // Only exactly 1 sets the flag; 2 or -1 gives 0, and a missing value leaves it alone.
    if (cursor.HasValue()) record->flag = cursor.GetInt() == 1 ? 1 : 0;
    return 1;
}
// Nothing to finish here, since the list is sorted in MoveInto.
int32_t ReadEffChrFade_EFF_FADE_PARAM_DEF_INFO_LIST_END(varo::CParamCursor&) {
    return 1;
}
int32_t ReadEffChrFade_EFF_FADE_DEF_PARAM_LIST_BEG(varo::CParamCursor& cursor) {
    FadeImage* image = ImageOf<FadeImage>(cursor);
    if (image == nullptr) return 0;
    const int32_t result = OpenList(*image, cursor, image->fades, kOpenNoIndexReset);
    // This list counts with its own index, so it is rewound here, whatever OpenList returned.
    image->fadeIndex = 0;
    return result;
}
int32_t ReadEffChrFade_EFF_FADE_DEF_PARAM(varo::CParamCursor& cursor) {
    FadeImage* image = ImageOf<FadeImage>(cursor);
    if (image == nullptr) return 0;
    if (!cursor.HasValue()) return 1;
    EffFadeDefRecord* record = NextRecord(image->fadeIndex, image->fades);
    if (record == nullptr) return 0;
    ValueReader in{cursor};
    int32_t id = 0;
    if (!in.Int(id)) return 1;
    record->id = static_cast<uint32_t>(id);
    int32_t fadeParamId = 0;
    // Values 2 to 9 in file order. The last goes through a signed local because the record's field
    // is unsigned, and it is stored only when the whole chain succeeded.
    if (!in.Byte(record->value2) || !in.Byte(record->value3) || !in.Float(record->value4) ||
        !in.Float(record->value5) || !in.Int(record->value6) || !in.Float(record->value7) ||
        !in.Int(record->value8) || !in.Int(fadeParamId))
        return 1;
    record->fadeParamId = static_cast<uint32_t>(fadeParamId);
    // The result is ignored because value 10 is optional: the entry is accepted with or without
    // it.
    in.Byte(record->value10);
    return 1;
}
int32_t ReadEffChrFade_EFF_FADE_DEF_PARAM_LIST_END(varo::CParamCursor&) {
    return 1;
}
int32_t ReadEffChrFade_EFF_WEP_FADE_DEF_PARAM_LIST_BEG(varo::CParamCursor& cursor) {
    FadeImage* image = ImageOf<FadeImage>(cursor);
    if (image == nullptr) return 0;
    const int32_t result = OpenList(*image, cursor, image->weaponFades, kOpenNoIndexReset);
    image->weaponIndex = 0;
    return result;
}
int32_t ReadEffChrFade_EFF_WEP_FADE_DEF_PARAM(varo::CParamCursor& cursor) {
    FadeImage* image = ImageOf<FadeImage>(cursor);
    if (image == nullptr) return 0;
    if (!cursor.HasValue()) return 1;
    // Advancing weaponIndex also makes this record the parent of the data values that follow.
    EffWeaponFadeRecord* record = NextRecord(image->weaponIndex, image->weaponFades);
    if (record == nullptr) return 0;
    record->id = static_cast<uint32_t>(cursor.GetInt());
    return 1;
}
int32_t ReadEffChrFade_EFF_WEP_FADE_DEF_PARAM_LIST_END(varo::CParamCursor&) {
    return 1;
}
// No storage is opened for the data values, as they live inside the weapon record itself.
int32_t ReadEffChrFade_EFF_WEP_FADE_DEF_PARAM_DATA_LIST_BEG(varo::CParamCursor&) {
    return 1;
}
// A value past the record's two places is refused, so nothing is written past the record.
int32_t ReadEffChrFade_EFF_WEP_FADE_DEF_PARAM_DATA(varo::CParamCursor& cursor) {
    FadeImage* image = ImageOf<FadeImage>(cursor);
    // Uses the index that the definition reader advanced, so values go to the latest weapon
    // definition; without an image or such a record the value is refused.
    EffWeaponFadeRecord* record = image != nullptr ? LastRecord(image->weaponIndex, image->weaponFades) : nullptr;
    if (record == nullptr) return 0;
    // With two places, the first value goes to values[0] and the second to values[1]; a third
    // finds valueCount at 2 and is reported.
    if (record->valueCount < 0 || record->valueCount >= EffWeaponFadeRecord::kMaxValues) {
        varo::ReportBadEntry(cursor, "%s: weapon fade value past the %d of its record", image->name,
                             EffWeaponFadeRecord::kMaxValues);
        return 0;
    }
    record->values[record->valueCount++] = cursor.GetInt();
    return 1;
}
int32_t ReadEffChrFade_EFF_WEP_FADE_DEF_PARAM_DATA_LIST_END(varo::CParamCursor&) {
    return 1;
}

bool LoadEffChrFade(GDSEffChrFade* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<FadeImage>(table, areaId, data, size, GetEffChrFadeTagTable(), true,
                                      &ReleaseStagedTable<GDSEffChrFade>);
}

varo::ResDataLoadFn GDSEffChrFade::GetLoadCallback() {
    return &LoadFadeCallback;
}

}  // namespace vesk
