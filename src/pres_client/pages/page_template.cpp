#include "pres_client/pages/page_template.hpp"

#include <fmt/format.h>

#include <memory>
#include <vector>

namespace velmar::pres_client {

namespace {

using nlohmann::json;

std::string_view trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

bool starts_with_word(std::string_view s, std::string_view word) {
    return s.substr(0, word.size()) == word && (s.size() == word.size() || s[word.size()] == ' ' ||
                                                s[word.size()] == '\t' || s[word.size()] == '(');
}

// A dotted path such as record.import_url or items.0.
struct Path {
    std::string text;
    std::vector<std::string> parts;
};

bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

Path parse_path(std::string_view s) {
    s = trim(s);
    if (s.empty()) throw TemplateError("template parse error: expected a variable name");
    Path path{std::string(s), {}};
    std::size_t start = 0;
    while (true) {
        const auto dot = s.find('.', start);
        const auto part = s.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (part.empty())
            throw TemplateError(fmt::format("template parse error: bad variable name '{}'", s));
        for (char c : part)
            if (!is_name_char(c))
                throw TemplateError(fmt::format("template parse error: bad variable name '{}'", s));
        path.parts.emplace_back(part);
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return path;
}

struct Condition {
    enum class Kind { Exists, Truthy } kind = Kind::Truthy;
    bool negate = false;
    Path path;
};

Condition parse_condition(std::string_view s) {
    Condition cond;
    s = trim(s);
    while (starts_with_word(s, "not")) {
        cond.negate = !cond.negate;
        s = trim(s.substr(3));
    }
    if (s.substr(0, 6) == "exists") {
        auto rest = trim(s.substr(6));
        if (rest.size() < 4 || rest.front() != '(' || rest.back() != ')')
            throw TemplateError(fmt::format("template parse error: bad exists test '{}'", s));
        rest = trim(rest.substr(1, rest.size() - 2));
        if (rest.size() < 2 || rest.front() != '"' || rest.back() != '"')
            throw TemplateError(fmt::format("template parse error: exists needs a quoted name in '{}'", s));
        cond.kind = Condition::Kind::Exists;
        cond.path = parse_path(rest.substr(1, rest.size() - 2));
    } else {
        cond.path = parse_path(s);
    }
    return cond;
}

struct Node;
using Nodes = std::vector<Node>;

struct Node {
    enum class Kind { Text, Value, For, If } kind;
    std::string text;  // Text
    Path path;         // Value; For: the array
    std::string var;   // For: the loop variable
    Condition cond;    // If
    Nodes body;        // For; If: the true branch
    Nodes other;       // If: the else branch
};

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text) {}

    Nodes parse() {
        Nodes nodes;
        const std::string_view end = parse_block(nodes);
        if (!end.empty()) throw TemplateError(fmt::format("template parse error: unexpected '{}'", end));
        return nodes;
    }

private:
    // Appends nodes up to the end of the text or a closing statement, which is returned.
    std::string_view parse_block(Nodes& nodes) {
        while (pos_ < text_.size()) {
            const auto open = find_open(pos_);
            if (open > pos_) nodes.push_back(Node{Node::Kind::Text, std::string(text_.substr(pos_, open - pos_)), {}, {}, {}, {}, {}});
            if (open == text_.size()) {
                pos_ = open;
                break;
            }
            const char kind = text_[open + 1];
            const std::string_view close = kind == '{' ? "}}" : kind == '%' ? "%}" : "#}";
            const auto stop = text_.find(close, open + 2);
            if (stop == std::string_view::npos)
                throw TemplateError(fmt::format("template parse error: unclosed '{}{}'", text_[open], kind));
            const auto inner = trim(text_.substr(open + 2, stop - open - 2));
            pos_ = stop + 2;
            if (kind == '#') continue;
            if (kind == '{') {
                Node node{Node::Kind::Value, {}, parse_path(inner), {}, {}, {}, {}};
                nodes.push_back(std::move(node));
                continue;
            }
            if (starts_with_word(inner, "for")) {
                nodes.push_back(parse_for(inner.substr(3)));
            } else if (starts_with_word(inner, "if")) {
                nodes.push_back(parse_if(inner.substr(2)));
            } else if (inner == "endfor" || inner == "endif" || inner == "else") {
                return inner;
            } else {
                throw TemplateError(fmt::format("template parse error: unknown statement '{}'", inner));
            }
        }
        return {};
    }

    std::size_t find_open(std::size_t from) const {
        for (auto at = text_.find('{', from); at != std::string_view::npos; at = text_.find('{', at + 1)) {
            if (at + 1 < text_.size() && (text_[at + 1] == '{' || text_[at + 1] == '%' || text_[at + 1] == '#'))
                return at;
        }
        return text_.size();
    }

    Node parse_for(std::string_view head) {
        head = trim(head);
        const auto in = head.find(" in ");
        if (in == std::string_view::npos)
            throw TemplateError(fmt::format("template parse error: expected 'in' in 'for {}'", head));
        Node node{Node::Kind::For, {}, parse_path(head.substr(in + 4)), {}, {}, {}, {}};
        const Path var = parse_path(head.substr(0, in));
        if (var.parts.size() != 1)
            throw TemplateError(fmt::format("template parse error: bad loop variable '{}'", var.text));
        node.var = var.text;
        if (parse_block(node.body) != "endfor") throw TemplateError("template parse error: missing endfor");
        return node;
    }

    Node parse_if(std::string_view head) {
        Node node{Node::Kind::If, {}, {}, {}, parse_condition(head), {}, {}};
        std::string_view end = parse_block(node.body);
        if (end == "else") end = parse_block(node.other);
        if (end != "endif") throw TemplateError("template parse error: missing endif");
        return node;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

struct Scope {
    const std::string* name;
    const json* value;
};

class Renderer {
public:
    explicit Renderer(const json& data) : data_(data) {}

    void render(const Nodes& nodes, std::string& out) {
        for (const Node& node : nodes) {
            switch (node.kind) {
            case Node::Kind::Text: out += node.text; break;
            case Node::Kind::Value: write_value(require(node.path), out); break;
            case Node::Kind::For: {
                const json& items = require(node.path);
                if (!items.is_array())
                    throw TemplateError(fmt::format("template render error: '{}' is not an array", node.path.text));
                for (const json& item : items) {
                    scopes_.push_back({&node.var, &item});
                    render(node.body, out);
                    scopes_.pop_back();
                }
                break;
            }
            case Node::Kind::If: render(test(node.cond) ? node.body : node.other, out); break;
            }
        }
    }

private:
    const json* find(const Path& path) const {
        const json* at = nullptr;
        for (auto s = scopes_.rbegin(); s != scopes_.rend() && !at; ++s)
            if (*s->name == path.parts.front()) at = s->value;
        if (!at) {
            if (!data_.is_object()) return nullptr;
            const auto it = data_.find(path.parts.front());
            if (it == data_.end()) return nullptr;
            at = &*it;
        }
        for (std::size_t i = 1; i < path.parts.size() && at; ++i) {
            const std::string& part = path.parts[i];
            if (at->is_object()) {
                const auto it = at->find(part);
                at = it == at->end() ? nullptr : &*it;
            } else if (at->is_array() && part.find_first_not_of("0123456789") == std::string::npos) {
                const auto index = std::stoull(part);
                at = index < at->size() ? &(*at)[index] : nullptr;
            } else {
                at = nullptr;
            }
        }
        return at;
    }

    const json& require(const Path& path) const {
        if (const json* at = find(path)) return *at;
        throw TemplateError(fmt::format("template render error: variable '{}' not found", path.text));
    }

    bool test(const Condition& cond) const {
        bool result;
        if (cond.kind == Condition::Kind::Exists) {
            result = find(cond.path) != nullptr;
        } else {
            const json& v = require(cond.path);
            if (v.is_boolean()) result = v.get<bool>();
            else if (v.is_number()) result = v != 0;
            else if (v.is_null()) result = false;
            else if (v.is_string()) result = !v.get_ref<const std::string&>().empty();
            else result = !v.empty();
        }
        return result != cond.negate;
    }

    static void write_value(const json& value, std::string& out) {
        if (value.is_string()) out += html_escape(value.get_ref<const std::string&>());
        else out += value.dump();
    }

    const json& data_;
    std::vector<Scope> scopes_;
};

}  // namespace

std::string html_escape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

std::string render_template(std::string_view text, const nlohmann::json& data) {
    const Nodes nodes = Parser(text).parse();
    std::string out;
    out.reserve(text.size());
    Renderer(data).render(nodes, out);
    return out;
}

}  // namespace velmar::pres_client
