// Seeds of the property readers: property data files, the stored values of the classes whose
// values size arrays of their own, object set-up files and the property file list.
#include "fuzz/seeds/seed_writers.h"

// Supplies the property readers with configuration text, nearly all of it written out here; only
// the file list also uses a sample. Each maker passes its text to WriteConfig under its reader's
// name, and none depends on another having run. The texts share one block grammar, in which a BGN
// entry stays open until its END and parameter blocks may nest, so an edit must keep the pairs
// balanced. Where a parameter gives a number of blocks, the blocks follow it and their number has
// to be kept in step by hand.
VARO_SEED_MAKER(property_file) {
    // CBase stands before CDerived, which names it as its second value and gives count again, 5 in
    // place of 4. Block names repeat at two levels: outer occurs twice, the first time with two
    // inner blocks that each hold a y, the second time empty. A lookup by name alone therefore
    // can't tell the blocks apart; their order matters.
    sink.WriteConfig("property_file", "classes",
                     "PROP_INFO_BGN \"CBase\";\n"
                     "INFO_PARAM_BGN;\nINFO_PARAM \"m_priority\", 3;\nINFO_PARAM \"m_instPoolNum\", 4;\n"
                     "INFO_PARAM_END;\n"
                     "PROP_PARAM \"count\", 4;\n"
                     "PROP_PARAM \"name\", \"base\";\n"
                     "PROP_PARAM \"list\", 1, 2, 3;\n"
                     "PROP_PARAM \"floats\", 1.5, 2.5;\n"
                     "PROP_INFO_END;\n"
                     "PROP_INFO_BGN \"CDerived\", \"CBase\";\n"
                     "PROP_PARAM \"count\", 5;\n"
                     "PROP_PARAM_BGN \"outer\", 0;\n"
                     "PROP_PARAM \"x\", 1;\n"
                     "PROP_PARAM_BGN \"inner\", 0;\n"
                     "PROP_PARAM \"y\", \"text\";\n"
                     "PROP_PARAM_END;\n"
                     "PROP_PARAM_BGN \"inner\", 0;\n"
                     "PROP_PARAM \"y\", \"more\";\n"
                     "PROP_PARAM_END;\n"
                     "PROP_PARAM_END;\n"
                     "PROP_PARAM_BGN \"outer\", 0;\n"
                     "PROP_PARAM_END;\n"
                     "PROP_INFO_END;\n"
                     "PROP_INFO_BGN \"CNoBase\", \"\";\n"
                     "PROP_INFO_END;\n");
}

// Makes three seeds, each with its own set of classes. The map object one varies how values are
// given: m_gimmickType gets a name of 29 characters, mapAmbient three numbers but lightDir two,
// and m_initPos four. One parameter whose name ends in CRC is given as a string
// (mapGradationTexNameCRC) and another as a plain number (m_refCubemapTexNameCRC, 9).
VARO_SEED_MAKER(property_apply) {
    // Counts at two levels, each ahead of the blocks it counts: REF_CONFIG_NUM is 2 for two
    // REF_CONFIG blocks, the first of which announces and holds two REF_PARAM blocks and the
    // second one. The second REF_CONFIG leaves out both bone values and its REF_PARAM gives only
    // TRG_TYPE, so the unset values are covered as well.
    sink.WriteConfig("property_apply", "ref_loop",
                     "PROP_INFO_BGN \"CReferenceLoopAnimeComponent\";\n"
                     "PROP_PARAM \"Begin\", 1;\n"
                     "PROP_PARAM \"MOTION_NAME_CRC\", 7;\n"
                     "PROP_PARAM \"REF_CONFIG_NUM\", 2;\n"
                     "PROP_PARAM_BGN \"REF_CONFIG\";\n"
                     "PROP_PARAM \"SRC_ANIME_BONE_CRC\", 11;\n"
                     "PROP_PARAM \"TRG_MODEL_BONE_CRC\", 12;\n"
                     "PROP_PARAM \"REF_PARAM_NUM\", 2;\n"
                     "PROP_PARAM_BGN \"REF_PARAM\";\n"
                     "PROP_PARAM \"SRC_TYPE\", 1;\nPROP_PARAM \"TRG_TYPE\", 2;\nPROP_PARAM \"MOTION_SPEED\", 1.0;\n"
                     "PROP_PARAM_END;\n"
                     "PROP_PARAM_BGN \"REF_PARAM\";\n"
                     "PROP_PARAM \"SRC_TYPE\", 4;\nPROP_PARAM \"TRG_TYPE\", 12;\nPROP_PARAM \"TEX_IDX\", 1;\n"
                     "PROP_PARAM_END;\n"
                     "PROP_PARAM_END;\n"
                     "PROP_PARAM_BGN \"REF_CONFIG\";\n"
                     "PROP_PARAM \"REF_PARAM_NUM\", 1;\n"
                     "PROP_PARAM_BGN \"REF_PARAM\";\nPROP_PARAM \"TRG_TYPE\", 7;\nPROP_PARAM_END;\n"
                     "PROP_PARAM_END;\n"
                     "PROP_PARAM \"End\", 1;\n"
                     "PROP_INFO_END;\n");
    // ParamsNum matches the Param blocks in the first two classes, two and one. The last class
    // gives a count of 3 with no elements after it, the case where a size is known but nothing
    // fills it.
    sink.WriteConfig("property_apply", "custom_params",
                     "PROP_INFO_BGN \"CCustomParamProperty\";\n"
                     "PROP_PARAM \"ParamsNum\", 2;\n"
                     "PROP_PARAM_BGN \"Param\";\nPROP_PARAM \"name\", \"p\";\nPROP_PARAM \"param\", 1.0, 2.0, 3.0, 4.0;\n"
                     "PROP_PARAM_END;\n"
                     "PROP_PARAM_BGN \"Param\";\nPROP_PARAM \"name\", \"q\";\nPROP_PARAM \"param\", 0.5, 0.5, 0.5, 0.5;\n"
                     "PROP_PARAM_END;\n"
                     "PROP_INFO_END;\n"
                     "PROP_INFO_BGN \"CCustomAddMaterial\";\n"
                     "PROP_PARAM \"ParamsNum\", 1;\n"
                     "PROP_PARAM_BGN \"Param\";\n"
                     "PROP_PARAM \"nameCrc\", 5;\nPROP_PARAM \"setMatInfo\", 0;\nPROP_PARAM \"setType\", 1;\n"
                     "PROP_PARAM \"setParamIdx\", 0;\nPROP_PARAM \"refParamNameCrc\", 6;\nPROP_PARAM \"refParamType\", 1;\n"
                     "PROP_PARAM_END;\n"
                     "PROP_INFO_END;\n"
                     "PROP_INFO_BGN \"gmdCObjModelLodInfo\";\n"
                     "PROP_PARAM \"m_lodDistanceNum\", 3;\n"
                     "PROP_INFO_END;\n");
    // Map object property sets: counted values, a name longer than its field, vectors; block
    // and arrangement values.
    sink.WriteConfig("property_apply", "map_objects",
                     "PROP_INFO_BGN \"CMapDoor\";\n"
                     "PROP_PARAM \"m_doorTypeName\", \"door_a\";\nPROP_PARAM \"m_exColName\", 1, 2, 3, 4;\n"
                     "PROP_PARAM \"m_distanceOpen\", 2.5;\nPROP_PARAM \"m_isAuto\", 1;\n"
                     "PROP_INFO_END;\n"
                     "PROP_INFO_BGN \"CMapGimmick\";\n"
                     "PROP_PARAM \"m_gimmickType\", \"a_type_name_longer_than_eight\";\n"
                     "PROP_PARAM \"m_targetOffsetPos\", 1.0, 2.0, 3.0;\nPROP_PARAM \"m_typeName\", \"ref\";\n"
                     "PROP_PARAM \"m_accelVec\", 0.0, 1.0;\nPROP_PARAM \"m_initPos\", 4.0, 5.0, 6.0, 7.0;\n"
                     "PROP_INFO_END;\n"
                     "PROP_INFO_BGN \"CMapBlockParam\";\n"
                     "PROP_PARAM \"lightName\", \"light_a\";\nPROP_PARAM \"floorNum\", 3;\n"
                     "PROP_PARAM \"floorRange_rot\", 0.0, 0.0, 0.0, 1.0;\nPROP_PARAM \"blockMemSize\", 65536;\n"
                     "PROP_PARAM \"m_radiusToBuild\", 20.0;\nPROP_PARAM \"m_referenceTexturePath\", \"tex/ref.dds\";\n"
                     "PROP_PARAM \"m_refCubemapTexNameCRC\", 9;\nPROP_PARAM \"m_InitAlphaRateOn\", 0.5;\n"
                     "PROP_INFO_END;\n"
                     "PROP_INFO_BGN \"CLightData\";\n"
                     "PROP_PARAM \"mapGradationTexNameCRC\", \"grad_a\";\nPROP_PARAM \"mapCloudShadowSpeed\", 0.2;\n"
                     "PROP_PARAM \"mapAmbient\", 0.1, 0.2, 0.3;\nPROP_PARAM \"lightDir\", 0.0, -1.0;\n"
                     "PROP_PARAM \"isInfluenceCurrentMapLightParam\", 1;\n"
                     "PROP_INFO_END;\n");
}

VARO_SEED_MAKER(object_setup) {
    // One object with each kind of block inside it. Unlike the classes seed, the second string on
    // PROP_INFO_BGN names no class in this text, and the nested group opens without a number after
    // its name. The CLightData block is empty, so a class with no values of its own is covered
    // too.
    sink.WriteConfig("object_setup", "object",
                     "OBJ_BGN \"chara_a\";\n"
                     "SETUP_BGN \"SetupChara\";\nSETUP_PARAM \"scale\", 1.5;\nSETUP_PARAM \"name\", \"a\";\nSETUP_END;\n"
                     "SETUP_PROP_BGN \"CharaProp\";\nSETUP_PROP_PARAM \"list\", 1, 2, 3;\nSETUP_PROP_END;\n"
                     "PROP_INFO_BGN \"gmdCObjModelComponent\", \"second\";\n"
                     "PROP_PARAM \"model\", \"chara_a.mdl\";\n"
                     "PROP_PARAM_BGN \"group\";\nPROP_PARAM \"x\", 1;\nPROP_PARAM_END;\n"
                     "PROP_INFO_END;\n"
                     "PROP_INFO_BGN \"CLightData\";\nPROP_INFO_END;\n"
                     "OBJ_END;\n");
}

VARO_SEED_MAKER(property_file_list) {
    const std::string sample = varo::fuzz::ReadSampleData("common/property/property_file_list.cfg.txt");
    // Stops before both writes, so the three seed also needs the sample to be there.
    if (sample.empty()) return sink.Fail("no sample property file list");
    sink.WriteConfig("property_file_list", "sample", sample);
    // Covers the optional values: PATH comes with no number, with 0 and with 2, and ASYNC_LOAD
    // once with 1 and once bare. The ASYNC_LOAD entries stand between the paths, so their place in
    // the order is part of the input. The last path has no folder.
    sink.WriteConfig("property_file_list", "three",
                     "PATH_BGN;\nPATH \"common/property/a.cfg.bin\";\nASYNC_LOAD 1;\n"
                     "PATH \"common/property/b.cfg.bin\", 0;\nASYNC_LOAD;\nPATH \"c.cfg.bin\", 2;\nPATH_END;\n");
}
