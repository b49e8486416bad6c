// The custom parameter controller (sets, chains, full lists, names, stale and forged handles,
// start-up capacities) and the parameter-set property (records from stored values, reserved once,
// failed reservations, groups ended only when opened, the set deleted with the property).
#include "engine/object/property/custom_param.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/object/property/custom_param_property.h"
#include "engine/runtime/system_config.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/peek/engine/object/property/custom_param_peek.h"
#include "tests/support/peek/engine/object/property/custom_param_property_peek.h"

namespace varo::test {
namespace {

using CustomParamCtrlTest = CustomParamTest;

TEST_F(CustomParamCtrlTest, SetsKeepTheirParametersInOrder) {
    ICustomParamCtrl& c = Ctrl();
    const uint32_t set = c.FindOrCreateSet("obj", 0);
    ASSERT_NE(set, 0u);
    EXPECT_EQ(c.AddSet("obj"), set);  // same name, same set
    EXPECT_EQ(varo::CustomParamCtrlPeek::GetSetList(GetCustomParamCtrlInstance()).GetCount(), 1u);
    EXPECT_EQ(c.FindSet("obj"_h), set);
    EXPECT_STREQ(c.GetSetName(set), "obj");
    EXPECT_EQ(c.GetSetDesc(set), c.GetSetName(set));
    EXPECT_EQ(c.GetSetNameHash(set), uint32_t{"obj"_h});

    const uint32_t a = c.AddParam("a", set);
    const uint32_t b = c.AddParam("b", set);
    const uint32_t a2 = c.AddParam("a", set);  // added again, not merged
    ASSERT_TRUE(a != 0 && b != 0 && a2 != 0);
    EXPECT_EQ(c.GetParamCount(set), 3u);
    std::vector<uint32_t> walk;
    for (uint32_t p = c.GetFirstParam(set); p != 0; p = c.GetNextParam(p)) walk.push_back(p);
    EXPECT_EQ(walk, (std::vector<uint32_t>{a, b, a2}));
    EXPECT_EQ(c.FindParam("a"_h, set), a);  // the first of equal names
    EXPECT_EQ(c.FindParam("zz"_h, set), 0u);
    EXPECT_EQ(c.FindParam("a"_h, 0), 0u);

    const ICustomParamCtrl::ParamData* data = c.GetParam(b);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->m_desc, kCustomParamDescNew);
    EXPECT_EQ(data->GetElementCount(), 4u);
    EXPECT_EQ(data->m_pValue, nullptr);
    EXPECT_EQ(data->m_handle, b);
    EXPECT_STREQ(data->m_name, "b");

    // Bits 24-31 of a handle are ignored.
    EXPECT_EQ(c.GetParam(b | 0x7F000000u), data);

    c.DeleteSet(set);
    EXPECT_EQ(varo::CustomParamCtrlPeek::GetParamList(GetCustomParamCtrlInstance()).GetCount(), 0u);
    EXPECT_EQ(varo::CustomParamCtrlPeek::GetSetList(GetCustomParamCtrlInstance()).GetCount(), 0u);
    EXPECT_EQ(c.FindSet("obj"_h), 0u);
}

TEST_F(CustomParamCtrlTest, BadArgumentsAndHandlesAnswerNothing) {
    ICustomParamCtrl& c = Ctrl();
    const uint32_t set = c.AddSet("s");
    EXPECT_EQ(c.AddParam(nullptr, set), 0u);
    EXPECT_EQ(c.AddParam("x", 0), 0u);
    EXPECT_EQ(c.AddParam("x", 0x00FFFFFFu), 0u);  // a set that does not exist
    EXPECT_EQ(c.FindOrCreateSet(nullptr, 0), 0u);
    EXPECT_EQ(varo::CustomParamCtrlPeek::GetParamList(GetCustomParamCtrlInstance()).GetCount(), 0u);

    // Handle 0, beyond the list, forged into a free slot: null and zeros, never a read outside.
    for (uint32_t h : {0u, 0x00FFFFFFu, 65u, 5u, 0xFF000000u}) {
        SCOPED_TRACE(h);
        EXPECT_EQ(c.GetParam(h), nullptr);
        EXPECT_EQ(c.GetNextParam(h), 0u);
        EXPECT_EQ(c.GetSetName(h), nullptr);
        EXPECT_EQ(c.GetParamCount(h), 0u);
        EXPECT_EQ(c.GetFirstParam(h), 0u);
        c.DeleteSet(h);  // nothing happens
    }
    EXPECT_EQ(c.FindSet("s"_h), set);
}

TEST_F(CustomParamCtrlTest, StaleHandlesNameTheNextEntryOfTheSlot) {
    // Handles carry no generation: a deleted set's handles name whatever takes the slot next.
    ICustomParamCtrl& c = Ctrl();
    const uint32_t first = c.AddSet("first");
    const uint32_t p = c.AddParam("v", first);
    c.DeleteSet(first);
    EXPECT_EQ(c.GetParam(p), nullptr);  // a free slot reads as none
    // Freed slots go to the end of the free chain; fill until the old slots come round again.
    uint32_t second = 0;
    for (uint32_t i = 0; i < m_setCapacity && second != first; ++i)
        second = c.AddSet(("s" + std::to_string(i)).c_str());
    ASSERT_EQ(second, first);
    uint32_t q = 0;
    for (uint32_t i = 0; i < m_paramCapacity && q != p; ++i) q = c.AddParam("w", second);
    ASSERT_EQ(q, p);
    EXPECT_STREQ(c.GetParam(p)->m_name, "w");
}

TEST_F(CustomParamCtrlTest, FullListsRefuseAndLongNamesAreCut) {
    ICustomParamCtrl& c = Ctrl();
    std::vector<uint32_t> sets;
    for (uint32_t i = 0; i < m_setCapacity; ++i)
        sets.push_back(c.AddSet(("set" + std::to_string(i)).c_str()));
    EXPECT_EQ(c.AddSet("one too many"), 0u);
    for (uint32_t i = 0; i < m_paramCapacity; ++i) ASSERT_NE(c.AddParam("p", sets[0]), 0u);
    EXPECT_EQ(c.AddParam("p", sets[1]), 0u);
    EXPECT_EQ(c.GetParamCount(sets[1]), 0u);
    c.DeleteSet(sets[0]);
    EXPECT_EQ(varo::CustomParamCtrlPeek::GetParamList(GetCustomParamCtrlInstance()).GetFreeCount(),
              m_paramCapacity);

    const std::string longName(40, 'n');
    const uint32_t named = c.AddSet(longName.c_str());
    ASSERT_NE(named, 0u);
    EXPECT_EQ(std::string(c.GetSetName(named)), longName.substr(0, 31));
    EXPECT_EQ(c.GetSetNameHash(named), CalcNameHash(longName.c_str()));  // the whole name's hash
    const uint32_t p = c.AddParam(longName.c_str(), named);
    EXPECT_EQ(std::string(c.GetParam(p)->m_name), longName.substr(0, 31));
    EXPECT_EQ(c.FindParam(CalcNameHash(longName.c_str()), named), p);
}

TEST(CustomParamCtrlLists, CapacitiesFromTheSystemConfiguration) {
    // The parameter list is sized by "CUSTOM_PARAM_NUM", the set list by
    // "CUSTOM_PARAM_PARAMETER_NUM"; 2048 each when absent; capacity 0 counts as made.
    TestAllocator heap;
    AllocatorTableScope scope(&heap, {kAreaConstant});
    ICustomParamCtrl* previous = GetCustomParamCtrl();
    ResetSystemConfig();
    EXPECT_TRUE(StartCustomParamCtrl());
    EXPECT_EQ(GetCustomParamCtrl(), &GetCustomParamCtrlInstance());
    EXPECT_EQ(varo::CustomParamCtrlPeek::GetParamList(GetCustomParamCtrlInstance()).GetCapacity(), 2048u);
    EXPECT_EQ(varo::CustomParamCtrlPeek::GetSetList(GetCustomParamCtrlInstance()).GetCapacity(), 2048u);
    TermCustomParamCtrl();

    EXPECT_TRUE(InitCustomParamCtrl(0, 5));
    EXPECT_FALSE(varo::CustomParamCtrlPeek::GetParamList(GetCustomParamCtrlInstance()).IsCreated());
    EXPECT_EQ(varo::CustomParamCtrlPeek::GetSetList(GetCustomParamCtrlInstance()).GetCapacity(), 5u);
    TermCustomParamCtrl();

    // A failed first list does not stop the attempt at the second.
    const uint32_t callsBefore = heap.AllocCalls();
    heap.SetFailing(true);
    EXPECT_FALSE(InitCustomParamCtrl(4, 4));
    EXPECT_EQ(heap.AllocCalls() - callsBefore, 2u);
    EXPECT_FALSE(varo::CustomParamCtrlPeek::GetParamList(GetCustomParamCtrlInstance()).IsCreated());
    heap.SetFailing(false);
    TermCustomParamCtrl();
    SetCustomParamCtrl(previous);
    EXPECT_EQ(heap.LiveBlocks(), 0u);
}

// ---- the parameter-set property ----

using CustomParamPropertyTest = CustomParamTest;

std::vector<StoredValue> TwoParams() {
    static const float a[4] = {1.0f, 2.0f, 3.0f, 4.0f};
    static const float b[4] = {-1.0f, 0.5f, 0.0f, 9.0f};
    return {
        {"ParamsNum", ParamValue::UInt(2)},
        Group(0, 2),
        {"name", ParamValue::Text("a")},
        {"param", ParamValue::Array32(kParamFloat, a, 4)},
        Group(1, 2),
        {"name", ParamValue::Text("b")},
        {"param", ParamValue::Array32(kParamFloat, b, 4)},
    };
}

TEST_F(CustomParamPropertyTest, MakesTheOwnersSetAndDeletesItWhenRemoved) {
    CObject* obj = MakeObject("obj");
    auto* prop = CreateWith<CCustomParamProperty>(obj, "CCustomParamProperty"_h, TwoParams());
    ASSERT_NE(prop, nullptr);
    EXPECT_FALSE(prop->ReceivesMessages());
    ASSERT_EQ(prop->GetRecordCount(), 2u);
    const uint32_t set = Ctrl().FindSet(obj->GetNameCrc());
    ASSERT_NE(set, 0u);
    EXPECT_EQ(varo::CustomParamPropertyPeek::GetSetHandle(*prop), set);
    EXPECT_EQ(Ctrl().GetParamCount(set), 2u);
    const auto* a = Ctrl().GetParam(Ctrl().FindParam("a"_h, set));
    const auto* b = Ctrl().GetParam(Ctrl().FindParam("b"_h, set));
    ASSERT_TRUE(a != nullptr && b != nullptr);
    EXPECT_EQ(a->m_desc, kCustomParamDescStored);
    EXPECT_EQ(a->m_pValue, &a->m_value);
    EXPECT_EQ(a->m_value.z, 3.0f);
    EXPECT_EQ(b->m_value.w, 9.0f);
    EXPECT_EQ(prop->GetRecords()[1].nameCrc, uint32_t{"b"_h});
    EXPECT_EQ(prop->GetRecords()[1].paramHandle, b->m_handle);

    // Parameters others added to the set go with it.
    Ctrl().AddParam("extra", set);
    obj->RemoveProperty(prop);
    EXPECT_EQ(Ctrl().FindSet(obj->GetNameCrc()), 0u);
    EXPECT_EQ(varo::CustomParamCtrlPeek::GetParamList(GetCustomParamCtrlInstance()).GetCount(), 0u);
}

TEST_F(CustomParamPropertyTest, RecordsAreReservedOnceAndDuplicateNamesShareAParameter) {
    CObject* obj = MakeObject("dup");
    static const float one[4] = {1, 1, 1, 1};
    static const float two[4] = {2, 2, 2, 2};
    auto* prop = CreateWith<CCustomParamProperty>(obj, "CCustomParamProperty"_h,
                                                  {{"ParamsNum", ParamValue::UInt(2)},
                                                   {"ParamsNum", ParamValue::UInt(5)},  // refused
                                                   Group(0, 2),
                                                   {"name", ParamValue::Text("v")},
                                                   {"param", ParamValue::Array32(kParamFloat, one, 4)},
                                                   Group(1, 2),
                                                   {"name", ParamValue::Text("v")},
                                                   {"param", ParamValue::Array32(kParamFloat, two, 4)},
                                                   Group(4, 1),  // past the count: skipped
                                                   {"name", ParamValue::Text("w")}});
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(prop->GetRecordCount(), 2u);
    const uint32_t set = varo::CustomParamPropertyPeek::GetSetHandle(*prop);
    EXPECT_EQ(Ctrl().GetParamCount(set), 1u);
    EXPECT_NE(prop->GetRecords()[0].paramHandle, 0u);
    EXPECT_EQ(prop->GetRecords()[1].paramHandle, 0u);  // the parameter already existed
    EXPECT_EQ(Ctrl().GetParam(Ctrl().FindParam("v"_h, set))->m_value.x, 2.0f);  // later record wins
    EXPECT_FALSE(
        CCustomParamProperty::PropertyTable()->SetValueByHash("ParamsNum"_h, prop, ParamValue::UInt(9)));
    uint32_t count = 0;
    EXPECT_TRUE(CCustomParamProperty::PropertyTable()->GetRawByHash("m_paramsNum"_h, prop, &count, 4));
    EXPECT_EQ(count, 2u);
    EXPECT_FALSE(CCustomParamProperty::PropertyTable()->GetRawByHash("ParamsNum"_h, prop, &count, 4));
}

// A count given as a text or a pointer is no count: the value record's first word is an address,
// which once sized the array by wherever the text happened to lie. Nothing is reserved, and a
// number given afterwards still reserves.
TEST_F(CustomParamPropertyTest, ACountGivenAsATextOrPointerReservesNothing) {
    static const float one[4] = {1, 1, 1, 1};
    for (const ParamValue& notANumber : {ParamValue::Text("12"), ParamValue::Pointer(one)}) {
        CObject* obj = MakeObject("notanumber");
        auto* prop = CreateWith<CCustomParamProperty>(obj, "CCustomParamProperty"_h,
                                                      {{"ParamsNum", notANumber}});
        ASSERT_NE(prop, nullptr);
        EXPECT_EQ(prop->GetRecordCount(), 0u);
        EXPECT_EQ(prop->GetRecords(), nullptr);
        EXPECT_TRUE(CCustomParamProperty::PropertyTable()->SetValueByHash("ParamsNum"_h, prop, ParamValue::UInt(1)));
        EXPECT_EQ(prop->GetRecordCount(), 1u);
        obj->RemoveProperty(prop);
    }
}

TEST_F(CustomParamPropertyTest, ALongObjectNameMakesASetConsumersDoNotFind) {
    const std::string name(36, 'o');
    CObject* obj = MakeObject(name.c_str());
    auto* prop = CreateWith<CCustomParamProperty>(obj, "CCustomParamProperty"_h, TwoParams());
    ASSERT_NE(varo::CustomParamPropertyPeek::GetSetHandle(*prop), 0u);
    EXPECT_EQ(Ctrl().FindSet(obj->GetNameCrc()), 0u);
    EXPECT_EQ(Ctrl().FindSet(CalcNameHash(obj->GetName())),
              varo::CustomParamPropertyPeek::GetSetHandle(*prop));
}

// An area whose groups can be refused; it counts begins and ends.
class RefusingGroupAllocator : public TestAllocator {
public:
    bool BeginGroupOn(void*, ALLOC_REQUEST&) override {
        ++begins;
        return acceptGroups;
    }
    uint32_t EndGroup() override {
        ++ends;
        return 0;
    }
    bool acceptGroups = false;
    int begins = 0;
    int ends = 0;
};

TEST(CustomParamRecords, FailedReservationsLeaveCountZeroAndEndOnlyOpenedGroups) {
    ASSERT_EQ(RunStartupRegistration().status, StartupStatus::kOk);
    RefusingGroupAllocator area;
    AllocatorTableScope scope(&area, {kAreaConstant});
    ASSERT_TRUE(InitObjectSystem(16, 8, 8));
    CObject* obj = CreateObjectInArea<CObject>(kAreaConstant, "owner", nullptr, 0);
    CCustomParamProperty prop;
    prop.SetObject(obj);

    // A refused group is not ended; the records still come from the owner's area.
    ASSERT_TRUE(prop.ReserveRecords(3));
    EXPECT_EQ(area.begins, 1);
    EXPECT_EQ(area.ends, 0);
    EXPECT_EQ(prop.GetRecordCount(), 3u);
    EXPECT_FALSE(prop.ReserveRecords(4));

    // A failed allocation: count 0, array null, the opened group ended once.
    CCustomParamProperty failing;
    failing.SetObject(obj);
    area.acceptGroups = true;
    area.SetFailing(true);
    EXPECT_TRUE(failing.ReserveRecords(3));
    EXPECT_EQ(failing.GetRecords(), nullptr);
    EXPECT_EQ(failing.GetRecordCount(), 0u);
    EXPECT_EQ(area.begins, 2);
    EXPECT_EQ(area.ends, 1);
    area.SetFailing(false);
    failing.Register();  // no records: no set
    EXPECT_EQ(varo::CustomParamPropertyPeek::GetSetHandle(failing), 0u);

    // No owner, or an owner whose memory is owned elsewhere: no records.
    CCustomParamProperty loose;
    EXPECT_TRUE(loose.ReserveRecords(2));
    EXPECT_EQ(loose.GetRecordCount(), 0u);

    FreeToAllocator(prop.GetRecords(), kAreaConstant);
    CObject::Delete(obj);
    TermObjectSystem();
    ResetObjectRoots();
}

}  // namespace
}  // namespace varo::test
