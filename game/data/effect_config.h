// The effect and sound tables: always-on character effects, fades, loci, map environment chases
// and statuses (their own files), effect definitions with their path builders and position
// caches, and the sound tables. Position caches carry the table's load generation, so a cache
// filled before a reload is looked up again instead of answering a stale record.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "engine/file/res_data_memory.h"
#include "game/data/battle_config.h"
#include "game/data/chara_config.h"
#include "game/data/config_table.h"
#include "game/data/table_query.h"

namespace varo {
class CParamCursor;
}
#include "game/data/eff_chr_always_config.h"
#include "game/data/eff_chr_fade_config.h"
#include "game/data/effect_status_config.h"
#include "game/data/effect_locus_config.h"
#include "game/data/eff_map_env_config.h"

namespace vesk {

// ---- GDSEffectConfig ---------------------------------------------------------------------------

// The first list: an effect and its file name.
struct EffectFileRecord {
    uint32_t effectId;
    const char* fileName;
    static uint64_t GetKey(const EffectFileRecord& r) { return r.effectId; }
};
// The second list, reached through its index and callers' position caches.
struct EffectDefineRecord {
    uint32_t key;
    uint32_t value;
    static uint64_t GetKey(const EffectDefineRecord& r) { return r.key; }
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

    ~GDSEffectConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override;
    struct Lists {
        TRecordList<EffectFileRecord> files;
        TRecordList<EffectDefineRecord> defines;
        TRecordList<PendingRecord> groups, charas, groundAttributes, textures, colorAnims;
    };
    // Install; every install is a new load generation.
    void AdoptLoadedLists(Lists& lists, const char* effectPath, const char* secondText, uint32_t secondTextSize,
                          const char* eventEffectPath);
    const EffectFileRecord* FindEffectFile(uint32_t key) const { return Find(m_files, key); }
    const EffectDefineRecord* FindEffectDefine(uint32_t key) const;
    const PendingRecord* FindGroup(uint32_t key) const { return Find(m_groups, key); }
    const PendingRecord* FindChara(uint32_t key) const { return Find(m_charas, key); }
    const PendingRecord* FindTexture(uint32_t key) const { return Find(m_textures, key); }
    const PendingRecord* FindColorAnim(uint32_t key) const { return Find(m_colorAnims, key); }
    const PendingRecord* GetGroundAttributeAt(int32_t position) const { return m_groundAttributes.At(position); }
    // The second-list record of the cache, resolving it once per load.
    const EffectDefineRecord* FindCachedEffect(EffectPositionCache* cache) const;
    bool BuildEffectFilePath(char* out, uint32_t capacity, const uint32_t& effectId) const;
    bool BuildEffectPath(char* out, uint32_t capacity, const char* name) const;
    // "<event prefix><name>/<name>_eff.mevbin"; false only when it does not fit.
    bool BuildEventEffectPath(char* out, uint32_t capacity, const char* name) const;
    // The text at the offset of the second text block; null for a negative offset or one past it.
    const char* GetTextAt(const int32_t* offset) const;
    uint16_t GetLoadGeneration() const { return m_generation; }
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSEffectConfig>; }

    TRecordList<EffectFileRecord> m_files;
    TRecordList<EffectDefineRecord> m_defines;
    TRecordList<PendingRecord> m_groups, m_charas, m_groundAttributes, m_textures, m_colorAnims;
    const char* m_pEffectPath = nullptr;
    const char* m_pSecondText = nullptr;
    uint32_t m_secondTextSize = 0;
    const char* m_pEventEffectPath = nullptr;
    uint16_t m_generation = 0;

private:
    template <class T>
    const T* Find(const TRecordList<T>& list, uint32_t key) const {
        return IsLoaded() ? FindRecordById(list, key) : nullptr;
    }
};

// ---- Sound tables -------------------------------------------------------------------------------

// "*_SOUND": one sound of a motion.
struct MotionSoundEntry {
    int32_t value1;
    int32_t value2;
    uint8_t flag;
};

// "*_MOTION": a motion with its run of sounds (null with count 0 when the run lies outside).
struct MotionSoundMotion {
    int32_t value1;
    int32_t value2;
    int32_t value3;
    MotionSoundEntry* firstSound;
    int32_t soundCount;
};

// "*_MODEL": a model, keyed by the CRC-32 of its name, with its run of motions.
struct MotionSoundModel {
    const char* basePath;  // the table's base path when the model was read
    const char* name;
    uint32_t nameHash;  // 0 for an empty name
    uint32_t alias;  // characters: the model whose record stands for this one
    MotionSoundMotion* firstMotion;
    int32_t motionCount;
    static uint64_t GetKey(const MotionSoundModel& r) { return r.nameHash; }
};

// One table class for the four motion sound files (characters, effects, menus, status effects);
// each root slot holds its own instance. The sound and motion lists keep file order (the runs
// point into them); the model list is sorted by name hash at its list end.
class GDSMotionSoundConfig final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSMotionSoundConfig";

    ~GDSMotionSoundConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_sounds.Clear();
        m_motions.Clear();
        m_models.Clear();
        m_pBasePath = nullptr;
    }
    const MotionSoundModel* FindModel(uint32_t key) const { return IsLoaded() ? FindRecordById(m_models, key) : nullptr; }
    // The model of the name hash; a model naming another in its alias stands for that one (itself
    // when the other is not held).
    const MotionSoundModel* FindModelResolved(uint32_t key) const;
    const MotionSoundEntry* GetSoundAt(int32_t position) const { return IsLoaded() ? m_sounds.At(position) : nullptr; }
    const MotionSoundMotion* GetMotionAt(int32_t position) const { return IsLoaded() ? m_motions.At(position) : nullptr; }
    // "<base path><model name>": false without the model or its name, or when it does not fit.
    static bool BuildRecordPath(const MotionSoundModel* record, char* out, uint32_t capacity);
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<MotionSoundEntry> m_sounds;
    TRecordList<MotionSoundMotion> m_motions;
    TRecordList<MotionSoundModel> m_models;
    const char* m_pBasePath = nullptr;  // "SOUND_BASE_PATH"
};

bool LoadMotionSoundConfig(GDSMotionSoundConfig* table, uint8_t areaId, const void* data, uint32_t size);

#define VESK_MOTION_SOUND_READERS(X)                                                                      \
    X(SOUND_BASE_PATH) X(CHARA_SOUND_LIST_BEG) X(CHARA_SOUND) X(CHARA_SOUND_LIST_END) X(CHARA_MOTION_LIST_BEG) \
    X(CHARA_MOTION) X(CHARA_MOTION_LIST_END) X(CHARA_MOTION_REF_SOUND) X(CHARA_MODEL_LIST_BEG) X(CHARA_MODEL)  \
    X(CHARA_MODEL_LIST_END) X(CHARA_MODEL_REF_MOTION) X(EFFECT_SOUND) X(EFFECT_SOUND_LIST_END)                 \
    X(EFFECT_MOTION_LIST_END) X(EFFECT_MODEL) X(MENU_SOUND) X(MENU_SOUND_LIST_END) X(MENU_MOTION)             \
    X(MENU_MOTION_LIST_END) X(STEFT_SOUND) X(STEFT_SOUND_LIST_END) X(STEFT_MOTION) X(STEFT_MOTION_LIST_END)
#define VESK_DECLARE_MOTION_SOUND_READER(TAG) int32_t ReadMotionSoundConfig_##TAG(varo::CParamCursor& cursor);
VESK_MOTION_SOUND_READERS(VESK_DECLARE_MOTION_SOUND_READER)
#undef VESK_DECLARE_MOTION_SOUND_READER

// "MUSIC_DEFINE_INFO": a music definition, found by its third hash.
struct MusicDefineInfo {
    uint32_t value1;
    uint32_t value2;
    uint32_t value3;
    uint32_t value5;  // 0 when absent
    char* name;  // a copy of its own in the table's area, or null
    static uint64_t GetKey(const MusicDefineInfo& r) { return r.value3; }
};

// "MUSIC_FUNYA_SETTING_INFO": values 13 to 15 are kept in reverse order as one vector.
struct MusicFunyaSetting {
    alignas(16) float vector[3];  // values 15, 14, 13
    int32_t value1;
    float value12;
    float value16;
    int32_t value2;
    int32_t value3;
    float value4;
    int32_t value5;
    float value6;
    int32_t value7;
    int32_t value8;
    float value9;
    int32_t value10;
    float value11;
};

// The music definitions and the funya music settings, both in file order, each with an index
// block that the file fills. Staged: each definition's name is a block of its own.
class GDSMusicSettingConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSMusicSettingConfig";

    ~GDSMusicSettingConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_defines.Clear();
        m_funyaSettings.Clear();
    }
    template <class F>
    void ForEachList(F f) {
        f(m_defines);
        f(m_funyaSettings);
    }
    // Gives the definitions' name copies back (the release of the table).
    void FreeNestedBlocks(uint8_t areaId);
    void AdoptLoadedLists(TRecordList<MusicDefineInfo>& defines, TRecordList<MusicFunyaSetting>& funyaSettings) {
        MoveRecordList(m_defines, defines);
        MoveRecordList(m_funyaSettings, funyaSettings);
    }
    // By the third hash: through the index block when the file filled one, else a scan.
    const MusicDefineInfo* FindMusic(uint32_t key) const { return IsLoaded() ? FindIndexedOrListed(m_defines, key) : nullptr; }
    const MusicFunyaSetting* GetFunyaSettingAt(int32_t position) const {
        return IsLoaded() ? m_funyaSettings.At(position) : nullptr;
    }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<MusicDefineInfo> m_defines;  // "MUSIC_DEFINE_INFO"
    TRecordList<MusicFunyaSetting> m_funyaSettings;  // "MUSIC_FUNYA_SETTING_INFO"
    const char* m_pStringTable = nullptr;  // none: the names are copies of their own
};

bool LoadMusicSettingConfig(GDSMusicSettingConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadMusicSettingConfig_MUSIC_DEFINE_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMusicSettingConfig_MUSIC_DEFINE_INFO(varo::CParamCursor& cursor);
int32_t ReadMusicSettingConfig_MUSIC_DEFINE_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadMusicSettingConfig_MUSIC_FUNYA_SETTING_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadMusicSettingConfig_MUSIC_FUNYA_SETTING_INFO(varo::CParamCursor& cursor);
int32_t ReadMusicSettingConfig_MUSIC_FUNYA_SETTING_INFO_LIST_END(varo::CParamCursor& cursor);

}  // namespace vesk
