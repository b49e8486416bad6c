// The sequence command entry arrays, written in id order with one handler per command and sorted
// by signed id with the exchange sort at compile time; the table links and their set-up.
#include "game/event/seq_command_tables.h"

#include <array>

#include "engine/foundation/registration.h"
#include "engine/object/dispatch_sort.h"
#include "game/event/seq_command_handlers.h"

namespace vesk {
namespace seq_command_tables_detail {

using varo::DispatchKeyOrder;
using varo::SequenceCommandEntry;

// Ids may be sparse and handlers may repeat, since a row is identified by its id alone. For
// example, 10204 and 10695 have no row, AlwaysTrueCmd serves 10414, 10451, 10456, 10457 and 19900,
// and RemovePartyMemberCmd serves both 10678 and 10683. Keep each id unique, because a lookup
// yields one handler per id. Adding or removing a row also means changing kMainSeqCommandCount,
// which sizes both the literal and the result. The outer braces initialise the std::array and the
// inner ones the C array inside it.
constexpr std::array<SequenceCommandEntry, kMainSeqCommandCount> kMainEntries =
    varo::MakeSortedDispatchRows<DispatchKeyOrder::kSigned>(
        std::array<SequenceCommandEntry, kMainSeqCommandCount>{{
            {2000, seq_cmd::SetObjectPropertyCmd},
            {2001, seq_cmd::GetObjectPropertyCmd},
            {2010, seq_cmd::SetGlobalParamCmd},
            {2011, seq_cmd::GetGlobalParamCmd},
            {2100, seq_cmd::PutPropertyValueCmd},
            {2101, seq_cmd::RemovePropertyValueCmd},
            {2102, seq_cmd::RemovePropertyValueGroupCmd},
            {2103, seq_cmd::ChangePropertyValueCmd},
            {2104, seq_cmd::GetPropertyValueCmd},
            {2500, seq_cmd::ReturnToTitleCmd},
            {2501, seq_cmd::NoOperationCmd},
            {4000, seq_cmd::SetGenerateNoDamageCmd},
            {4001, seq_cmd::SetGenerateNoTargetCmd},
            {4002, seq_cmd::SetGenerateGroupActiveCmd},
            {4003, seq_cmd::SetGenerateCharaValueCmd},
            {4004, seq_cmd::SetGenerateNoDeathCmd},
            {4005, seq_cmd::RequestGenerateCharaCmd},
            {4006, seq_cmd::SetGenerateNoDisappearDeathCmd},
            {4007, seq_cmd::KillGenerateCharaCmd},
            {4008, seq_cmd::SetGenerateGroupFlagCmd},
            {4009, seq_cmd::RequestGenerateGroupCmd},
            {4010, seq_cmd::EndBossFinishCmd},
            {4011, seq_cmd::SetGenerateNoDeathMotionCmd},
            {4012, seq_cmd::LockGenerateGroupCmd},
            {4013, seq_cmd::AddTemporaryEnemyCmd},
            {4014, seq_cmd::RemoveTemporaryEnemiesCmd},
            {4015, seq_cmd::PrepareGenerateGroupCmd},
            {4016, seq_cmd::SetFunyaSquadTargetCmd},
            {4017, seq_cmd::ResetFunyaSquadTargetCmd},
            {4018, seq_cmd::WarpGenerateCharaCmd},
            {4019, seq_cmd::CallFunyaSquadCmd},
            {4020, seq_cmd::DisbandFunyaSquadCmd},
            {4021, seq_cmd::SetGenerateCharaValue2Cmd},
            {4022, seq_cmd::SetGenerateCharaFlagsCmd},
            {4023, seq_cmd::HoldVictoryWaitCmd},
            {5900, seq_cmd::RunTalkEndActionCmd},
            {5950, seq_cmd::RunTriggerCmd},
            {5951, seq_cmd::GetCurrentTriggerInfoCmd},
            {5952, seq_cmd::GetCurrentQuestTriggerInfoCmd},
            {6000, seq_cmd::GetFrameTimeCmd},
            {7000, seq_cmd::LoadTextureCmd},
            {7001, seq_cmd::ReleaseTextureCmd},
            {7002, seq_cmd::IsTextureLoadedCmd},
            {8000, seq_cmd::FadeBlackCmd},
            {8001, seq_cmd::FadeWhiteCmd},
            {8002, seq_cmd::IsFadeRunningCmd},
            {8003, seq_cmd::IsFadeOutDoneCmd},
            {8500, seq_cmd::RecalcCameraCmd},
            {9000, seq_cmd::PlaySoundCmd},
            {9001, seq_cmd::HoldSoundCmd},
            {9010, seq_cmd::CloseBgmCmd},
            {9011, seq_cmd::CloseSecondSoundCmd},
            {9020, seq_cmd::UpdateBgmCmd},
            {10000, seq_cmd::RequestMapJumpCmd},
            {10001, seq_cmd::RequestEncounterBattleCmd},
            {10010, seq_cmd::ReserveEventCmd},
            {10011, seq_cmd::IsEventReservedCmd},
            {10012, seq_cmd::SetEventEndCameraTurnCmd},
            {10013, seq_cmd::SetExternalTalkCmd},
            {10014, seq_cmd::SetEventEndPlayerPlaceCmd},
            {10015, seq_cmd::SetExternalSelectCmd},
            {10020, seq_cmd::RequestKingdomMenuCmd},
            {10025, seq_cmd::OpenNamedMenuCmd},
            {10026, seq_cmd::IsMenuRegisteredCmd},
            {10030, seq_cmd::SetMenuLayerOpenCmd},
            {10035, seq_cmd::SetMenuTypeCmd},
            {10036, seq_cmd::CheckInventoryOverflowCmd},
            {10100, seq_cmd::PlaceWorldCharaCmd},
            {10101, seq_cmd::GetTalkerNameCmd},
            {10102, seq_cmd::StartCharaTalkFaceCmd},
            {10103, seq_cmd::GetLeaderHandleCmd},
            {10104, seq_cmd::UpdateCtrlFlagsCmd},
            {10190, seq_cmd::ControlNpcCmd},
            {10191, seq_cmd::GetNpcTalkValueCmd},
            {10192, seq_cmd::UpdateNpcTalksCmd},
            {10200, seq_cmd::ReturnZeroCmd},
            {10201, seq_cmd::GetWorldStatusByteCmd},
            {10202, seq_cmd::AddMapGimmickCmd},
            {10203, seq_cmd::PlayMapGimmickScriptCmd},
            {10205, seq_cmd::PlayMapObjectIdleCmd},
            {10206, seq_cmd::StartTriggerGimmickCmd},
            {10207, seq_cmd::NoOperation2Cmd},
            {10208, seq_cmd::AcceptZaduzoravQuestCmd},
            {10209, seq_cmd::RefreshMapConditionCmd},
            {10210, seq_cmd::SetWorldTimerCmd},
            {10211, seq_cmd::StartTimedQuestCmd},
            {10212, seq_cmd::EndTimedQuestCmd},
            {10213, seq_cmd::SetBattleTimerCmd},
            {10214, seq_cmd::GetGuardianBattleFloatsCmd},
            {10215, seq_cmd::IsSkillLearnableCmd},
            {10216, seq_cmd::SetRequestIdsCmd},
            {10217, seq_cmd::StartGuardianBattleCmd},
            {10218, seq_cmd::GetGuardianBattleInfoCmd},
            {10219, seq_cmd::ResetGuardianBattleInfoCmd},
            {10220, seq_cmd::RunDoorScriptCmd},
            {10221, seq_cmd::OpenMapDoorCmd},
            {10222, seq_cmd::CloseMapDoorCmd},
            {10223, seq_cmd::DisableDoorAutoOpenCmd},
            {10224, seq_cmd::PassMapDoorCmd},
            {10225, seq_cmd::ReloadMapDoorTypeCmd},
            {10226, seq_cmd::GetMapDoorUnlockSoundCmd},
            {10230, seq_cmd::SetQuestProgressCmd},
            {10231, seq_cmd::SetQuestStatusWordCmd},
            {10232, seq_cmd::ReportQuestCmd},
            {10233, seq_cmd::SetHandOverItemCmd},
            {10234, seq_cmd::SetNavigatedQuestCmd},
            {10240, seq_cmd::SetShipRequestCmd},
            {10241, seq_cmd::SetAirshipRequestCmd},
            {10242, seq_cmd::SetPlayerPositionCmd},
            {10243, seq_cmd::WarpToTeleSpotCmd},
            {10280, seq_cmd::RefreshMapSetupCmd},
            {10281, seq_cmd::IsMapSetupPendingCmd},
            {10282, seq_cmd::SetupOnePlaceObjectsCmd},
            {10283, seq_cmd::SetupTreasureBoxesCmd},
            {10284, seq_cmd::PauseFieldTargetsCmd},
            {10300, seq_cmd::ReplaceTextTagsCmd},
            {10301, seq_cmd::GetTextCmd},
            {10302, seq_cmd::GetTalkerNameIdCmd},
            {10310, seq_cmd::FormatItemNameCmd},
            {10400, seq_cmd::RequestMapJumpToDestinationCmd},
            {10401, seq_cmd::RecruitCharaCmd},
            {10402, seq_cmd::EndArmyBattleCmd},
            {10403, seq_cmd::GenerateArmyObjectCmd},
            {10404, seq_cmd::StartArmyTimerCmd},
            {10405, seq_cmd::EndArmyTimerCmd},
            {10406, seq_cmd::SetUnitCommandSetCmd},
            {10407, seq_cmd::SwitchArmySideCmd},
            {10408, seq_cmd::SetArmyBattleReturnPlaceCmd},
            {10409, seq_cmd::ClearArmyAiMarkCmd},
            {10410, seq_cmd::SetArmyGimmickOpenCmd},
            {10411, seq_cmd::SetArmyGaugeCmd},
            {10412, seq_cmd::SetPlayerUnitValueCmd},
            {10413, seq_cmd::SetArmyObjectEnabledCmd},
            {10414, seq_cmd::AlwaysTrueCmd},
            {10415, seq_cmd::SetMissionPhaseCmd},
            {10416, seq_cmd::WarpArmyTroopCmd},
            {10417, seq_cmd::ShowArmyTimerCmd},
            {10418, seq_cmd::BreakArmyGroupCmd},
            {10419, seq_cmd::SetArmyMarkerCmd},
            {10420, seq_cmd::SetArmyGuideCmd},
            {10421, seq_cmd::SetArmyObjectValueCmd},
            {10422, seq_cmd::SetArmyTroopRouteCmd},
            {10423, seq_cmd::SetArmyVictoryConditionCmd},
            {10450, seq_cmd::RecruitCharaKingdomCmd},
            {10451, seq_cmd::AlwaysTrueCmd},
            {10452, seq_cmd::RequestKingdomExitCmd},
            {10453, seq_cmd::AddKingdomPointStockCmd},
            {10454, seq_cmd::MarkKingdomMenuCmd},
            {10455, seq_cmd::CloseKingdomMenuCmd},
            {10456, seq_cmd::AlwaysTrueCmd},
            {10457, seq_cmd::AlwaysTrueCmd},
            {10458, seq_cmd::MarkTalkNpcFlagCmd},
            {10480, seq_cmd::SetHappeningFloorCmd},
            {10481, seq_cmd::AddDangerGaugeCmd},
            {10482, seq_cmd::ShiftDangerLevelCmd},
            {10483, seq_cmd::AddMomodamaCmd},
            {10484, seq_cmd::SetMomodamaCmd},
            {10485, seq_cmd::SetDangerLevelCmd},
            {10486, seq_cmd::SetDangerGaugeCmd},
            {10487, seq_cmd::SetMomodamaBankCmd},
            {10488, seq_cmd::OpenDungeonEntranceCmd},
            {10489, seq_cmd::RefreshDungeonHudCmd},
            {10490, seq_cmd::GetMomodamaRateCmd},
            {10500, seq_cmd::SetGlobalBitFlag},
            {10501, seq_cmd::GetGlobalBitFlag},
            {10502, seq_cmd::SetGlobalBitFlagRange},
            {10503, seq_cmd::SetGlobalByteFlag},
            {10504, seq_cmd::GetGlobalByteFlag},
            {10505, seq_cmd::SetTempBitFlag},
            {10506, seq_cmd::GetTempBitFlag},
            {10507, seq_cmd::SetTempByteFlag},
            {10508, seq_cmd::GetTempByteFlag},
            {10509, seq_cmd::SetGlobalIntFlag},
            {10510, seq_cmd::GetGlobalIntFlag},
            {10511, seq_cmd::SetTempMapBitFlag},
            {10512, seq_cmd::GetTempMapBitFlag},
            {10513, seq_cmd::SetTempMapByteFlag},
            {10514, seq_cmd::GetTempMapByteFlag},
            {10515, seq_cmd::SetTempMissionBitFlag},
            {10516, seq_cmd::GetTempMissionBitFlag},
            {10517, seq_cmd::SetTempMissionByteFlag},
            {10518, seq_cmd::GetTempMissionByteFlag},
            {10519, seq_cmd::SetGlobalMapGimmickFlag},
            {10520, seq_cmd::GetGlobalMapGimmickFlag},
            {10550, seq_cmd::RandomFloat},
            {10551, seq_cmd::RandomInt},
            {10600, seq_cmd::CanAddItemCmd},
            {10601, seq_cmd::AddItemCmd},
            {10602, seq_cmd::GetItemCountCmd},
            {10603, seq_cmd::DeleteItemCmd},
            {10604, seq_cmd::DeleteItemByHandleCmd},
            {10605, seq_cmd::GetItemInfoCmd},
            {10606, seq_cmd::ItemReservedCmd},
            {10607, seq_cmd::DrawItemTableCmd},
            {10608, seq_cmd::LearnRecipeCmd},
            {10609, seq_cmd::GetMusicScoreCmd},
            {10610, seq_cmd::CountPlayEventCmd},
            {10670, seq_cmd::JoinPartyCmd},
            {10671, seq_cmd::EquipCharaItemCmd},
            {10672, seq_cmd::SetCharaSkillCmd},
            {10673, seq_cmd::GetCharaColumnCmd},
            {10674, seq_cmd::SetPartyCharaSkillCmd},
            {10675, seq_cmd::EquipPartyCharaCmd},
            {10676, seq_cmd::GetCharaInfoCmd},
            {10677, seq_cmd::RefreshFieldPartyCmd},
            {10678, seq_cmd::RemovePartyMemberCmd},
            {10679, seq_cmd::AddFunyaCmd},
            {10680, seq_cmd::CountFunyaSquadCmd},
            {10681, seq_cmd::CountSquadSlotCmd},
            {10682, seq_cmd::JoinPartyAtCmd},
            {10683, seq_cmd::RemovePartyMemberCmd},
            {10684, seq_cmd::PlacePartyCmd},
            {10685, seq_cmd::SetPartyCompanionCmd},
            {10686, seq_cmd::ClearPartyCompanionCmd},
            {10687, seq_cmd::StartCroverGimmickCmd},
            {10688, seq_cmd::WarpCharaCmd},
            {10689, seq_cmd::SetPartyMemberModeCmd},
            {10690, seq_cmd::LearnCharaSkillCmd},
            {10691, seq_cmd::AddMoneyCmd},
            {10692, seq_cmd::AddPlayAmountCmd},
            {10693, seq_cmd::UnequipPartyCharaCmd},
            {10694, seq_cmd::RecoverPartyCharaCmd},
            {10696, seq_cmd::PlaceFunyaSquadCmd},
            {10697, seq_cmd::SetPartyMemberValuesCmd},
            {10698, seq_cmd::SetPartyOrderCmd},
            {10699, seq_cmd::SetPartyWeaponStanceCmd},
            {10700, seq_cmd::CallBackFunyaCmd},
            {10701, seq_cmd::RunPartyHealEffectCmd},
            {10702, seq_cmd::RecoverPartyHpCmd},
            {10703, seq_cmd::IdleBattleCharasCmd},
            {10704, seq_cmd::SetWorldRequestByteCmd},
            {10705, seq_cmd::RecoverPartyMpCmd},
            {10706, seq_cmd::ClearPartyHarmCmd},
            {10800, seq_cmd::GetPhaseCmd},
            {10801, seq_cmd::RefreshInfoWindowCmd},
            {10880, seq_cmd::PushGeneralInfoCmd},
            {10881, seq_cmd::ShowGeneralInfoCmd},
            {10882, seq_cmd::PushAnnounceCmd},
            {10883, seq_cmd::IsGeneralWindowOpenCmd},
            {10900, seq_cmd::ShowMapCaptionCmd},
            {10901, seq_cmd::PushCaptionTextCmd},
            {11000, seq_cmd::QueueRealtimeTutorialCmd},
            {11001, seq_cmd::QueueTutorialPageCmd},
            {11002, seq_cmd::EndTutorialCmd},
            {11003, seq_cmd::StartTutorialCmd},
            {11004, seq_cmd::IsTutorialRunningCmd},
            {11005, seq_cmd::ReserveEventTutorialCmd},
            {11006, seq_cmd::ResetTutorialsCmd},
            {11050, seq_cmd::CheckTrophyCmd},
            {11090, seq_cmd::HasArgumentsCmd},
            {11100, seq_cmd::SetSaveLocationCmd},
            {11101, seq_cmd::AutoSaveCmd},
            {11102, seq_cmd::ContinueSaveCmd},
            {11103, seq_cmd::SaveAtLocationCmd},
            {11200, seq_cmd::RefreshMinimapCmd},
            {11201, seq_cmd::FillMapMaskCmd},
            {11220, seq_cmd::OpenCurrencyExchangeCmd},
            {11221, seq_cmd::OpenCurrencyGetCmd},
            {11222, seq_cmd::IsCurrencyExchangeBusyCmd},
            {11300, seq_cmd::UpdateLeafBookCmd},
            {11301, seq_cmd::SetCharaDodivStyleCmd},
            {11302, seq_cmd::SetCharaDodivSlotCmd},
            {19900, seq_cmd::AlwaysTrueCmd},
        }});
// These rows form a separate array, so the battle commands can be linked on their own. The ids run
// from 30000 to 30201 and don't overlap the main ids, which end at 19900, so an id can match in at
// most one of the two arrays. The seven rows here have to agree with kBattleSeqCommandCount: with
// a smaller count the initialiser doesn't compile.
constexpr std::array<SequenceCommandEntry, kBattleSeqCommandCount> kBattleEntries =
    varo::MakeSortedDispatchRows<DispatchKeyOrder::kSigned>(
        std::array<SequenceCommandEntry, kBattleSeqCommandCount>{{
            {30000, seq_cmd::AddBattleCmdRequestCmd},
            {30100, seq_cmd::SpawnCmdObjShapeCmd},
            {30150, seq_cmd::UnloadCharaModelCmd},
            {30160, seq_cmd::IsCharaModelLoadingCmd},
            {30161, seq_cmd::SetCharaModelFlagCmd},
            {30200, seq_cmd::ReserveAiActionCmd},
            {30201, seq_cmd::IsAiActionReservedCmd},
        }});
// The check uses the same signed key order as the sort above and the search in FindSeqCommand. All
// three have to name the same DispatchKeyOrder, because a row placed under one order can be missed
// by a search that assumes another. It runs at compile time, so an array out of order stops the
// build instead of making some commands unreachable at run time.
static_assert(varo::DispatchRowsSorted<DispatchKeyOrder::kSigned>(kMainEntries.data(), kMainSeqCommandCount));
// The battle array gets its own check because FindSeqCommand may be handed either array and relies
// on the order in both.
static_assert(varo::DispatchRowsSorted<DispatchKeyOrder::kSigned>(kBattleEntries.data(),
                                                                  kBattleSeqCommandCount));
// Pins the lowest and highest main ids after sorting. It also guards the count: if
// kMainSeqCommandCount were larger than the number of rows written, the leftover elements would be
// value-initialised, and a leftover with number 0 would sort ahead of 2000 and fail the front
// test. A new command below 2000 or above 19900 needs this line changed along with the array.
static_assert(kMainEntries.front().number == 2000 && kMainEntries.back().number == 19900);
// The same guard for the battle rows. With a count of 8 and seven rows written, an eighth element
// numbered 0 would sort to the front, where 30000 is expected. Together with the main check, it
// also keeps the two id ranges apart.
static_assert(kBattleEntries.front().number == 30000 && kBattleEntries.back().number == 30201);

// Bundles the sorted rows with their count, so users of the list don't have to carry the length
// separately. The list points into kMainEntries and holds no copy of the rows; that works because
// the array has static storage and lasts for the whole program. The last member is left null.
constexpr varo::SequenceCommandTable kMainList{kMainEntries.data(), kMainSeqCommandCount, nullptr};
// Built like the main list, over the battle rows. Each list must be paired with the count of its
// own array, since the pointer alone says nothing about where the rows end.
constexpr varo::SequenceCommandTable kBattleList{kBattleEntries.data(), kBattleSeqCommandCount, nullptr};

// The two links are the only state here that changes at run time; the arrays and lists are
// constant. This one stays default-constructed until SetupMainSeqCommands assigns it, and
// ResetSeqCommandTables puts it back in that state.
varo::SequenceCommandLink g_mainSeqCommands;
// Filled separately from the main link, by SetupBattleSeqCommands, so either link can be set up
// while the other is still empty.
varo::SequenceCommandLink g_battleSeqCommands;

// Exit callback for the startup record below. It goes through the public reset, so program exit
// and an explicit reset leave the links in the same state.
void ExitSeqCommandTables() {
    ResetSeqCommandTables();
}
// Nothing to build before main (the arrays are constant and sorted); the record resets the tables
// at exit.
void NoSeqCommandStartupWork() {}
// Registers the pair of callbacks under the game rank. The start callback does nothing, so
// registration doesn't link any commands: the links remain empty until the two Setup functions are
// called explicitly. Only the exit callback has an effect.
VARO_STARTUP_RECORD(kSeqCommandTablesRecord, varo::StartupKind::kStaticObject, varo::kStartupRankGame,
                    &NoSeqCommandStartupWork, &ExitSeqCommandTables, nullptr);

}  // namespace seq_command_tables_detail

// Gives out the bare rows in ascending id order, without their length. A caller must pair the
// pointer with kMainSeqCommandCount, for instance when passing both to FindSeqCommand.
const varo::SequenceCommandEntry* GetMainSeqCommandEntries() {
    return seq_command_tables_detail::kMainEntries.data();
}
// The matching length is kBattleSeqCommandCount. Using the main count here would let a search run
// past the seven battle rows.
const varo::SequenceCommandEntry* GetBattleSeqCommandEntries() {
    return seq_command_tables_detail::kBattleEntries.data();
}
// Returns the rows and count together. The list is constant and doesn't depend on the links, so it
// can be read before set-up and after a reset.
const varo::SequenceCommandTable& GetMainSeqCommandList() {
    return seq_command_tables_detail::kMainList;
}
// Like the main list, this remains usable whatever state the battle link is in.
const varo::SequenceCommandTable& GetBattleSeqCommandList() {
    return seq_command_tables_detail::kBattleList;
}

// Points the main link at the main list with no next link. Calling it again simply assigns the
// same value afresh, so it can also be used to restore the link after ResetSeqCommandTables.
void SetupMainSeqCommands() {
    seq_command_tables_detail::g_mainSeqCommands =
        varo::SequenceCommandLink::Make(&seq_command_tables_detail::kMainList, nullptr);
}
// Returns the link itself and not a copy, so its address can be given to SetupBattleSeqCommands as
// the next link. The reference stays valid across set-up and reset, because both assign to the
// same object; only the contents change. Before set-up it refers to a default-constructed link.
varo::SequenceCommandLink& GetMainSeqCommands() {
    return seq_command_tables_detail::g_mainSeqCommands;
}
// Points the battle link at the battle list and lets the caller choose what follows it. Null
// leaves it without a successor, while the address of the main link puts the main commands behind
// the battle ones. This function doesn't set up the main link itself, so a caller that chains to
// it has to call SetupMainSeqCommands as well.
void SetupBattleSeqCommands(varo::SequenceCommandLink* next) {
    seq_command_tables_detail::g_battleSeqCommands =
        varo::SequenceCommandLink::Make(&seq_command_tables_detail::kBattleList, next);
}
// The returned reference is writable and names the one battle link, so changes made through it are
// seen by every other holder.
varo::SequenceCommandLink& GetBattleSeqCommands() {
    return seq_command_tables_detail::g_battleSeqCommands;
}
// Detaches both lists by overwriting the links with default-constructed values. The rows and lists
// are untouched, so running the Setup functions again restores the commands. References obtained
// earlier from the link getters still name the same objects, but now see empty links.
void ResetSeqCommandTables() {
    seq_command_tables_detail::g_mainSeqCommands = varo::SequenceCommandLink{};
    // The battle link is cleared in the same call as the main one, so it doesn't keep a successor
    // that was given to it at set-up.
    seq_command_tables_detail::g_battleSeqCommands = varo::SequenceCommandLink{};
}

// Looks up a handler by id in the rows passed in and returns it without calling it. The links
// aren't consulted, so only the given array is searched: 30100 with the battle rows gives
// SpawnCmdObjShapeCmd, but with the main rows it gives the fallback. The rows must be sorted by
// signed id and count must not exceed their number.
varo::SequenceCommandFn FindSeqCommand(int32_t id, const varo::SequenceCommandEntry* entries, uint32_t count,
                                       varo::SequenceCommandFn fallback) {
    // The search takes its key as uint32_t, so the id is converted with its bits unchanged and
    // kSigned makes the comparison treat them as signed again. An id of -1 becomes 0xFFFFFFFF
    // here, yet still ranks below 2000 in signed order and matches no row in either array.
    const varo::SequenceCommandEntry* row =
        varo::FindDispatchRow<varo::DispatchKeyOrder::kSigned>(entries, count, static_cast<uint32_t>(id));
    // The fallback is used only when no row matches, as for 10204 in the main rows. It is returned
    // as given, so a caller that passes null must be ready to get null back. A matching row's
    // handler is returned unchecked, which means a row with a null handler would yield null and
    // not the fallback.
    return row != nullptr ? row->handler : fallback;
}

}  // namespace vesk
