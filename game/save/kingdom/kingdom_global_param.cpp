// The kingdom parameter record, its property table and its registry binding.
#include "game/save/kingdom/kingdom_global_param.h"

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/property/global_param.h"

namespace vesk {
namespace kingdom_global_param_detail {
// One statically stored record backs both ways in: game code takes a reference from the accessor,
// while the registry gets the same object through the two callbacks that Bind hands over, so a
// write from either side is seen by the other. constinit forces compile-time initialization, so
// static constructors elsewhere can already read the built-in values.
constinit CKingdomGlobalParam g_param;
}  // namespace kingdom_global_param_detail

// clang-format off
VARO_PROPERTY_TABLE(CKingdomGlobalParam, nullptr){
    // Holds all 31 fields in declaration order, matching kPropertyCount; a new field needs an
    // entry here and a higher count.
    VARO_PROP(checkKGSec),
    VARO_PROP(checkMatSec),
    VARO_PROP(checkExpSec),
    VARO_PROP(checkDevSec),
    VARO_PROP(stockMatMaxBase),
    VARO_PROP(kingdomPowerInit),
    VARO_PROP(stockKgParam1),
    VARO_PROP(stockKgParam2),
    VARO_PROP(checkNpcEventSec),
    VARO_PROP(checkNpcEventEnableCount),
    VARO_PROP(rankMinistySParam),
    VARO_PROP(rankMinistyAParam),
    VARO_PROP(rankMinistyBParam),
    VARO_PROP(rankMinistyCParam),
    VARO_PROP(rankMinistyDParam),
    VARO_PROP(rank2Exp),
    VARO_PROP(rank3Exp),
    VARO_PROP(addExpPerSec),
    VARO_PROP(rank1MatCheckScale),
    VARO_PROP(rank2MatCheckScale),
    VARO_PROP(rank3MatCheckScale),
    VARO_PROP(skillMatchDevScale),
    VARO_PROP(addExpBuildingScale),
    VARO_PROP(developBoostAddBase),
    VARO_PROP(developBoostKGScale),
    VARO_PROP(mouseMoveLenMax),
    VARO_PROP(mouseMoveScale),
    VARO_PROP(mouseDecideWait),
    VARO_PROP(mouseInertiaWait),
    VARO_PROP(mouseInertiaScale),
    VARO_PROP(playerFadeTime),
} VARO_PROPERTY_TABLE_END;
// clang-format on

CKingdomGlobalParam& GetKingdomGlobalParam() {
    return kingdom_global_param_detail::g_param;
}

void SetKingdomGlobalParamDefaults() {
    // Assigns into the existing object, so references handed out earlier stay valid; a checkKGSec
    // tuned to 60 reads 30 again.
    kingdom_global_param_detail::g_param = CKingdomGlobalParam{};
}

namespace kingdom_global_param_detail {
void* Instance() {
    return &g_param;
}
// The argument is ignored because the table belongs to the class, not an instance.
const varo::PropertyDescTable* Table(void*) {
    return CKingdomGlobalParam::PropertyTable();
}
void Bind() {
    using varo::operator""_h;
    // The key is a hash of this text, so changing the string changes the lookup key.
    varo::BindGlobalParam("CKingdomGlobalParam"_h, &Instance, &Table);
}
VARO_STARTUP_RECORD(kKingdomGlobalParamRecord, varo::StartupKind::kGlobalParams, varo::kStartupRankGame, &Bind,
                    nullptr, nullptr);
}  // namespace kingdom_global_param_detail
}  // namespace vesk
