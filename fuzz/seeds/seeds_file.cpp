// Seeds of the file layer's readers: archives of our own format and archive lists.
#include "fuzz/seeds/seed_writers.h"
#include "tools/archive/archive_writer.h"

VARO_SEED_MAKER(archive) {
    varo::archive::Writer three;
    three.Add("common/system/vsk_config.cfg.bin", std::string(40, 'c'));
    three.Add("dx11/font/gaiji_ic.q7tx", std::string("texture"));
    three.Add("empty.bin", std::string());
    sink.Write("archive", "three_files.varc", three.Build());
    sink.Write("archive", "empty.varc", varo::archive::Writer().Build());
}

VARO_SEED_MAKER(cpk_list) {
    const std::string sample = varo::fuzz::ReadSampleData("cpk_list.cfg.txt");
    if (sample.empty()) return sink.Fail("no sample archive list");
    sink.WriteConfig("cpk_list", "sample", sample);
    sink.WriteConfig("cpk_list", "regions",
                     "CPK_ITEM_BEGIN 7;\n"
                     "CPK_ITEM \"a.bin\", \"pack_all.cpk\", 10;\n"
                     "CPK_ITEM \"b.bin\", \"pack_jp.cpk\", 11;\n"
                     "CPK_ITEM \"c.bin\", \"pack_us.cpk\";\n"
                     "CPK_ITEM \"d.bin\", \"PACK_EU.CPK\";\n"
                     "CPK_ITEM \"e.bin\", \"_jp.cpk\";\n"
                     "CPK_ITEM \"f.bin\", \"\";\n"
                     "CPK_ITEM \"g.bin\", \"other.cpk\";\n");
}
