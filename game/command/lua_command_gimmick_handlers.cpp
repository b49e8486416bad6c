// Handlers of the "funcLuaMapGimmickCommand" commands. A handler whose subsystem is not built yet answers
// false (the script receives false); the subsystem completes it here in place, or moves its definition to its
// own file and deletes the line here. The declaration in the header is the contract.
#include "game/command/lua_command_gimmick_handlers.h"

#include "game/command/lua_command_args.h"

namespace vesk::cmd_gimmick {

// The handle comes from a script global rather than from the call, so the argument count is left
// unnamed: a call with no arguments works and extra ones are ignored. The handler's own answer is
// whatever PushUnsigned returns. When no character was published, the script still gets a number,
// 0xFFFF, and every number counts as true in Lua, so a script has to compare the value with 0xFFFF
// instead of testing it for truth.
bool GimGetCharaHdl(varo::LuaCommandContext* context, uint32_t) {
    // The character handle the running gimmick published; 0xFFFF when it published none.
    return context->PushUnsigned(ReadLuaHandleGlobal(context, "thisCharaHdl"));
}
// From here to the end of the namespace the handlers share one shape: both parameters are unnamed
// because neither is read, so no argument is checked, nothing is pushed and no game state changes.
// The answer is the same false for any arguments, which means a script cannot tell a wrong call
// from a correct one by the result. A body that starts to use its arguments has to name the
// parameters first, and the signature has to keep matching the declaration in the header.
bool GimGetCtrlChara(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetPartyChara(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimPlayCharaFreeAction(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetCharaMotionRate(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimEndCharaMotion(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimEnableCharaAct(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimEnableCharaCtrl(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimIsEnablePlayerCtrl(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetCharaCol(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetCharaGravity(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimJumpVec(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimJumpPos(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimMoveVec(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetMoveVecCharaAct(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetForceMoveSpeed(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimCharaMoveRot(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimResetJumpMove(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetCharaActRef(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetCharaTouchGimmick(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetCharaIsDown(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetCharaArgsUInt(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetCharaArgsUInt(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimResetCharaAllState(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetCharaNoDamage(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetDamageReaction(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetCharaRot(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimForceJump(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimForceCancelAction(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetIsCharaOnGround(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetCharaCollision(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetBattleCharaCol(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetIsCharaActId(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetEnableTarget(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimDisableMoveXZInAir(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetIsZozoz(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetCharaEffFade(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimWarpPartyChara(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetPartyDisableStep(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimEndAttackMode(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimWarpScnCharaPos(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetGimmickObjHdl(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetCharaObjHdl(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetObjHdl(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetObjName(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetObjNameStr(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetObjPos(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetObjRot(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetObjRotVec(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimMoveObj(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetObjPos(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSlideObj(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimStopSlideObj(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimRotateObj(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimFixObjRotate(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetNullPos(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetObjAlpha(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetNullAnim(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetNullAnimNearRate(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetNullAnimPosByRate(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetNullAnimAxisByRate(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetNullAnimRate(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetNullAnimPlayRate(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetNullAnimPlayRate(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimExeNullAnim(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimStopNullAnim(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimCreateObjHolder(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimAddObjHolder(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimRemoveObjHolder(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetObjFromObjHolder(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimRegistBattleHitCol(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimRegistBattleHitColSphere(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimRegistBattleHitColRect(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimUpdateBattleHitCol(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimDeleteBattleHitCol(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetBtlCmdInfo(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetBalemodeenInfo(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimPlayEffect(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimPlayFadeEffect(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimPlayEffectAttach(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimPlayEffectLocate(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimPlayCmdEffect(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimDeleteEffect(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimChangeEffectState(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimChangeEffectMotName(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimHoldEffect(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimHoldEffectEver(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimUnholdEffect(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimLoadEffect(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimIsLoadingEffect(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimUnloadEffect(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetEffectObjHdl(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimRegistWaitPlayEff(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimOpenDoor(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimCloseDoor(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimPlayCharaMotion(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimPlayObjAnimation(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetAnimationHdl(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetObjAnimLoop(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimIsPlayingObjAnimation(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetObjAnimStepFrameRate(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetObjAnimStepFrameRate(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimStopObjAnimation(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetPlayAnimRate(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetPlayAnimRate(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetLStickVec(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetPlayerCtrlMove(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimCheckInputInfo(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimVibration(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetMeshFlag(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetColFlag(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimUpdateMeshFlag(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimUpdateColFlag(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimUpdateMapEffect(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetMapFogOffset(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetMapFogOffset(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetLayoutData(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetLayoutGroupInfo(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetLayoutGroupPosR(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetActMapId(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimUpdateMapCondition(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimIsBuiltMapObj(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetFuncPointPos(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetMapJumpTeleSpotId(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetMapJumpPointName(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetMapJumpInitPos(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetMapJumpPos(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimIsExecuteMapJump(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimLoadMapLightAnime(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimPlayLightAnime(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimUnloadLightAnime(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetMinimapIcon(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimHideMinimapIcon(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimDelMinimapIcon(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetCustomParam(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetCustomParamFloat(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetCustomParamUInt(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetCustomParamInt(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetGlobalBitFlag(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetGlobalBitFlag(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetGlobalByteFlag(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetGlobalByteFlag(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetGlobalMapGimmickFlag(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetGlobalMapGimmickFlag(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetItemNum(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetTempMapByteFlag(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetTempMapByteFlag(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetTempMapBitFlag(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetTempMapBitFlag(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetGimmickName(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetIsTarget(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetIsTouch(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetGimmickState(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetGimmickState(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetStateFromName(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimStartGimmickAct(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimEndGimmickAct(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimActChildGimmick(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimChangeChildGimmickState(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetFloorObj(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetFloorIsGimmick(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetFloorDist(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetFloorNormVec(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetFloorColID(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetChildGimmick(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetIsCharaExeGimmick(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetGimmickNameFromId(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetIsExistGimmickId(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetConstArgs(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetConstArgsFromId(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimAddCmdObjAvoidMap(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimAddCmdObjMap(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimAddCmdObjNoBattleChr(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimDeleteCmdObjMap(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimRegistScript(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimPlayScript(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimCheckTrigger(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimCallGimmickInit(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetGimmickTextId(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimIsValidFieldMagic(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimExecuteFunyaGimmick(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetFunyaGimmickState(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetFunyaGimmickChrHdl(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimJumpCrover(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetGimmickFloat(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetTouchedObjHdl(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetUnExecuteGimFlag(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetIsBattleMode(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetPointLightColor(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimChangePointLightAlpha(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimCalcVecDot(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimCalcVecCross(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimCalcVecRot(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimNormalizeVec(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimCalcVecLength(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimVecToSpc(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimQuatToEular(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetAngleLimit(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimCalcInterp(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimCalcVecCos(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimAddFunyaAction(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimPlayFunyaAction(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimIsPlayingFunyaAction(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimIsFirstFunyaEnd(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimStopFunyaAction(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetTimer(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetTimer(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimPauseTimer(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimResumeTimer(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimDeleteTimer(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimCheckTimer(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetShakeCamera(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimEnableGimmickCam(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetGimmickCamBasePos(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetGimmickCamSpc(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetGimmickCamDist(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetGimmickCamRef(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetGimmickCamFov(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetGimmickCamRotateAxis(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetGimmickCamBasePos(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetGimmickCamSpc(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetGimmickCamRef(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetGimmickCamFov(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimEnableGimmickCamCtrl(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetCamPos(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetCamRef(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimResetCamera(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetCameraAdjustGround(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimRegistBoneOffset(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimDeleteBoneOffset(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetBoneOffsetRot(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetBoneOffsetRot(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetObjIKRotate(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetCharaLookAt(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetEnableCharaIK(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimPlaySE(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimUpdateSoundObject(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimCharaTriggerSe(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimOpenSystemWindow(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetWindowSelect(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetTutorialWindow(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetTutorialId(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimAnnounceLog(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetStepTime(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimIsEvent(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimIsRunInfoWinStack(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimUpdateFuncPoint(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimPrint(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimGetTime(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetShowUI(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetNpcSearchDisable(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimCreateDynamicCol(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetDynamicColEnable(varo::LuaCommandContext*, uint32_t) {
    return false;
}
bool GimSetDynamicColOffset(varo::LuaCommandContext*, uint32_t) {
    return false;
}

}  // namespace vesk::cmd_gimmick
