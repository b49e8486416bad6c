// Text form to writer entries: the engine's own statement parser reads the text (as UTF-8), so
// the compiled image holds exactly what the engine would have dispatched from the text.
#include <memory>

#include "engine/config/cfg_reader.h"
#include "tools/cfgwriter/writer.h"

namespace cfgw {

namespace {

// The context is the vector that CompileText passes to SetTextErrorHook beside this function. The
// two must agree on its type, because nothing checks the cast.
void CollectTextError(void* context, const varo::CfgTextErrorInfo& error) {
    auto* errors = static_cast<std::vector<TextError>*>(context);
    errors->push_back({error.line, error.column, varo::CfgTextErrorText(error.error)});
}

}  // namespace

// Entries go into a local Writer that replaces *out only on success, so a failed parse leaves the
// caller's writer as it was. *errors is replaced, not appended to, and either pointer may be null.
bool CompileText(std::string_view text, Writer* out, std::vector<TextError>* errors) {
    std::vector<TextError> found;
    if (text.find('\0') != std::string_view::npos) {
        found.push_back({0, 0, "zero byte in the text"});
    }
    auto reader = std::make_unique<varo::CfgBinReader>();
    reader->Open(text.data(), static_cast<uint32_t>(text.size()));
    if (reader->IsBinary()) found.push_back({0, 0, "input has the layout of a binary image"});
    reader->SetTextEncoding(varo::CfgTextEncoding::kUtf8);
    reader->SetTextErrorHook(&CollectTextError, &found);
    Writer compiled;
    // Parsing starts only when neither check above has added an error. The hook then adds to the
    // same list while statements are read.
    if (found.empty()) {
        while (const varo::CfgTextEntry* entry = reader->ParseStatement(false)) {
            EntryBuilder& e = compiled.Entry(std::string_view(reader->GetTextName()));
            const uint8_t* types = reader->GetTextTypes();
            const uint32_t* values = reader->GetTextValues();
            for (uint32_t i = 0; i < entry->count; ++i) {
                const uint32_t word = varo::LoadLe32(&values[i]);
                switch (varo::CfgTypeCode(types, i)) {
                    case varo::kCfgInt:
                        e.Int(static_cast<int32_t>(word));
                        break;
                    // The float's 32 bits pass through Raw unchanged, with no conversion to float
                    // and back.
                    case varo::kCfgFloat:
                        e.Raw(varo::kCfgFloat, word);
                        break;
                    default: {
                        const char* s = reader->GetTextString(word);
                        e.Str(s ? s : "");
                        break;
                    }
                }
            }
        }
    }
    // Taken before found is moved into *errors, since the moved-from list no longer tells success
    // from failure.
    const bool ok = found.empty();
    if (ok && out != nullptr) *out = std::move(compiled);
    if (errors != nullptr) *errors = std::move(found);
    return ok;
}

std::vector<uint8_t> CompileTextToImage(std::string_view text, std::vector<TextError>* errors) {
    Writer w;
    if (!CompileText(text, &w, errors)) return {};
    return w.Build();
}

}  // namespace cfgw
