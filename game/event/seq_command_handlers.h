// The handlers of the game's numbered sequence commands, one per command and named after it. A
// handler whose subsystem is not built yet answers "not handled" (kSeqCommandNotHandled: the player
// clears the line's result); its subsystem completes it in place, in the file of its family.
#pragma once

#include <cstdint>

#include "engine/foundation/seq_value.h"

namespace varo {
// A forward declaration is enough here because the handlers take the context only by reference. A
// source file that calls a member of the context needs the full definition. The name has to stay
// in namespace varo: declared inside vesk it would be a different type, and the handlers'
// signatures would no longer match their definitions.
class ExprContext;
}  // namespace varo

namespace vesk::seq_cmd {

// What a handler returns: 1 when its result stands, 0 when the player must clear it.
inline constexpr int32_t kSeqCommandDone = 1;
// The player reacts to this value by clearing the line's result, so whatever a handler wrote
// through its result pointer before returning 0 is lost. A handler that wants its value kept must
// return kSeqCommandDone on that path. The check belongs to each return statement: one function
// may answer 1 when its work was done and 0 on an early exit.
inline constexpr int32_t kSeqCommandNotHandled = 0;

// Object properties, global parameter sets and named values; the title return.
int32_t SetObjectPropertyCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                             uint32_t argc);
// All handlers in this header share one type: int32_t (ExprValue*, ExprContext&, const ExprValue*,
// uint32_t). That lets a single function pointer type hold any of them, so a change to one
// parameter list has to be made to the whole set. Two channels lead back to the caller: the value
// of the command goes through result, while the returned integer only says whether that value
// stands.
int32_t GetObjectPropertyCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                             uint32_t argc);
int32_t SetGlobalParamCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                          uint32_t argc);
// The array behind args carries no length of its own, so argc is the only bound a handler has.
// With argc equal to 2, args[0] and args[1] may be read and args[2] lies outside. An optional
// argument therefore has to be tested against argc before it is touched, not after.
int32_t GetGlobalParamCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                          uint32_t argc);
int32_t PutPropertyValueCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                            uint32_t argc);
int32_t RemovePropertyValueCmd(varo::ExprValue* result, varo::ExprContext& context,
                               const varo::ExprValue* args, uint32_t argc);
int32_t RemovePropertyValueGroupCmd(varo::ExprValue* result, varo::ExprContext& context,
                                    const varo::ExprValue* args, uint32_t argc);
int32_t ChangePropertyValueCmd(varo::ExprValue* result, varo::ExprContext& context,
                               const varo::ExprValue* args, uint32_t argc);
// The const on args forbids writing through that pointer, but it does not promise that result
// points somewhere else. A handler that still needs an argument after storing its answer should
// copy the argument first, since nothing in the signature rules out that both refer to the same
// value.
int32_t GetPropertyValueCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                            uint32_t argc);
int32_t ReturnToTitleCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                         uint32_t argc);
// Even a command without work has to choose between the two answers, because the choice decides
// what becomes of the result: 1 leaves the value as it stands, 0 has the player clear it. Swapping
// the constant in such a handler is thus a change of behaviour, although the body does nothing
// else.
int32_t NoOperationCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                       uint32_t argc);

// Battle set-up: enemy generation groups and characters, temporary enemies, funya squads.
int32_t SetGenerateNoDamageCmd(varo::ExprValue* result, varo::ExprContext& context,
                               const varo::ExprValue* args, uint32_t argc);
// The context is a reference and so needs no null test, whereas result and args are plain
// pointers, for which the type makes no such promise. When argc is 0 there is no argument to read,
// whatever args holds.
int32_t SetGenerateNoTargetCmd(varo::ExprValue* result, varo::ExprContext& context,
                               const varo::ExprValue* args, uint32_t argc);
int32_t SetGenerateGroupActiveCmd(varo::ExprValue* result, varo::ExprContext& context,
                                  const varo::ExprValue* args, uint32_t argc);
int32_t SetGenerateCharaValueCmd(varo::ExprValue* result, varo::ExprContext& context,
                                 const varo::ExprValue* args, uint32_t argc);
int32_t SetGenerateNoDeathCmd(varo::ExprValue* result, varo::ExprContext& context,
                              const varo::ExprValue* args, uint32_t argc);
int32_t RequestGenerateCharaCmd(varo::ExprValue* result, varo::ExprContext& context,
                                const varo::ExprValue* args, uint32_t argc);
int32_t SetGenerateNoDisappearDeathCmd(varo::ExprValue* result, varo::ExprContext& context,
                                       const varo::ExprValue* args, uint32_t argc);
int32_t KillGenerateCharaCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                             uint32_t argc);
int32_t SetGenerateGroupFlagCmd(varo::ExprValue* result, varo::ExprContext& context,
                                const varo::ExprValue* args, uint32_t argc);
int32_t RequestGenerateGroupCmd(varo::ExprValue* result, varo::ExprContext& context,
                                const varo::ExprValue* args, uint32_t argc);
int32_t EndBossFinishCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                         uint32_t argc);
int32_t SetGenerateNoDeathMotionCmd(varo::ExprValue* result, varo::ExprContext& context,
                                    const varo::ExprValue* args, uint32_t argc);
int32_t LockGenerateGroupCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                             uint32_t argc);
int32_t AddTemporaryEnemyCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                             uint32_t argc);
int32_t RemoveTemporaryEnemiesCmd(varo::ExprValue* result, varo::ExprContext& context,
                                  const varo::ExprValue* args, uint32_t argc);
int32_t PrepareGenerateGroupCmd(varo::ExprValue* result, varo::ExprContext& context,
                                const varo::ExprValue* args, uint32_t argc);
int32_t SetFunyaSquadTargetCmd(varo::ExprValue* result, varo::ExprContext& context,
                               const varo::ExprValue* args, uint32_t argc);
int32_t ResetFunyaSquadTargetCmd(varo::ExprValue* result, varo::ExprContext& context,
                                 const varo::ExprValue* args, uint32_t argc);
int32_t WarpGenerateCharaCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                             uint32_t argc);
int32_t CallFunyaSquadCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                          uint32_t argc);
int32_t DisbandFunyaSquadCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                             uint32_t argc);
// This is a separate function from SetGenerateCharaValueCmd, not an overload of it. Both have the
// same parameter types, so the compiler cannot tell a mix-up of the two: naming the wrong one
// where a command is bound still compiles and shows only when the command runs.
int32_t SetGenerateCharaValue2Cmd(varo::ExprValue* result, varo::ExprContext& context,
                                  const varo::ExprValue* args, uint32_t argc);
int32_t SetGenerateCharaFlagsCmd(varo::ExprValue* result, varo::ExprContext& context,
                                 const varo::ExprValue* args, uint32_t argc);
int32_t HoldVictoryWaitCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                           uint32_t argc);

// Conditions and triggers, frame time, textures, screen fades and camera, sound and music.
int32_t RunTalkEndActionCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                            uint32_t argc);
int32_t RunTriggerCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                      uint32_t argc);
int32_t GetCurrentTriggerInfoCmd(varo::ExprValue* result, varo::ExprContext& context,
                                 const varo::ExprValue* args, uint32_t argc);
int32_t GetCurrentQuestTriggerInfoCmd(varo::ExprValue* result, varo::ExprContext& context,
                                      const varo::ExprValue* args, uint32_t argc);
int32_t GetFrameTimeCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                        uint32_t argc);
int32_t LoadTextureCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                       uint32_t argc);
int32_t ReleaseTextureCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                          uint32_t argc);
// A command that answers yes or no has to keep its answer apart from its status. A bool returned
// directly converts to int32_t: true becomes 1, which equals kSeqCommandDone, and false becomes 0,
// which equals kSeqCommandNotHandled. A plain "no" would then be taken for a command that was not
// handled. The answer belongs in result, with 1 returned in both cases.
int32_t IsTextureLoadedCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                           uint32_t argc);
int32_t FadeBlackCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                     uint32_t argc);
int32_t FadeWhiteCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                     uint32_t argc);
// The two return codes have no counterpart to the "wait" answer of the event track's commands, so
// a handler cannot ask through its return value to be called again next frame. The progress of
// work that lasts several frames has to be learned in another way, for instance by a later command
// that asks for its state.
int32_t IsFadeRunningCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                         uint32_t argc);
int32_t IsFadeOutDoneCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                         uint32_t argc);
int32_t RecalcCameraCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                        uint32_t argc);
int32_t PlaySoundCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                     uint32_t argc);
int32_t HoldSoundCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                     uint32_t argc);
int32_t CloseBgmCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                    uint32_t argc);
int32_t CloseSecondSoundCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                            uint32_t argc);
int32_t UpdateBgmCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                     uint32_t argc);

// Map change, event reservation and talks, event camera, menus, character placement, map jumps.
int32_t RequestMapJumpCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                          uint32_t argc);
int32_t RequestEncounterBattleCmd(varo::ExprValue* result, varo::ExprContext& context,
                                  const varo::ExprValue* args, uint32_t argc);
int32_t ReserveEventCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                        uint32_t argc);
int32_t IsEventReservedCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                           uint32_t argc);
int32_t SetEventEndCameraTurnCmd(varo::ExprValue* result, varo::ExprContext& context,
                                 const varo::ExprValue* args, uint32_t argc);
int32_t SetExternalTalkCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                           uint32_t argc);
int32_t SetEventEndPlayerPlaceCmd(varo::ExprValue* result, varo::ExprContext& context,
                                  const varo::ExprValue* args, uint32_t argc);
int32_t SetExternalSelectCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                             uint32_t argc);
int32_t RequestKingdomMenuCmd(varo::ExprValue* result, varo::ExprContext& context,
                              const varo::ExprValue* args, uint32_t argc);
int32_t OpenNamedMenuCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                         uint32_t argc);
int32_t IsMenuRegisteredCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                            uint32_t argc);
int32_t SetMenuLayerOpenCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                            uint32_t argc);
int32_t SetMenuTypeCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                       uint32_t argc);
int32_t CheckInventoryOverflowCmd(varo::ExprValue* result, varo::ExprContext& context,
                                  const varo::ExprValue* args, uint32_t argc);
int32_t PlaceWorldCharaCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                           uint32_t argc);
int32_t GetTalkerNameCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                         uint32_t argc);
// Each handler may have only one definition in the program. When a subsystem becomes available,
// the body that answers "not handled" is to be replaced where it stands. A second body added in
// another source file would leave two definitions of the same name and signature, which the linker
// normally rejects as a duplicate symbol.
int32_t StartCharaTalkFaceCmd(varo::ExprValue* result, varo::ExprContext& context,
                              const varo::ExprValue* args, uint32_t argc);
int32_t GetLeaderHandleCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                           uint32_t argc);
int32_t UpdateCtrlFlagsCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                           uint32_t argc);
int32_t RequestMapJumpToDestinationCmd(varo::ExprValue* result, varo::ExprContext& context,
                                       const varo::ExprValue* args, uint32_t argc);
int32_t SetArmyBattleReturnPlaceCmd(varo::ExprValue* result, varo::ExprContext& context,
                                    const varo::ExprValue* args, uint32_t argc);

// NPC control, talk lists, map gimmicks and objects, timers and timer quests, guardian battles, doors.
int32_t ControlNpcCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                      uint32_t argc);
int32_t GetNpcTalkValueCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                           uint32_t argc);
int32_t UpdateNpcTalksCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                          uint32_t argc);
int32_t ReturnZeroCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                      uint32_t argc);
int32_t GetWorldStatusByteCmd(varo::ExprValue* result, varo::ExprContext& context,
                              const varo::ExprValue* args, uint32_t argc);
int32_t AddMapGimmickCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                         uint32_t argc);
int32_t PlayMapGimmickScriptCmd(varo::ExprValue* result, varo::ExprContext& context,
                                const varo::ExprValue* args, uint32_t argc);
int32_t PlayMapObjectIdleCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                             uint32_t argc);
int32_t StartTriggerGimmickCmd(varo::ExprValue* result, varo::ExprContext& context,
                               const varo::ExprValue* args, uint32_t argc);
int32_t NoOperation2Cmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                        uint32_t argc);
int32_t AcceptZaduzoravQuestCmd(varo::ExprValue* result, varo::ExprContext& context,
                                const varo::ExprValue* args, uint32_t argc);
int32_t RefreshMapConditionCmd(varo::ExprValue* result, varo::ExprContext& context,
                               const varo::ExprValue* args, uint32_t argc);
int32_t SetWorldTimerCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                         uint32_t argc);
// The signature passes no storage that belongs to the command itself. Anything that must outlive
// the call, such as a start time or a request still in progress, has to be kept in the context or
// in the subsystem. Local variables are gone at return, and a function-local static would be
// shared by all calls of the handler, whichever sequence makes them.
int32_t StartTimedQuestCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                           uint32_t argc);
int32_t EndTimedQuestCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                         uint32_t argc);
int32_t SetBattleTimerCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                          uint32_t argc);
int32_t GetGuardianBattleFloatsCmd(varo::ExprValue* result, varo::ExprContext& context,
                                   const varo::ExprValue* args, uint32_t argc);
int32_t IsSkillLearnableCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                            uint32_t argc);
int32_t SetRequestIdsCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                         uint32_t argc);
int32_t StartGuardianBattleCmd(varo::ExprValue* result, varo::ExprContext& context,
                               const varo::ExprValue* args, uint32_t argc);
int32_t GetGuardianBattleInfoCmd(varo::ExprValue* result, varo::ExprContext& context,
                                 const varo::ExprValue* args, uint32_t argc);
int32_t ResetGuardianBattleInfoCmd(varo::ExprValue* result, varo::ExprContext& context,
                                   const varo::ExprValue* args, uint32_t argc);
int32_t RunDoorScriptCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                         uint32_t argc);
int32_t OpenMapDoorCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                       uint32_t argc);
int32_t CloseMapDoorCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                        uint32_t argc);
int32_t DisableDoorAutoOpenCmd(varo::ExprValue* result, varo::ExprContext& context,
                               const varo::ExprValue* args, uint32_t argc);
int32_t PassMapDoorCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                       uint32_t argc);
int32_t ReloadMapDoorTypeCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                             uint32_t argc);
int32_t GetMapDoorUnlockSoundCmd(varo::ExprValue* result, varo::ExprContext& context,
                                 const varo::ExprValue* args, uint32_t argc);

// Quests and requests, ship requests, player position, map set-up refresh, texts.
int32_t SetQuestProgressCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                            uint32_t argc);
int32_t SetQuestStatusWordCmd(varo::ExprValue* result, varo::ExprContext& context,
                              const varo::ExprValue* args, uint32_t argc);
int32_t ReportQuestCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                       uint32_t argc);
int32_t SetHandOverItemCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                           uint32_t argc);
int32_t SetNavigatedQuestCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                             uint32_t argc);
int32_t SetShipRequestCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                          uint32_t argc);
int32_t SetAirshipRequestCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                             uint32_t argc);
int32_t SetPlayerPositionCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                             uint32_t argc);
int32_t WarpToTeleSpotCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                          uint32_t argc);
int32_t RefreshMapSetupCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                           uint32_t argc);
int32_t IsMapSetupPendingCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                             uint32_t argc);
int32_t SetupOnePlaceObjectsCmd(varo::ExprValue* result, varo::ExprContext& context,
                                const varo::ExprValue* args, uint32_t argc);
int32_t SetupTreasureBoxesCmd(varo::ExprValue* result, varo::ExprContext& context,
                              const varo::ExprValue* args, uint32_t argc);
int32_t PauseFieldTargetsCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                             uint32_t argc);
int32_t ReplaceTextTagsCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                           uint32_t argc);
// The caller looks at the result after the handler has returned, so a value that refers to text
// rather than holding it needs characters that live longer than the call. A pointer into a local
// buffer of the handler would dangle by the time the value is read.
int32_t GetTextCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                   uint32_t argc);
int32_t GetTalkerNameIdCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                           uint32_t argc);
int32_t FormatItemNameCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                          uint32_t argc);

// Recruiting, kingdom and random dungeon; the commands that always answer 1.
int32_t RecruitCharaCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                        uint32_t argc);
int32_t RecruitCharaKingdomCmd(varo::ExprValue* result, varo::ExprContext& context,
                               const varo::ExprValue* args, uint32_t argc);
int32_t RequestKingdomExitCmd(varo::ExprValue* result, varo::ExprContext& context,
                              const varo::ExprValue* args, uint32_t argc);
int32_t AddKingdomPointStockCmd(varo::ExprValue* result, varo::ExprContext& context,
                                const varo::ExprValue* args, uint32_t argc);
int32_t MarkKingdomMenuCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                           uint32_t argc);
int32_t CloseKingdomMenuCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                            uint32_t argc);
int32_t MarkTalkNpcFlagCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                           uint32_t argc);
int32_t SetHappeningFloorCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                             uint32_t argc);
int32_t AddDangerGaugeCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                          uint32_t argc);
int32_t ShiftDangerLevelCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                            uint32_t argc);
int32_t AddMomodamaCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                       uint32_t argc);
int32_t SetMomodamaCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                       uint32_t argc);
int32_t SetDangerLevelCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                          uint32_t argc);
int32_t SetDangerGaugeCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                          uint32_t argc);
int32_t SetMomodamaBankCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                           uint32_t argc);
int32_t OpenDungeonEntranceCmd(varo::ExprValue* result, varo::ExprContext& context,
                               const varo::ExprValue* args, uint32_t argc);
int32_t RefreshDungeonHudCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                             uint32_t argc);
int32_t GetMomodamaRateCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                           uint32_t argc);

// Army battle.
int32_t EndArmyBattleCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                         uint32_t argc);
int32_t GenerateArmyObjectCmd(varo::ExprValue* result, varo::ExprContext& context,
                              const varo::ExprValue* args, uint32_t argc);
int32_t StartArmyTimerCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                          uint32_t argc);
int32_t EndArmyTimerCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                        uint32_t argc);
int32_t SetUnitCommandSetCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                             uint32_t argc);
int32_t SwitchArmySideCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                          uint32_t argc);
int32_t ClearArmyAiMarkCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                           uint32_t argc);
int32_t SetArmyGimmickOpenCmd(varo::ExprValue* result, varo::ExprContext& context,
                              const varo::ExprValue* args, uint32_t argc);
int32_t SetArmyGaugeCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                        uint32_t argc);
int32_t SetPlayerUnitValueCmd(varo::ExprValue* result, varo::ExprContext& context,
                              const varo::ExprValue* args, uint32_t argc);
int32_t SetArmyObjectEnabledCmd(varo::ExprValue* result, varo::ExprContext& context,
                                const varo::ExprValue* args, uint32_t argc);
// The return type is int32_t rather than bool, and only 0 and 1 are defined as answers here.
// Counts, handles or error numbers do not belong in the return value: 2, for example, is neither
// of the two constants, and this header gives it no meaning.
int32_t AlwaysTrueCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                      uint32_t argc);
int32_t SetMissionPhaseCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                           uint32_t argc);
int32_t WarpArmyTroopCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                         uint32_t argc);
int32_t ShowArmyTimerCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                         uint32_t argc);
int32_t BreakArmyGroupCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                          uint32_t argc);
int32_t SetArmyMarkerCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                         uint32_t argc);
int32_t SetArmyGuideCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                        uint32_t argc);
int32_t SetArmyObjectValueCmd(varo::ExprValue* result, varo::ExprContext& context,
                              const varo::ExprValue* args, uint32_t argc);
int32_t SetArmyTroopRouteCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                             uint32_t argc);
int32_t SetArmyVictoryConditionCmd(varo::ExprValue* result, varo::ExprContext& context,
                                   const varo::ExprValue* args, uint32_t argc);

// Flags and random numbers.
int32_t SetGlobalBitFlag(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                         uint32_t argc);
// The flag and random number handlers, from SetGlobalBitFlag to RandomInt, go without the Cmd
// ending that the other handlers carry. They are still commands with the same parameters and the
// same return codes. A search for names ending in Cmd misses this group, and so would a script
// that builds a binding list from that ending.
int32_t GetGlobalBitFlag(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                         uint32_t argc);
int32_t SetGlobalBitFlagRange(varo::ExprValue* result, varo::ExprContext& context,
                              const varo::ExprValue* args, uint32_t argc);
int32_t SetGlobalByteFlag(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                          uint32_t argc);
int32_t GetGlobalByteFlag(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                          uint32_t argc);
int32_t SetTempBitFlag(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                       uint32_t argc);
int32_t GetTempBitFlag(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                       uint32_t argc);
int32_t SetTempByteFlag(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                        uint32_t argc);
int32_t GetTempByteFlag(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                        uint32_t argc);
int32_t SetGlobalIntFlag(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                         uint32_t argc);
int32_t GetGlobalIntFlag(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                         uint32_t argc);
int32_t SetTempMapBitFlag(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                          uint32_t argc);
int32_t GetTempMapBitFlag(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                          uint32_t argc);
int32_t SetTempMapByteFlag(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                           uint32_t argc);
int32_t GetTempMapByteFlag(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                           uint32_t argc);
int32_t SetTempMissionBitFlag(varo::ExprValue* result, varo::ExprContext& context,
                              const varo::ExprValue* args, uint32_t argc);
int32_t GetTempMissionBitFlag(varo::ExprValue* result, varo::ExprContext& context,
                              const varo::ExprValue* args, uint32_t argc);
int32_t SetTempMissionByteFlag(varo::ExprValue* result, varo::ExprContext& context,
                               const varo::ExprValue* args, uint32_t argc);
int32_t GetTempMissionByteFlag(varo::ExprValue* result, varo::ExprContext& context,
                               const varo::ExprValue* args, uint32_t argc);
int32_t SetGlobalMapGimmickFlag(varo::ExprValue* result, varo::ExprContext& context,
                                const varo::ExprValue* args, uint32_t argc);
int32_t GetGlobalMapGimmickFlag(varo::ExprValue* result, varo::ExprContext& context,
                                const varo::ExprValue* args, uint32_t argc);
// A fraction cannot travel through the int32_t return value, because the conversion cuts it
// towards zero: 0.75 would become 0 and read as "not handled". The number has to be stored through
// result, and the return value stays a status.
int32_t RandomFloat(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                    uint32_t argc);
// A name as general as this one is kept apart from other functions by the seq_cmd namespace. Code
// that opens the whole namespace with a using directive brings this name and its neighbours into
// lookup, where they can meet functions of the same name. Qualifying the handler, as in
// seq_cmd::RandomInt, avoids that.
int32_t RandomInt(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                  uint32_t argc);

// Items.
int32_t CanAddItemCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                      uint32_t argc);
int32_t AddItemCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                   uint32_t argc);
int32_t GetItemCountCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                        uint32_t argc);
int32_t DeleteItemCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                      uint32_t argc);
int32_t DeleteItemByHandleCmd(varo::ExprValue* result, varo::ExprContext& context,
                              const varo::ExprValue* args, uint32_t argc);
int32_t GetItemInfoCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                       uint32_t argc);
int32_t ItemReservedCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                        uint32_t argc);
int32_t DrawItemTableCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                         uint32_t argc);
int32_t LearnRecipeCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                       uint32_t argc);
int32_t GetMusicScoreCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                         uint32_t argc);
int32_t CountPlayEventCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                          uint32_t argc);

// Characters, party, funya, battle characters and dodiv.
int32_t JoinPartyCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                     uint32_t argc);
int32_t EquipCharaItemCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                          uint32_t argc);
int32_t SetCharaSkillCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                         uint32_t argc);
int32_t GetCharaColumnCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                          uint32_t argc);
int32_t SetPartyCharaSkillCmd(varo::ExprValue* result, varo::ExprContext& context,
                              const varo::ExprValue* args, uint32_t argc);
int32_t EquipPartyCharaCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                           uint32_t argc);
// It is the player that clears the result after an answer of 0; the return value by itself changes
// nothing. C++ code that calls a handler directly has to test the returned status before it uses
// the value, since the value may still be whatever was there before the call.
int32_t GetCharaInfoCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                        uint32_t argc);
int32_t RefreshFieldPartyCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                             uint32_t argc);
int32_t RemovePartyMemberCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                             uint32_t argc);
int32_t AddFunyaCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                    uint32_t argc);
int32_t CountFunyaSquadCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                           uint32_t argc);
int32_t CountSquadSlotCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                          uint32_t argc);
int32_t JoinPartyAtCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                       uint32_t argc);
int32_t PlacePartyCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                      uint32_t argc);
int32_t SetPartyCompanionCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                             uint32_t argc);
int32_t ClearPartyCompanionCmd(varo::ExprValue* result, varo::ExprContext& context,
                               const varo::ExprValue* args, uint32_t argc);
int32_t StartCroverGimmickCmd(varo::ExprValue* result, varo::ExprContext& context,
                              const varo::ExprValue* args, uint32_t argc);
int32_t WarpCharaCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                     uint32_t argc);
int32_t SetPartyMemberModeCmd(varo::ExprValue* result, varo::ExprContext& context,
                              const varo::ExprValue* args, uint32_t argc);
int32_t LearnCharaSkillCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                           uint32_t argc);
int32_t AddMoneyCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                    uint32_t argc);
int32_t AddPlayAmountCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                         uint32_t argc);
int32_t UnequipPartyCharaCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                             uint32_t argc);
int32_t RecoverPartyCharaCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                             uint32_t argc);
int32_t PlaceFunyaSquadCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                           uint32_t argc);
int32_t SetPartyMemberValuesCmd(varo::ExprValue* result, varo::ExprContext& context,
                                const varo::ExprValue* args, uint32_t argc);
int32_t SetPartyOrderCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                         uint32_t argc);
int32_t SetPartyWeaponStanceCmd(varo::ExprValue* result, varo::ExprContext& context,
                                const varo::ExprValue* args, uint32_t argc);
int32_t CallBackFunyaCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                         uint32_t argc);
int32_t RunPartyHealEffectCmd(varo::ExprValue* result, varo::ExprContext& context,
                              const varo::ExprValue* args, uint32_t argc);
int32_t RecoverPartyHpCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                          uint32_t argc);
int32_t IdleBattleCharasCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                            uint32_t argc);
int32_t SetWorldRequestByteCmd(varo::ExprValue* result, varo::ExprContext& context,
                               const varo::ExprValue* args, uint32_t argc);
int32_t RecoverPartyMpCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                          uint32_t argc);
int32_t ClearPartyHarmCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                          uint32_t argc);
int32_t SetCharaDodivStyleCmd(varo::ExprValue* result, varo::ExprContext& context,
                              const varo::ExprValue* args, uint32_t argc);
int32_t SetCharaDodivSlotCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                             uint32_t argc);

// Story phase, field information window and queues, tutorials, trophies, saving.
int32_t GetPhaseCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                    uint32_t argc);
int32_t RefreshInfoWindowCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                             uint32_t argc);
int32_t PushGeneralInfoCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                           uint32_t argc);
int32_t ShowGeneralInfoCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                           uint32_t argc);
int32_t PushAnnounceCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                        uint32_t argc);
int32_t IsGeneralWindowOpenCmd(varo::ExprValue* result, varo::ExprContext& context,
                               const varo::ExprValue* args, uint32_t argc);
int32_t ShowMapCaptionCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                          uint32_t argc);
int32_t PushCaptionTextCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                           uint32_t argc);
int32_t QueueRealtimeTutorialCmd(varo::ExprValue* result, varo::ExprContext& context,
                                 const varo::ExprValue* args, uint32_t argc);
int32_t QueueTutorialPageCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                             uint32_t argc);
int32_t EndTutorialCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                       uint32_t argc);
int32_t StartTutorialCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                         uint32_t argc);
int32_t IsTutorialRunningCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                             uint32_t argc);
int32_t ReserveEventTutorialCmd(varo::ExprValue* result, varo::ExprContext& context,
                                const varo::ExprValue* args, uint32_t argc);
int32_t ResetTutorialsCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                          uint32_t argc);
int32_t CheckTrophyCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                       uint32_t argc);
// argc is unsigned, which matters for a command called without arguments: argc - 1 does not give
// -1 but wraps to 4294967295. A loop bounded by i <= argc - 1 would then run far past the array,
// while i < argc ends at once. Tests for an empty list should compare argc with 0 and not look for
// a negative number.
int32_t HasArgumentsCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                        uint32_t argc);
int32_t SetSaveLocationCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                           uint32_t argc);
int32_t AutoSaveCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                    uint32_t argc);
int32_t ContinueSaveCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                        uint32_t argc);
int32_t SaveAtLocationCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                          uint32_t argc);

// Field minimap, map-menu mask, currency exchange and leaf book.
int32_t RefreshMinimapCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                          uint32_t argc);
int32_t FillMapMaskCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                       uint32_t argc);
int32_t OpenCurrencyExchangeCmd(varo::ExprValue* result, varo::ExprContext& context,
                                const varo::ExprValue* args, uint32_t argc);
int32_t OpenCurrencyGetCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                           uint32_t argc);
int32_t IsCurrencyExchangeBusyCmd(varo::ExprValue* result, varo::ExprContext& context,
                                  const varo::ExprValue* args, uint32_t argc);
int32_t UpdateLeafBookCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                          uint32_t argc);

// The battle table: battle commands, command objects, character resources, AI reservations.
int32_t AddBattleCmdRequestCmd(varo::ExprValue* result, varo::ExprContext& context,
                               const varo::ExprValue* args, uint32_t argc);
// The commands of the battle table use the same signature and the same two answers as the ones
// above, so the code that calls a handler needs no second calling convention for them. A different
// parameter list for this group alone would break that.
int32_t SpawnCmdObjShapeCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                            uint32_t argc);
int32_t UnloadCharaModelCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                            uint32_t argc);
int32_t IsCharaModelLoadingCmd(varo::ExprValue* result, varo::ExprContext& context,
                               const varo::ExprValue* args, uint32_t argc);
int32_t SetCharaModelFlagCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                             uint32_t argc);
int32_t ReserveAiActionCmd(varo::ExprValue* result, varo::ExprContext& context, const varo::ExprValue* args,
                           uint32_t argc);
// A new handler has to be declared inside this namespace with exactly the shared parameter types,
// and defined with the same ones. If the definition differs, for example in taking a signed argc,
// or sits outside seq_cmd, the compiler accepts it as another function. The mistake then appears
// only at link time, as an unresolved symbol where the declared handler is used.
int32_t IsAiActionReservedCmd(varo::ExprValue* result, varo::ExprContext& context,
                              const varo::ExprValue* args, uint32_t argc);

}  // namespace vesk::seq_cmd
