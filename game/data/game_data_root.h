// The game-data root: the one object through which game code reaches the configuration tables
// and the live play-data parts. Holds only what the play-data code reads so far: the tables'
// slots and the parts' references, each null until bound. The root is installed once at start-up
// and read on the main thread.
#pragma once

namespace vesk {

class GDSFlagConfig;
class GDSTeleSpot;
class GDSCharaParam;
class GDSCharaBase;
class GDSQuestConfig;
class GameTextTable;
class CGDDPlayData;
class CGDDFlagStatus;
class CGDDPhaseStatus;
class CGDDCharaStatus;
class CGDDPartyStatus;
class CGDDMapMenuHideMask;
class CGDDArmyMissionFlagStatus;
class CGDDLeafBookFlagStatus;

struct GameDataRoot {
    // Table slots.
    GDSFlagConfig* flagConfig = nullptr;  // "FlagConfig"
    GDSFlagConfig* mapFlagConfig = nullptr;  // "MapFlagConfig"
    GDSTeleSpot* teleSpot = nullptr;  // "TeleSpot"
    GDSCharaParam* charaParam = nullptr;  // "CharaParam"
    GDSCharaBase* charaBase = nullptr;  // "CharaBase"
    GDSQuestConfig* questConfig = nullptr;  // "QuestConfig"
    GameTextTable* systemText = nullptr;  // "SystemText"
    GameTextTable* questTitleText = nullptr;  // "QuestTitleText"

    // Play-data parts.
    CGDDFlagStatus* flagStatus = nullptr;
    CGDDPhaseStatus* phaseStatus = nullptr;
    CGDDPlayData* playData = nullptr;
    CGDDCharaStatus* charaStatus = nullptr;
    CGDDPartyStatus* partyStatus = nullptr;
    CGDDMapMenuHideMask* mapMenuHideMask = nullptr;
    CGDDArmyMissionFlagStatus* armyMissionFlagStatus = nullptr;
    CGDDLeafBookFlagStatus* leafBookFlagStatus = nullptr;
};

// The installed root, or null before start-up binds it and after release.
GameDataRoot* GetGameDataRoot();
// Installs `root` (null uninstalls) and returns the previous one.
GameDataRoot* SetGameDataRoot(GameDataRoot* root);

}  // namespace vesk
