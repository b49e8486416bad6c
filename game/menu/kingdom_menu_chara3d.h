// CKingdomMenuChara3D: the component that shows a kingdom character as a 3D model inside the
// kingdom's menus. A script picks the character's action by the id of its row in the kingdom
// character action table; the row waits on the component until its next update plays it.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace vesk {

struct KingdomCharaActionRecord;

class CKingdomMenuChara3D
    : public varo::TAddPropertyCreator<CKingdomMenuChara3D, varo::TComponent<CKingdomMenuChara3D>> {
public:
    static varo::CComponentType* StaticComponentType();
    static const char* TypeName() { return "CKingdomMenuChara3D"; }

    // The action row `actionId` of the kingdom character action table becomes the one to play;
    // false (the current one kept) when the table has no such row.
    bool SetChara(uint32_t actionId);

    const KingdomCharaActionRecord* m_action = nullptr;  // the row to play, null: none
    uint8_t m_actionPending = 0;
};

}  // namespace vesk
