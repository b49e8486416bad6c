// The object system's two property-class hooks: the class data lookup and the component-type
// registration hook that hands a new type the priority of its class data.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/object/property/property_class_data.h"
#include "engine/object/property/res_property.h"

namespace varo {
namespace {

CResProperty g_hookedClass;
CResProperty* LookupHooked(uint32_t hash) {
    return hash == "CHooked"_h ? &g_hookedClass : nullptr;
}

TEST(PropertyClassHooks, LookupAndPriorityGoThroughTheInstalledHooks) {
    g_hookedClass.m_priority = -12;
    int32_t priority = 7;
    // Nothing installed: no class data, the type keeps its own priority.
    EXPECT_EQ(LookupPropertyClass("CHooked"_h), nullptr);
    EXPECT_FALSE(ApplyComponentTypeRegistration("CHooked"_h, &priority));
    EXPECT_EQ(priority, 7);

    EXPECT_EQ(SetPropertyClassLookupHook(&LookupHooked), nullptr);
    EXPECT_EQ(SetComponentTypeRegistrationHook(&ComponentTypePriorityFromClassData), nullptr);
    EXPECT_EQ(LookupPropertyClass("CHooked"_h), &g_hookedClass);
    EXPECT_EQ(LookupPropertyClass(0), nullptr);
    EXPECT_FALSE(ApplyComponentTypeRegistration("COther"_h, &priority));  // no class data: kept
    EXPECT_EQ(priority, 7);
    EXPECT_TRUE(ApplyComponentTypeRegistration("CHooked"_h, &priority));
    EXPECT_EQ(priority, -12);
    EXPECT_FALSE(ApplyComponentTypeRegistration("CHooked"_h, nullptr));

    // The teardown's order: the registration hook first, then the lookup.
    EXPECT_EQ(SetComponentTypeRegistrationHook(nullptr), &ComponentTypePriorityFromClassData);
    EXPECT_EQ(SetPropertyClassLookupHook(nullptr), &LookupHooked);
    EXPECT_EQ(GetPropertyClassLookupHook(), nullptr);
    EXPECT_EQ(GetComponentTypeRegistrationHook(), nullptr);
}

TEST(PropertyClassHooks, EngineLookupReadsTheCurrentManager) {
    // The current manager holds no class of that name (and an uncreated list answers nothing).
    EXPECT_EQ(FindPropertyClassInCurrentManager("CNotThere"_h), nullptr);
    EXPECT_EQ(FindPropertyClassInCurrentManager(0), nullptr);
}

}  // namespace
}  // namespace varo
