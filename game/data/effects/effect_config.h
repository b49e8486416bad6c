// The effect and sound tables: the effect tables (always-on character effects, fades, effect
// definitions, loci, map environment chases, statuses) in their own files, and the sound tables.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "engine/file/res_data_memory.h"
#include "game/data/battle/battle_config.h"
#include "game/data/chara/chara_config.h"
#include "game/data/config_table.h"
#include "game/data/table_query.h"
#include "game/sound/motion_sound_set.h"

namespace varo {
class CParamCursor;
}
#include "game/data/effects/eff_chr_always_config.h"
#include "game/data/effects/eff_chr_fade_config.h"
#include "game/data/effects/effect_status_config.h"
#include "game/data/effects/effect_define_config.h"
#include "game/data/effects/effect_locus_config.h"
#include "game/data/effects/eff_map_env_config.h"

namespace vesk {

// ---- Sound tables -------------------------------------------------------------------------------

// The motion sound records ("*_SOUND", "*_MOTION", "*_MODEL") are the sound layer's
// (game/sound/motion_sound_set.h), which plays them.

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
