// Seeds of the file layer's readers: archives of our own format and archive lists.
#include "fuzz/seeds/seed_writers.h"
#include <initializer_list>

#include "tools/archive/archive_writer.h"

VARO_SEED_MAKER(archive) {
    varo::archive::Writer three;
    three.Add("common/system/vsk_config.cfg.bin", std::string(40, 'c'));
    three.Add("dx11/font/gaiji_ic.q7tx", std::string("texture"));
    // An entry with no bytes follows two filled ones, so the first archive covers zero-length
    // content; the second has no entries at all.
    three.Add("empty.bin", std::string());
    sink.Write("archive", "three_files.varc", three.Build());
    sink.Write("archive", "empty.varc", varo::archive::Writer().Build());
}

VARO_SEED_MAKER(cpk_list) {
    const std::string sample = varo::fuzz::ReadSampleData("cpk_list.cfg.txt");
    if (sample.empty()) return sink.Fail("no sample archive list");
    sink.WriteConfig("cpk_list", "sample", sample);
    // The 7 equals the number of item rows. The rows vary the archive name: region suffixes in
    // lower and upper case, a name that is nothing but the suffix, an empty one and a plain one.
    // Only the first two rows carry a number after it.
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

namespace {

// An input of the file cache harness: files (16-bit size, bytes), then (code, argument)
// operations.
struct CacheScript {
    std::vector<uint8_t> bytes;
    // Call this once, before any Op, because the files lead the input. The count takes one byte
    // and each size two, low byte first (300 becomes 0x2C, 0x01), so more than 255 files or 65535
    // bytes in one would be cut short.
    CacheScript& Files(std::initializer_list<std::string> files) {
        bytes.push_back(static_cast<uint8_t>(files.size()));
        for (const std::string& content : files) {
            bytes.push_back(static_cast<uint8_t>(content.size() & 0xFF));
            bytes.push_back(static_cast<uint8_t>(content.size() >> 8));
            bytes.insert(bytes.end(), content.begin(), content.end());
        }
        return *this;
    }
    CacheScript& Op(uint8_t code, uint8_t argument) {
        bytes.push_back(code);
        bytes.push_back(argument);
        return *this;
    }
};

}  // namespace

VARO_SEED_MAKER(file_cache) {
    // Load each file into each kind of buffer, run frames, load again (served from the cache).
    CacheScript loads;
    loads.Files({std::string(300, 'a'), "bee", std::string(70, 'c')});
    for (uint8_t mode : {0, 1, 3}) {
        // The mode sits in the top two bits and the file index below it: mode 3 with file 2 gives
        // 3 << 6 | 2 = 194.
        for (uint8_t file = 0; file < 3; ++file) loads.Op(0, static_cast<uint8_t>(mode << 6 | file));
    }
    loads.Op(4, 3).Op(4, 3);
    for (uint8_t file = 0; file < 3; ++file) loads.Op(1, static_cast<uint8_t>(3 << 6 | file));
    loads.Op(4, 2).Op(6, 1).Op(8, 0).Op(7, 0);
    sink.Write("file_cache", "loads.bin", loads.bytes);
    // Groups, cancels and a missing name.
    CacheScript groups;
    groups.Files({"x", std::string(40, 'y')});
    // The 11 is the length of the name whose raw bytes are appended next, as the 6 below is that
    // of "f1.bin"; change length and name together.
    groups.Op(9, 0).Op(0, 0).Op(0, 1).Op(3, 0).Op(9, 0).Op(2, 11);
    const std::string missing = "no/such.bin";  // and then "f1.bin" by name
    groups.bytes.insert(groups.bytes.end(), missing.begin(), missing.end());
    groups.Op(2, 6);
    groups.bytes.insert(groups.bytes.end(), {'f', '1', '.', 'b', 'i', 'n'});
    groups.Op(5, 3).Op(0, 3 << 6).Op(5, 3);
    sink.Write("file_cache", "groups.bin", groups.bytes);
}

VARO_SEED_MAKER(registry) {
    // The qword value needs more than 32 bits, %3D stands in for an equals sign inside a string,
    // and the last string is empty.
    sink.WriteText("registry", "settings.reg",
                   "[2\\Software\\Quorvel2]\n"
                   "ScreenWidth=dword:1920\n"
                   "Language=sz:english%3Dus\n"
                   "Played=qword:123456789012\n"
                   "[2\\Software\\Quorvel2\\Settings]\n"
                   "a=sz:\n");
}

VARO_SEED_MAKER(store_stats) {
    // The last row has a second equals sign, so where a reader splits it decides the name and the
    // value.
    sink.WriteText("store_stats", "stats.txt", "a:ACH_FIRST=1\na:ACH_SECOND=0\ns:STAT_PLAY_TIME=3600\ns:a=b=7\n");
}
