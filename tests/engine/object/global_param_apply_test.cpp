// Writing a global parameter set's values in bulk: from the stored values of the class of the
// same hash (own and inherited descriptors, array elements, nested values left alone) and from
// lists of {name hash, value}; missing sets, objects and stored classes change nothing.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/property/global_param.h"
#include "engine/object/property/property_class_data.h"
#include "engine/object/property/property_file.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

constexpr uint8_t kApplyArea = 7;

struct CApplyTestSetBase {
    int32_t m_level = 0;
    float m_rate = 0.0f;
    static const PropertyDescTable* PropertyTable();
};
struct CApplyTestSet : CApplyTestSetBase {
    int32_t m_counts[3] = {};
    int32_t m_readOnly = 0;
    static const PropertyDescTable* PropertyTable();
};
// clang-format off
VARO_PROPERTY_TABLE(CApplyTestSetBase, nullptr){
    VARO_PROP(m_level),
    VARO_PROP(m_rate),
} VARO_PROPERTY_TABLE_END;
VARO_PROPERTY_TABLE(CApplyTestSet, CApplyTestSetBase::PropertyTable()){
    VARO_PROP(m_counts),
    VARO_PROP_RO(m_readOnly),
} VARO_PROPERTY_TABLE_END;
// clang-format on

CApplyTestSet* g_applyTestSet = nullptr;
void* ApplyTestInstance() {
    return g_applyTestSet;
}
const PropertyDescTable* ApplyTestTable(void*) {
    return CApplyTestSet::PropertyTable();
}

PropertyValueRecord Stored(const char* name, ParamValue value, uint16_t element = 0, int16_t parentLink = 0) {
    PropertyValueRecord r;
    r.m_nameHash = CalcNameHash(name);
    r.m_value = value;
    r.m_elementIndex = element;
    r.m_parentLink = parentLink;
    return r;
}

// Borrows the record of a set that nothing has bound yet (the first placeholder in the list) for
// the test set, and a manager of its own. The sets get bound as the game grows, so none is named.
class GlobalParamApplyTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(RunStartupRegistration().status, StartupStatus::kOk);
        for (GlobalParamRegistration* r = GetGlobalParams(); r != nullptr && m_record == nullptr; r = r->m_pNext) {
            if (IsGlobalParamPlaceholder(r)) m_record = r;
        }
        if (m_record == nullptr) GTEST_SKIP() << "every global parameter set is bound";
        m_setHash = m_record->m_nameHash;
        m_savedInstance = m_record->m_getInstance;
        m_savedTable = m_record->m_getTable;
        m_record->m_getInstance = &ApplyTestInstance;
        m_record->m_getTable = &ApplyTestTable;
        g_applyTestSet = &m_set;
        ASSERT_TRUE(m_manager.Init(&m_alloc));
        m_previous = SetCurrentResPropertyManager(&m_manager);
    }
    void TearDown() override {
        SetCurrentResPropertyManager(m_previous);
        m_manager.Release();
        g_applyTestSet = nullptr;
        if (m_record != nullptr) {
            m_record->m_getInstance = m_savedInstance;
            m_record->m_getTable = m_savedTable;
        }
        EXPECT_EQ(m_alloc.LiveBlocks(), 0u);
    }

    test::TestAllocator m_alloc;
    test::AllocatorTableScope m_scope{&m_alloc, {kApplyArea}};
    CResPropertyManager m_manager;
    CResPropertyManager* m_previous = nullptr;
    GlobalParamRegistration* m_record = nullptr;
    uint32_t m_setHash = 0;
    GlobalParamInstanceFn m_savedInstance = nullptr;
    GlobalParamTableFn m_savedTable = nullptr;
    CApplyTestSet m_set;
};

TEST_F(GlobalParamApplyTest, ApplyStoredParametersWritesOwnAndInheritedMembers) {
    // No stored class yet: false, nothing written.
    EXPECT_FALSE(ApplyStoredParameters(m_setHash));
    EXPECT_FALSE(ApplyStoredParameters(0));
    EXPECT_FALSE(ApplyStoredParameters("CNoSuchParam"_h));

    PropertyValueRecord records[] = {
        Stored("m_level", ParamValue::Int(12)),
        Stored("m_rate", ParamValue::Int(3)),  // converted to the member's float
        Stored("m_counts", ParamValue::Int(7), 0),
        Stored("m_counts", ParamValue::Int(9), 2),
        Stored("m_readOnly", ParamValue::Int(5)),  // refused by the member
        Stored("group", ParamValue()),
        Stored("m_level", ParamValue::Int(99), 0, -1),  // nested: not a member of the set
        Stored("unknown", ParamValue::Int(1)),
    };
    PropertyClassInfo info;
    info.m_nameCrc = m_setHash;
    info.m_explicitNoBase = 1;
    info.m_values = ParamValueTable{static_cast<uint8_t>(kApplyArea | kAreaNotOwned), records, 8, nullptr};
    ASSERT_TRUE(m_manager.AddClass(&info));

    EXPECT_TRUE(ApplyStoredParameters(m_setHash));
    EXPECT_EQ(m_set.m_level, 12);
    EXPECT_EQ(m_set.m_rate, 3.0f);
    EXPECT_EQ(m_set.m_counts[0], 7);
    EXPECT_EQ(m_set.m_counts[1], 0);
    EXPECT_EQ(m_set.m_counts[2], 9);
    EXPECT_EQ(m_set.m_readOnly, 0);

    // A set without its object now: false.
    g_applyTestSet = nullptr;
    EXPECT_FALSE(ApplyStoredParameters(m_setHash));
}

TEST_F(GlobalParamApplyTest, ApplyParameterValuesSkipsUnknownNames) {
    const ParamNameValue values[] = {
        {"m_rate"_h, ParamValue::Float(0.5f)},
        {"m_missing"_h, ParamValue::Int(1)},
        {"m_level"_h, ParamValue::Float(4.75f)},  // truncated toward zero
        {"m_counts"_h, ParamValue::Int(3)},
    };
    EXPECT_TRUE(ApplyParameterValues(m_setHash, 4, values));
    EXPECT_EQ(m_set.m_rate, 0.5f);
    EXPECT_EQ(m_set.m_level, 4);
    EXPECT_EQ(m_set.m_counts[0], 3);
    EXPECT_TRUE(ApplyParameterValues(m_setHash, 0, nullptr));

    EXPECT_FALSE(ApplyParameterValues(0, 4, values));
    EXPECT_FALSE(ApplyParameterValues("CNoSuchParam"_h, 4, values));
    g_applyTestSet = nullptr;
    EXPECT_FALSE(ApplyParameterValues(m_setHash, 4, values));
}

}  // namespace
}  // namespace varo
