#pragma once
// The page-template renderer of the phone pages: the subset of the usual "{{ }}" / "{% %}" syntax
// that those pages use.
//
//   {{ a.b.0 }}                 the value at that path, looked up in the loop variables first;
//                               strings are written HTML-escaped, other values as compact JSON
//   {% for x in a.b %} {% endfor %}         over the elements of an array
//   {% if exists("a.b") %} {% else %} {% endif %}   also `if a.b` (truthiness) and `if not ...`
//   {# comment #}
// Text outside the delimiters is copied unchanged (no whitespace trimming).
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <string_view>

namespace velmar::pres_client {

// A template that does not parse, or data a template needs and does not have.
class TemplateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses the whole template first, then renders it; throws TemplateError.
std::string render_template(std::string_view text, const nlohmann::json& data);

// `text` with & < > " ' written as HTML character references.
std::string html_escape(std::string_view text);

}  // namespace velmar::pres_client
