// The effect and sound tables: always-on character effects (the "Default" define marked at
// install, effect references taken and dropped per define, kind definitions cached lazily),
// fades, effect definitions with their path builders and position caches, loci, map environment
// chases and the sound tables. Position caches carry the table's load generation, so a cache
// filled before a reload is looked up again instead of answering a stale record.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "engine/file/res_data_memory.h"
#include "game/data/battle_config.h"
#include "game/data/chara_config.h"
#include "game/data/config_table.h"

namespace vesk {

// ---- GDSEffChrAlways ---------------------------------------------------------------------------

// "EFFECT_CHR_ALWAYS_DEFINE_DEF_INFO".
struct EffChrAlwaysEntry {
    uint32_t effectId;
    uint32_t value1;
    uint32_t value2;  // the "Default" define's entries get 128 added at install
    uint32_t posKindId;
    uint32_t sclKindId;
    const KindDefinitionRecord* posKind;  // cache; null: not looked up (or not found)
    const KindDefinitionRecord* sclKind;
};
// "EFFECT_CHR_ALWAYS_DEFINE_DEF".
struct EffChrAlwaysDefine {
    uint32_t nameHash;
    EffChrAlwaysEntry* entries;
    uint32_t count;
    static uint64_t GetKey(const EffChrAlwaysDefine& r) { return r.nameHash; }
};

class GDSEffChrAlways final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSEffChrAlways";
    static constexpr uint32_t kDefaultMark = 128;

    ~GDSEffChrAlways() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_defines.Clear();
        m_pDefault = nullptr;
    }
    // Install, then the "Default" define's entries are marked.
    void AdoptLoadedLists(TRecordList<EffChrAlwaysDefine>& defines);
    const EffChrAlwaysDefine* FindDefine(uint32_t nameHash) const;
    const EffChrAlwaysDefine* GetDefaultDefine() const { return m_pDefault; }
    // Take or drop one reference of every entry's effect resource (the count as 16 bits).
    static void RequestDefineEffects(const EffChrAlwaysDefine* define);
    static void ReleaseDefineEffects(const EffChrAlwaysDefine* define);
    // The entry's kind definition, looked up in the command effect table when not cached yet.
    static const KindDefinitionRecord* GetPosKindDef(EffChrAlwaysEntry* entry, const GDSCmdEffConfig* effects);
    static const KindDefinitionRecord* GetSclKindDef(EffChrAlwaysEntry* entry, const GDSCmdEffConfig* effects);
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSEffChrAlways>; }

    TRecordList<EffChrAlwaysDefine> m_defines;
    const EffChrAlwaysDefine* m_pDefault = nullptr;
};

// "EFF_FADE_PARAM_DEF_INFO", "EFF_FADE_DEF_PARAM", "EFF_WEP_FADE_DEF_PARAM".
class GDSEffChrFade final : public TLookupTable<varo::CResData, 3> {
public:
    VESK_LOOKUP_TABLE_HEAD(GDSEffChrFade)
    void AdoptLoadedLists(const char* strings, TRecordList<PendingRecord>& params, TRecordList<PendingRecord>& fades,
                          TRecordList<PendingRecord>& weaponFades);
    const PendingRecord* FindFade(uint32_t list, uint32_t key) const {
        return list < 3 && IsLoaded() ? FindRecordById(m_lists[list], key) : nullptr;
    }
};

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

// ---- Loci, map environments, statuses ----------------------------------------------------------

// "EFFECT_LOCUS_DEFINE_INFO".
struct LocusDefineRecord {
    uint32_t keys[3];
};

class GDSEffectLocusConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSEffectLocusConfig";

    ~GDSEffectLocusConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_loci.Clear();
        m_systemLoci.Clear();
    }
    void AdoptLoadedLists(TRecordList<LocusDefineRecord>& loci, TRecordList<PendingRecord>& systemLoci) {
        MoveRecordList(m_loci, loci);
        MoveRecordList(m_systemLoci, systemLoci);
    }
    // The first record whose first, second or third key is a, b or c; `matched` says which.
    const LocusDefineRecord* FindLocusByAnyKey(bool (&matched)[3], const uint32_t& a, const uint32_t& b,
                                               const uint32_t& c) const;
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSEffectLocusConfig>; }

    TRecordList<LocusDefineRecord> m_loci;
    TRecordList<PendingRecord> m_systemLoci;
};

// "EFFECT_ENV_CHASE_DEF_INFO".
struct EnvChaseRecord {
    uint32_t key;
    static uint64_t GetKey(const EnvChaseRecord& r) { return r.key; }
};

class GDSEffMapEnv final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSEffMapEnv";

    ~GDSEffMapEnv() override {
        varo::CResData::Release();
        ClearLists();
    }
    void ClearLists() override { m_chases.Clear(); }
    void ReleaseLists() { m_chases.Clear(); }
    void AdoptLoadedLists(TRecordList<EnvChaseRecord>& chases) {
        MoveRecordList(m_chases, chases);
        ++m_generation;
    }
    // The caller's cached position while its generation is the table's; else looked up and the
    // cache updated.
    const EnvChaseRecord* FindEnvChaseCached(uint16_t& generation, int32_t& position, uint32_t key) const;
    int32_t FindEnvChasePosition(uint32_t key) const;
    const EnvChaseRecord* GetEnvChaseAt(uint16_t position) const { return m_chases.At16(position); }
    uint16_t GetLoadGeneration() const { return m_generation; }
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSEffMapEnv>; }

    TRecordList<EnvChaseRecord> m_chases;
    uint16_t m_generation = 0;
};

// "EFF_STATUS_DEF_INFO", "EFF_ICON_DEF_INFO".
class GDSEffectStatusConfig final : public TLookupTable<varo::CResData, 2> {
public:
    VESK_LOOKUP_TABLE_HEAD(GDSEffectStatusConfig)
    void AdoptLoadedLists(const char* strings, TRecordList<PendingRecord>& statuses, TRecordList<PendingRecord>& icons) {
        m_pStringTable = strings;
        MoveRecordList(m_lists[0], statuses);
        MoveRecordList(m_lists[1], icons);
    }
    const PendingRecord* FindStatus(uint32_t key) const { return IsLoaded() ? FindRecordById(m_lists[0], key) : nullptr; }
    const PendingRecord* FindIcon(uint32_t key) const { return IsLoaded() ? FindRecordById(m_lists[1], key) : nullptr; }
};

// ---- Sound tables -------------------------------------------------------------------------------

// A sound or motion record of a motion sound table: its folder and file name.
struct MotionSoundRecord {
    uint32_t id;
    const char* folder;
    const char* fileName;
    static uint64_t GetKey(const MotionSoundRecord& r) { return r.id; }
};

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
    const MotionSoundRecord* FindModel(uint32_t key) const { return IsLoaded() ? FindRecordById(m_models, key) : nullptr; }
    const MotionSoundRecord* GetSoundAt(int32_t position) const { return m_sounds.At(position); }
    const MotionSoundRecord* GetMotionAt(int32_t position) const { return m_motions.At(position); }
    static bool BuildRecordPath(const MotionSoundRecord* record, char* out, uint32_t capacity);
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSMotionSoundConfig>; }

    TRecordList<MotionSoundRecord> m_sounds;
    TRecordList<MotionSoundRecord> m_motions;
    TRecordList<MotionSoundRecord> m_models;
    const char* m_pBasePath = nullptr;  // "SOUND_BASE_PATH"
};

// "MUSIC_DEFINE_INFO", "MUSIC_FUNYA_SETTING_INFO".
class GDSMusicSettingConfig final : public TLookupTable<varo::CResData, 2> {
public:
    VESK_LOOKUP_TABLE_HEAD(GDSMusicSettingConfig)
    void AdoptLoadedLists(TRecordList<PendingRecord>& defines, TRecordList<PendingRecord>& funyaSettings) {
        MoveRecordList(m_lists[0], defines);
        MoveRecordList(m_lists[1], funyaSettings);
    }
    const PendingRecord* FindMusic(uint32_t key) const { return IsLoaded() ? FindRecordById(m_lists[0], key) : nullptr; }
};

}  // namespace vesk
