// The game system parameter record, its descriptor table and its registry binding.
#include "game/data/game_system_global_param.h"

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/property/global_param.h"

namespace vesk {
namespace game_system_global_param_detail {
// Keeps the one tuning record in static storage and gives two ways to it. Game code takes a
// reference from GetGameSystemGlobalParam; access by name goes through the registry, to which Bind
// hands a name hash, a function for the record's address and one for its descriptor table. Both
// ways reach the same object, so a value set by name is what the next direct read returns. Because
// of constinit the defaults must be constants, and they are in place before any dynamic
// initializer runs.
constinit CGameSystemGlobalParam g_param;
}  // namespace game_system_global_param_detail

// clang-format off
VARO_PROPERTY_TABLE(CGameSystemGlobalParam, nullptr){
    // The table has 100 entries, the number kPropertyCount states, so adding or dropping one means
    // changing that constant too. Fields without an entry, such as equipTierT5 to equipTierT1 and
    // dropFactor, cannot be reached by name through it. posBlurRot alone names its copy functions:
    // its default 0.034906585 reads as about 2 by name, and setting 90 stores about 1.5708.
    VARO_PROP(inFadeTime),
    VARO_PROP(inFadeType),
    VARO_PROP(outFadeTime),
    VARO_PROP(outFadeType),
    VARO_PROP(overRate),
    VARO_PROP(posBlurPow),
    VARO_PROP(posBlurAddColor),
    VARO_PROP(posBlurAlpha),
    VARO_PROP(posBlurColor),
    VARO_PROP(posBlurBrightnessBaseRate),
    VARO_PROP(posBlurAddAlphaDelayRate),
    VARO_PROP_NAMED(posBlurRot, "posBlurRot", varo::CopyDegreesOut, varo::CopyDegreesIn),
    VARO_PROP(gaussOffset),
    VARO_PROP(gaussDispersion),
    VARO_PROP(snnOffset),
    VARO_PROP(snnWidthCount),
    VARO_PROP(snnHeightCount),
    VARO_PROP(posAlphaPow),
    VARO_PROP(vecAlphaPow),
    VARO_PROP(vecAlphaRough),
    VARO_PROP(vecAlphaWidth),
    VARO_PROP(encountStartOutFadeType),
    VARO_PROP(encountStartInFadeType),
    VARO_PROP(encountEndOutFadeType),
    VARO_PROP(encountEndInFadeType),
    VARO_PROP(lightUpdateRate),
    VARO_PROP(isLightUpdateForce),
    VARO_PROP(isReserveLightUpdateForce),
    VARO_PROP(isReserveCharaLightUpdateForce),
    VARO_PROP(camGroundHeightRate),
    VARO_PROP(camGroundHeightInterpTime),
    VARO_PROP(dyingAlertHP),
    VARO_PROP(dyingAlertFadeTime),
    VARO_PROP(dyingAlertAmplitude),
    VARO_PROP(surFadeTime),
    VARO_PROP(fadeTypeTime),
    VARO_PROP(kingdomMoveSpeedUpRate),
    VARO_PROP(listener_rate_rpg),
    VARO_PROP(listener_rate_field),
    VARO_PROP(listener_rate_event),
    VARO_PROP(listener_rate_btl_event),
    VARO_PROP(menuMouseDefaultScale),
    VARO_PROP(menuMouseFocusScale),
    VARO_PROP(menuMouseFocusKeepTime),
    VARO_PROP(menuMouseScaleInterpRate),
    VARO_PROP(townJumpRate),
    VARO_PROP(jumpUpSpeed),
    VARO_PROP(jumpDownSpeed),
    VARO_PROP(jumpMoveSpeed),
    VARO_PROP(jumpMoveAccelRate),
    VARO_PROP(jumpMoveDecelRate),
    VARO_PROP(jumpStopDecelRate),
    VARO_PROP(isJumpDownMotChange),
    VARO_PROP(isDisableMoveOutMotion),
    VARO_PROP(cursorSpeedRate),
    VARO_PROP(cameraSpeedMouseRate),
    VARO_PROP(cameraSpeedPadRate),
    VARO_PROP(charaCollisionGravity),
    VARO_PROP(gravityAccelLimit),
    VARO_PROP(slopeAccelLimit),
    VARO_PROP(gameOver_UISuspend),
    VARO_PROP(gameOver_WaitCapture),
    VARO_PROP(gameOver_CapFadeTime),
    VARO_PROP(gameOver_Dispersion),
    VARO_PROP(gameOver_BlackFadeVal),
    VARO_PROP(sealSkillLevel),
    VARO_PROP(treasureDropRate),
    VARO_PROP(goldTreasureDropRate),
    VARO_PROP(blueParpleTreasureDropRate),
    VARO_PROP(parpleTreasureDropRate),
    VARO_PROP(redTreasureDropRate),
    VARO_PROP(blueTreasureDropRate),
    VARO_PROP(fieldItemDiffBoostRate),
    VARO_PROP(shipSpeedScaleFast),
    VARO_PROP(shipMiniMapScale),
    VARO_PROP(airShipMiniMapScale),
    VARO_PROP(airShipLandingCameraRefXZOfs),
    VARO_PROP(airShipLandingCameraRefYOfs),
    VARO_PROP(airShipLandingCameraLen),
    VARO_PROP(airShipLandingCameraAngleX),
    VARO_PROP(airShipLandingCameraAngleY),
    VARO_PROP(airShipEffectOfsXZ),
    VARO_PROP(airShipEffectOfsY),
    VARO_PROP(airShipLandDownTime),
    VARO_PROP(airShipLandingUpTime),
    VARO_PROP(airShipPlayerLandingOnRate),
    VARO_PROP(airShipPlayerLandingOffRate),
    VARO_PROP(airShipJumpStartDelay),
    VARO_PROP(menuMinVolume),
    VARO_PROP(expNext_param1),
    VARO_PROP(expNext_param2),
    VARO_PROP(expNext_param3),
    VARO_PROP(expAdd_param1),
    VARO_PROP(expAdd_param2),
    VARO_PROP(expAdd_param3),
    VARO_PROP(weekPointLightEnable),
    VARO_PROP(isReserveWeekPointLightForce),
    VARO_PROP(charaEdgeFadeEnable),
    VARO_PROP(colStopCheckThreshold),
    VARO_PROP(movieEdPlusDelayTime),
} VARO_PROPERTY_TABLE_END;
// clang-format on

CGameSystemGlobalParam& GetGameSystemGlobalParam() {
    // This is the live, writable record and not a copy, so a write through the reference changes
    // what other readers get.
    return game_system_global_param_detail::g_param;
}

namespace game_system_global_param_detail {
// The address is untyped, so it must belong to the type whose descriptors Table returns; otherwise
// they would be applied to the wrong layout.
void* Instance() {
    return &g_param;
}
const varo::PropertyDescTable* Table(void*) {
    return CGameSystemGlobalParam::PropertyTable();
}
void Bind() {
    using varo::operator""_h;
    // The key is the hash of this exact spelling: renaming the struct leaves it as it was, while
    // editing the string changes the key lookups must use.
    varo::BindGlobalParam("CGameSystemGlobalParam"_h, &Instance, &Table);
}
// Nothing else in the file uses Bind; without this entry direct reads would still work, but the
// record would not be bound under its name.
VARO_STARTUP_RECORD(kGameSystemGlobalParamRecord, varo::StartupKind::kGlobalParams, varo::kStartupRankGame, &Bind,
                    nullptr, nullptr);
}  // namespace game_system_global_param_detail
}  // namespace vesk
