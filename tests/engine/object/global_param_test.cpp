// The global parameter registry: the 19 sets in order, lookups by hash, value access through the
// sets' tables (read-only members, null objects), and the system and menu sets' start-up values.
#include "engine/object/property/global_param.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/property/system_global_param.h"

namespace varo {
namespace {

// SetUp runs again before each test, so RunStartupRegistration has to report kOk on repeated calls
// in one process too. There is no TearDown: the registry and the sets behind it are global, and a
// test that writes to a set has to put the old values back itself.
class GlobalParamTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(RunStartupRegistration().status, StartupStatus::kOk); }
};

TEST_F(GlobalParamTest, NineteenSetsInOrder) {
    // The comparison covers order as well as content, so a set added to the registry needs its
    // name at the matching position here and a higher count below.
    const std::vector<std::string> expected = {"CArmyBattleGlobalParam", "CBattleGlobalParam",
                                               "CCharaCalcMoveParam",    "ReflectionProbeGlobalParam",
                                               "CSystemSaveData",        "CPlayData_PERMANENT",
                                               "CEffectGlobalParam",     "CProjEffManager",
                                               "CKingdomGlobalParam",    "COmnidirectionalShadowManager",
                                               "CPostEffectGlobalParam", "CMenuArmyBattleParam",
                                               "CMenuFontColorSetting",  "CMainMenuParam",
                                               "CMenuGlobalParam",       "CMenuShopParam",
                                               "CSystemGlobalParam",     "CGameSystemGlobalParam",
                                               "COptionPresetParam"};
    std::vector<std::string> names;
    for (const GlobalParamRegistration* r = GetGlobalParams(); r != nullptr; r = r->m_pNext) {
        names.push_back(r->m_pName);
        // Finding this very record also rules out two sets sharing a hash, since one lookup cannot
        // return both records.
        EXPECT_EQ(FindGlobalParam(r->m_nameHash), r);
    }
    EXPECT_EQ(names, expected);
    EXPECT_EQ(GetGlobalParamCount(), 19u);
    EXPECT_EQ(std::string(FindGlobalParam("CBattleGlobalParam"_h)->m_pName), "CBattleGlobalParam");
    EXPECT_EQ(FindGlobalParam(0), nullptr);
    EXPECT_EQ(FindGlobalParam("CNoSuchParam"_h), nullptr);
}

TEST_F(GlobalParamTest, InstancesAndFailedAccess) {
    // No game-data root: the set is found, its object is null, nothing is touched.
    const GlobalParamRegistration* save = FindGlobalParam("CSystemSaveData"_h);
    ASSERT_NE(save, nullptr);
    // A found record does not promise an object, so callers have to test the instance pointer
    // separately from the record.
    EXPECT_EQ(save->m_getInstance(), nullptr);
    EXPECT_FALSE(SetGlobalParamValue("CSystemSaveData"_h, "anything"_h, ParamValue::Int(1)));
    // Sets built on first call give the same object every time.
    for (uint32_t hash : {"ReflectionProbeGlobalParam"_h, "CProjEffManager"_h,
                          "COmnidirectionalShadowManager"_h, "CPostEffectGlobalParam"_h}) {
        const GlobalParamRegistration* r = FindGlobalParam(hash);
        ASSERT_NE(r, nullptr);
        // The first call may build the object. The second has to return the same address, or
        // values written through one pointer would be missing from the other.
        void* first = r->m_getInstance();
        EXPECT_NE(first, nullptr);
        EXPECT_EQ(r->m_getInstance(), first);
    }
    // Unknown values and sets: false, nothing found.
    EXPECT_FALSE(SetGlobalParamValue("CBattleGlobalParam"_h, "noSuchValue"_h, ParamValue::Float(1.0f)));
    EXPECT_FALSE(SetGlobalParamValue("CNoSuchParam"_h, "isHdr"_h, ParamValue::Int(1)));
    // This set does have an object, so the refusal comes from the value hash 0 alone.
    EXPECT_FALSE(SetGlobalParamValue("CSystemGlobalParam"_h, 0, ParamValue::Int(1)));
    // Binding is for placeholders only.
    EXPECT_FALSE(
        BindGlobalParam("CSystemGlobalParam"_h, &GetSystemGlobalParamInstance, &GetSystemGlobalParamTable));
    // Binding fills in a record that is already listed and does not add one, so an unlisted hash
    // fails even with two usable functions.
    EXPECT_FALSE(
        BindGlobalParam("CNoSuchParam"_h, &GetSystemGlobalParamInstance, &GetSystemGlobalParamTable));
}

TEST_F(GlobalParamTest, SystemGlobalParamThroughTheRegistry) {
    CSystemGlobalParam& p = GetSystemGlobalParam();
    // p refers to the live set, so the whole struct is copied before anything is changed. The
    // checks that follow expect start-up values and hold only while other tests leave the set as
    // they found it.
    const CSystemGlobalParam saved = p;
    EXPECT_TRUE(p.useRegion);
    EXPECT_EQ(p.regionCode, REGION_CODE_NONE);
    EXPECT_EQ(p.renderHeight3d, 1080);
    EXPECT_EQ(p.m_resolutionIndexFirstMode, 0xFFFF);
    EXPECT_FLOAT_EQ(p.hdrGamma, 2.2f);

    const PropertyDescTable* table = CSystemGlobalParam::PropertyTable();
    // With no base table, these 20 entries are the whole set. Adding a property changes this
    // count, and the index below too if it is placed before renderHeight3d.
    ASSERT_EQ(table->m_count, 20u);
    EXPECT_EQ(table->m_base, nullptr);
    uint32_t index = 0;
    ASSERT_NE(table->Find("renderHeight3d"_h, &index), nullptr);
    EXPECT_EQ(index, 12u);  // the thirteenth entry
    const TypeDesc* region = table->Find("regionCode"_h)->m_type;
    EXPECT_EQ(region->m_elementSize, 4);
    EXPECT_EQ(region->m_flags, 0);
    EXPECT_NE(region->m_typeId, table->Find("languageCode"_h)->m_type->m_typeId);

    // Read-only members read but refuse writes.
    p.isCan4kMode = true;
    // Starts as the opposite of the member, so a read that copied nothing would show. The refused
    // write further down likewise offers the opposite value.
    bool value = false;
    EXPECT_TRUE(GetGlobalParamRaw("CSystemGlobalParam"_h, "isCan4kMode"_h, &value, 1));
    EXPECT_TRUE(value);
    const bool no = false;
    EXPECT_FALSE(SetGlobalParamRaw("CSystemGlobalParam"_h, "isCan4kMode"_h, &no, 1));
    EXPECT_FALSE(SetGlobalParamValue("CSystemGlobalParam"_h, "isCanHdr"_h, ParamValue::Int(1)));
    EXPECT_TRUE(p.isCan4kMode);
    EXPECT_FALSE(p.isCanHdr);

    EXPECT_TRUE(SetGlobalParamValue("CSystemGlobalParam"_h, "renderHeight3d"_h, ParamValue::Int(720)));
    EXPECT_EQ(p.renderHeight3d, 720);
    EXPECT_TRUE(SetGlobalParamValue("CSystemGlobalParam"_h, "hdrMaxLum"_h, ParamValue::Float(4.5f)));
    EXPECT_FLOAT_EQ(p.hdrMaxLum, 4.5f);

    // The language tag.
    p.useRegion = true;
    p.regionCode = REGION_CODE_EU;
    p.languageCode = LANGUAGE_CODE_DE;
    // The tag is region, underscore, language: EU and DE give "eu_de".
    EXPECT_STREQ(GetSystemLanguageTag(p), "eu_de");
    p.regionCode = REGION_CODE_NONE;
    // REGION_CODE_NONE drops the prefix and the underscore although useRegion is still true.
    EXPECT_STREQ(GetSystemLanguageTag(p), "de");
    p.regionCode = REGION_CODE_US;
    p.useRegion = false;
    p.languageCode = LANGUAGE_CODE_EN;
    // Here useRegion alone suppresses the prefix, although regionCode names the US.
    EXPECT_STREQ(GetSystemLanguageTag(p), "en");
    // Reached even after a failed check, because the ASSERTs all stand before the first write to p
    // and EXPECT lets the body carry on.
    p = saved;
}

}  // namespace
}  // namespace varo
