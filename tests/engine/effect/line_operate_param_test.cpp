// The line operation parameter of an effect object: found or made once per object, and the line
// effect's activation switching its trails; nothing happens for an object without a line part.
#include "engine/effect/line_operate_param.h"

#include <gtest/gtest.h>

#include "engine/object/object.h"
#include "engine/object/object_inline.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

TEST(LineOperateParam, OneParameterPerObjectAndItsTrailsSwitchOnAndOff) {
    test::TestAllocator alloc;
    test::AllocatorTableScope scope{&alloc, {7}};
    ASSERT_TRUE(InitObjectSystem(16, 64, 16));
    CObject* object = CreateObjectInArea<CObject>(7, "effect", nullptr, 0);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(FindLineOperateParam(object), nullptr);
    ActivateLineEffect(FindLineOperateParam(object));  // no line part: nothing
    DeactivateLineEffect(nullptr);

    CEffObjLineOperateParam* line = FindOrAddLineOperateParam(object);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(FindOrAddLineOperateParam(object), line);
    EXPECT_EQ(FindLineOperateParam(object), line);
    EXPECT_FLOAT_EQ(line->m_widthScale, 1.0f);
    EXPECT_EQ(line->m_linesActive, 1);
    DeactivateLineEffect(line);
    EXPECT_EQ(line->m_linesActive, 0);
    ActivateLineEffect(line);
    EXPECT_EQ(line->m_linesActive, 1);
    line->SetAlphaValue(0.5f);
    EXPECT_FLOAT_EQ(line->m_alphaValue, 0.5f);
    EXPECT_EQ(line->m_changeMarkers[2], 1);

    CObject::Delete(object);
    FlushPendingDeletes();
    TermObjectSystem();
    ResetObjectRoots();
}

}  // namespace
}  // namespace varo
