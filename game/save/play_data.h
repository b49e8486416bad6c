// The play data header: when and where the game was saved and with which version, the play
// time, money and point counters, menu sort settings and lifetime statistics. It is the first
// block of every save. Money and points stay within 0..9,999,999, lifetime totals within
// 999,999,999 and the play time within 3,599,999 s (999:59:59); sums are taken in 64 bits so no
// delta can wrap them. The running play time is measured on the game clock, which advances only
// while the window is in front.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/foundation/hash.h"
#include "game/save/save_block.h"

namespace vesk {

inline constexpr int32_t kMoneyMax = 9999999;
inline constexpr uint32_t kLifetimeMax = 999999999;
inline constexpr uint32_t kPlayTimeMax = 3599999;
inline constexpr uint16_t kGetSoulMax = 9999;

// Play statistics counters raised one at a time: a 16-bit one holds at 9,999 and a 32-bit one at
// 999,999,999 (the largest the statistics screens show), however often they are raised.
inline constexpr uint16_t kPlayCount16Max = 9999;
inline void IncSaturatedCount16(uint16_t& counter) {
    if (counter < kPlayCount16Max) ++counter;
}
inline void IncSaturatedCount32(uint32_t& counter) {
    if (counter < kLifetimeMax) ++counter;
}

// Whole seconds of a clock span (the running-time clock's), clamped to [0, kPlayTimeMax]: a
// negative or undefined span reads as 0, a huge one as the maximum.
uint32_t PlayClockSpanSeconds(double span);
// The kingdom's reading of the same span: truncated to whole seconds and held to kPlayTimeMax as
// an unsigned value, so a clock that went back (a negative span) reads as the maximum, not 0.
uint32_t KingdomClockSpanSeconds(double span);

class CPlayData : public CGDDSerialize {
public:
    static constexpr uint32_t kTypeId = 1;

    struct PERMANENT {
        static constexpr bool kPropertyRecord = true;
        static const varo::PropertyDescTable* PropertyTable();

        uint32_t m_zozozHelpNum;
        uint32_t m_clearZaduzoravQstNum;
        uint32_t m_getZaduzoravCoinNum;
        uint32_t m_jumpNum;
        uint32_t m_killEnemyNum;
        uint32_t m_allDamage;
        uint32_t m_maxOneDamage;
        uint32_t m_partsBreakNum;
        uint32_t m_runSkillNum;
        uint32_t m_callFunyaGodNum;
        uint32_t m_teleportNum;
        uint32_t m_cookNum;
        uint32_t m_dispelNum;
        uint32_t m_createWeaponNum;
        uint32_t m_updateWeaponNum;
        uint32_t m_createAccessoryNum;
        uint32_t m_updateAccessoryNum;
        uint32_t m_updateMagicNum;
        uint32_t m_weaponTranceNum;
        uint32_t m_listenMusicNum;
        uint32_t m_clearArmyMissionNum;
        uint32_t m_killEnemyArmyNum;
        uint32_t m_breakBuildingNum;
        uint32_t m_useArmyTacticsNum;
        uint32_t m_useBigOrderNum;
        uint32_t m_clearInfiniteLabyrinthNum;
        uint32_t m_clearUnknownInfiniteLabyrinthNum;
        uint32_t m_dangerLevelFiveNum;
        uint32_t m_getFunyaCandy;
        uint16_t m_clearSubQstNum;
        uint16_t m_cookTypeNum;
        uint16_t m_createWeaponTypeNum;
        uint16_t m_createArmorTypeNum;
        uint16_t m_createAccessoryTypeNum;
        uint16_t m_lerningMagicNum;
        uint16_t m_createFunyaTypeNum;
        uint16_t m_levelupFunyaNum;
        uint16_t major_version;
        uint16_t minor_version;
        uint16_t release_app_version;
        uint16_t minor_app_version;
        uint16_t m_save_year;
        uint8_t m_save_month;
        uint8_t m_save_day;
        uint8_t m_save_hour;
        uint8_t m_save_minute;
        uint8_t m_save_second;
        uint8_t m_save_map_field_type;  // 0 on foot, 1 ship, 2 airship
        varo::hash32 m_save_story_qid;
        float m_pos[4];  // x, y, z and the direction
        uint32_t m_play_time;
        varo::hash32 m_map_id;
        varo::hash32 m_env_id;
        varo::hash32 m_vis_map_id;  // shown instead of m_map_id when non-zero
        int32_t money;
        int32_t m_kingdom_point;
        int32_t m_zaduzorav_point;
        int32_t m_tension_point;
        float m_safe_pos[4];
        varo::hash32 m_safe_map_id;
        uint8_t m_saveMode;
        char m_SpecialMonsterSortType;
        char m_QuestSortType;
        char m_LeafBookSortType;
        char m_LeafBookSortRefine;
        char m_EditArmySoldierSortType;
        char m_InventorySortType[15];
        char m_StrategyFunyaSortType;
        bool m_SpecialMonsterIsCompleteSort;
        bool m_QuestIsNonclearSort;
        bool m_bOpenPallet;
        uint8_t m_changeWeaponType;
        uint8_t m_GameDifficulty;
        uint8_t padding247;
        float m_ship_pos[4];
        float m_BattleTime;
        uint32_t m_GetMoney;
        uint16_t m_GetTBox;
        uint16_t padding274;
        uint32_t m_GetKiraKira;
        uint16_t m_TranceCnt;
        uint16_t m_GetSoul;
        uint32_t m_GetSoulGreen;
        uint32_t m_GetSoulBlue;
        uint32_t m_GetSoulGold;
        uint32_t m_GetSoulNice;
        uint32_t m_GetMomodama;
        uint16_t m_EncBtlCnt;
        uint16_t m_ChangeChara;
        uint32_t m_GetDropTBox;
        uint32_t m_GetStone;
        uint16_t m_MonuCnt;
        uint16_t m_RandomDangeonCnt;
        float m_WalkLen;
        float m_SeaLen;
        float m_SkyLen;
        uint32_t m_DamageMax;
        uint32_t m_AbsorbFunyaNum;
        uint32_t m_OrderFunyaCnt;
        uint16_t m_SupportFunyaCnt;
        uint16_t padding346;
        uint32_t m_WeaponCreateNum_Near;
        uint32_t m_WeaponCreateNum_Far;
        uint32_t m_ArmorCreateNum;
        uint32_t m_EquipEnhanceNum;
        uint32_t m_KingdomPresentCnt;
        uint32_t m_KingdomMaterialCnt;
        uint32_t m_SitKingdomThroneCnt;
        uint32_t m_EatCookCnt;
        uint16_t m_DevelopAbilityCnt;
        uint16_t m_DevelopBuildingCnt;
        uint16_t m_RankupBuildingCnt;
        uint16_t m_GetKingdomScout;
        uint16_t m_RankupKingdomScout;
        uint16_t padding390;
    };

    static const varo::PropertyDescTable* PropertyTable();

    CPlayData() { Reset(); }

    uint32_t GetTypeId() const override { return kTypeId; }
    const SaveFieldTable* GetFieldTable() const override { return PropertyTable(); }
    uint32_t GetVersion() const override { return 1; }
    uint32_t GetDataSize() const override { return sizeof(PERMANENT); }
    void* GetData() override { return &m_Permanent; }

    // Record and run-time members cleared, the clock restarted, no controlled character, the
    // quest list sorted with the uncleared first.
    void Reset();

    // A negative delta that reaches 0 or below leaves 0; otherwise the sum capped at 9,999,999.
    // A delta of 0 or more is also added to the lifetime total (capped at 999,999,999).
    void AddMoney(int32_t delta);
    void AddKingdomPoint(int32_t delta);
    void AddZaduzoravPoint(int32_t delta);
    // Capped at the battle parameter "tensionPointPerLv".
    void AddTensionPoint(int32_t delta);

    // The statistics: clamped to [0, max] (floats and small counters) or capped at 999,999,999.
    static void AddCapped(float& value, float delta, float max);
    static void AddCapped(uint8_t& value, int32_t delta, uint8_t max);
    static void AddCapped(uint16_t& value, int32_t delta, uint16_t max);
    static void AddCappedCount(uint32_t& value, uint32_t delta);
    // A small count one more, held at 9,999; a total moved by a signed value (in 64 bits), held
    // within [0, 999,999,999]. A plain count one more is IncrementPlayCounter's.
    static void IncCountCapped9999(uint16_t& count);
    static void AddTotalCapped(uint32_t& total, int32_t value);

    // The drop-item counters, one more per call (m_GetSoul capped at 9,999, the others at
    // 999,999,999; a value above its cap is brought down to it).
    void IncGetSoul();
    void IncGetSoulGreen();
    void IncGetSoulBlue();
    void IncGetSoulGold();
    void IncGetSoulNice();
    void IncGetDropTBox();
    // One more dish eaten: capped at 999,999,999 (a loaded value near the 32-bit top stays at the
    // cap instead of wrapping to 0).
    void AddEatCookCount();
    // One more track started in the music menu, capped the same way.
    void AddListenMusicCount();

    // m_play_time = min(running seconds + the base, 3,599,999), returned.
    uint32_t UpdatePlayTime();
    // After a load: the loaded play time becomes the base and the clock restarts.
    void StartPlayClock();
    void ResetPlayClock();
    // Makes the running seconds `seconds` as of now.
    void SetRunningSeconds(uint32_t seconds);
    // Whole seconds since the clock started, at most 3,599,999; a clock that went back (or a
    // difference that is not a number) reads as 0.
    uint32_t GetRunningSeconds() const;
    // The same clock as the kingdom reads it (KingdomClockSpanSeconds).
    uint32_t GetKingdomSeconds() const;
    uint32_t GetClockSpan() const;
    uint32_t GetPlayTime() const { return m_Permanent.m_play_time; }
    uint32_t GetPlayTimeBase() const { return m_playTimeBase; }

    // Local date and time into m_save_year .. m_save_second.
    void SetSaveDateTime();
    bool IsMajorVersionOne() const { return m_Permanent.major_version == 1; }
    void MarkPreparedForSave() { m_stateFlags |= 1u; }
    bool SetChangeWeaponTypeOn() {
        m_Permanent.m_changeWeaponType = 1;
        return true;
    }
    // 255 is none; any other value of 128 or more reads as 0.
    uint8_t GetControlledCharaIndex() const {
        return m_controlledCharaIndex == 255 ? 255
                                             : (m_controlledCharaIndex >= 128 ? 0 : m_controlledCharaIndex);
    }

    PERMANENT m_Permanent;
    uint8_t m_loaded = 0;  // filled from a save or the memory snapshot
    double m_clockStart = 0.0;
    double m_clockMark = 0.0;
    uint32_t m_playTimeBase = 0;  // play seconds before m_clockStart
    float m_resumePos[4] = {};
    uint8_t m_useResumePos = 0;
    uint8_t m_controlledCharaIndex = 255;
    uint16_t m_stateFlags = 0;  // bit 0: prepared for a save
    // Values scripts hand each other through the play data; never saved.
    int32_t m_scriptQuad[4] = {};
    uint8_t m_scriptByte = 0;  // also the mark a sequence's item removal leaves
    // Events the sequences counted (at most 999,999,999); never saved.
    uint32_t m_playEventCount = 0;
    // Momodama gathered away from the random dungeon's floor (a battle map) while its snapshot
    // waits; added to the floor when the snapshot is restored. At most 999,999,999; never saved.
    uint32_t m_pendingMomodama = 0;
    // The text a party member marked for it (its field party slot's special-text flag) says
    // when the player addresses it (0: none). Never saved.
    uint32_t m_specialPartyTalkText = 0;
    // The game-progress byte the random dungeons read (0 before the story's end).
    uint8_t m_gameProgress = 0;
    // The start at the saved field position: the pending start byte (1 moves the story on to
    // the next major phase, 2 resumes it; taken and cleared by that start) and the phase state
    // it leaves. Never saved.
    uint8_t m_pendingStart = 0;
    uint8_t m_phaseState = 0;
};

// The live play-data part held by the game-data container.
class CGDDPlayData : public CPlayData {};

static_assert(sizeof(CPlayData::PERMANENT) == 392);
static_assert(offsetof(CPlayData::PERMANENT, m_levelupFunyaNum) == 130);
static_assert(offsetof(CPlayData::PERMANENT, m_save_story_qid) == 148);
static_assert(offsetof(CPlayData::PERMANENT, money) == 184);
static_assert(offsetof(CPlayData::PERMANENT, m_InventorySortType) == 226);
static_assert(offsetof(CPlayData::PERMANENT, m_ship_pos) == 248);
static_assert(offsetof(CPlayData::PERMANENT, m_GetKiraKira) == 276);
static_assert(offsetof(CPlayData::PERMANENT, m_WeaponCreateNum_Near) == 348);
static_assert(offsetof(CPlayData::PERMANENT, m_RankupKingdomScout) == 388);

}  // namespace vesk
