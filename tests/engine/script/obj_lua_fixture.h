// Fixture for script object and script set tests: a counting allocator on the list, script and
// resource areas, a chunk resource list of the test's own (chunks are put in place by the test,
// loaded or still loading, so no file is read), and a fresh script object manager.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "engine/file/res_list.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/script/obj_lua.h"
#include "engine/script/res_script_kinds.h"
#include "tests/support/test_allocator.h"

namespace varo::test {

class ObjLuaFixture : public ::testing::Test {
protected:
    static constexpr uint8_t kListArea = 7;
    static constexpr uint8_t kStateArea = 18;
    static constexpr uint8_t kChunkArea = 37;

    void SetUp() override {
        ASSERT_TRUE(m_list.CreateResourceList(kListArea, 32));
        m_previousList = TResListRegistry<CResLua>::SetCurrentList(&m_list);
        m_previousManager = CObjLuaManager::SetInstance(&m_manager);
    }
    void TearDown() override {
        CObjLuaManager::SetInstance(m_previousManager);
        TResListRegistry<CResLua>::SetCurrentList(m_previousList);
        m_list.Release();
        EXPECT_EQ(m_alloc.BadFrees(), 0u);
    }

    // A chunk under `path`: loaded with `text`, or (null text) still loading.
    CResLua* AddChunk(const char* path, const char* text) {
        CResLua* chunk = m_list.AddWithKey(CalcNameHash(path));
        if (chunk == nullptr) return nullptr;
        if (text == nullptr) {
            chunk->SetLoadHandle(1);
        } else {
            Arrive(chunk, text);
        }
        return chunk;
    }
    // The load of `chunk` completes with `text`.
    void Arrive(CResLua* chunk, const char* text) {
        const uint32_t size = static_cast<uint32_t>(std::strlen(text));
        void* bytes = AllocateFromAllocator(size, kChunkArea);
        std::memcpy(bytes, text, size);
        chunk->SetLoadHandle(0);
        ASSERT_TRUE(chunk->SetData(kChunkArea, bytes, size));
        chunk->SetLoadDone();
    }

    TestAllocator m_alloc;
    AllocatorTableScope m_scope{&m_alloc, {kListArea, kStateArea, kChunkArea}};
    TResList<CResLua> m_list;
    TResList<CResLua>* m_previousList = nullptr;
    CObjLuaManager m_manager;
    CObjLuaManager* m_previousManager = nullptr;
};

inline ScriptValue IntValue(int32_t v) {
    ScriptValue s = ScriptValue::None();
    s.type = kScriptInt;
    s.value.i = v;
    return s;
}
inline ScriptValue FloatValue(float v) {
    ScriptValue s = ScriptValue::None();
    s.type = kScriptFloat;
    s.value.f = v;
    return s;
}
inline ScriptValue StringValue(const char* v) {
    ScriptValue s = ScriptValue::None();
    s.type = kScriptString;
    s.value.s = v;
    return s;
}

}  // namespace varo::test
