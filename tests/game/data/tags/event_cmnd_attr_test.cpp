// The event-command attribute names: seven fixed names searched in order, each naming one bit of
// a command's attribute mask; a hash that names none of them leaves the mask as it was.
#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "game/data/tags/event_talk_tags.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Checks the name table entry by entry and then the two functions built on it: one turns a name's
// hash into a bit number, the other sets that bit in a mask. The position in the table is the bit
// number, so reordering the names would change the meaning of existing masks. The array of
// literals must hold at least kEventCmndAttrCount names, since the loop indexes it up to that
// count.
TEST(EventCmndAttrTest, SevenNamesWithTheirHashesAndBits) {
    const char* const names[] = {"EVENT_CMND_ATTR_FORBID_SKIP", "EVENT_CMND_ATTR_EV_CAM_USE",
                                 "EVENT_CMND_ATTR_FIX_CAM_USE", "EVENT_CMND_ATTR_ANM_CAM_USE",
                                 "EVENT_CMND_ATTR_RUN_SCRIPT",  "EVENT_CMND_ATTR_CUT_START",
                                 "EVENT_CMND_ATTR_SKIP_FIXREF"};
    const EventCmndAttrName* attrs = GetEventCmndAttrNames();
    for (uint32_t i = 0; i < kEventCmndAttrCount; ++i) {
        EXPECT_STREQ(attrs[i].name, names[i]);
        EXPECT_EQ(attrs[i].hash, varo::HashName(names[i]));
        EXPECT_EQ(attrs[i].bit, i);
        EXPECT_EQ(FindEventCmndAttrBit(varo::HashName(names[i])), static_cast<int32_t>(i));
    }
}

TEST(EventCmndAttrTest, SettingBitsFromAttributeHashes) {
    struct Case {
        std::vector<uint32_t> hashes;
        uint32_t start;
        uint32_t mask;
    };
    // Each case applies its hashes in turn to one mask. Naming CUT_START twice still leaves the
    // single bit 5, and unknown hashes, 0 among them, leave 0x80000001 alone. The last case adds
    // bit 1 to 0x100, giving 0x102, and ignores the name after it.
    const Case cases[] = {
        {{"EVENT_CMND_ATTR_RUN_SCRIPT"_h}, 0, 1u << 4},
        {{"EVENT_CMND_ATTR_FORBID_SKIP"_h, "EVENT_CMND_ATTR_SKIP_FIXREF"_h}, 0, (1u << 0) | (1u << 6)},
        {{"EVENT_CMND_ATTR_CUT_START"_h, "EVENT_CMND_ATTR_CUT_START"_h}, 0, 1u << 5},
        {{"EVENT_CMND_ATTR_UNKNOWN"_h, 0, "EV_CMND_INFO_DATA_ATTR"_h}, 0x80000001u, 0x80000001u},
        {{"EVENT_CMND_ATTR_EV_CAM_USE"_h, "NOT_AN_ATTR"_h}, 0x100u, 0x102u},
    };
    for (const Case& c : cases) {
        uint32_t mask = c.start;
        for (uint32_t h : c.hashes) SetEventCmndAttrBit(&mask, h);
        EXPECT_EQ(mask, c.mask);
    }
    uint32_t mask = 7;
    EXPECT_FALSE(SetEventCmndAttrBit(&mask, "EVENT_CMND_ATTR"_h));
    EXPECT_EQ(mask, 7u);
    // The name is valid, so the refusal comes from the null mask alone.
    EXPECT_FALSE(SetEventCmndAttrBit(nullptr, "EVENT_CMND_ATTR_RUN_SCRIPT"_h));
    EXPECT_TRUE(SetEventCmndAttrBit(&mask, "EVENT_CMND_ATTR_ANM_CAM_USE"_h));
    // ANM_CAM_USE is bit 3: 7 | 8 = 15.
    EXPECT_EQ(mask, 15u);
}

}  // namespace
}  // namespace vesk
