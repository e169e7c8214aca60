/*
 * Runs the template renderer over two tables, one of templates with their exact output and one of
 * templates that must fail with a given message. Each row carries its own data, mostly the shared
 * kRecords, and is rendered independently of the others.
 */
#include "pres_client/pages/page_template.hpp"

#include <gtest/gtest.h>

using velmar::pres_client::render_template;
using velmar::pres_client::TemplateError;
using nlohmann::json;

namespace {

// Holds one value of each kind the cases need: an array of objects for loops, a number, a false
// flag and an empty string for conditions, and a nested list for dotted paths.
const json kRecords = json::parse(R"({"records": [{"import_url": "3/Local_3D_Import", "import_str": "Local 3D Models"},
                                                 {"import_url": "3/Online_3D_Import", "import_str": "Online 3D Models"}],
                                     "n": 4, "flag": false, "empty": "", "deep": {"list": ["a", "b"]}})");

}  // namespace

TEST(PageTemplate, RendersTheSyntaxThePagesUse) {
    struct Case {
        const char* tmpl;
        json data;
        const char* expected;
    };
    // Dotted paths index arrays from zero, so deep.list.1 is "b". A bare `if` goes by value: false
    // and "" take the else branch and 4 does not, which gives "ftf". In the nested loops `n` is
    // the loop's item and not the 4 in the data, hence "aa,ab,ba,bb,".
    const Case cases[] = {
        {"plain { text } with % and #", json(), "plain { text } with % and #"},
        {"", kRecords, ""},
        {"n={{ n }} {{n}} {{ deep.list.1 }}", kRecords, "n=4 4 b"},
        {"{{ flag }} {{ deep.list }}", kRecords, R"(false ["a","b"])"},
        // The control page's loop: text between the statements is kept as written.
        {"{% for record in records %}&nbsp;<a href=\"/{{ record.import_url }}\">{{ record.import_str }}</a>\n{% endfor %}",
         kRecords,
         "&nbsp;<a href=\"/3/Local_3D_Import\">Local 3D Models</a>\n&nbsp;<a href=\"/3/Online_3D_Import\">Online 3D "
         "Models</a>\n"},
        {"[{% for record in records %}{% endfor %}]", json{{"records", json::array()}}, "[]"},
        // Nested loops; the inner name hides an outer data key of the same name.
        {"{% for n in deep.list %}{% for x in deep.list %}{{ n }}{{ x }},{% endfor %}{% endfor %}", kRecords,
         "aa,ab,ba,bb,"},
        // The search page's guard: absent or null data skips the block without an error.
        {"<{% if exists(\"records\") %}{% for r in records %}{{ r.import_str }};{% endfor %}{% endif %}>", kRecords,
         "<Local 3D Models;Online 3D Models;>"},
        {"<{% if exists(\"records\") %}{% for r in records %}x{% endfor %}{% endif %}>", json(), "<>"},
        {"<{% if exists(\"records\") %}{{ records }}{% endif %}>", json{{"other", 1}}, "<>"},
        {"{% if exists(\"deep.list\") %}yes{% else %}no{% endif %}", kRecords, "yes"},
        {"{% if not exists(\"deep.none\") %}absent{% endif %}", kRecords, "absent"},
        {"{% if flag %}t{% else %}f{% endif %}{% if n %}t{% endif %}{% if empty %}t{% else %}f{% endif %}", kRecords,
         "ftf"},
        {"a{# a comment with {{ braces }} #}b", json(), "ab"},
        // Text values are written as HTML text, so data cannot add markup to a page.
        {"<a href=\"/{{ u }}\">{{ t }}</a>", json{{"u", "x?a=1&b=\"2\""}, {"t", "<script>'x'</script>"}},
         "<a href=\"/x?a=1&amp;b=&quot;2&quot;\">&lt;script&gt;&#39;x&#39;&lt;/script&gt;</a>"},
    };
    for (const Case& c : cases) {
        // Adds the template to a failure's message, since the rows share one assertion.
        SCOPED_TRACE(c.tmpl);
        EXPECT_EQ(render_template(c.tmpl, c.data), c.expected);
    }
}

TEST(PageTemplate, BadTemplatesAndMissingDataAreErrors) {
    struct Case {
        const char* tmpl;
        json data;
        const char* message;
    };
    // Each message is a fragment, so wording around it may change. Lookups fail loudly: a missing
    // name, index 5 in a list of two, and a loop over the number `n` are all errors. Only exists()
    // lets a template ask about absent data without one.
    const Case cases[] = {
        {"{{ records", kRecords, "unclosed"},
        {"{% for r in records %}x", kRecords, "missing endfor"},
        {"{% if exists(\"records\") %}x", kRecords, "missing endif"},
        {"x{% endfor %}", kRecords, "unexpected"},
        {"{% include \"a\" %}", kRecords, "unknown statement"},
        {"{% for r of records %}{% endfor %}", kRecords, "expected 'in'"},
        {"{% if exists(records) %}{% endif %}", kRecords, "quoted name"},
        {"{{ a b }}", kRecords, "bad variable name"},
        {"{{ }}", kRecords, "expected a variable name"},
        {"{{ missing }}", kRecords, "variable 'missing' not found"},
        {"{{ records.5.import_url }}", kRecords, "not found"},
        {"{% for r in records %}{% endfor %}", json(), "variable 'records' not found"},
        {"{% for r in n %}{% endfor %}", kRecords, "'n' is not an array"},
        {"{% if missing %}{% endif %}", kRecords, "not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tmpl);
        try {
            render_template(c.tmpl, c.data);
            // Reached only when nothing was thrown. It records the failure and lets the loop go on
            // to the remaining templates.
            ADD_FAILURE() << "no error";
        } catch (const TemplateError& e) {
            // Another exception type is not caught here and fails the test, so errors have to
            // arrive as TemplateError.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
    // A parse error is found before anything is rendered, also after a render error's position.
    EXPECT_THROW(render_template("{{ missing }}{% endif %}", kRecords), TemplateError);
}
