// The game's effect components over the program's frames, on a field resting in free movement:
// a character's motion-event effect list releases its effects by their end time, and ground
// snapping sets itself up on its first frame.
#include <gtest/gtest.h>

#include "engine/effect/effect_controller.h"
#include "engine/foundation/hash.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/effect/mot_ev_effect_component.h"
#include "game/effect/put_ground_component.h"
#include "tests/support/program_fixture.h"

namespace varo {
namespace {

using varo::operator""_h;

class GameEffectFrames : public test::ProgramFrames {
protected:
    GameEffectFrames() : ProgramFrames(test::ProgramRest::kField) {}
};

TEST_F(GameEffectFrames, MotionEventEffectsEndByTheirTimeAndGroundSnappingRunsInTheFrames) {
    CObject* chara = CreatePooledObject(kAreaEffectObj, "motev_frames_chara", nullptr, 0);
    CObject* effect = CreatePooledObject(kAreaEffectObj, "motev_frames_effect", nullptr, 0);
    ASSERT_TRUE(chara != nullptr && effect != nullptr);
    effect->SetAttachKey(chara->GetNameCrc(), 0);
    vesk::CMotEvEffectComponent* list = vesk::FindOrAddMotEvEffectComponent(chara, true);
    ASSERT_NE(list, nullptr);
    vesk::MOTEV_EFFECT_INFO info;
    info.effectId = "motev_frames"_h;
    info.endTime = 0.1f;
    info.keep = 0;
    ASSERT_TRUE(list->AddEffect(info, effect->GetSearchHandle(), 0.0f));

    CObject* grounded = CreatePooledObject(kAreaEffectObj, "put_ground_frames", nullptr, 0);
    ASSERT_NE(grounded, nullptr);
    auto* ground = dynamic_cast<vesk::CPutGroundComponent*>(
        CreateRegisteredObject(grounded, kAreaEffectObj, "CPutGroundComponent"_h));
    ASSERT_NE(ground, nullptr);
    ground->m_disableFailedDelete = true;

    Frames(10);
    EXPECT_EQ(list->GetCount(), 0u);  // released after 0.1 s and forgotten
    EXPECT_EQ(effect->GetAttachTargetCrc(), 0u);
    EXPECT_TRUE(ground->IsSetUp());

    chara->RequestDelete();
    effect->RequestDelete();
    grounded->RequestDelete();
    Frames(1);
}

}  // namespace
}  // namespace varo
