// Property tables: every value type read and written by name, the chain's global indices, the
// conversions of SetValue, the bounds that keep writes inside a member, and applying stored values
// (hint repair, nested groups, missing members).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/object/object_link.h"
#include "engine/object/property/res_property.h"

namespace varo {
namespace {

enum class Mode : uint8_t { kA = 1, kB = 7 };

class CPropTestSub : public CProperty {
public:
    VARO_PROPERTY_TABLE_DECLARE();
    int32_t m_level = 0;
    float m_scale = 0.0f;
};
// clang-format off
VARO_PROPERTY_TABLE(CPropTestSub, CProperty::PropertyTable()){
    VARO_PROP(m_level),
    VARO_PROP(m_scale),
} VARO_PROPERTY_TABLE_END;
// clang-format on

class CPropTestAll : public CProperty {
public:
    VARO_PROPERTY_TABLE_DECLARE();
    bool m_flag = false;
    char m_char = 0;
    const char* m_name = nullptr;
    char m_label[32] = {};
    uint8_t m_byte = 0;
    uint16_t m_short = 0;
    int32_t m_int = 0;
    uint32_t m_uint = 0;
    uint32_t m_pair[2] = {};
    float m_float = 0.0f;
    float m_vec3[3] = {};
    float m_vec4[4] = {};
    hash32 m_hash;
    hash32 m_hashes[3];
    Mode m_mode = Mode::kA;
    float m_rot[3] = {};
    int32_t m_paramsNum = 0;
    float* m_pParams = nullptr;
    int32_t* m_pOne = nullptr;
    CPropTestSub* m_pSub = nullptr;
    CObject* m_pTarget = nullptr;
};
// clang-format off
VARO_PROPERTY_TABLE(CPropTestAll, CProperty::PropertyTable()){
    VARO_PROP(m_flag),
    VARO_PROP(m_char),
    VARO_PROP(m_name),
    VARO_PROP(m_label),
    VARO_PROP(m_byte),
    VARO_PROP(m_short),
    VARO_PROP(m_int),
    VARO_PROP(m_uint),
    VARO_PROP(m_pair),
    VARO_PROP(m_float),
    VARO_PROP(m_vec3),
    VARO_PROP(m_vec4),
    VARO_PROP(m_hash),
    VARO_PROP(m_hashes),
    VARO_PROP(m_mode),
    VARO_PROP_NAMED(m_rot, "rot", CopyDegreesOut, CopyDegreesIn),
    VARO_PROP(m_paramsNum),
    VARO_PROP_COUNTED(m_pParams, "m_paramsNum"),
    VARO_PROP(m_pOne),
    VARO_PROP(m_pSub),
    VARO_PROP(m_pTarget),
} VARO_PROPERTY_TABLE_END;
// clang-format on

// Adds one member over the whole chain above.
class CPropTestDerived : public CPropTestAll {
public:
    VARO_PROPERTY_TABLE_DECLARE();
    int32_t m_extra = 0;
};
// clang-format off
VARO_PROPERTY_TABLE(CPropTestDerived, CPropTestAll::PropertyTable()){
    VARO_PROP(m_extra),
} VARO_PROPERTY_TABLE_END;
// clang-format on

template <class T>
std::vector<uint8_t> Bytes(const T& v) {
    std::vector<uint8_t> out(sizeof(T));
    std::memcpy(out.data(), &v, sizeof(T));
    return out;
}

TEST(PropertyDescTable, EveryValueTypeWrittenAndReadByName) {
    static const int32_t ints3[3] = {4, 5, 6};
    static const float floats3[3] = {1.5f, -2.0f, 3.25f};
    static const ParamValue mixed[2] = {ParamValue::Int(9), ParamValue::Float(2.5f)};
    struct Case {
        const char* name;
        ParamValue value;
        std::vector<uint8_t> expected;
    };
    const uint32_t pair[2] = {4, 5};
    const float vec3[3] = {1.5f, -2.0f, 3.25f};
    const float vec4from[4] = {9.0f, 2.5f, 0.0f, 0.0f};
    const uint32_t hashes[3] = {4, 5, 6};
    char label[32] = "hello";
    const Case cases[] = {
        {"m_flag", ParamValue::Int(5), Bytes(true)},
        {"m_char", ParamValue::Int(-3), Bytes(static_cast<char>(-3))},
        {"m_label", ParamValue::Text("hello"), Bytes(label)},
        {"m_byte", ParamValue::Int(200), Bytes(static_cast<uint8_t>(200))},
        {"m_short", ParamValue::Int(40000), Bytes(static_cast<uint16_t>(40000))},
        {"m_int", ParamValue::Float(2.7f), Bytes(int32_t{2})},
        {"m_int", ParamValue::Float(-2.7f), Bytes(int32_t{-2})},
        {"m_uint", ParamValue::UInt(0xFFFFFFFFu), Bytes(0xFFFFFFFFu)},
        {"m_pair", ParamValue::Array32(kParamInt, ints3, 3), Bytes(pair)},  // cut to two elements
        {"m_float", ParamValue::Int(3), Bytes(3.0f)},
        {"m_float", ParamValue::Float(0.25f), Bytes(0.25f)},
        {"m_vec3", ParamValue::Array32(kParamFloat, floats3, 3), Bytes(vec3)},
        {"m_vec4", ParamValue::Values(mixed, 2), Bytes(vec4from)},
        {"m_hash", ParamValue::UInt(0xCAFEF00Du), Bytes(0xCAFEF00Du)},
        {"m_hashes", ParamValue::Array32(kParamUInt, ints3, 3), Bytes(hashes)},
        {"m_mode", ParamValue::Int(7), Bytes(Mode::kB)},
    };
    const PropertyDescTable* table = CPropTestAll::PropertyTable();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPropTestAll object;
        ASSERT_TRUE(table->SetValueByHash(CalcNameHash(c.name), &object, c.value));
        std::vector<uint8_t> read(c.expected.size(), 0xEE);
        ASSERT_TRUE(table->GetRawByHash(CalcNameHash(c.name), &object, read.data(), 0));
        EXPECT_EQ(read, c.expected);
    }
    // A text into a pointer-to-char member stores the pointer itself.
    CPropTestAll object;
    static const char kName[] = "name";
    ASSERT_TRUE(table->SetValueByHash("m_name"_h, &object, ParamValue::Text(kName)));
    EXPECT_EQ(object.m_name, kName);
}

TEST(PropertyDescTable, TypeDescriptorsFollowTheValueTypes) {
    struct Row {
        const TypeDesc* type;
        uint16_t size, count;
        uint8_t flags;
    };
    const Row rows[] = {
        {GetTypeDesc<bool>(), 1, 1, kTypeBoolOrHash},
        {GetTypeDesc<char>(), 1, 1, kTypeSigned},
        {GetTypeDesc<const char*>(), 1, 1, kTypePointer | kTypeSigned},
        {GetTypeDesc<char[32]>(), 1, 32, kTypeSigned | kTypeArray},
        {GetTypeDesc<unsigned char>(), 1, 1, 0},
        {GetTypeDesc<unsigned int[2]>(), 4, 2, kTypeArray},
        {GetTypeDesc<float[3]>(), 4, 3, kTypeSigned | kTypeFloat | kTypeArray},
        {GetTypeDesc<hash32>(), 4, 1, kTypeBoolOrHash},
        {GetTypeDesc<CObject*>(), 0, 1, kTypePointer | kTypeClass},
        {GetTypeDesc<TVector3>(), 4, 3, kTypeSigned | kTypeFloat | kTypeArray},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(r.type->m_elementSize, r.size);
        EXPECT_EQ(r.type->m_elementCount, r.count);
        EXPECT_EQ(r.type->m_flags, r.flags);
    }
    EXPECT_EQ(GetTypeDesc<bool>()->m_upperBound, 2u);
    EXPECT_EQ(GetTypeDesc<int>(), GetTypeDesc<int32_t>());  // one descriptor per type
    EXPECT_NE(GetTypeDesc<int>()->m_typeId, GetTypeDesc<unsigned int>()->m_typeId);
}

TEST(PropertyDescTable, FindGivesGlobalIndicesAlongTheChain) {
    const PropertyDescTable* derived = CPropTestDerived::PropertyTable();
    const PropertyDescTable* all = CPropTestAll::PropertyTable();
    EXPECT_EQ(derived->m_base, all);
    EXPECT_EQ(derived->CountAll(), 4u + 21u + 1u);
    uint32_t index = 99;
    EXPECT_EQ(derived->Find("m_pObject"_h, &index), &CProperty::PropertyTable()->m_entries[0]);
    EXPECT_EQ(index, 0u);
    ASSERT_NE(derived->Find("m_flag"_h, &index), nullptr);
    EXPECT_EQ(index, 4u);
    ASSERT_NE(derived->Find("m_extra"_h, &index), nullptr);
    EXPECT_EQ(index, 25u);
    EXPECT_EQ(derived->GetAt(25)->m_nameHash, "m_extra"_h);
    EXPECT_EQ(derived->GetAt(4)->m_nameHash, "m_flag"_h);
    EXPECT_EQ(derived->GetAt(3)->m_nameHash, "m_pResProperty"_h);
    EXPECT_EQ(derived->GetAt(26), nullptr);
    EXPECT_EQ(derived->Find("missing"_h), nullptr);
    // The count source resolved to the member that holds the count.
    EXPECT_EQ(all->Find("m_pParams"_h)->m_pCountSource, all->Find("m_paramsNum"_h));
    EXPECT_EQ(all->Find("m_int"_h)->m_pCountSource, nullptr);
}

// A table with a hash index finds what a walk in entry order finds: every name, the first of two
// entries with the same name, and nothing for a name it lacks.
TEST(PropertyDescTable, HashIndexFindsWhatTheWalkFinds) {
    const PropertyDescTable* all = CPropTestAll::PropertyTable();
    ASSERT_NE(all->m_index, nullptr);
    for (uint32_t i = 0; i < all->m_count; ++i) {
        uint32_t index = 0;
        EXPECT_EQ(all->Find(all->m_entries[i].m_nameHash, &index), &all->m_entries[i]);
        EXPECT_EQ(index, all->m_base->CountAll() + i);
    }
    static PropertyDesc entries[10];
    for (uint32_t i = 0; i < 10; ++i) {
        static const char* const kNames[10] = {"a", "b", "c", "twin", "d", "e", "twin", "f", "g", "h"};
        entries[i] = MakePropEntry<int32_t>(kNames[i], 4 * i, 4, &CopyFieldOut, &CopyFieldIn);
    }
    static PropertyDescTable table;
    static PropertyHashSlot index[PropertyIndexSlots(10)];
    PropertyDescTable::Init(&table, entries, 10, nullptr, index);
    ASSERT_EQ(table.m_index, index);
    uint32_t found = 99;
    EXPECT_EQ(table.Find("twin"_h, &found), &entries[3]);
    EXPECT_EQ(found, 3u);
    EXPECT_EQ(table.Find("missing"_h), nullptr);
}

// A resolved property reads and writes the member of the object's table, and resolves again when
// the table it is handed changes (an object of another class).
TEST(ResolvedProperty, FollowsTheTableItIsHanded) {
    CPropTestAll all;
    all.m_int = 41;
    CPropTestSub sub;
    sub.m_level = 7;
    ResolvedProperty intMember("m_int"_h);
    int32_t read = 0;
    ASSERT_TRUE(intMember.Read(CPropTestAll::PropertyTable(), &all, &read, 4));
    EXPECT_EQ(read, 41);
    EXPECT_EQ(intMember.Resolve(CPropTestAll::PropertyTable()), CPropTestAll::PropertyTable()->Find("m_int"_h));
    // The other class has no such member: nothing is read and the destination stays.
    read = -1;
    EXPECT_FALSE(intMember.Read(CPropTestSub::PropertyTable(), &sub, &read, 4));
    EXPECT_EQ(read, -1);
    // Back to the first class, and a write through the copy-in.
    const int32_t value = 99;
    ASSERT_TRUE(intMember.Write(CPropTestAll::PropertyTable(), &all, &value, 4));
    EXPECT_EQ(all.m_int, 99);
    // A member both classes have, read through each in turn.
    ResolvedProperty object("m_pObject"_h);
    CObject* pointer = reinterpret_cast<CObject*>(1);
    ASSERT_TRUE(object.Read(CPropTestSub::PropertyTable(), &sub, &pointer, 0));
    EXPECT_EQ(pointer, nullptr);
    // A member read through its own copy routine (degrees) still converts.
    all.m_rot[0] = 3.14159265f;
    ResolvedProperty rot("rot"_h);
    float degrees[3] = {};
    ASSERT_TRUE(rot.Read(CPropTestAll::PropertyTable(), &all, degrees, sizeof degrees));
    EXPECT_NEAR(degrees[0], 180.0f, 1e-3f);
    // Typed reads: the value, or the fallback where the member is missing or too short.
    EXPECT_EQ(intMember.ReadValue<int32_t>(CPropTestAll::PropertyTable(), &all, -5), 99);
    EXPECT_EQ(intMember.ReadValue<int32_t>(CPropTestSub::PropertyTable(), &sub, -5), -5);
    EXPECT_EQ(intMember.ReadValue<int64_t>(CPropTestAll::PropertyTable(), &all, -5), -5);
    EXPECT_NEAR(rot.ReadValue<float>(CPropTestAll::PropertyTable(), &all, 0.0f), 180.0f, 1e-3f);
    // Shorter reads take the member's first bytes; longer ones stop at its end.
    all.m_pair[0] = 5;
    all.m_pair[1] = 6;
    ResolvedProperty pair("m_pair"_h);
    uint32_t words[3] = {0, 0, 0xEEu};
    ASSERT_TRUE(pair.Read(CPropTestAll::PropertyTable(), &all, words, sizeof words));
    EXPECT_EQ(words[0], 5u);
    EXPECT_EQ(words[1], 6u);
    EXPECT_EQ(words[2], 0xEEu);
}

// Typed reads of 1, 2, 4 and 8 bytes keep one table per size: each size reads in place only where
// the member gives that many plain bytes, and every size follows a change of table.
TEST(ResolvedProperty, TypedReadsOfEachSizeFollowTheTable) {
    CPropTestAll all;
    all.m_byte = 0xA5;
    all.m_short = 0x1234;
    all.m_int = 0x01020304;
    all.m_pair[0] = 5;
    all.m_pair[1] = 6;
    all.m_vec3[0] = 1.5f;
    all.m_vec3[1] = 2.5f;
    all.m_vec3[2] = 3.5f;
    CPropTestSub sub;
    const PropertyDescTable* table = CPropTestAll::PropertyTable();
    const PropertyDescTable* other = CPropTestSub::PropertyTable();
    ResolvedProperty byteMember("m_byte"_h), shortMember("m_short"_h), intMember("m_int"_h), pair("m_pair"_h);
    for (int round = 0; round < 2; ++round) {  // the second round after reads through another table
        EXPECT_EQ(byteMember.ReadValue<uint8_t>(table, &all, 0), 0xA5);
        EXPECT_EQ(byteMember.ReadValue<uint16_t>(table, &all, 7), 7);  // past the member's end
        EXPECT_EQ(shortMember.ReadValue<uint16_t>(table, &all, 0), 0x1234);
        EXPECT_EQ(intMember.ReadValue<uint8_t>(table, &all, 0), 0x04);  // the first byte
        EXPECT_EQ(intMember.ReadValue<uint16_t>(table, &all, 0), 0x0304);
        EXPECT_EQ(intMember.ReadValue<int32_t>(table, &all, 0), 0x01020304);
        EXPECT_EQ(intMember.ReadValue<int64_t>(table, &all, -1), -1);
        EXPECT_EQ(pair.ReadValue<uint64_t>(table, &all, 0), 5u | (uint64_t{6} << 32));
        struct Three {
            float x, y, z;
        };
        ResolvedProperty vec("m_vec3"_h);
        const Three three = vec.ReadValue<Three>(table, &all, Three{});
        EXPECT_EQ(three.z, 3.5f);
        // Another class without these members, and no table at all: the fallback.
        EXPECT_EQ(intMember.ReadValue<int32_t>(other, &sub, -5), -5);
        EXPECT_EQ(byteMember.ReadValue<uint8_t>(other, &sub, 9), 9);
        EXPECT_EQ(pair.ReadValue<uint64_t>(nullptr, &all, 3), 3u);
        EXPECT_EQ(shortMember.ReadValue<uint16_t>(nullptr, &all, 4), 4);
    }
}

TEST(PropertyDescTable, ReadOnlyMembersRefuseWrites) {
    CPropTestAll object;
    const PropertyDescTable* table = object.GetPropertyTable();
    int dummy = 0;
    EXPECT_FALSE(table->SetValueByHash("m_pObject"_h, &object, ParamValue::Pointer(&dummy)));
    EXPECT_FALSE(table->SetRawByHash("m_memHdl"_h, &object, &dummy, 1));
    EXPECT_EQ(object.GetObject(), nullptr);
    EXPECT_EQ(object.GetMemHandle(), 0);
    EXPECT_FALSE(table->SetValueByHash("nope"_h, &object, ParamValue::Int(1)));
}

TEST(PropertyDescTable, DegreesConvertBothWays) {
    CPropTestAll object;
    const PropertyDescTable* table = object.GetPropertyTable();
    const float degrees[3] = {180.0f, 90.0f, -45.0f};
    ASSERT_TRUE(table->SetRawByHash("rot"_h, &object, degrees, sizeof degrees));
    EXPECT_NEAR(object.m_rot[0], 3.1415927f, 1e-6f);
    EXPECT_NEAR(object.m_rot[1], 1.5707964f, 1e-6f);
    float back[3] = {};
    ASSERT_TRUE(table->GetRawByHash("rot"_h, &object, back, sizeof back));
    EXPECT_NEAR(back[0], 180.0f, 1e-4f);
    EXPECT_NEAR(back[2], -45.0f, 1e-4f);
    // A length under four bytes moves nothing.
    const float before = object.m_rot[0];
    EXPECT_TRUE(table->SetRawByHash("rot"_h, &object, degrees, 3));
    EXPECT_EQ(object.m_rot[0], before);
    // Set by value from integer degrees.
    ASSERT_TRUE(table->SetValueByHash("rot"_h, &object, ParamValue::Int(90)));
    EXPECT_NEAR(object.m_rot[0], 1.5707964f, 1e-6f);
}

TEST(PropertyDesc, WritesNeverPassTheMembersLastElement) {
    CPropTestAll object;
    const PropertyDescTable* table = object.GetPropertyTable();
    const PropertyDesc* vec3 = table->Find("m_vec3"_h);
    const float three[3] = {7.0f, 8.0f, 9.0f};
    ASSERT_TRUE(vec3->SetValue(&object, ParamValue::Array32(kParamFloat, three, 3), 2));
    EXPECT_EQ(object.m_vec3[0], 0.0f);
    EXPECT_EQ(object.m_vec3[1], 0.0f);
    EXPECT_EQ(object.m_vec3[2], 7.0f);
    EXPECT_EQ(object.m_vec4[0], 0.0f);  // the next member is untouched
    EXPECT_FALSE(vec3->SetValue(&object, ParamValue::Float(1.0f), 3));
    EXPECT_EQ(vec3->GetElementPtr(&object, 3), nullptr);
    EXPECT_EQ(vec3->GetElementPtr(&object, 1), &object.m_vec3[1]);

    // A long text into a fixed buffer is cut and terminated.
    const std::string longText(40, 'x');
    ASSERT_TRUE(table->SetValueByHash("m_label"_h, &object, ParamValue::Text(longText.c_str())));
    EXPECT_EQ(std::string(object.m_label), std::string(31, 'x'));
    EXPECT_EQ(object.m_byte, 0);
    const PropertyDesc* label = table->Find("m_label"_h);
    ASSERT_TRUE(label->SetValue(&object, ParamValue::Text("abc"), 30));  // element 30: two bytes of room
    EXPECT_EQ(std::string(object.m_label + 30), "a");
}

TEST(PropertyDesc, PointerMembersNeedACount) {
    CPropTestAll object;
    const PropertyDescTable* table = object.GetPropertyTable();
    float params[4] = {};
    object.m_pParams = params;
    object.m_paramsNum = 3;
    const PropertyDesc* desc = table->Find("m_pParams"_h);
    EXPECT_EQ(desc->GetCount(&object), 3u);
    const int32_t values[5] = {1, 2, 3, 4, 5};
    ASSERT_TRUE(desc->SetValue(&object, ParamValue::Array32(kParamInt, values, 5), 1));
    EXPECT_EQ(params[0], 0.0f);
    EXPECT_EQ(params[1], 1.0f);
    EXPECT_EQ(params[2], 2.0f);
    EXPECT_EQ(params[3], 0.0f);  // past the count
    EXPECT_FALSE(desc->SetValue(&object, ParamValue::Int(1), 3));
    EXPECT_EQ(desc->GetElementPtr(&object, 2), &params[2]);
    // A text or pointer value never takes the place of the counted array.
    EXPECT_FALSE(desc->SetValue(&object, ParamValue::Text("q"), 0));
    EXPECT_FALSE(desc->SetValue(&object, ParamValue::Pointer(values), 0));
    EXPECT_EQ(object.m_pParams, params);
    object.m_pParams = nullptr;
    EXPECT_FALSE(desc->SetValue(&object, ParamValue::Int(1), 0));

    // Without a count source a pointer member holds exactly its type's count.
    int32_t one[2] = {0, 0};
    object.m_pOne = one;
    const PropertyDesc* pOne = table->Find("m_pOne"_h);
    ASSERT_TRUE(pOne->SetValue(&object, ParamValue::Array32(kParamInt, values, 2), 0));
    EXPECT_EQ(one[0], 1);
    EXPECT_EQ(one[1], 0);
    EXPECT_FALSE(pOne->SetValue(&object, ParamValue::Int(9), 1));
    EXPECT_EQ(one[1], 0);
}

TEST(TypeDesc, StepValueClampsAndWraps) {
    struct Row {
        int32_t start;
        float delta;
        bool clamp;
        int32_t expected;
    };
    // Bounds -1 and 3: integers live in [-1, 2].
    static const TypeDesc stepped = [] {
        TypeDesc t = *GetTypeDesc<int32_t>();
        t.m_lowerBound = -1;
        t.m_upperBound = 3;
        return t;
    }();
    const Row rows[] = {{0, 1.5f, true, 2},   {0, 2.5f, true, 2}, {0, 3.0f, false, -1},
                        {0, -2.5f, false, 1}, {1, 0.4f, true, 1}, {0, -5.0f, true, -1}};
    for (const Row& r : rows) {
        int32_t v = r.start;
        ASSERT_TRUE(stepped.StepValue(&v, r.delta, 0, r.clamp));
        EXPECT_EQ(v, r.expected) << r.start << " + " << r.delta;
    }
    float f = 0.5f;
    TypeDesc unit = *GetTypeDesc<float[3]>();
    unit.m_upperBound = 1;
    ASSERT_TRUE(unit.StepValue(&f, 0.75f, 0, false));
    EXPECT_FLOAT_EQ(f, 0.25f);
    EXPECT_FALSE(unit.StepValue(&f, 1.0f, 3, false));
    EXPECT_FALSE(GetTypeDesc<CObject*>()->IsSteppable(0));
}

// Stored values: hints, groups and missing members.
class ApplyValuesTest : public ::testing::Test {
protected:
    static PropertyValueRecord Rec(uint32_t hash, ParamValue value, uint32_t hint = 0,
                                   uint16_t descendants = 0, uint16_t element = 0) {
        PropertyValueRecord r;
        r.m_nameHash = hash;
        r.m_indexHint = hint;
        r.m_value = value;
        r.m_descendantCount = descendants;
        r.m_elementIndex = element;
        return r;
    }
};

TEST_F(ApplyValuesTest, StaleHintsAreRepairedAndValuesLand) {
    CPropTestAll object;
    const PropertyDescTable* table = object.GetPropertyTable();
    uint32_t intIndex = 0;
    table->Find("m_int"_h, &intIndex);
    std::vector<PropertyValueRecord> records = {
        Rec("m_int"_h, ParamValue::Int(42), intIndex + 1),  // points at m_uint
        Rec("m_vec3"_h, ParamValue::Float(5.0f), 0, 0, 1),
        Rec("m_float"_h, ParamValue::Float(1.5f), 4000),  // past the end
    };
    ApplyPropertyValues(table, &object, records.data(), static_cast<uint32_t>(records.size()));
    EXPECT_EQ(object.m_int, 42);
    EXPECT_EQ(object.m_uint, 0u);
    EXPECT_EQ(records[0].m_indexHint, intIndex);
    EXPECT_EQ(object.m_vec3[1], 5.0f);
    EXPECT_EQ(object.m_float, 1.5f);
    uint32_t floatIndex = 0;
    table->Find("m_float"_h, &floatIndex);
    EXPECT_EQ(records[2].m_indexHint, floatIndex);
}

TEST_F(ApplyValuesTest, GroupsReachTheObjectAMemberPointsTo) {
    CPropTestSub sub;
    CPropTestAll object;
    object.m_pSub = &sub;
    std::vector<PropertyValueRecord> records = {
        Rec("m_pSub"_h, ParamValue(), 0, 2),
        Rec("m_level"_h, ParamValue::Int(3)),
        Rec("m_scale"_h, ParamValue::Int(2)),
        Rec("m_int"_h, ParamValue::Int(8)),
        // A member the class lacks: its group is stepped over whole.
        Rec("m_unknown"_h, ParamValue(), 0, 1),
        Rec("m_int"_h, ParamValue::Int(-1)),
        Rec("m_uint"_h, ParamValue::Int(6)),
    };
    object.ApplyResProperty(nullptr);  // no resource: nothing applied
    ApplyPropertyValues(object.GetPropertyTable(), &object, records.data(),
                        static_cast<uint32_t>(records.size()));
    EXPECT_EQ(sub.m_level, 3);
    EXPECT_EQ(sub.m_scale, 2.0f);
    EXPECT_EQ(object.m_int, 8);
    EXPECT_EQ(object.m_uint, 6u);

    // The same group aimed at a null pointer is skipped as a whole.
    CPropTestAll empty;
    ApplyPropertyValues(empty.GetPropertyTable(), &empty, records.data(),
                        static_cast<uint32_t>(records.size()));
    EXPECT_EQ(empty.m_int, 8);
    EXPECT_EQ(empty.m_uint, 6u);
}

}  // namespace
}  // namespace varo
