// Text tag expansion over the shared delimited-tag replacer.
#include "engine/menu/text/text_tags.h"

#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/foundation/text/text_format.h"

namespace varo {

namespace text_tags_detail {
// Sixteen bytes hold 15 characters and the terminator; "ja" is in effect until SetTextTagLanguage
// is called.
char g_textTagLanguage[16] = "ja";
}  // namespace text_tags_detail

void SetTextTagLanguage(const char* code) {
    char* target = text_tags_detail::g_textTagLanguage;
    // The test leaves room for the terminator: 15 characters pass, 16 fall back to "ja", so the
    // copy below fits the buffer.
    if (code == nullptr || std::strlen(code) >= sizeof text_tags_detail::g_textTagLanguage) code = "ja";
    std::strcpy(target, code);
}

const char* GetTextTagLanguage() {
    return text_tags_detail::g_textTagLanguage;
}

bool ExpandLanguageTags(char* out, uint32_t capacity, const char* text, const char* language) {
    if (out == nullptr || capacity == 0) return false;
    // Terminated before text is checked, so a call with null text still leaves an empty string in
    // out.
    out[0] = '\0';
    if (text == nullptr) return false;
    const NamedTagEntry entries[] = {{"LG"_h, language != nullptr ? language : GetTextTagLanguage()}};
    NamedTagTable table{entries, 1};
    return ReplaceDelimitedText(out, capacity, text, kNamedTagDesc, &table);
}

}  // namespace varo
