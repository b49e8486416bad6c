// The purpose text broken at its markers: a text that fits keeps them, a text too wide gets
// newlines only where a line would reach the box, the first marker is never a break, and the
// result is cut to the capacity.
#include "game/menu/town/quest_panel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace vesk {
namespace {

// Ten units a byte, markers included (as the whole text is measured with them).
float TenAByte(const char* text) { return 10.0f * static_cast<float>(std::strlen(text)); }

TEST(QuestPurposeWrap, MarkersBreakOnlyWhereALineWouldReachTheBox) {
    struct Case {
        const char* text;
        float box;
        const char* want;
    };
    const Case cases[] = {
        {"aaa<oc>bbb", 200.0f, "aaa<oc>bbb"},  // fits (100 < 200): unchanged, marker kept
        {"aaa<oc>bbb", 100.0f, "aaa\nbbb"},  // the rest after the only marker reaches the box
        {"aaa<oc>bbb", 101.0f, "aaa<oc>bbb"},  // just fits
        // "aa<oc>bb" is 80 wide (< 90): no break before "cc"; up to the third marker reaches 90,
        // so the second marker breaks; "cc" (20) fits on its own, and the rest "cc<oc>dd" (80) too.
        {"aa<oc>bb<oc>cc<oc>dd", 90.0f, "aabb\nccdd"},
        // Every piece as wide as the box: each marker that closes one breaks.
        {"aaaaa<oc>bbbbb<oc>ccccc", 50.0f, "aaaaa\nbbbbb\nccccc"},
        {"no markers but long", 50.0f, "no markers but long"},
    };
    for (const Case& c : cases) {
        char out[64];
        WrapTextAtBreakMarkersWith(out, c.text, sizeof out, c.box, TenAByte);
        EXPECT_STREQ(out, c.want) << c.text << " in " << c.box;
    }
}

TEST(QuestPurposeWrap, TheResultIsCutToTheCapacityAndNoPartCopies) {
    char out[6];
    WrapTextAtBreakMarkersWith(out, "aaaaa<oc>bbbbb", sizeof out, 50.0f, TenAByte);
    EXPECT_STREQ(out, "aaaaa");
    char plain[32];
    WrapTextAtBreakMarkers(plain, "aa<oc>bb", sizeof plain, nullptr);
    EXPECT_STREQ(plain, "aa<oc>bb");
    WrapTextAtBreakMarkersWith(plain, nullptr, sizeof plain, 10.0f, TenAByte);
    EXPECT_STREQ(plain, "");
}

}  // namespace
}  // namespace vesk
