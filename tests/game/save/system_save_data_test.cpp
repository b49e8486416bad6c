// The system save data: defaults by game language, a round trip of every saved field through
// its block, the window settings from the registry, the frame and shadow readers, and the key
// assignment maps.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/app/app_init.h"
#include "engine/app/screen_settings.h"
#include "game/save/system_save_data.h"
#include "platform/os/registry.h"
#include "tests/support/temp_folder.h"

namespace vesk {
namespace {

// Checks CSystemSaveData through its public fields and calls. Constructing one already reads two
// pieces of outside state, the game language and the stored screen settings, so the fixture notes
// the language and points the registry at its own temporary folder before a test body runs. A test
// therefore sets the language or stores screen settings first and constructs the object
// afterwards. TearDown undoes both, so that nothing carries over into the next test.
class SystemSaveData : public ::testing::Test {
protected:
    void SetUp() override {
        language = varo::GetGameLanguage();
        variant = varo::GetGameLanguageVariant();
        plat::os::SetRegistryFolder(folder.Path().c_str());
    }
    // The registry lets go of the folder here, while the folder member still exists; it is
    // destroyed only with the fixture.
    void TearDown() override {
        plat::os::SetRegistryFolder(nullptr);
        varo::SetGameLanguage(language, variant);
    }
    int32_t language = 0, variant = 0;
    varo::test::TempFolder folder;
};

TEST_F(SystemSaveData, DefaultsFollowTheGameLanguage) {
    varo::SetGameLanguage(0, -1);
    CSystemSaveData japanese;
    EXPECT_EQ(japanese.m_VoiceLanguage, 1);
    EXPECT_EQ(japanese.m_LastLanguageCode, 0);
    varo::SetGameLanguage(1, -1);
    CSystemSaveData english;
    EXPECT_EQ(english.m_VoiceLanguage, 0);
    EXPECT_EQ(english.m_BGMVol, 8);
    EXPECT_EQ(english.m_ScreenSize, 2);
    EXPECT_EQ(english.m_requestByte, 255);
    EXPECT_EQ(english.GetKeyConfigMap(2)->controlSetHash, varo::ConstCrc32("ARMY_BATTLE_CTRL"));
    // The player chose English voices in an English game; the game now runs in Japanese.
    english.m_VoiceLanguage = 0;
    english.ApplyLanguageRule(0);
    EXPECT_EQ(english.m_VoiceLanguage, 1);
    english.m_VoiceLanguage = 0;
    // Set by hand, so the next call sees equal codes whatever the call above left in this field.
    english.m_LastLanguageCode = 0;
    english.ApplyLanguageRule(0);  // same language: the choice stays
    EXPECT_EQ(english.m_VoiceLanguage, 0);
}

TEST_F(SystemSaveData, EverySavedFieldComesBackFromItsBlock) {
    CSystemSaveData saved;
    saved.m_BGMVol = 10;
    saved.m_FrameRate = 0;
    saved.m_IsFlipEnterCancel = true;
    // The highest and the lowest bit together: a block that kept fewer than 32 bits would lose one
    // of them.
    saved.m_NotifiedUpdateInfo = 0x80000001u;
    saved.m_ResolutionWidth = 2560;
    saved.m_LastSaveSlot = 17;
    SYS_KEY_ASSIGNMENT assignment;
    assignment.mapKind = 1;
    assignment.actionHash = 0xABCD;
    // The order is code, second code, device.
    assignment.chain[0] = {0x41, 0, 1};
    ASSERT_TRUE(saved.StoreKeyAssignment(assignment));
    saved.m_windowWidth = 999;  // not saved
    std::vector<uint8_t> block(16384);
    uint32_t written = 0;
    ASSERT_TRUE(saved.Save(block.data(), static_cast<uint32_t>(block.size()), written));
    EXPECT_LT(written, 16384u);
    CSystemSaveData loaded;
    uint32_t used = 0;
    // Load gets the written length, not the buffer's 16384 bytes, so it has to manage with exactly
    // what Save produced; equal counts show that both walk the same layout.
    ASSERT_TRUE(loaded.Load(block.data(), written, used));
    EXPECT_EQ(used, written);
    EXPECT_EQ(loaded.m_BGMVol, 10);
    EXPECT_EQ(loaded.m_FrameRate, 0);
    EXPECT_TRUE(loaded.m_IsFlipEnterCancel);
    EXPECT_EQ(loaded.m_NotifiedUpdateInfo, 0x80000001u);
    EXPECT_EQ(loaded.m_ResolutionWidth, 2560);
    EXPECT_EQ(loaded.m_LastSaveSlot, 17);
    EXPECT_EQ(loaded.m_windowWidth, 0);
    // Covers the fields not checked by name, the key assignment among them. It compares raw bytes,
    // so any padding must match too, and an unsaved field such as m_windowWidth has to stay
    // outside m_Permanent.
    EXPECT_EQ(std::memcmp(&loaded.m_Permanent, &saved.m_Permanent, sizeof saved.m_Permanent), 0);
}

TEST_F(SystemSaveData, FrameAndShadowReadersMapEveryValue) {
    CSystemSaveData data;
    const struct {
        uint8_t frameRate;
        uint32_t interval;
        bool limited;
    } frames[] = {{0, 2, true}, {1, 1, true}, {2, 0, false}, {200, 0, false}};
    for (const auto& f : frames) {
        data.m_FrameRate = f.frameRate;
        EXPECT_EQ(data.GetFrameInterval(), f.interval);
        EXPECT_EQ(data.IsFrameLimited(), f.limited);
    }
    // Here an unknown value falls back to 0 instead: 3 and 255 both read as 0, while 2 stays 2.
    const uint8_t shadows[][2] = {{0, 0}, {2, 2}, {3, 0}, {255, 0}};
    for (const auto& s : shadows) {
        data.m_ShadowQuality = s[0];
        EXPECT_EQ(data.GetShadowSetting(), s[1]);
    }
}

TEST_F(SystemSaveData, WindowSettingsComeFromTheRegistryWhereUsable) {
    varo::SCREEN_SETTINGS stored;
    stored.mode = 3;  // not a screen mode
    stored.fullScreenWidth = 1280;
    stored.fullScreenHeight = 720;
    ASSERT_TRUE(varo::SaveScreenSettings(stored));
    // Each setting is judged on its own: the unusable mode leaves the default 2 in place, while
    // the 1280 by 720 stored beside it is still taken.
    CSystemSaveData data;
    EXPECT_EQ(data.m_ScreenSize, 2);
    EXPECT_EQ(data.m_ResolutionWidth, 1280);
    EXPECT_EQ(data.m_ResolutionHeight, 720);
    stored.mode = 0;
    ASSERT_TRUE(varo::SaveScreenSettings(stored));
    // The object already exists, so the new mode is seen only after this explicit reload.
    data.LoadWindowSettings();
    EXPECT_EQ(data.m_ScreenSize, 0);
}

TEST_F(SystemSaveData, KeyAssignmentsFillTheirDeviceGroups) {
    CSystemSaveData data;
    // Map kinds run from 0 to 2; kind 3 has no map, and storing to it is refused.
    EXPECT_EQ(data.GetKeyConfigMap(3), nullptr);
    SYS_KEY_ASSIGNMENT a;
    a.mapKind = 3;
    EXPECT_FALSE(data.StoreKeyAssignment(a));
    a.mapKind = 0;
    a.actionHash = 7;
    a.secondId = 1;
    a.chain[0] = {0x1FF, 2, 0};  // device 0: the third group, low byte of the code
    a.chain[1] = {-1, 0, 1};  // none
    ASSERT_TRUE(data.StoreKeyAssignment(a));
    // Held by reference across the next store, so the checks after it also prove that the same
    // entry was rewritten.
    const SYS_KEY_CONFIG_MAP::Entry& entry = data.GetKeyConfigMap(0)->entries[0];
    EXPECT_EQ(entry.bindings[2][0].code, 0xFF);
    EXPECT_EQ(entry.bindings[2][0].secondCode, 2);
    EXPECT_EQ(entry.bindings[2][0].inUse, 1);
    EXPECT_EQ(entry.bindings[0][0].inUse, 0);
    // Both links are now for device 1, so they take slots 0 and 1 of the first group, and the old
    // binding in the third group has to go.
    a.chain[0] = {5, 0, 1};
    a.chain[1] = {6, 0, 1};
    ASSERT_TRUE(data.StoreKeyAssignment(a));  // the same action: replaced in place
    EXPECT_EQ(entry.bindings[2][0].inUse, 0);
    EXPECT_EQ(entry.bindings[0][0].code, 5);
    EXPECT_EQ(entry.bindings[0][1].code, 6);
    // Starts at 1 because action 7 already holds an entry; the new hashes 101, 102 and so on each
    // take one more until none is free.
    for (uint32_t i = 1; i < SYS_KEY_CONFIG_MAP::kEntries; ++i) {
        a.actionHash = 100 + i;
        ASSERT_TRUE(data.StoreKeyAssignment(a));
    }
    a.actionHash = 999;
    EXPECT_FALSE(data.StoreKeyAssignment(a));  // full
    EXPECT_TRUE(data.ClearKeyAssignment(0, 7, 1));
    // The first call emptied the entry, so the same action is no longer found.
    EXPECT_FALSE(data.ClearKeyAssignment(0, 7, 1));
    EXPECT_TRUE(data.StoreKeyAssignment(a));  // into the freed entry
    data.ClearKeyConfigMapOfKind(0);
    // The map was full just before, so a zero here comes from the clearing and not from an entry
    // never used.
    EXPECT_EQ(data.GetKeyConfigMap(0)->entries[5].actionHash, 0u);
    EXPECT_EQ(data.GetKeyConfigMap(0)->textIdHash, varo::ConstCrc32("sys_key_config_rpg"));
}

}  // namespace
}  // namespace vesk
