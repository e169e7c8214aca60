/*
 * Checks how pages are built from text or a file and how they are finished. ControllerUtils makes
 * the pages and passes on its list of text replacements; get_page() returns the text with those
 * applied, and render_page() runs the template on JSON data first. Line ends are normalised on the
 * way, so a page that is not empty ends in a newline.
 */
#include "pres_client/pages/controller_utils.hpp"
#include "pres_client/pages/page_template.hpp"

#include "support/temp_dir.hpp"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <fstream>

using namespace velmar::pres_client;
using nlohmann::json;

namespace {

// The exists() guard lets this page render without "records"; an unguarded missing name throws, as
// the last check below shows.
const std::string kGuarded = "{% if exists(\"records\") %}{% for r in records %}<a href=\"/{{ r }}\">{% endfor %}{% endif %}";

}  // namespace

TEST(HtmlReader, PagesFromTextAndFilesJoinTheirLines) {
    velmar::test::TempDir dir;
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before a page reads it.
    std::ofstream(dir / "crlf.html", std::ios::binary) << "one\r\ntwo\r\n";
    std::ofstream(dir / "empty.html", std::ios::binary);
    ControllerUtils utils({});
    struct Case {
        std::unique_ptr<IHtmlReader> page;
        std::string expected;
    };
    Case cases[] = {
        {utils.page_from_string(""), ""},
        {utils.page_from_string("a\nb"), "a\nb\n"},
        {utils.page_from_string("a\n\nb\n"), "a\n\nb\n"},
        {utils.page_from_string("a\r\nb"), "a\r\nb\n"},  // text keeps its carriage returns
        {utils.page_from_file((dir / "crlf.html").string()), "one\ntwo\n"},
        {utils.page_from_file((dir / "empty.html").string()), ""},
        {utils.page_from_file((dir / "missing.html").string()), "Page Doesn't Exists\n"},
    };
    for (Case& c : cases) {
        EXPECT_EQ(c.page->get_page(), c.expected);
        // Nothing in these pages is template syntax, so rendering gives the same text.
        EXPECT_EQ(c.page->render_page(json{{"records", json::array()}}), c.expected);
    }
}

TEST(HtmlReader, ReplacementsRunInOrderAndDoNotRescanTheirOwnValue) {
    struct Case {
        TextReplacements replacements;
        std::string text;
        std::string expected;
    };
    // With "ab" to "abab", the text "ab-ab" gives "abab-abab": the search goes on behind the
    // inserted value, since searching it again would never end.
    const Case cases[] = {
        {{}, "<a href=\"/x\">", "<a href=\"/x\">\n"},
        // Each value starts with its key: each occurrence is rewritten once, and the call ends.
        {{{"<a href=\"/", "<a href=\"/7/"}}, "<a href=\"/x\"><a href=\"/y\">", "<a href=\"/7/x\"><a href=\"/7/y\">\n"},
        {{{"ab", "abab"}}, "ab-ab", "abab-abab\n"},
        // A later replacement sees what an earlier one inserted.
        {{{"a", "bc"}, {"c", "d"}}, "a c", "bd d\n"},
        {{{"<a href=\"/", "<a href=\"/P/"}, {"<img src=\"/", "<img src=\"/P/"}},
         "<a href=\"/k.pkg\"><img src=\"/u.png\">", "<a href=\"/P/k.pkg\"><img src=\"/P/u.png\">\n"},
    };
    for (const Case& c : cases) {
        ControllerUtils utils(c.replacements);
        EXPECT_EQ(utils.page_from_string(c.text)->get_page(), c.expected) << c.text;
    }
}

TEST(HtmlReader, RenderingComesBeforeTheReplacements) {
    ControllerUtils utils(TextReplacements{{"<a href=\"/", "<a href=\"/3/"}});
    auto page = utils.page_from_string(kGuarded);
    // The links exist only after the loop has run, so the prefix can reach them only if replacing
    // follows rendering.
    EXPECT_EQ(page->render_page(json{{"records", {"a", "b"}}}), "<a href=\"/3/a\"><a href=\"/3/b\">\n");
    // Null data counts as having no records: the guarded part drops out and just the line end
    // remains.
    EXPECT_EQ(page->render_page(json()), "\n");
    EXPECT_EQ(page->render_page(json{{"other", 1}}), "\n");
    // The utilities keep their list: a second page is rewritten the same way.
    EXPECT_EQ(utils.page_from_string("<a href=\"/z\">")->get_page(), "<a href=\"/3/z\">\n");
    EXPECT_THROW(utils.page_from_string("{{ missing }}")->render_page(json()), TemplateError);
}
