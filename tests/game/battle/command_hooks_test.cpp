#include "game/battle/command_hooks.h"

#include <gtest/gtest.h>

#include "engine/effect/effect_controller.h"
#include "engine/effect/effect_setup_callbacks.h"
#include "engine/file/res_object.h"

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/setup_callbacks.h"

namespace vesk {
namespace {
using varo::operator""_h;

// A node the hook list test links under a taken name. Lists never let a node go, so it is linked
// once for the whole run and a repeated test counts it.
CmdCallbackEntry gLateHookNode;

TEST(CommandHookListTest, LookupsFindTheFirstNodeOfANameAndNothingForZeroOrStrangers) {
    // The start-up installs the operations behind the built-in names (the army's among them).
    ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
    RegisterBuiltinCommandHooks();
    RegisterBuiltinCommandHooks();  // a second pass links nothing twice
    EXPECT_EQ(GetCommandHookList().GetCount(), kBuiltinCommandHookCount + (gLateHookNode.linked ? 1u : 0u));
    ASSERT_NE(FindCmdCallback("CB_ArmyBtlCommandCreate"_h), nullptr);
    EXPECT_EQ(FindCmdCallback(0), nullptr);
    EXPECT_EQ(FindCmdCallback("CB_NobodyRegisteredThis"_h), nullptr);
    ASSERT_NE(FindCmdCallback("FireBallEnd"_h), nullptr);
    EXPECT_TRUE(FindCmdCallback("FireBallEnd"_h)(nullptr, nullptr, 0));
    EXPECT_EQ(GetCommandHookList().GetHead()->nameHash, "FireBallEnd"_h);

    // An operation installed later is what the built-in node calls; without one the node answers
    // false. The start-up operation is put back afterwards.
    CommandHookFn installed = nullptr;
    EXPECT_TRUE(SetCommandHookOperation("CB_ArmyBtlCommandCreate"_h,
                                        [](varo::CObject*, varo::ParamValue**, uint32_t n) { return n == 5; },
                                        &installed));
    EXPECT_NE(installed, nullptr);
    EXPECT_TRUE(FindCmdCallback("CB_ArmyBtlCommandCreate"_h)(nullptr, nullptr, 5));
    SetCommandHookOperation("CB_ArmyBtlCommandCreate"_h, nullptr);
    EXPECT_FALSE(FindCmdCallback("CB_ArmyBtlCommandCreate"_h)(nullptr, nullptr, 5));
    SetCommandHookOperation("CB_ArmyBtlCommandCreate"_h, installed);
    EXPECT_FALSE(SetCommandHookOperation("FireBallEnd"_h, nullptr));
    CommandHookFn untouched = installed;
    EXPECT_FALSE(SetCommandHookOperation("CB_NobodyRegisteredThis"_h, nullptr, &untouched));
    EXPECT_EQ(untouched, installed);

    // A later node under the same name never shadows the first.
    const CommandHookFn lateHook = [](varo::CObject*, varo::ParamValue**, uint32_t) { return true; };
    if (!gLateHookNode.linked) ASSERT_TRUE(RegisterCmdCallback(&gLateHookNode, "CB_ArmyBtlCommandCreate", lateHook));
    EXPECT_EQ(gLateHookNode.callback, lateHook);
    EXPECT_NE(FindCmdCallback("CB_ArmyBtlCommandCreate"_h), lateHook);
    EXPECT_FALSE(RegisterCmdCallback(&gLateHookNode, "CB_Other", nullptr));  // already linked
}

TEST(SetupCallbackListTest, MenuObjectSetupTellsTheMenuOnlyAfterTheGenericSetupSucceeds) {
    varo::RegisterBuiltinSetupCallbacks();
    varo::RegisterEffectSetupCallbacks();
    EXPECT_EQ(varo::GetSetupCallbackList().GetCount(), 4u);
    EXPECT_STREQ(varo::GetSetupCallbackList().GetHead()->name, "gmdMenuObj");
    // The hooks below cannot capture, so they report through statics, set afresh for each run.
    static int told;
    static const void* toldEntries;
    static bool genericAnswer;
    told = 0;
    toldEntries = nullptr;
    genericAnswer = false;
    varo::SetupCallbackServices services;
    services.genericObjectSetup = [](varo::CObject*, const void*, uintptr_t) { return genericAnswer; };
    services.menuObjectSetUp = [](varo::CObject*, const void* entries) {
        ++told;
        toldEntries = entries;
    };
    const varo::SetupCallbackServices previous = varo::SetSetupCallbackServices(services);
    varo::SetupCallbackFn menuObj = varo::FindSetupCallback("gmdMenuObj"_h);
    ASSERT_NE(menuObj, nullptr);
    EXPECT_FALSE(menuObj(nullptr, nullptr, 0));
    EXPECT_EQ(told, 0);
    genericAnswer = true;
    const int entries = 0;
    EXPECT_TRUE(menuObj(nullptr, &entries, 0));
    EXPECT_EQ(told, 1);
    EXPECT_EQ(toldEntries, &entries);  // the menu gets the object's entry list
    EXPECT_TRUE(varo::FindSetupCallback("gmdCObject"_h)(nullptr, nullptr, 0));
    varo::SetSetupCallbackServices(previous);
}

// The effect set-up hooks hand the object and its data to the current controllers.
TEST(SetupCallbackListTest, EffectSetupHooksReachTheCurrentControllers) {
    varo::RegisterBuiltinSetupCallbacks();
    varo::RegisterEffectSetupCallbacks();
    struct Particles : varo::IParticleController {
        bool SetupFromParameters(varo::CObject*, const varo::PropertyValueRecord* params,
                                 uint32_t count) override {
            return count == 1 && static_cast<const void*>(params) == &item;
        }
        varo::ResObjectProperty item;
        varo::ResObjectPropertyList marker{&item, 1, 32};
    } particles;
    struct LineEffs : varo::ILineEffController {
        bool Setup(varo::CObject*, const void* record) override { return record != nullptr; }
    } lineEffs;
    varo::SetupCallbackFn particle = varo::FindSetupCallback("ParticleSetup"_h);
    varo::SetupCallbackFn lineEff = varo::FindSetupCallback("LineEffSetup"_h);
    ASSERT_NE(particle, nullptr);
    ASSERT_NE(lineEff, nullptr);
    EXPECT_FALSE(particle(nullptr, &particles.marker, 0));  // the do-nothing controllers answer false
    EXPECT_FALSE(lineEff(nullptr, &particles.marker, 0));
    varo::SetParticleController(&particles);
    varo::SetLineEffController(&lineEffs);
    EXPECT_TRUE(particle(nullptr, &particles.marker, 0));
    EXPECT_TRUE(lineEff(nullptr, &particles.marker, 0));
    EXPECT_FALSE(lineEff(nullptr, nullptr, 0));
    varo::SetParticleController(nullptr);
    varo::SetLineEffController(nullptr);
}

}  // namespace
}  // namespace vesk
