#pragma once
// The page object of the phone pages: a page's lines, returned as they are or rendered as a
// template, with literal text replacements applied last (how links are kept inside a connection).
#include <nlohmann/json_fwd.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace velmar::pres_client {

struct TextReplacement {
    std::string key;  // never empty
    std::string value;
};

using TextReplacements = std::vector<TextReplacement>;

// Each replacement in order, over the text as the earlier ones left it; text a replacement
// inserted is not searched again by that same replacement.
void apply_replacements(std::string& text, const TextReplacements& replacements);

class IHtmlReader {
public:
    virtual ~IHtmlReader() = default;
    // The lines, each followed by "\n", with the replacements applied.
    virtual std::string get_page() = 0;
    // The joined lines rendered as a template with `data`, then the replacements; throws
    // TemplateError.
    virtual std::string render_page(const nlohmann::json& data) = 0;
};

class HtmlReader : public IHtmlReader {
public:
    struct FromFile {};
    struct FromText {};

    // A file that cannot be opened reads as the one line "Page Doesn't Exists".
    HtmlReader(FromFile, const std::string& path, TextReplacements replacements);
    // The text split at line feeds; a carriage return stays part of its line.
    HtmlReader(FromText, std::string_view text, TextReplacements replacements);

    std::string get_page() override;
    std::string render_page(const nlohmann::json& data) override;

private:
    std::string joined() const;

    TextReplacements replacements_;
    std::vector<std::string> lines_;
};

}  // namespace velmar::pres_client
