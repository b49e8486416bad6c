// The laboratory's technology-line questions: whether a line of kingdom technologies (gold
// discounts, grade-ups, the funya experience bonus) has a researched member, and the sum of the
// researched members' values.
#include <cstdint>

#include "game/command/lua_command_kingdom_handlers.h"
#include "game/save/access/kingdom_queries.h"

namespace vesk::cmd_kingdom {
namespace {

bool PushTechLine(varo::LuaCommandContext* context, bool (*line)(int32_t*)) {
    int32_t sum = 0;
    const bool any = line(&sum);
    return context->PushBool(any) && context->PushUnsigned(any ? static_cast<uint32_t>(sum) : 0u);
}

}  // namespace

bool CMND_KG_EQUIP_DEV_GET_GOLD_DISCOUNT_WEAPON(varo::LuaCommandContext* context, uint32_t) {
    return PushTechLine(context, &GetWeaponGoldDiscountTech);
}
bool CMND_KG_EQUIP_DEV_GET_GOLD_DISCOUNT_ARMOR(varo::LuaCommandContext* context, uint32_t) {
    return PushTechLine(context, &GetArmorGoldDiscountTech);
}
bool CMND_KG_EQUIP_DEV_GET_GOLD_DISCOUNT_MAGIC(varo::LuaCommandContext* context, uint32_t) {
    return PushTechLine(context, &GetMagicGoldDiscountTech);
}
bool CMND_KG_EQUIP_DEV_GET_GOLD_DISCOUNT_FUNYA(varo::LuaCommandContext* context, uint32_t) {
    return PushTechLine(context, &GetFunyaGoldDiscountTech);
}
bool CMND_KG_EQUIP_DEV_GET_GRADE_UP_WEAPON(varo::LuaCommandContext* context, uint32_t) {
    return PushTechLine(context, &GetWeaponGradeUpTech);
}
bool CMND_KG_EQUIP_DEV_GET_GRADE_UP_ARMOR(varo::LuaCommandContext* context, uint32_t) {
    return PushTechLine(context, &GetArmorGradeUpTech);
}
bool CMND_KG_EQUIP_DEV_GET_EXP_UP_FUNYA(varo::LuaCommandContext* context, uint32_t) {
    return PushTechLine(context, &GetFunyaExpUpTech);
}

}  // namespace vesk::cmd_kingdom
