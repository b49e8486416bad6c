// The event sound file: the typed parameter pool filled from one entry, events pointing into it
// with their runs cut to the pool, the page spellings, and the last list kept.
#include "game/data/sound/event_sound_config.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/foundation/hash.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {
using varo::operator""_h;

constexpr uint8_t kEventSoundArea = 12;

class EventSoundConfigTest : public ::testing::Test {
protected:
    bool Load(const cfgw::Writer& w) {
        image = w.Build();
        return GDSEventSoundConfig::GetLoadCallback()(kEventSoundArea, &table, image.data(),
                                                       static_cast<uint32_t>(image.size()));
    }
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {kEventSoundArea}};
    std::vector<uint8_t> image;
    GDSEventSoundConfig table;
};

TEST_F(EventSoundConfigTest, PoolEventsAndPages) {
    cfgw::Writer w;
    w.Entry("SOUND_EVENT_").Int(1);
    w.Entry("EVENT").Float(1).Str("early").Int(0).Int(1);  // before the pool: no parameters
    w.Entry("_SOUND_EVENT");
    w.Entry("SOUND_EVENT_PARAM_").Int(5);
    w.Entry("PARAM").Int(7).Float(0.5f).Str("voice").Int(9);  // the fifth entry stays zero
    w.Entry("_SOUND_EVENT_PARAM");
    w.Entry("SOUND_EVENT_PAGE_").Int(3);  // replaces the first list
    w.Entry("EVENT_PAGE").Float(2.5f).Str("se_a").Int(0).Int(3);
    w.Entry("EVENT_PAGE").Float(3).Str("se_b").Int(3).Int(9);  // cut to the pool's end
    w.Entry("EVENT_PAGE").Float(4).Str("se_c").Int(7).Int(1);  // outside the pool
    w.Entry("_SOUND_EVENT_PAGE");
    ASSERT_TRUE(Load(w));

    ASSERT_EQ(table.m_events.GetCount(), 3u);
    const SOUND_EVENT* a = table.GetEventAt(0);
    EXPECT_FLOAT_EQ(a->value, 2.5f);
    EXPECT_EQ(a->sound, "se_a"_h);
    ASSERT_EQ(a->paramCount, 3);
    EXPECT_EQ(a->params[0].m_type, varo::kParamInt);
    EXPECT_EQ(a->params[0].m_data, 7u);
    EXPECT_EQ(a->params[1].m_type, varo::kParamFloat);
    float f;
    const uint32_t bits = static_cast<uint32_t>(a->params[1].m_data);
    std::memcpy(&f, &bits, 4);
    EXPECT_FLOAT_EQ(f, 0.5f);
    EXPECT_EQ(a->params[2].m_type, varo::kParamText);
    EXPECT_STREQ(a->params[2].GetText(), "voice");
    const SOUND_EVENT* b = table.GetEventAt(1);
    EXPECT_EQ(b->params, a->params + 3);  // the fourth pool entry
    EXPECT_EQ(b->firstParam, 3);
    EXPECT_EQ(b->paramCount, 2);
    EXPECT_EQ(b->params[1].m_type, 0u);  // never filled
    EXPECT_EQ(b->params[1].m_count, 0u);
    const SOUND_EVENT* c = table.GetEventAt(2);
    EXPECT_EQ(c->params, nullptr);
    EXPECT_EQ(c->paramCount, 0);
    EXPECT_EQ(table.GetEventAt(3), nullptr);
    table.Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
    EXPECT_EQ(table.GetEventAt(0), nullptr);
}

// A file written with the page spellings loads the same events as one with the plain spellings.
TEST_F(EventSoundConfigTest, PageSpellingsLoadAlike) {
    auto file = [](const char* open, const char* event, const char* close) {
        cfgw::Writer w;
        w.Entry("SOUND_EVENT_PARAM_").Int(1);
        w.Entry("PARAM").Int(4);
        w.Entry(open).Int(1);
        w.Entry(event).Float(1.5f).Str("se").Int(0).Int(1);
        w.Entry(close);
        return w;
    };
    ASSERT_TRUE(Load(file("SOUND_EVENT_", "EVENT", "_SOUND_EVENT")));
    const SOUND_EVENT plain = *table.GetEventAt(0);
    const int32_t plainParam = plain.params->GetInt();
    table.Release();
    ASSERT_TRUE(Load(file("SOUND_EVENT_PAGE_", "EVENT_PAGE", "_SOUND_EVENT_PAGE")));
    const SOUND_EVENT* paged = table.GetEventAt(0);
    EXPECT_FLOAT_EQ(paged->value, plain.value);
    EXPECT_EQ(paged->sound, plain.sound);
    EXPECT_EQ(paged->paramCount, plain.paramCount);
    EXPECT_EQ(paged->params->GetInt(), plainParam);
    table.Release();
}

TEST_F(EventSoundConfigTest, EventsBeforeThePoolHaveNoParameters) {
    cfgw::Writer w;
    w.Entry("SOUND_EVENT_PARAM_").Int(0);  // refused
    w.Entry("PARAM").Int(1);  // no pool
    w.Entry("SOUND_EVENT_").Int(1);
    w.Entry("EVENT").Float(1).Str("se").Int(0).Int(1);
    ASSERT_TRUE(Load(w));
    EXPECT_EQ(table.GetEventAt(0)->params, nullptr);
    EXPECT_EQ(table.GetEventAt(0)->paramCount, 0);
    table.Release();
}

}  // namespace
}  // namespace vesk
