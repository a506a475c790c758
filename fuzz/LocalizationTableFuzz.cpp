// Arbitrary bytes as the localisation table: the parser must never crash, every id it keeps must
// be a trimmed, non-empty text, and a table with plain LF line ends must read exactly as the same
// table with CR LF line ends.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/LocalizationTable.h"
#include "engine/platform/Log.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

void CheckShape(const game::LocalizationTable& table) {
    if (table.languages.size() > 13) std::abort();
    for (size_t i = 0; i < table.languages.size(); ++i) {
        for (size_t j = i + 1; j < table.languages.size(); ++j) {
            if (table.languages[i].first == table.languages[j].first) std::abort();
        }
        const game::LanguageTexts& texts = table.languages[i].second;
        int notEmpty = 0;
        for (const auto& [id, text] : texts.texts) {
            if (id.empty() || IsBlank(id.front()) || IsBlank(id.back())) std::abort();
            if (text.find("\\n") != std::string::npos) std::abort();  // every backslash-n became a line break
            notEmpty += text.empty() ? 0 : 1;
        }
        // Repeated ids count again, so the count is never below what is stored.
        if (texts.CountTexts() < notEmpty) std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetSink([](engine::LogLevel, std::string_view) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const game::LocalizationTable table = game::LocalizationTable::Parse(text);
    CheckShape(table);

    if (text.find("\r\n") == std::string_view::npos) {
        std::string crlf;
        crlf.reserve(text.size() * 2);
        for (char c : text) {
            if (c == '\n') crlf += '\r';
            crlf += c;
        }
        if (!(game::LocalizationTable::Parse(crlf) == table)) std::abort();
    }
    return 0;
}
