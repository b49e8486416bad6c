// A character's dissolve fade over the program's frames: the fade object made for it draws the
// character's model data at the fade's draw priority while the fade runs, and the character shows
// again at the switch point.
#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "engine/model/model_component.h"
#include "engine/model/model_object.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/object/search_list.h"
#include "game/chara/look/chara_fade_component.h"
#include "game/chara/mapobject/map_object_build.h"
#include "game/data/effects/eff_chr_fade_config.h"
#include "game/data/game_data_root.h"
#include "game/effect/eff_fade_inout.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "tests/support/peek/game/chara/look/chara_fade_component_peek.h"
#include "tests/support/peek/game/effect/eff_fade_inout_peek.h"
#include "tests/support/program_fixture.h"

namespace varo {
namespace {

using varo::operator""_h;

class CharaFadeFrames : public test::ProgramFrames {
protected:
    CharaFadeFrames() : ProgramFrames(test::ProgramRest::kField) {}
};

// Puts a one-fade table into the game data, loads a character, starts its fade-in and checks the
// state twice: shortly after the start and once the fade reports its end.
TEST_F(CharaFadeFrames, AFadeInDrawsTheCharactersModelOnItsFadeObjectAtTheFadesPriority) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::GameDataRoot* root = vesk::GetGameDataRoot();
    ASSERT_NE(root, nullptr);
    auto* table = root->GetTable<vesk::GDSEffChrFade>(vesk::GameDataSlot::EffChrFade);
    ASSERT_NE(table, nullptr);
    // A table that is already loaded must stay untouched, because the clean-up below resets its
    // contents and clears its loaded mark.
    if (table->IsLoaded()) GTEST_SKIP() << "the sample data brings its own fade table";
    std::vector<vesk::EffFadeParamRecord> params(1);
    params[0] = vesk::EffFadeParamRecord{};
    // The fade record below ends in the same 7, which ties it to this parameter record.
    params[0].id = 7;
    params[0].values3to6[1] = 1.0f;
    params[0].values3to6[3] = 1.0f;
    params[0].values22to23[1] = 1.0f;
    // In over 0.5 s, shown half way, no effect, no priority of its own.
    std::vector<vesk::EffFadeDefRecord> fades = {vesk::EffFadeDefRecord{"DefaultIn"_h, 0, 0, 0.5f, 0.5f, 0, 0.0f, 0, 0, 7}};
    table->m_params.Init(params.data(), 1);
    table->m_fades.Init(fades.data(), 1);
    table->MarkLoaded(nullptr, 0);
    // A failed ASSERT returns from the test at once, so the table is emptied in a destructor.
    // `restore` is declared after both vectors and is therefore destroyed before them, so the
    // table is reset while their records still exist.
    struct Restore {
        vesk::GDSEffChrFade* table;
        ~Restore() {
            table->m_params.Reset();
            table->m_fades.Reset();
            table->ClearLoaded();
        }
    } restore{table};

    vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
    ASSERT_NE(world, nullptr);
    vesk::CMapObjectManager& objects = world->GetMapObjects();
    const uint32_t handle = RequestSampleCharacter(objects, "fade_frames_chara");
    vesk::MapObject* chara = objects.FindMapObjectByHandle(handle);
    ASSERT_NE(chara, nullptr);
    // Loading runs over the frames. The limit of 600 turns a load that never finishes into a
    // failed assert instead of a hang.
    for (int i = 0; i < 600 && chara->loadState != vesk::kMapObjectLoadReady; ++i) Frames(1);
    ASSERT_EQ(chara->loadState, vesk::kMapObjectLoadReady);
    // The cast gives null both for a missing object and for one of another class, so the assert
    // covers either case.
    auto* model = dynamic_cast<CModelObject*>(vesk::GetModelObject(chara->model));
    ASSERT_NE(model, nullptr);
    vesk::CCharaFadeComponent* fade = vesk::FindOrAddCharaFadeComponent(model);
    ASSERT_NE(fade, nullptr);
    ASSERT_TRUE(fade->FadeIn(0, 0.0f));
    auto* fadeObject = dynamic_cast<CModelObject*>(
        FindObjectBySearchHandle(vesk::CharaFadeComponentPeek::GetFadeObjectHandle(*fade)));
    ASSERT_NE(fadeObject, nullptr);
    const vesk::CEffFadeInOutComponent* dissolve = vesk::FindOrAddEffFadeInOut(fadeObject, false, 0);
    ASSERT_NE(dissolve, nullptr);
    // The switch point is half of 0.5 s, so 0.25 s in; two frames end well before it.
    Frames(2);
    EXPECT_FALSE(model->HasFlag(kObjectDisplay));  // hidden until the switch point
    // Compares addresses: the fade object must refer to the character's own model, not to an equal
    // copy.
    EXPECT_EQ(fadeObject->GetModel().m_pInstanceSource, &model->GetModel());
    gmdCObjModelComponent* fadeModel = FindModelComponent(fadeObject);
    ASSERT_NE(fadeModel, nullptr);
    EXPECT_EQ(fadeModel->m_renderCallback, &vesk::CEffFadeInOutComponent::DrawFade);
    // 25 is in none of the records above; it is the priority a fade gets when it names none.
    EXPECT_EQ(fadeModel->GetPriority(), 25);
    EXPECT_EQ(vesk::EffFadeInOutComponentPeek::GetDrawCopy(*dissolve).drawn,
              0);  // the set names no texture pack: no dissolve drawn
    // At 60 frames a second the 0.5 s fade takes about 30 frames, so 120 leaves ample room.
    for (int i = 0; i < 120 && !dissolve->IsFadeEnd(); ++i) Frames(1);
    EXPECT_TRUE(dissolve->IsFadeEnd());
    EXPECT_TRUE(model->HasFlag(kObjectDisplay));

    // The character goes while the test's fade table is still filled; `restore` empties it only
    // when the test returns.
    objects.DeleteMapObject(handle);
    Frames(2);
}

}  // namespace
}  // namespace varo
