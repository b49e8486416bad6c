// The talk icon's view of a field object's character: the icon settings of its character
// parameters and the size factor of its variant (see ITalkIconObjectInfo in
// game/menu/windows/talk_icon_menu.h).
#include "game/chara/chara_param.h"
#include "game/chara/mapobject/map_object_build.h"
#include "game/menu/windows/talk_icon_menu.h"
#include "game/system/seam.h"
#include "game/world/objects/map_object.h"

namespace vesk {

namespace {

class CTalkIconObjectInfo final : public ITalkIconObjectInfo {
public:
    TALK_ICON_OBJECT_INFO DescribeTalkIconObject(const MapObject& object) const override {
        TALK_ICON_OBJECT_INFO info;
        info.sizeFactor = GetMapObjectCharaScale(object);
        if (const CCharaParam* param = object.components.param) {
            info.hasSettings = true;
            info.height = param->m_height;
            info.bone = param->m_iconBoneNameCrc.value;
            info.offset = param->m_iconOffset;
        }
        return info;
    }
};

const CTalkIconObjectInfo g_talkIconObjectInfo;
const SeamLink<ITalkIconObjectInfo> g_talkIconObjectInfoLink(g_talkIconObjectInfo);

}  // namespace

}  // namespace vesk
