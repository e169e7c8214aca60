#include "pres_client/pages/html_reader.hpp"

#include "pres_client/pages/page_template.hpp"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

namespace velmar::pres_client {

namespace {

void read_lines(std::istream& in, std::vector<std::string>& lines, bool drop_carriage_return) {
    std::string line;
    while (std::getline(in, line)) {
        // Files are read the way a text-mode stream reads them: "\r\n" ends a line.
        if (drop_carriage_return && !line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        line.clear();
    }
}

}  // namespace

void apply_replacements(std::string& text, const TextReplacements& replacements) {
    for (const TextReplacement& r : replacements) {
        if (r.key.empty()) continue;
        for (auto at = text.find(r.key); at != std::string::npos; at = text.find(r.key, at + r.value.size()))
            text.replace(at, r.key.size(), r.value);
    }
}

HtmlReader::HtmlReader(FromFile, const std::string& path, TextReplacements replacements)
    : replacements_(std::move(replacements)) {
    std::ifstream in(path);
    if (!in) {
        lines_.emplace_back("Page Doesn't Exists");
        return;
    }
    read_lines(in, lines_, true);
}

HtmlReader::HtmlReader(FromText, std::string_view text, TextReplacements replacements)
    : replacements_(std::move(replacements)) {
    std::istringstream in{std::string(text)};
    read_lines(in, lines_, false);
}

std::string HtmlReader::joined() const {
    std::size_t size = 0;
    for (const auto& line : lines_) size += line.size() + 1;
    std::string text;
    text.reserve(size);
    for (const auto& line : lines_) {
        text += line;
        text += '\n';
    }
    return text;
}

std::string HtmlReader::get_page() {
    std::string text = joined();
    apply_replacements(text, replacements_);
    return text;
}

std::string HtmlReader::render_page(const nlohmann::json& data) {
    std::string text = render_template(joined(), data);
    apply_replacements(text, replacements_);
    return text;
}

}  // namespace velmar::pres_client
