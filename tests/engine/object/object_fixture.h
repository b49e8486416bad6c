// Shared fixture of the object tests: a malloc-backed allocator in area 7 and the object system
// (matrix cache and search lists) built on it; everything is flushed and torn down after the test.
#pragma once

#include <gtest/gtest.h>

#include "engine/object/matrix_cache.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "tests/support/test_allocator.h"

namespace varo::test {

class ObjectSystemTest : public ::testing::Test {
protected:
    static constexpr uint8_t kArea = 7;

    void SetUp() override { ASSERT_TRUE(InitObjectSystem(m_cacheCapacity, 64, 64)); }
    void TearDown() override {
        if (CObject* root = GetRootObject()) CObject::Delete(root);
        TermObjectSystem();
        ResetObjectRoots();
        EXPECT_EQ(m_alloc.LiveBlocks(), 0u);
        EXPECT_EQ(m_alloc.BadFrees(), 0u);
    }

    CObject* Make(const char* name, CObject* parent = nullptr, uint32_t list = 0) {
        return CreateObjectInArea<CObject>(kArea, name, parent, list);
    }

    TestAllocator m_alloc{"OBJTEST"};
    AllocatorTableScope m_scope{&m_alloc, {kArea}};
    uint32_t m_cacheCapacity = 256;
};

}  // namespace varo::test
