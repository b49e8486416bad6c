// Seeds of the menu readers: font style files, font glyph files, the menu camera file and
// messages under the message grammar.
#include <string>
#include <vector>

#include "fuzz/seeds/seed_writers.h"

// Hands the sink named inputs for the menu readers, the reader's name first and the seed's own
// name second. Configuration inputs go through WriteConfig, either from a sample file or from text
// held here; messages are bytes joined by hand and go through WriteText. The makers share no
// state, so their order does not matter. A maker that needs a sample ends with Fail when the read
// gives an empty string, so an empty sample is an error and not an empty seed.
VARO_SEED_MAKER(font_style) {
    const std::string sample = varo::fuzz::ReadSampleData("common/font/font_style/ja/font_style.cfg.txt");
    // The check stands before both writes, so without the sample the two_fonts seed is not made
    // either.
    if (sample.empty()) return sink.Fail("no sample font style file");
    sink.WriteConfig("font_style", "sample", sample);
    // Two fonts, every list, one excluded style.
    sink.WriteConfig("font_style", "two_fonts",
                     "FONT_STYLE_MAIN_LIST_BEG 2;\n"
                     "FONT_STYLE_MAIN \"a\", 0, 20, 1, 2, 3, 4, \"f1\", 0;\n"
                     "FONT_STYLE_MAIN \"b\", 0, 22, 1, 2, 3, 4, \"f2\", 1;\n"
                     "FONT_STYLE_MAIN_LIST_END;\n"
                     "FONT_STYLE_GAIJI_LIST_BEG 2;\nFONT_STYLE_GAIJI \"a\", 20, 20, 3;\nFONT_STYLE_GAIJI \"b\", 20, 20;\n"
                     "FONT_STYLE_GAIJI_LIST_END;\n"
                     "FONT_STYLE_LINE_LIST_BEG 2;\nFONT_STYLE_LINE \"a\", 1, 2;\nFONT_STYLE_LINE \"b\", 3, 4;\n"
                     "FONT_STYLE_LINE_LIST_END;\n"
                     "FONT_STYLE_CODE_LIST_BEG 2;\nFONT_STYLE_CODE \"a\", 1, 2, 3, 1, \"c\", 1, 4, 1;\n"
                     "FONT_STYLE_CODE \"b\", 1, 2, 3, 0, \"c\", 0;\nFONT_STYLE_CODE_LIST_END;\n"
                     "FONT_STYLE_BILL_LIST_BEG 2;\nFONT_STYLE_BILL \"a\", 1;\nFONT_STYLE_BILL \"b\", 0;\n"
                     "FONT_STYLE_BILL_LIST_END;\n");
}

VARO_SEED_MAKER(font) {
    const std::string sample = varo::fuzz::ReadSampleData("common/font/font/vsk_main_def/vsk_font.cfg.txt");
    if (sample.empty()) return sink.Fail("no sample glyph file");
    sink.WriteConfig("font", "sample", sample);
}

VARO_SEED_MAKER(menu_camera) {
    const std::string sample = varo::fuzz::ReadSampleData("common/menu/config/menu_camera_config.cfg.txt");
    if (sample.empty()) return sink.Fail("no sample menu camera file");
    sink.WriteConfig("menu_camera", "sample", sample);
}

// Messages under the message grammar: a head (capitalise and tag choice, grammar flags, count),
// then the message, plain name, the word's eight forms, epithet and item name template apart by
// NUL bytes.
VARO_SEED_MAKER(message_text) {
    // One input before it is joined. Nothing in the joined bytes names a field, so its position
    // alone tells what it is: a later field can be given only if the ones before it are there,
    // even if empty. The word seed uses the full twelve, count_rules just the message.
    struct Seed {
        const char* name;
        uint8_t head[4];
        std::vector<std::string> fields;
    };
    const Seed seeds[] = {
        {"count_rules", {0x04, 0, 23, 0},  // tag "N"
         {"<IF_R1 N>a<ELSEIF_R234 N>b<ELSE_R N>c<ENDIF_R N> "
          "<IF_SGL N>one<ELSE_NOT_SGL>many<ENDIF_SGL> <IF_SGL_FR N>un<ELSE_NOT_SGL>des<ENDIF_SGL>"}},
        {"word", {0x11, 0x11, 1, 0},  // tag "NAME", a word, capitalised
         {"take <INDEF_ART_NAME>, <DEF_ART_PLR_NAME><TC> "
          "<IF_VOWEL_NAME>an<ELSE_CONSONANT_NAME>a<ENDIF_VOWEL_NAME> "
          "<IF_MALE_NAME>he<ELSEIF_FEMALE_NAME>she<ELSE_NEUTRAL_NAME>it<ENDIF_MALE_NAME>",
          "", "sword", "swords", "the", "a", "", "the", "some", "", "Sharp", "<ITEM_NAME> of <OTHER_NAME>"}},
        {"plain_name", {0x00, 0, 2, 0},
         {"<IF_LAST_LETTER_S_NAME>'<ELSE_NOT_LAST_LETTER_S_NAME>'s<ENDIF_LAST_LETTER_S_NAME> <NAME> "
          "<VALUE1:03>|<RATE:.2>|<NAME:-8>|<ID:#x>|<VALUE1:%s>",
          "Boss"}},
        {"agreement", {0x00, 0, 0, 0}, {"First line\\nSecond line\\n\\nLast \xE2\x80\x94 line"}},
    };
    for (const Seed& seed : seeds) {
        // The explicit length is needed because the heads hold zero bytes: built from the pointer
        // alone, the string for the head 0x04, 0, 23, 0 would end after its first byte.
        std::string input(reinterpret_cast<const char*>(seed.head), 4);
        for (size_t i = 0; i < seed.fields.size(); ++i) {
            // Separators go between fields and not after the last, so twelve fields take eleven
            // NUL bytes and a single field takes none. An empty field in the middle shows as two
            // NUL bytes in a row, which keeps the later ones in place. A field with a NUL of its
            // own would shift them.
            if (i != 0) input.push_back('\0');
            input += seed.fields[i];
        }
        sink.WriteText("message_text", seed.name, input);
    }
}

// The sample data's setting files and one with every list, a group without its reference record
// and commands of several groups.
VARO_SEED_MAKER(menu_data) {
    for (const char* name : {"title_menu_win", "general_window"}) {
        const std::string path = std::string("common/menu/setting/") + name + "_setting.cfg.txt";
        const std::string sample = varo::fuzz::ReadSampleData(path.c_str());
        // If only the second sample is missing, the first has already been written, and every_list
        // is left out.
        if (sample.empty()) return sink.Fail("no sample menu setting file");
        sink.WriteConfig("menu_data", name, sample);
    }
    // Each BEG count equals the rows of its kind, so a row added here needs its count raised too.
    // The command row that starts with 0 stands between rows of group b, so that group's commands
    // are not adjacent. Rows also differ in length and type: layer b gives eight values and layer
    // a four, and the command is a name in one row and a number in the next.
    sink.WriteConfig("menu_data", "every_list",
                     "MENU_LAYER_INFO_LIST_BEG 2;\n"
                     "MENU_LAYER_INFO \"b\", \"b_obj\", \"menu/b.objb\", 3, 1, 2, 100, 50;\n"
                     "MENU_LAYER_INFO \"a\", \"a_obj\", \"menu/a.objb\", 1;\n"
                     "MENU_LAYER_INFO_LIST_END;\n"
                     "MENU_LAYER_GROUP_BASE_LIST_BEG 2;\n"
                     "MENU_LAYER_GROUP_BASE \"a\", 1, 1, 0, 7, 1;\n"
                     "MENU_LAYER_GROUP_BASE \"b\", 0, 1, 1;\n"
                     "MENU_LAYER_GROUP_BASE_LIST_END;\n"
                     "MENU_LAYER_GROUP_LIST_BEG 3;\n"
                     "MENU_LAYER_GROUP \"common\", \"common\", 0;\n"
                     "MENU_LAYER_GROUP_REF_LAYER_GROUP_BASE 0, 1;\n"
                     "MENU_LAYER_GROUP \"lost\", \"lost\", 1;\n"
                     "MENU_LAYER_GROUP \"top\", \"top\", 1;\n"
                     "MENU_LAYER_GROUP_REF_LAYER_GROUP_BASE 1, 1;\n"
                     "MENU_LAYER_GROUP_LIST_END;\n"
                     "MENU_FOCUS_BASE_INFO_LIST_BEG 3;\n"
                     "MENU_FOCUS_BASE_INFO \"f0\", \"top\", 1;\n"
                     "MENU_FOCUS_BASE_INFO \"f1\", 0, 0;\n"
                     "MENU_FOCUS_BASE_INFO \"f2\", 0, 0;\n"
                     "MENU_FOCUS_BASE_INFO_LIST_END;\n"
                     "MENU_FOCUS_GROUP_LIST_BEG 2;\n"
                     "MENU_FOCUS_GROUP \"b\", 2;\n"
                     "MENU_FOCUS_GROUP_REF_FOCUS_BASE_INFO 0, 3;\n"
                     "MENU_FOCUS_GROUP \"a\", 1;\n"
                     "MENU_FOCUS_GROUP_REF_FOCUS_BASE_INFO 1, 1;\n"
                     "MENU_FOCUS_GROUP_LIST_END;\n"
                     "MENU_CMD_INFO_LIST_BEG 4;\n"
                     "MENU_CMD_INFO \"b\", \"CMD_DOWN\", 6, \"CMD_FCS_NEXT\", 0, 0;\n"
                     "MENU_CMD_INFO \"b\", 39, 27, \"CMD_ENTER\", 1, 2, 1;\n"
                     "MENU_CMD_INFO 0, 56, 28, \"CMD_BACK\", 0, 0;\n"
                     "MENU_CMD_INFO \"b\", 0, 0, \"\", 0, 0;\n"
                     "MENU_CMD_INFO_LIST_END;\n");
}
