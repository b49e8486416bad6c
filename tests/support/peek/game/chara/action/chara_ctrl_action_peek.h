// Readers of what game/chara/action/chara_ctrl_action.h holds, for tests (the program has no use for them).
#pragma once

#include "game/chara/action/chara_ctrl_action.h"

namespace vesk {

struct CharaCtrlActionPeek {
    static CCharaAction* GetAction(const CCharaCtrlAction& o) { return o.m_action; }
};

}  // namespace vesk
