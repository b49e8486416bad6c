// Seeds of the configuration readers: the sample data's system configuration and archive list,
// a file with a second section and a footer, a game table's files (easy action, route and the
// keyboard glyph table, with the sample files), the game data tables read from binary images
// (text table, function points, text map), and action configuration files (actions with
// conditions; the other lists and set-wide settings).
#include <string>

#include "fuzz/seeds/seed_writers.h"
#include "tools/cfgwriter/writer.h"

VARO_SEED_MAKER(config_system) {
    const std::string sample = varo::fuzz::ReadSampleData("common/system/vsk_config.cfg.txt");
    // Leaves the maker at once, so without the sample the hand-built sections.bin below is not
    // written either.
    if (sample.empty()) return sink.Fail("no sample system configuration");
    sink.WriteConfig("config_system", "vsk_config", sample);
    // Every value form, a second section of keyed strings and a footer.
    cfgw::Writer w;
    // The number after each list's opening tag is typed by hand and matches the rows that follow,
    // here two VSK_INFO; adding a row means raising it too.
    w.Entry("VSK_DEF_LIST_BEG").Int(2);
    // The two rows differ in form: the first has its name as a string and an integer value, the
    // second a hashed name and a float.
    w.Entry("VSK_INFO").Str("JOB_MAX").Int(64);
    w.Entry("VSK_INFO").Hash("MEM_POOL_NUM").Float(2.5f);
    w.Entry("VSK_DEF_LIST_END");
    w.Entry("MEM_DEF_LIST_BEG").Int(2);
    w.Entry("MEM_INFO").Str("DEVICE").Int(4096).Int(8192).Int(16).Str("NORMAL").Str("");
    // The last string names the DEVICE row above, so one row refers to another that comes earlier
    // in the list.
    w.Entry("MEM_INFO").Str("DEVICE_GPU").Int(0).Int(0).Int(16).Str("NORMAL").Str("DEVICE");
    w.Entry("ANY_TAG").Str("").Raw(3, 0).Int(-1);
    // The keys are 7 and 9, so they neither start at zero nor follow on from each other.
    w.Key(7, "seven").Key(9, "nine");
    w.Footer();
    // Built straight as a binary image, with no text to go beside it, so the name carries its own
    // extension, which WriteConfig would have added.
    sink.Write("config_system", "sections.bin", w.Build());
}

VARO_SEED_MAKER(config_game_table) {
    // ACT_CHANGE_ACT_TYPE refers to "run", a type declared above with no rows of its own. Type
    // "walk" has rows 0 and 3, leaving a gap, one with a string and one with a number.
    // ACT_ADD_ATTR mixes integers, a float and a string in one row. The link and exclusive rows
    // name no set of this file; "linked_sets" below covers that case.
    sink.WriteConfig("config_game_table", "easy_action",
                     "ACT_TYPE_NUM 2;\n"
                     "ACT_TYPE_BEGIN \"walk\";\nACT_TYPE 0, \"a0\";\nACT_TYPE 3, 77;\nACT_TYPE_WEIGHT 5;\nACT_TYPE_END;\n"
                     "ACT_TYPE_BEGIN \"run\", 4;\nACT_TYPE_END;\n"
                     "ACT_SET_BEGIN 2;\n"
                     "ACT_SET \"set1\", \"n0\", \"n1\", \"n2\", 2.5;\n"
                     "ACT_ADD_ATTR 16, 3.9, \"ignored\", 256;\nACT_ADD_WEIGHT 8;\nACT_ADD_MOT 12, \"m0\", \"m1\";\n"
                     "ACT_ADD_INTERP 0.25, 0;\nACT_CHANGE_ACT_TYPE \"run\";\nACT_SET_END;\n"
                     "ACT_SET \"set2\", \"only\";\nACT_LOOP_TIME 4.0;\nACT_SET_END;\n"
                     "ACT_LINK_BEGIN 1;\nACT_LINK \"link\", \"l0\", \"l1\", \"l2\", \"l3\";\nACT_LINK_END;\n"
                     "ACT_EXCLUSIVE_BEGIN 2;\nACT_EXCLUSIVE 1, \"ex\", \"e0\";\nACT_EXCLUSIVE -3, \"ex2\";\n"
                     "ACT_EXCLUSIVE_END;\n"
                     "ACT_ADD_GENERAL_ACT_ATTR 1, 2.0;\n");
    // POINT_MAX matches the three POINT rows. The second point has a fourth number, and POINT_LOCK
    // stands between the second and third points, not after the last.
    sink.WriteConfig("config_game_table", "easy_route",
                     "ROUTE_TYPE 1;\nPOINT_MAX 3;\nPOINT 1.0, 2.0, 3.0;\nPOINT 4.0, 5.0, 6.0, 7.0;\nPOINT_LOCK 1, 5;\n"
                     "POINT 0.0, 0.0, 0.0;\n");
    // The sample easy-action, easy-route and keyboard glyph files, and a set linked to sets
    // that exist, so the player queues its links.
    for (const char* path : {"common/action/funya/act_funya.cfg.txt", "common/action/route/sample_patrol.cfg.txt",
                             "common/res/menu/menu_kb_gaiji_config.cfg.txt"}) {
        const std::string text = varo::fuzz::ReadSampleData(path);
        // One missing sample ends the maker: seeds already written stay, but the remaining samples
        // and "linked_sets" are left out.
        if (text.empty()) return sink.Fail("a sample game table is missing");
        std::string name = path;
        name = name.substr(name.rfind('/') + 1);
        // Cuts at the first dot, not the last, so the whole double extension goes:
        // "common/action/route/sample_patrol.cfg.txt" becomes "sample_patrol", written as
        // sample_patrol.txt and sample_patrol.bin. Two samples with the same base name would
        // overwrite each other.
        sink.WriteConfig("config_game_table", name.substr(0, name.find('.')), text);
    }
    // Every link names a set defined above it. "a" links to "b" and "c", and "b" links back to
    // "a", so following links can go round in a circle, while "c" has no link row. Sets "b" and
    // "c" have a 0 where other rows have a name.
    sink.WriteConfig("config_game_table", "linked_sets",
                     "ACT_TYPE_BEGIN \"idle\";\nACT_TYPE 0, \"i0\";\nACT_TYPE 1, \"i1\";\nACT_TYPE_END;\n"
                     "ACT_SET_BEGIN 3;\nACT_SET \"a\", \"s\", \"l\", \"e\", 1.0;\nACT_SET \"b\", 0, \"l2\";\n"
                     "ACT_ADD_ATTR 8;\nACT_SET \"c\", \"s3\", 0, \"e3\";\nACT_ADD_ATTR 16;\nACT_SET_END;\n"
                     "ACT_LINK_BEGIN 2;\nACT_LINK \"a\", \"b\", \"c\";\nACT_LINK \"b\", \"a\";\nACT_LINK_END;\n"
                     "ACT_EXCLUSIVE_BEGIN 1;\nACT_EXCLUSIVE 1, \"a\", \"c\";\nACT_EXCLUSIVE_END;\n");
}

VARO_SEED_MAKER(data_tables) {
    cfgw::Writer texts;
    texts.Entry("TEXT_INFO_BEGIN").Int(3);
    texts.Entry("TEXT_INFO").Hash("Zeta").Int(0).Str("zeta");
    // "Hello" has two rows, told apart by the number after the hash, and 1 comes before 0: the id
    // alone is not unique, and the rows are not in number order.
    texts.Entry("TEXT_INFO").Hash("Hello").Int(1).Str("hello one");
    texts.Entry("TEXT_INFO").Hash("Hello").Int(0).Str("hello");
    texts.Entry("TEXT_INFO_END");
    texts.Entry("NOUN_INFO_BEGIN").Int(2);
    for (const char* id : {"Sword", "Shield"}) {
        // `e` is a reference, so the values added below go into `texts` itself and not into a
        // copy. Both nouns get the same 15 values apart from the hashed id.
        auto& e = texts.Entry("NOUN_INFO").Hash(id).Int(0);
        e.Str("f2").Str("f3").Str("f4").Str("shared").Str("f5").Str("f6").Str("f7").Str("f1");
        e.Int(3).Int(1).Int(0).Int(500).Int(1);
    }
    texts.Entry("NOUN_INFO_END");
    sink.Write("data_tables", "text_table.bin", texts.Build());

    cfgw::Writer points;
    // The 2 counts the PARAM_BGN blocks up to ARRAY_END, not the PARAM rows inside them.
    points.Entry("ARRAY_BGN").Str("MovePointInfo").Int(2);
    points.Entry("PARAM_BGN");
    points.Entry("PARAM").Str("name_crc").Str("mp01");
    points.Entry("PARAM").Str("name").Str("point one");
    points.Entry("PARAM").Str("toPos").Float(1.0f).Float(2.0f).Float(3.0f);
    points.Entry("PARAM").Str("fSpeed").Float(2.5f);
    points.Entry("PARAM_END");
    // A record with no fields at all; it still counts towards the 2 above.
    points.Entry("PARAM_BGN");
    points.Entry("PARAM_END");
    points.Entry("ARRAY_END");
    // A second array of another type in the same file, whose single record sets only its name.
    points.Entry("ARRAY_BGN").Str("MapJumpInfo").Int(1);
    points.Entry("PARAM_BGN");
    points.Entry("PARAM").Str("name").Str("jump");
    points.Entry("PARAM_END");
    points.Entry("ARRAY_END");
    sink.Write("data_tables", "func_points.bin", points.Build());

    cfgw::Writer map;
    map.Entry("TEXT_WASHA_MAP_BEGIN").Int(3);
    // After the first hash and number come pairs of a hashed tag and its value, and this row has
    // one pair more than the last row, SMILE.
    map.Entry("TEXT_WASHA_MAP").Hash("T").Int(2).Hash("GUIDE").Int(1).Hash("NAME").Str("vo_a").Hash("SMILE").Str("vo_b");
    // Ends with an integer 0 where the row above has the SMILE hash, so the tag position holds
    // another value form.
    map.Entry("TEXT_WASHA_MAP").Hash("T").Int(1).Hash("GUIDE").Int(0).Hash("NAME").Str("vo_c").Int(0).Str("");
    map.Entry("TEXT_WASHA_MAP").Hash("V").Int(0).Hash("GUIDE").Int(0).Hash("NAME").Str("mute");
    map.Entry("TEXT_WASHA_MAP_END");
    sink.Write("data_tables", "text_map.bin", map.Build());
}

VARO_SEED_MAKER(act_cfg) {
    // ACT_LIST_BEGIN announces 4 but three actions follow. The six CONDITION rows each use a
    // different kind, with strings, an integer or a float as arguments, and belong to the action
    // whose SET_ACT_END comes next. "CIRCLE" has no MOT_NAME.
    sink.WriteConfig("act_cfg", "actions",
                     "BASE_ACT_CFG \"base_act\";\n"
                     "ACT_LIST_BEGIN 4;\n"
                     "SET_ACT_BEGIN \"STAND\";\nMOT_NAME \"stand\", 1.0, 0, 0, 1;\nACT_ATTR \"LOOP\", \"NEUTRAL\";\n"
                     "SET_LOOK_AT 1;\nSET_LOOK_AT_POS 0.0, 1.5, 0.0;\nMESH_SWITCH \"cape\", 1;\n"
                     "CONDITION \"FLAG\", \"BATTLE\", 0;\nCONDITION \"CHR_TYPE\", \"PARTY\", \"NPC\";\n"
                     "CONDITION \"STATE\", \"WET\";\nSET_ACT_END;\n"
                     "SET_ACT_BEGIN \"RUN\";\nMOT_NAME \"run\";\nMOVE_SPEED 4.5;\nMOVE_ROT_SPEED 360.0;\n"
                     "ACT_JUMP 0.5, 1, 2.0;\nACT_JUMP_RATE 1.0, 0.5;\nACT_MOVE_ACCEL 1.0, 3.0, 4.0;\n"
                     "CONDITION \"MOVE_LV\", \"RUN\";\nCONDITION \"TARGET_DIR_ROT\", 45.0;\nSET_ACT_END;\n"
                     "SET_ACT_BEGIN \"CIRCLE\";\nACT_FLY 2.0;\nCONDITION \"PRIORITY\", 3;\nSET_ACT_END;\n"
                     "ACT_LIST_END;\n");
    // There is no action list here: ACT_INTERP_ACT names "STAND" and "RUN", which only the
    // "actions" seed defines, while PLAY_ACT gives its action as a number. The sequence and
    // knock-back lists announce 2 and hold one item each; the multi-motion and script lists match
    // their count of 1. The settings after the last list stand outside any block.
    sink.WriteConfig("act_cfg", "lists",
                     "ACT_SEQ_LIST_BEGIN 2;\nACT_SEQ_BEGIN 1;\nPLAY_ACT 22, 0.5, 1, 2.0;\n"
                     "ADD_ATTR \"CHECK_HIT\", \"QUICK_TURN\";\nSET_VISIBLE 0;\nACT_SEQ_END;\nACT_SEQ_LIST_END;\n"
                     "ACT_INTERP_LIST_BEGIN 1, 1, 1;\nACT_INTERP_ACT \"STAND\", \"RUN\", 6.0, \"BLEND\", 0.5, 1;\n"
                     "ACT_INTERP_BETWEEN_MOT \"a\", \"b\", \"c\", 3.0;\nACT_INTERP_LIST_END;\n"
                     "ACT_KNOCK_BACK_PARAM_BEGIN 2;\nACT_KNOCK_BACK_PARAM \"kb\", 1.0, 2.0, 3, 4, 5.0;\n"
                     "ACT_KNOCK_BACK_PARAM_END;\n"
                     "ACT_MULTI_MOT_INFO_LIST_BEGIN 1;\nSET_MULTI_MOT_INFO_BEGIN \"mm\", \"second\";\n"
                     "MUTL_MOT_NAME \"m0\", 0.5;\nMUTL_MOT_ATTR \"SYNC_RATE\";\nSET_MULTI_MOT_INFO_END;\n"
                     "ACT_MULTI_MOT_INFO_LIST_END;\n"
                     "ACT_SCRIPT_INFO_LIST_BEGIN 1;\nSET_SCRIPT_NAME \"script\", \"arg\", 3, 1.5;\n"
                     "ACT_SCRIPT_INFO_LIST_END;\n"
                     "ACT_MAX_MOVE_LEVEL \"WALK\", \"npc_act\";\nACT_TURN_ROT_MIN_ANGLE 45.0;\n"
                     "SET_ACT_FLAG \"NO_TURN\", 1;\nACT_MOVE_FRONT_PARAM 2.0;\nACT_IDLE_TIME 3.0, 9.0;\n"
                     "ACT_MODE_TEX_CHANGE 3;\nACT_PLAY_EXT_MOT_NAME 5, 1;\n");
}
