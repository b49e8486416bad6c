// Action configuration files, either form, read into an action set as its resource load does
// (with and without a filter id), every list walked back, and the set released: everything it
// took must come back.
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_env.h"
#include "game/data/battle/act_cfg.h"

namespace fuzz_act_cfg {

namespace {
constexpr uint8_t kArea = 15;  // CHARA_OBJ
}

VARO_FUZZ_TARGET(act_cfg) {
    using namespace vesk;
    varo::fuzz::SetUpEnvironment();
    const uint64_t before = varo::fuzz::LiveBlocks();
    for (const uint32_t filterId : {0u, 0x12345678u}) {
        CActCfg set(filterId);
        set.SetAreaId(kArea);
        LoadActCfg(&set, filterId, data, static_cast<uint32_t>(size));
        for (const CBasicActData& action : set.m_actions) {
            if (action.motionCount > CBasicActData::kMotionCapacity) __builtin_trap();
            if (action.lookAt != CBasicActData::kNoLookAt && action.lookAt >= set.m_lookAtCount)
                __builtin_trap();
            (void)set.FindBasicAct(action.actionId, nullptr);
        }
        for (uint32_t i = 0; i < set.m_lookAtCount; ++i) {
            if (set.m_lookAtCount > CActCfg::kLookAtCapacity || set.m_pLookAts[i].pointCount > 3)
                __builtin_trap();
        }
        for (const CSeqAction& sequence : set.m_sequences) {
            for (const SEQ_ACT_PART& part : sequence.parts) (void)part.attributes;
        }
        for (const CActInterpData& interp : set.m_interps) (void)interp.frames;
        for (const CActKnockBackParam& knockBack : set.m_knockBacks) (void)knockBack.f;
        for (const ACT_MULTI_MOT_INFO& info : set.m_multiMotions) {
            if (info.count > ACT_MULTI_MOT_INFO::kMotionCapacity) __builtin_trap();
        }
        for (const CScriptAction& script : set.m_scripts) {
            if (script.argCount > CScriptAction::kArgCapacity) __builtin_trap();
            if (script.string != nullptr) (void)script.string[0];
        }
        set.Release();
    }
    varo::fuzz::ExpectLiveBlocks(before, "action configuration files");
    return 0;
}

}  // namespace fuzz_act_cfg
