// Seeds of the menu readers: font style files, font glyph files and the menu camera file.
#include "fuzz/seeds/seed_writers.h"

VARO_SEED_MAKER(font_style) {
    const std::string sample = varo::fuzz::ReadSampleData("common/font/font_style/ja/font_style.cfg.txt");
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
