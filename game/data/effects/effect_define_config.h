// GDSEffectConfig (root slot "EffectConfig", staged): the game's effect files and what the effect
// code needs beside them: effect definitions (file name, a second name, three integers) under the
// effect base path, effect groups and character effect motions with their value lists, ground
// attribute settings by position, textures and colour animations with their colour curves. Value
// lists and colour keys keep the capacity their "_LIST_BEG" announced, so surplus entries are
// refused. Position caches carry the table's load generation, so a cache filled before a reload
// is looked up again instead of answering a stale record.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "game/data/config_table.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// "EFFECT_DEFINE_INFO"; the second list has the same records, allocated with the first and never
// filled by the file.
struct EffectDefineRecord {
    static constexpr uint32_t kSecondNameSize = 32;
    const char* fileName;  // value 2, in the table's string-table copy
    char secondName[kSecondNameSize];  // value 6, at most 31 characters
    uint32_t id;
    int32_t values[3];  // values 3 to 5: copied into the effect object in this order
    static uint64_t GetKey(const EffectDefineRecord& r) { return r.id; }
};

// A list of 32-bit values with the capacity its opening announced.
struct EffectValueList {
    uint32_t* values;
    int32_t count;  // entered so far
    int32_t capacity;
};

// "EFF_GROUP_DEF_PARAM".
struct EffectGroupRecord {
    EffectValueList data;
    uint32_t id;
    static uint64_t GetKey(const EffectGroupRecord& r) { return r.id; }
};

// "EFF_CHR_DEF_PARAM_MOT".
struct EffectCharaMotion {
    EffectValueList data;
    uint8_t value1;
};

// "EFF_CHR_DEF_PARAM".
struct EffectCharaRecord {
    EffectCharaMotion* motions;
    int32_t motionCount;
    uint32_t id;
    uint32_t modelNameHash;  // CRC-32 of "mdl_" + the model name; 0 without a name
    uint32_t modelNameOffset;  // the name's offset in the string table
    static uint64_t GetKey(const EffectCharaRecord& r) { return r.id; }
};

// "EFF_GROUND_ATR_DEF_INFO": addressed by position (the ground attribute number).
struct EffectGroundAttribute {
    int32_t values[6];
};

// "EFF_TEX_DEF_INFO".
struct EffectTextureRecord {
    const char* name;  // value 2
    uint32_t id;
    int32_t value3;
    static uint64_t GetKey(const EffectTextureRecord& r) { return r.id; }
};

// A colour curve: up to 11 keys held in place, more in one block of the table's area (colours,
// then times). The accessors answer the keys wherever they are, so a record can move.
struct EffectColorCurve {
    static constexpr uint32_t kInPlaceKeys = 11;
    float* colors;  // red, green, blue, alpha per key (block form)
    float* times;
    uint32_t count;
    uint8_t allocatorId;
    float inPlaceColors[kInPlaceKeys][4];
    float inPlaceTimes[kInPlaceKeys];
    uint8_t inPlace;
    const float* GetColors() const { return inPlace != 0 ? &inPlaceColors[0][0] : colors; }
    const float* GetTimes() const { return inPlace != 0 ? inPlaceTimes : times; }
    // Gives the block back (not for keys held in place or a not-owned area) and empties the curve.
    void Release();
};

// "EFF_COLOR_ANIM_DEF_PARAM". The key arrays live in the work area between the keys' opening and
// closing only.
struct EffectColorAnimRecord {
    float* keyTimes;
    float* keyColors;
    int32_t keysEntered;
    uint32_t id;
    EffectColorCurve curve;
    int32_t keyCapacity;
    static uint64_t GetKey(const EffectColorAnimRecord& r) { return r.id; }
};

// A caller's cache of a second-list position.
struct EffectPositionCache {
    uint32_t key;
    uint16_t position;
    uint8_t resolved;
    uint16_t generation;  // the load it was resolved in
};

class GDSEffectConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSEffectConfig";
    // The memory area of the colour keys while they are read.
    static constexpr uint8_t kWorkAreaId = 8;

    ~GDSEffectConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override;
    template <class F>
    void ForEachList(F f) {
        f(m_files);
        f(m_defines);
        f(m_groups);
        f(m_charas);
        f(m_groundAttributes);
        f(m_textures);
        f(m_colorAnims);
    }
    // The value lists, motions and colour curve blocks the records own.
    void FreeNestedBlocks(uint8_t areaId);
    struct Lists {
        TRecordList<EffectDefineRecord> files;  // "EFFECT_DEFINE_INFO"
        TRecordList<EffectDefineRecord> defines;  // the second list
        TRecordList<EffectGroupRecord> groups;
        TRecordList<EffectCharaRecord> charas;
        TRecordList<EffectGroundAttribute> groundAttributes;
        TRecordList<EffectTextureRecord> textures;
        TRecordList<EffectColorAnimRecord> colorAnims;
    };
    // Install; every install is a new load generation. `strings` is the string-table copy.
    void AdoptLoadedLists(Lists& lists, const char* effectPath, const char* strings, uint32_t stringBytes,
                          const char* charaEffectPath);
    const EffectDefineRecord* FindEffectFile(uint32_t key) const { return Find(m_files, key); }
    const EffectDefineRecord* FindEffectDefine(uint32_t key) const;
    const EffectGroupRecord* FindGroup(uint32_t key) const { return Find(m_groups, key); }
    const EffectCharaRecord* FindChara(uint32_t key) const { return Find(m_charas, key); }
    const EffectTextureRecord* FindTexture(uint32_t key) const { return Find(m_textures, key); }
    const EffectColorAnimRecord* FindColorAnim(uint32_t key) const { return Find(m_colorAnims, key); }
    const EffectGroundAttribute* GetGroundAttributeAt(int32_t position) const {
        return IsLoaded() ? m_groundAttributes.At(position) : nullptr;
    }
    // The second-list record of the cache, resolving it once per load.
    const EffectDefineRecord* FindCachedEffect(EffectPositionCache* cache) const;
    // Effect base path + the definition's file name.
    bool BuildEffectFilePath(char* out, uint32_t capacity, const uint32_t& effectId) const;
    bool BuildEffectPath(char* out, uint32_t capacity, const char* name) const;
    // "<character effect base path><name>/<name>_eff.mevbin"; false only when it does not fit.
    bool BuildEventEffectPath(char* out, uint32_t capacity, const char* name) const;
    // The text at the offset of the string-table copy; null for a negative offset or one past it.
    const char* GetTextAt(const int32_t* offset) const;
    uint16_t GetLoadGeneration() const { return m_generation; }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<EffectDefineRecord> m_files;
    TRecordList<EffectDefineRecord> m_defines;
    const char* m_pEffectPath = nullptr;
    const char* m_pStringTable = nullptr;
    uint32_t m_stringTableSize = 0;
    const char* m_pEventEffectPath = nullptr;  // the character effect base path
    TRecordList<EffectGroupRecord> m_groups;
    TRecordList<EffectCharaRecord> m_charas;
    TRecordList<EffectGroundAttribute> m_groundAttributes;
    TRecordList<EffectTextureRecord> m_textures;
    TRecordList<EffectColorAnimRecord> m_colorAnims;
    uint16_t m_generation = 0;

private:
    template <class T>
    const T* Find(const TRecordList<T>& list, uint32_t key) const {
        return IsLoaded() ? FindRecordById(list, key) : nullptr;
    }
};

bool LoadEffectConfig(GDSEffectConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadEffectConfig_EFFECT_DEFINE_BASE_PATH_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEffectConfig_EFFECT_DEFINE_BASE_PATH(varo::CParamCursor& cursor);
int32_t ReadEffectConfig_EFFECT_DEFINE_BASE_PATH_LIST_END(varo::CParamCursor& cursor);
int32_t ReadEffectConfig_EFFECT_DEFINE_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEffectConfig_EFFECT_DEFINE_INFO(varo::CParamCursor& cursor);
int32_t ReadEffectConfig_EFFECT_DEFINE_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadEffectConfig_EFF_GROUP_DEF_PARAM_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEffectConfig_EFF_GROUP_DEF_PARAM(varo::CParamCursor& cursor);
int32_t ReadEffectConfig_EFF_GROUP_DEF_PARAM_LIST_END(varo::CParamCursor& cursor);
int32_t ReadEffectConfig_EFF_GROUP_DEF_PARAM_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEffectConfig_EFF_GROUP_DEF_PARAM_DATA(varo::CParamCursor& cursor);
int32_t ReadEffectConfig_EFF_GROUP_DEF_PARAM_DATA_LIST_END(varo::CParamCursor& cursor);
int32_t ReadEffectConfig_EFF_CHR_DEF_BASE_PATH_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEffectConfig_EFF_CHR_DEF_BASE_PATH(varo::CParamCursor& cursor);
int32_t ReadEffectConfig_EFF_CHR_DEF_BASE_PATH_LIST_END(varo::CParamCursor& cursor);
int32_t ReadEffectConfig_EFF_CHR_DEF_PARAM_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEffectConfig_EFF_CHR_DEF_PARAM(varo::CParamCursor& cursor);
int32_t ReadEffectConfig_EFF_CHR_DEF_PARAM_LIST_END(varo::CParamCursor& cursor);
int32_t ReadEffectConfig_EFF_CHR_DEF_PARAM_MOT_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEffectConfig_EFF_CHR_DEF_PARAM_MOT(varo::CParamCursor& cursor);
int32_t ReadEffectConfig_EFF_CHR_DEF_PARAM_MOT_LIST_END(varo::CParamCursor& cursor);
int32_t ReadEffectConfig_EFF_CHR_DEF_PARAM_MOT_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEffectConfig_EFF_CHR_DEF_PARAM_MOT_DATA(varo::CParamCursor& cursor);
int32_t ReadEffectConfig_EFF_CHR_DEF_PARAM_MOT_DATA_LIST_END(varo::CParamCursor& cursor);
int32_t ReadEffectConfig_EFF_GROUND_ATR_DEF_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEffectConfig_EFF_GROUND_ATR_DEF_INFO(varo::CParamCursor& cursor);
int32_t ReadEffectConfig_EFF_GROUND_ATR_DEF_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadEffectConfig_EFF_TEX_DEF_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEffectConfig_EFF_TEX_DEF_INFO(varo::CParamCursor& cursor);
int32_t ReadEffectConfig_EFF_TEX_DEF_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadEffectConfig_EFF_COLOR_ANIM_DEF_PARAM_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEffectConfig_EFF_COLOR_ANIM_DEF_PARAM(varo::CParamCursor& cursor);
int32_t ReadEffectConfig_EFF_COLOR_ANIM_DEF_PARAM_LIST_END(varo::CParamCursor& cursor);
int32_t ReadEffectConfig_EFF_COLOR_ANIM_DEF_PARAM_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadEffectConfig_EFF_COLOR_ANIM_DEF_PARAM_DATA(varo::CParamCursor& cursor);
int32_t ReadEffectConfig_EFF_COLOR_ANIM_DEF_PARAM_DATA_LIST_END(varo::CParamCursor& cursor);

}  // namespace vesk
