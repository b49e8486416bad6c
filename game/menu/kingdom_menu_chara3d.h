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
    // The first row, in table order, whose (text id, variant) are these becomes the one to play;
    // false (the current one kept) when none is.
    bool SetCharaFromText(uint32_t textId, int32_t variant);
    // Automatic mouth movement for `seconds` (apply) or none; taken at the next update.
    void SetLipTime(bool apply, float seconds) {
        m_lipTime = seconds;
        m_lipRequest = apply ? kLipApply : kLipClear;
    }

    static constexpr uint8_t kLipApply = 1;
    static constexpr uint8_t kLipClear = 2;

    const KingdomCharaActionRecord* m_action = nullptr;  // the row to play, null: none
    uint8_t m_actionPending = 0;
    float m_lipTime = -1.0f;
    uint8_t m_lipRequest = 0;  // 0 none, kLipApply or kLipClear

private:
    bool TakeAction(const KingdomCharaActionRecord* row);
};

}  // namespace vesk
