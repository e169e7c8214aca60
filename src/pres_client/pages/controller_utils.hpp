#pragma once
// What a controller makes its page objects with: each page gets a copy of the link rewrites.
#include "pres_client/pages/html_reader.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace velmar::pres_client {

class IControllerUtils {
public:
    virtual ~IControllerUtils() = default;
    // Reads the whole file now.
    virtual std::unique_ptr<IHtmlReader> page_from_file(const std::string& path) = 0;
    virtual std::unique_ptr<IHtmlReader> page_from_string(std::string_view text) = 0;
};

class ControllerUtils : public IControllerUtils {
public:
    explicit ControllerUtils(TextReplacements replacements) : replacements_(std::move(replacements)) {}

    std::unique_ptr<IHtmlReader> page_from_file(const std::string& path) override {
        return std::make_unique<HtmlReader>(HtmlReader::FromFile{}, path, replacements_);
    }
    std::unique_ptr<IHtmlReader> page_from_string(std::string_view text) override {
        return std::make_unique<HtmlReader>(HtmlReader::FromText{}, text, replacements_);
    }

private:
    TextReplacements replacements_;
};

}  // namespace velmar::pres_client
