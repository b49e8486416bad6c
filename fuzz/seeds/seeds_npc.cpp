// Seeds of the NPC file harness (files as {16-bit length, bytes}, the common file first): the
// sample common NPC file in both forms with NPC files of our configuration writer that name
// every tag of the NPC file's tag table (action types on the common ones, route points with
// their additions, names, the AI guide), and a file given twice under one id.
#include <optional>
#include <string>
#include <vector>

#include "fuzz/seeds/seed_writers.h"
#include "tools/cfgwriter/writer.h"

namespace {

void AddFile(std::vector<uint8_t>& input, const std::vector<uint8_t>& bytes) {
    const size_t length = bytes.size() < 0xFFFF ? bytes.size() : 0xFFFF;
    input.push_back(static_cast<uint8_t>(length));
    input.push_back(static_cast<uint8_t>(length >> 8));
    input.insert(input.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
}

std::vector<uint8_t> TextBytes(const cfgw::Writer& w) {
    const std::optional<std::string> text = w.BuildText();
    return text ? std::vector<uint8_t>(text->begin(), text->end()) : std::vector<uint8_t>();
}

// A walker on a route of three points, with its own action types built on the common ones.
cfgw::Writer Walker() {
    cfgw::Writer w;
    w.Entry("LOAD_MOTION").Str("npc_walk_a");
    w.Entry("LOAD_MOTION").Str("npc_talk_a");
    w.Entry("SET_FLAG").Int(0x100000).Int(1);
    w.Entry("NEAR_RANGE").Float(2.0f).Float(45.0f).Float(3.0f);
    w.Entry("HEARING_RANGE").Float(1.5f).Float(2.5f).Int(2);
    w.Entry("FAR_RANGE").Float(12.0f);
    w.Entry("ROUTE_TYPE").Int(2);
    w.Entry("AI_TYPE").Str("guide");
    w.Entry("SET_AI_GUIDE_RANGE").Float(1).Float(2).Float(3).Float(4).Float(5).Float(6);
    w.Entry("SET_AI_GUIDE_ID").Str("guide_a").Str("guide_b");
    w.Entry("ACT_TYPE_NUM").Int(3);
    w.Entry("ACT_TYPE_BEGIN").Str("own").Str("villager");
    w.Entry("ACT_TYPE").Int(0).Str("std2");
    w.Entry("ACT_TYPE").Int(11).Str("ntc1");
    w.Entry("ACT_TYPE_END");
    w.Entry("ACT_TYPE_BEGIN").Str("derived").Str("own");
    w.Entry("ACT_TYPE").Int(5).Str("idl2");
    w.Entry("ACT_TYPE_END");
    w.Entry("SET_ACT_TYPE").Str("derived");
    w.Entry("USE_ACT_TYPE").Str("own").Str("hurried").Str("derived");
    w.Entry("CREATE_RANGE").Float(20.0f).Float(5.0f);
    w.Entry("DELETE_RANGE").Float(25.0f).Float(6.0f);
    w.Entry("MOVE_SPEED").Float(0.7f).Float(1.4f);
    w.Entry("IDOLING_TIME").Float(2.0f).Float(8.0f);
    w.Entry("ACT_CHANGE_TIME").Float(4.0f).Float(9.0f);
    w.Entry("FIND_RECAST_TIME").Float(3.0f);
    w.Entry("SET_SCALE").Float(1.1f);
    w.Entry("CHR_ATTACH").Str("prop_basket").Str("hand_r").Str("grip").Float(0.1f).Float(0.0f).Float(0.2f);
    w.Entry("SET_COL_HIT_SKIP").Int(1);
    w.Entry("POINT_MAX").Int(3);
    w.Entry("POINT").Float(1).Float(0).Float(2).Float(90.0f);
    w.Entry("ADD_PT_ATTR").Int(2).Int(4);
    w.Entry("ADD_PT_RANGE").Float(0.5f);
    w.Entry("ADD_PT_TIME").Float(3.0f);
    w.Entry("ADD_PT_ACTION_SET").Str("own");
    w.Entry("POINT").Float(5).Float(0).Float(2);
    w.Entry("POINT").Float(5).Float(0).Float(8).Float(-180.0f);
    w.Entry("NPC_TYPE").Int(1);
    w.Entry("BASE_STATE").Int(2);
    w.Entry("SET_LOOK_AT").Str("head").Str("neck");
    w.Entry("SET_EDIT_PARTS").Int(4).Str("hat_02");
    w.Entry("SET_IGNORE_COLLISION").Int(1);
    w.Entry("SET_FACIAL").Str("smile");
    w.Entry("SET_OUTER_ACT_MOT").Str("wave").Int(1);
    return w;
}

// A standing NPC: one point (no array declared), a dungeon point, a look-at position.
cfgw::Writer Stander() {
    cfgw::Writer w;
    w.Entry("ACT_TYPE_BEGIN").Str("stand_only");
    w.Entry("ACT_TYPE").Int(0).Str("std3");
    w.Entry("ACT_TYPE_END");
    w.Entry("RANOM_DUNGEON_POINT");
    w.Entry("SET_LOOK_AT").Float(1.0f).Float(1.5f).Float(-2.0f);
    w.Entry("NPC_TYPE").Int(0xA);
    return w;
}

}  // namespace

VARO_SEED_MAKER(npc_file) {
    const std::string common = varo::fuzz::ReadSampleData("common/res/map/common/npc_common.cfg.txt");
    const std::vector<uint8_t> commonImage = cfgw::CompileTextToImage(common, nullptr);
    if (commonImage.empty()) return sink.Fail("the sample common NPC file does not compile");

    std::vector<uint8_t> binary;
    AddFile(binary, commonImage);
    AddFile(binary, Walker().Build());
    AddFile(binary, Stander().Build());
    sink.Write("npc_file", "binary.bin", binary);

    std::vector<uint8_t> text;
    AddFile(text, std::vector<uint8_t>(common.begin(), common.end()));
    AddFile(text, TextBytes(Walker()));
    AddFile(text, TextBytes(Stander()));
    sink.Write("npc_file", "text.bin", text);

    // No common file (a failed load), then one NPC replaced by another file under its id.
    std::vector<uint8_t> replaced;
    AddFile(replaced, {});
    AddFile(replaced, Stander().Build());
    AddFile(replaced, Walker().Build());
    AddFile(replaced, Walker().Build());
    AddFile(replaced, Stander().Build());
    AddFile(replaced, Walker().Build());
    sink.Write("npc_file", "replaced.bin", replaced);
}
