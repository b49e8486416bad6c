// Seeds of the error text file: the sample data's English texts in both forms, and a file of
// texts in several scripts (one long, one empty, one record short of its values).
#include "fuzz/seeds/seed_writers.h"
#include "tools/cfgwriter/writer.h"

VARO_SEED_MAKER(error_text) {
    const std::string sample = varo::fuzz::ReadSampleData("common/system/error_code_text_en.cfg.txt");
    if (sample.empty()) return sink.Fail("no sample error text file");
    sink.WriteConfig("error_text", "error_code_text_en", sample);
    cfgw::Writer w;
    w.Entry("TEXT_INFO_BEGIN");
    w.Entry("TEXT_INFO_LIST_BEG").Int(5);
    w.Entry("TEXT_INFO").Int(1010).Int(0).Str("Une erreur inconnue s'est produite (\xC3\xA9\xE2\x82\xAC).");
    w.Entry("TEXT_INFO").Int(1020).Int(0).Str("\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB <ERROR_CODE>");
    w.Entry("TEXT_INFO").Int(1030).Int(0).Str(std::string(300, 'x'));
    w.Entry("TEXT_INFO").Int(1040).Int(0).Str("");
    w.Entry("TEXT_INFO").Int(7);
    w.Entry("TEXT_INFO_LIST_END");
    w.Entry("TEXT_INFO_END");
    sink.Write("error_text", "scripts.bin", w.Build({}));
}
