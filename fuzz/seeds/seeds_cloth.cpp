// Seeds of the cloth setting harness, in both forms: a hair strand with global values, two skirt
// lines joined by binds of each mode with shapes on bones, and a file with the collision and
// triangle tables the instance reads directly.
#include "fuzz/seeds/seed_writers.h"

VARO_SEED_MAKER(cloth_setting) {
    // The three DA_LINE rows give two, three and five values, so short and long forms of one tag
    // stand side by side; the two DA_COLLISION rows likewise differ by one trailing number.
    sink.WriteConfig("cloth_setting", "strand",
                     "GRAVITY 0, -0.5, 0;\nWIND 2.0;\nBIND_LOOP 7;\nK 3;\nAIR_RESIST 0.2;\nVELOCITY_MAX 2;\n"
                     "DA_SIM_SUBDIVION 2;\nDA_BASE_BONE \"head\";\n"
                     "DA_BONE_LINE_START \"strand\";\n"
                     "DA_LINE \"hair_a\", 1;\n"
                     "DA_LINE \"hair_b\", 2, 1.0;\n"
                     "DA_LINE \"hair_c\", 3, 0.5, 0.25, 3.0;\n"
                     "DA_LINE_TERM 0, -0.1, 0, 0.5, 0.1, 2.0;\n"
                     "DA_BONE_LINE_END;\n"
                     "DA_COLLISION \"ellipse\", \"head\", 0, 0.1, 0, 0.2, 0.25, 0.2, -1;\n"
                     "DA_COLLISION \"pipe\", \"spine\", 0, 0, 0, 0.3, 0.5, 0.3, 1, 0.5;\n");
    // The binds find their lines by the names "front" and "back", so a renamed line must be
    // renamed in all three bind groups. The back line puts its DA_LINE_TERM before its bones,
    // reuses two bones of the front line and names one that its own name says is absent. The four
    // backslashes in the joint string leave two in the configuration text.
    sink.WriteConfig("cloth_setting", "skirt",
                     "DA_BONE_LINE_START \"front\";\n"
                     "DA_LINE \"skirt_a\", 0;\nDA_LINE \"skirt_b\", 4, 0.8;\nDA_LINE \"skirt_c\", 5, 0.6;\n"
                     "DA_LINE_TERM 0, -0.2, 0;\nDA_BONE_LINE_END;\n"
                     "DA_BONE_LINE_START \"back\";\n"
                     "DA_LINE_TERM 0, -0.2, 0.1;\nDA_LINE \"skirt_c\", 1, 0.6;\nDA_LINE \"skirt_b\", 1, 0.7;\n"
                     "DA_LINE \"no_such_bone\", 1, 0.9;\nDA_BONE_LINE_END;\n"
                     "DA_BONE_BIND_START \"plain\";\nDA_BONE_BIND \"front\", \"back\";\nDA_BONE_JOINT \"-+/\\\\\";\n"
                     "DA_BONE_BIND_END;\n"
                     "DA_BONE_BIND_START \"crossed\";\nDA_BONE_BIND \"back\", \"front\";\nDA_BONE_JOINT \"X|\";\n"
                     "DA_BONE_BIND_END;\n"
                     "DA_BONE_BIND_START \"sprung\";\nDA_BONE_BIND_SPRING \"front\", \"back\", 0.3;\n"
                     "DA_BONE_BIND_END;\n"
                     "DA_COLLISION \"sphere\", \"root\", 0, 0.5, 0, 0.4, 0.4, 0.4, -1, 0.8;\n");
    // COLLISION_START announces 3 but two COLLISION rows follow, each after its own COLLISION_ID:
    // 2, below that count, and 40, far above it. DA_LINE_TERM stands here without values, where
    // "strand" gives it six and "skirt" three.
    sink.WriteConfig("cloth_setting", "tables",
                     "DA_BONE_LINE_START \"strand\";\nDA_LINE \"hair_a\", 0;\nDA_LINE \"hair_b\", 0, 1.0;\n"
                     "DA_LINE_TERM;\nDA_BONE_LINE_END;\n"
                     "COLLISION_START 3;\nCOLLISION_ID 2;\n"
                     "COLLISION \"ellipse\", 0, 0, 0, 0, 0.3, 0.3, 0.3, 2, 0.9;\n"
                     "COLLISION_ID 40;\nCOLLISION \"pipe\", 1, 0, 0, 0, 0.1, 0.4, 0.1, -1;\n"
                     "COLLISION_END;\n"
                     "COL_POLY3_START 2;\nCOL_POLY3 0, 1, 2;\nCOL_POLY3 1, 2, 0;\nCOL_POLY3_CHAIN;\n"
                     "COL_POLY3_CHAIN_LR;\nCOL_POLY3_END;\n");
}
