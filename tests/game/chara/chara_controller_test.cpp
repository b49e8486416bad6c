// The engine's field-character controller over the world's object table: made at start-up, a
// creation that hands back its handle, the packed creation flags, extra files, and the answers
// for bad handles.
#include "game/chara/chara_controller.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/world/party/chara_slots.h"
#include "tests/game/field/field_world_fixture.h"

namespace vesk {
namespace {

class CharaControllerTest : public test::FieldWorldFixture {};

TEST_F(CharaControllerTest, ACreatedCharacterIsReachedByItsHandleAndBadHandlesAnswerNothing) {
    ASSERT_EQ(varo::GetCharaController(), &GetCharaControllerInstance());
    varo::ICharaController& charas = *varo::GetCharaController();
    uint32_t handle = 0;
    varo::CharaCreateRequest request;
    request.name = "cc_walker";
    request.kind = 4;
    request.model = 0x1234;
    request.flags = 0x3D;  // bits 0, 2, 3, 4, 5
    ASSERT_TRUE(charas.Create(&handle, request));
    ASSERT_NE(handle, 0u);
    MapObject& object = Object(handle);
    EXPECT_STREQ(object.name, "cc_walker");
    EXPECT_EQ(object.modelId, 0x1234u);
    EXPECT_EQ(object.applyFlags, 0x5u);
    EXPECT_EQ(PackCharaCreateFlags(0x3D), 0x85u | (0x18u << 8));
    EXPECT_EQ(object.scale.y, 1.0f);

    varo::CharaResourceRequest file{3, "#/chr/sample/extra.q7mt"};
    EXPECT_EQ(charas.AddResource(handle, file), 1u);
    EXPECT_EQ(object.resources.records[0].LoadState(), static_cast<uint32_t>(kCharaSlotRequested));
    EXPECT_STREQ(object.resources.records[0].name, "#/chr/sample/extra.q7mt");
    EXPECT_TRUE(charas.IsLoading(handle));
    EXPECT_EQ(charas.AddResource(handle, varo::CharaResourceRequest{0, "x"}), 0u);  // kind 0: nothing
    EXPECT_EQ(charas.GetModelObject(handle), nullptr);  // no model yet

    // Bad handles: a stale one, one past the table.
    const uint32_t stale = handle ^ 0x10000u;
    const uint32_t past = (handle & 0xFFFF0000u) | 600u;
    EXPECT_EQ(charas.AddResource(past, file), 512u);
    EXPECT_EQ(charas.AddResource(stale, file), 0u);
    EXPECT_FALSE(charas.IsLoading(stale));
    EXPECT_EQ(charas.GetModelObject(stale), nullptr);
    uint32_t play = 7;
    EXPECT_EQ(charas.PlayMotion(&play, stale, 1, 0, 0.0f, 0), 0u);
    EXPECT_EQ(play, 0u);
    EXPECT_EQ(charas.Release(stale), 1u);
    EXPECT_EQ(charas.Release(handle), 1u);
    EXPECT_EQ(object.handle, 0u);
}

// Every creation hands back its own handle until the 512 records are taken; then the caller is
// told so with handle 0, and a released record is taken again.
TEST_F(CharaControllerTest, CreationsHandBackTheirHandlesUntilTheTableIsFull) {
    varo::ICharaController& charas = *varo::GetCharaController();
    varo::CharaCreateRequest request;
    request.name = "cc_crowd";
    request.kind = 4;
    std::vector<uint32_t> handles;
    uint32_t handle = 0;
    for (int i = 0; i < 600 && charas.Create(&handle, request); ++i) {
        ASSERT_NE(handle, 0u);
        EXPECT_EQ(Object(handle).handle, handle);
        handles.push_back(handle);
    }
    EXPECT_EQ(handle, 0u);  // the refused creation wrote none
    EXPECT_LE(handles.size(), 512u);
    EXPECT_GT(handles.size(), 400u);  // the records the world keeps for itself aside
    ASSERT_FALSE(handles.empty());
    EXPECT_EQ(charas.Release(handles.back()), 1u);
    EXPECT_TRUE(charas.Create(&handle, request));
    EXPECT_NE(handle, 0u);
    handles.back() = handle;
    for (uint32_t h : handles) charas.Release(h);
}

}  // namespace
}  // namespace vesk
