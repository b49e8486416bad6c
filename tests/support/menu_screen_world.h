// What a test of one menu screen stands on: the start-up registration, a play data root, the
// screens' memory areas, the object system and the texture list (made current for the test and
// the one current before given back at the end). The menu controller is the test's own.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <optional>

#include "engine/file/res_list.h"
#include "engine/foundation/registration.h"
#include "engine/object/object.h"
#include "engine/object/object_inline.h"
#include "engine/render/res_texture.h"
#include "tests/support/play_data_root.h"
#include "tests/support/test_allocator.h"

namespace vesk::test {

class MenuScreenWorld {
public:
    void Up(std::initializer_list<uint8_t> areas) {
        using Textures = varo::TResListRegistry<varo::CResTexture>;
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        m_data.emplace();
        m_scope.emplace(&m_data->alloc, areas);
        ASSERT_TRUE(varo::InitObjectSystem(64, 256, 64));
        ASSERT_TRUE(Textures::CreateResourceList(7, 8));
        m_previousList = Textures::SetCurrentList(&Textures::GetGlobalList());
    }
    void Down() {
        using Textures = varo::TResListRegistry<varo::CResTexture>;
        Textures::ReleaseList();
        Textures::SetCurrentList(m_previousList);
        if (varo::CObject* root = varo::GetRootObject()) varo::CObject::Delete(root);
        varo::FlushPendingDeletes();
        varo::TermObjectSystem();
        varo::ResetObjectRoots();
        m_data.reset();
        m_scope.reset();
    }

    PlayDataRootFixture& Data() { return *m_data; }

private:
    std::optional<PlayDataRootFixture> m_data;
    std::optional<varo::test::AllocatorTableScope> m_scope;
    varo::TResList<varo::CResTexture>* m_previousList = nullptr;
};

}  // namespace vesk::test
