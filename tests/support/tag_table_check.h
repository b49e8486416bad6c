// Checks of tag tables against the catalogue: a table is listed once, under its name, with the
// tags in the order the catalogue writes them, and its rows hold exactly those tags; a file made
// with every tag of a table (binary and text form) sends each entry to a reader of that very
// table and nothing to the default reader. Pending readers are observed through their hook.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "engine/config/cfg_types.h"
#include "engine/config/tag_catalogue.h"
#include "tools/cfgwriter/writer.h"

namespace varo::test {

// One table as the catalogue describes it.
struct ExpectedTagTable {
    const char* name;  // the catalogue name: file name or table class
    TagDispatchTable& (*table)();  // the owner's accessor; null when it has none
    uint16_t count;
    // The tag list as the catalogue writes it: "X" (list) stands for "X_LIST_BEG", "X",
    // "X_LIST_END"; every other literal stands for itself.
    const char* tags;
    // Rows that use the reader of another row: "TAG=OWNER ..." (OWNER bound earlier). Every
    // other row has a reader of its own.
    const char* sharedReaders = nullptr;
};

template <size_t N>
uint32_t TotalTagCount(const ExpectedTagTable (&tables)[N]) {
    uint32_t total = 0;
    for (const ExpectedTagTable& t : tables) total += t.count;
    return total;
}

// The catalogue notation expanded to one tag per element; empty when the text is malformed.
std::vector<std::string> ExpandCatalogueTagList(std::string_view text);

// Listed exactly once under its name, with the accessor's table, the count, the expanded tag list
// as binding order, no tag twice, and rows that hold exactly those tag hashes (in any order: the
// first use sorts them) each with a reader, closed by the zero row.
::testing::AssertionResult CheckCatalogued(const ExpectedTagTable& expected);

// A file with one entry per tag of the table in binding order; entry i carries Int(i) and a
// string, so a report tells which entry reached the reader.
cfgw::Writer MakeEveryTagFile(const TagCatalogueEntry& entry);

// What one walk dispatched: the pending readers' reports in order and the default reader's hits.
struct PendingTagReport {
    std::string table;
    uint32_t tag;  // the tag the reporting reader is named for
    int32_t firstValue;
};
struct DispatchRecord {
    bool walked = false;
    std::vector<PendingTagReport> pending;
    std::vector<uint32_t> defaults;
};
// Walks the image (either form) with the table, the pending-tag hook installed for the walk.
DispatchRecord DispatchImage(TagDispatchTable& table, const void* image, uint32_t size);
DispatchRecord DispatchBinary(TagDispatchTable& table, const cfgw::Writer& file);
DispatchRecord DispatchText(TagDispatchTable& table, const cfgw::Writer& file);

// Both forms of MakeEveryTagFile: entry i reaches a reader of this table (the report carries the
// table's name and entry i's value) named for the entry's own tag, or for the owner its row is
// declared to share; shared rows hold the owner's very reader. None reaches the default reader.
::testing::AssertionResult CheckEveryTagReachesItsTable(const ExpectedTagTable& expected);

// Tables whose record readers are written: their tags fill records (each has a test of its own)
// instead of reporting pending entries, so the routing check above does not apply to them.
inline bool HasWrittenReaders(std::string_view table) {
    // One name a line, so that tables added side by side merge cleanly.
    static constexpr std::string_view kWritten[] = {
        "vesk::GDSTextMap",
        "vesk::GDSAiTypeConfig",
        "vesk::GDSFlagConfig",
        "vesk::GDSTriggerConfig",
        "vesk::GDSPhaseConfig",
        "vesk::GDSMapConfig",
        "vesk::GDSMapJumpLoadingPictConfig",
        "vesk::GDSQuestConfig",
        "vesk::GDSNpcConfig",
        "vesk::GDSNpcBaseTalkConfig",
        "vesk::GDSNpcTalkConfig",
        "vesk::GDSLayoutConfig",
        "vesk::GDSZozozTalkConfig",
        "vesk::GDSPrecedeLoadConfig",
        "vesk::GDSLocalityConfig",
        "vesk::GDSMapPreLoadConfig",
        "vesk::GDSArmyBattleMenuCmdData",
        "vesk::GDSArmyMissionFlag",
        "vesk::GDSOneplaceConfig",
        "vesk::GDSZaduzoravQuestConfig",
        "vesk::GDSBattleAiExpansion",
        "vesk::GDSCharaParam",
        "vesk::GDSCharaBase",
        "vesk::GDSItemConfig",
        "vesk::GDSItemTableConfig",
        "vesk::GDSItemNoteConfig",
        "vesk::GDSDLCItemConfig",
        "vesk::GDSCharaSkillLearn",
        "vesk::GDSCharaAction",
        "vesk::GDSCharaModel",
        "vesk::GDSCharaModelChange",
        "vesk::GDSCharaMotion",
        "vesk::GDSCharaParts",
        "vesk::GDSCharaScale",
        "vesk::GDSCharaSeTrigger",
        "vesk::GDSBattleCharaParts",
        "vesk::GDSCharaEqualizer",
        "vesk::GDSCharaFacial",
        "vesk::GDSCharaFpMode",
        "vesk::GDSKingdomCharaParam",
        "vesk::GDSArmyBattleCharaParam",
        "vesk::GDSBattleCmd",
        "vesk::GDSBattleCmdExpansion",
        "vesk::GDSBattleTrigger",
        "vesk::GDSBattleCmdObj",
        "vesk::GDSBattleSkillList",
        "vesk::GDSCharaBattleAction",
        "vesk::GDSCharaPartsParam",
        "vesk::GDSEncountConfig",
        "vesk::GDSEncountPlacementConfig",
        "vesk::GDSEnemyPlacementConfig",
        "vesk::GDSMapAreaPathConfig",
        "vesk::GDSMapCaptionConfig",
        "vesk::GDSMapColShapeTypeConfig",
        "vesk::GDSMapDoorConfig",
        "vesk::GDSMapDoorSoundConfig",
        "vesk::GDSMapDoorTypeConfig",
        "vesk::GDSMapGimmickConfig",
        "vesk::GDSMapGimmickTextConfig",
        "vesk::GDSMapInterestPointConfig",
        "vesk::GDSMapRouteConfig",
        "vesk::GDSTeleSpot",
        "vesk::GDSWindConfig",
        "vesk::GDSRailCamera",
        "vesk::GDSMapMinimap",
        "vesk::GDSMapValidConfig",
        "vesk::GDSMapPointlightConfig",
        "vesk::GDSMapPlacementConfig",
        "vesk::GDSMapEffectObjectConfig",
        "vesk::GDSMapFuncPointConfig",
        "vesk::GDSMapEnvDataConfig",
        "vesk::GDSSoundConfig",
        "vesk::GDSSoundObjConfig",
        "vesk::GDSMapSoundConfig",
        "vesk::GDSGuideInfo",
        "vesk::GDSGurdianBattleConfig",
        "vesk::GDSEnvSoundRange",
        "vesk::GDSEventEnvConfig",
        "vesk::GDSEventFldDef",
        "vesk::GDSEventItemConfig",
        "vesk::GDSEventPlayConfig",
        "vesk::GDSEventLightConfig",
        "vesk::GDSEncountEnemyConfig",
        "vesk::GDSSymbolEncountEnemyConfig",
        "vesk::GDSRareDropRateConfig",
        "vesk::GDSPartyPlacementConfig",
        "vesk::GDSBattleHit",
        "vesk::GDSBattleSteff",
        "vesk::GDSBattleTechnic",
        "vesk::GDSBattlePassiveAnotherName",
        "vesk::GDSFunyaBurst",
        "vesk::GDSEventCameraPresetConfig",
        "vesk::GDSEventCmndConfig",
        "vesk::GDSEventModelConfig",
        "vesk::GDSEventMotionByLanguage",
        "vesk::GDSEventSubtitleConfig",
        "vesk::GDSEventSoundConfig",
        "vesk::GDSEffChrFade",
        "vesk::GDSEffectStatusConfig",
        "vesk::GDSKingdomModeConfig",
        "vesk::GDSKingdomNpcConfig",
        "vesk::GDSKingdomMapConfig",
        "vesk::GDSKingdomCharaActionConfig",
        "vesk::GDSRandomDungeonEnvConfig",
        "vesk::GDSRandomDungeonPlacementNumConfig",
        "vesk::GDSRandomDungeonEntrancePlacementConfig",
        "vesk::GDSRDMapLayoutConfig",
        "vesk::GDSRandomDungeonOrbMission",
        "vesk::GDSRandomMapConfig",
        "vesk::GDSShopConfig",
        "vesk::GDSRequestConfig",
        "vesk::GDSResultData",
        "vesk::GDSSpecialMonsterConfig",
        "vesk::GDSEquipDevelopmentConfig",
        "vesk::GDSFunyaDevelopConfig",
        "vesk::GDSCommonLimitConfig",
        "vesk::GDSColMeshFlagConfig",
        "vesk::GDSCtrlCharaConfig",
        "vesk::GDSDisenchantConfig",
        "vesk::GDSFootingConfig",
        "vesk::GDSLeafBookConfig",
        "vesk::GDSMenuCreateConfig",
        "vesk::GDSMenuKbGaijiConfig",
        "vesk::GDSMenuIconManagerConfig",
        "vesk::GDSOptionConfig",
        "vesk::GDSMenuBindConfig",
        "vesk::GDSMenuAppearAreaConfig",
        "vesk::GDSMenuMapConfig",
        "vesk::GDSMinimapTypeConfig",
        "vesk::GDSInputKeyAssign",
        "vesk::GDSPictorialBookConfig",
        "vesk::GDSPlayDataMemoryConfig",
        "vesk::GDSTutorialSettingConfig",
        "vesk::GDSTrophyConfig",
        "vesk::GDSMotionSoundConfig",
        "vesk::GDSMusicSettingConfig",
        "vesk::GDSCookDevConfig",
        "vesk::GDSCmdEffConfig",
        "vesk::GDSBattleAddStatus",
        "vesk::GDSBattlePassiveSkill",
        "vesk::GDSBattleAI",
        "vesk::GDSBehaviorTriggerConfig",
        "vesk::GDSArmyBattleAddStatus",
        "vesk::GDSArmyBattlePassiveSkillInfo",
        "vesk::GDSArmyBattleAiData",
        "vesk::GDSArmyBattleCmdData",
        "vesk::GDSArmyBattleMissionInfo",
        "vesk::GDSArmyBattlePlacementInfo",
        "vesk::GDSArmyBattleCommonInfo",
        "vesk::GDSArmyBattleMissionEnemyInfo",
        "vesk::GDSEffChrAlways",
        "vesk::GDSEffectLocusConfig",
        "vesk::GDSEffMapEnv",
        "vesk::GDSEffectConfig",
        "vesk::GDSDodivDevelopmentConfig",
        "vesk::GDSMagicDevelopmentConfig",
        "vesk::GDSFunyaConfig",
        "vesk::GDSFunyaTunnelConfig",
        "vesk::GDSGeneralTalkTrigger",
        "vesk::GDSHitableObject",
        "common/sound/event/<EVENT>.cfg.bin",
    };
    for (std::string_view name : kWritten) {
        if (table == name) return true;
    }
    return false;
}

// The reader that the named table binds to the tag; null when either is unknown.
TagReaderFn FindCataloguedReader(const char* table, const char* tag);

}  // namespace varo::test
