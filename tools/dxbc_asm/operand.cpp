/*
 * Turns the text of one operand into an Operand and then into 32-bit tokens. Parsing strips sign
 * and absolute-value bars first, then handles literals, then splits the component suffix from the
 * register and reads its indices. Encoding depends on the operand's role as well as its type: the
 * same suffix becomes a write mask on a destination and a swizzle or single-component select on a
 * source. Errors in either half are thrown as std::invalid_argument.
 */
#include "operand.hpp"

#include <bit>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "text_util.hpp"

namespace velmar::dxbc {
namespace {

// Colour letters are aliases of the position letters, so .rgb and .xyz encode alike. The -1 result
// is how parse_operand detects a bad letter; later callers shift by the result and rely on that
// check having passed.
int component_of(char c) {
    switch (c) {
        case 'x': case 'r': return 0;
        case 'y': case 'g': return 1;
        case 'z': case 'b': return 2;
        case 'w': case 'a': return 3;
        default: return -1;
    }
}

std::uint32_t parse_index(std::string_view s) {
    s = trim(s);
    std::uint32_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // Requiring the parse to stop at the end rejects forms such as r0+1. Empty text, a minus sign
    // and values beyond 32 bits also fail here.
    if (ec != std::errc() || p != s.data() + s.size())
        throw std::invalid_argument("bad register index '" + std::string(s) + "' (only immediate indices)");
    return v;
}

// A literal: with '.', an exponent, inf or nan it is a 32-bit float, otherwise an integer bit pattern.
std::uint32_t parse_literal(std::string_view s) {
    s = trim(s);
    if (s.empty()) throw std::invalid_argument("empty literal");
    std::string text(s);
    // Hex is detected first because e is also a hex digit: 0x1e must remain the integer 30 and not
    // be taken for an exponent.
    const bool hex = text.find("0x") != std::string::npos || text.find("0X") != std::string::npos;
    const bool is_float = !hex && (text.find_first_of(".eE") != std::string::npos ||
                                   text.find("inf") != std::string::npos || text.find("nan") != std::string::npos);
    char* end = nullptr;
    if (is_float) {
        float f = std::strtof(text.c_str(), &end);
        if (end != text.c_str() + text.size()) throw std::invalid_argument("bad float literal '" + text + "'");
        return std::bit_cast<std::uint32_t>(f);
    }
    // Base 0 accepts decimal, 0x hex and octal with a leading zero. The range spans signed and
    // unsigned 32-bit values, so -1 and 4294967295 both give 0xFFFFFFFF. The spelling matters: 1
    // gives 0x00000001, while 1.0 gives 0x3F800000.
    long long v = std::strtoll(text.c_str(), &end, 0);
    if (end != text.c_str() + text.size() || v < INT32_MIN || v > UINT32_MAX)
        throw std::invalid_argument("bad integer literal '" + text + "'");
    return std::uint32_t(v);
}

bool four_component(std::uint32_t type) {
    return type == op_temp || type == op_input || type == op_output || type == op_indexable_temp ||
           type == op_constant_buffer || type == op_resource;
}

}  // namespace

// Bit 0 stands for x and bit 3 for w, so .xz gives 1 | 4 = 5. No suffix means all four components,
// except for depth, which has just one. Suffix letters must already be validated, since a -1 from
// component_of is no valid shift count.
std::uint8_t Operand::mask() const {
    if (type == op_output_depth) return 1;
    if (suffix.empty()) return 0xF;
    std::uint8_t m = 0;
    for (char c : suffix) m |= std::uint8_t(1u << component_of(c));
    return m;
}

Operand parse_operand(std::string_view text) {
    text = trim(text);
    Operand op;
    // The sign is taken before the bars, so -|r0.x| ends with modifier 3 and the remaining text
    // r0.x.
    if (!text.empty() && text.front() == '-') {
        op.modifier |= 1;
        text = trim(text.substr(1));
    }
    if (!text.empty() && text.front() == '|') {
        if (text.size() < 2 || text.back() != '|') throw std::invalid_argument("unclosed |...|");
        op.modifier |= 2;
        text = trim(text.substr(1, text.size() - 2));
    }
    if (text.empty()) throw std::invalid_argument("missing operand");

    // Literals return before the suffix split below, which would otherwise cut 1.5 at its decimal
    // point.
    if (text.starts_with("l(")) {
        if (text.back() != ')') throw std::invalid_argument("unclosed literal");
        for (auto part : split_top_level(text.substr(2, text.size() - 3), ','))
            op.immediates.push_back(parse_literal(part));
        if (op.immediates.size() != 1 && op.immediates.size() != 4)
            throw std::invalid_argument("a literal has one or four values");
        op.type = op_immediate32;
        return op;
    }

    // Split off the suffix after the last '.' that follows the register part.
    std::string_view reg = text;
    const auto close = text.rfind(']');
    // The search starts at the last closing bracket, so cb0[2].xy splits into cb0[2] and xy.
    const auto dot = text.find('.', close == std::string_view::npos ? 0 : close);
    if (dot != std::string_view::npos) {
        reg = text.substr(0, dot);
        op.suffix = std::string(text.substr(dot + 1));
        if (op.suffix.empty() || op.suffix.size() > 4) throw std::invalid_argument("bad component suffix");
        for (char c : op.suffix)
            if (component_of(c) < 0) throw std::invalid_argument("bad component '" + std::string(1, c) + "'");
    }

    if (reg == "oDepth") {
        op.type = op_output_depth;
        if (!op.suffix.empty() && op.suffix != "x") throw std::invalid_argument("oDepth has one component");
        // Clearing the suffix makes oDepth and oDepth.x the same operand. index_dim stays 0, so no
        // index tokens follow.
        op.suffix.clear();
        return op;
    }
    if (reg == "null") {
        op.type = op_null;
        return op;
    }

    std::size_t letters = 0;
    while (letters < reg.size() && std::isalpha(static_cast<unsigned char>(reg[letters]))) ++letters;
    const auto prefix = reg.substr(0, letters);
    auto rest = reg.substr(letters);
    std::string_view bracket;
    if (prefix == "v" && rest.starts_with('[')) {
        // Geometry-program input: v[vertex][register].
        const auto mid = rest.find("][");
        if (mid == std::string_view::npos || rest.back() != ']') throw std::invalid_argument("expected v[vertex][register]");
        op.type = op_input;
        // For v[2][1], rest is [2][1] and mid is 2, so the two slices are "2" and "1". The vertex
        // index comes first in the token stream.
        op.index[0] = parse_index(rest.substr(1, mid - 1));
        op.index[1] = parse_index(rest.substr(mid + 2, rest.size() - mid - 3));
        op.index_dim = 2;
        return op;
    }
    if (const auto lb = rest.find('['); lb != std::string_view::npos) {
        if (rest.back() != ']') throw std::invalid_argument("unclosed '['");
        // For cb1[4], rest is 1[4] and lb is 1: the bracket text becomes "4" and rest shrinks to
        // "1", the register number parsed below.
        bracket = rest.substr(lb + 1, rest.size() - lb - 2);
        rest = rest.substr(0, lb);
    }
    if (prefix == "r") op.type = op_temp;
    else if (prefix == "v") op.type = op_input;
    else if (prefix == "o") op.type = op_output;
    else if (prefix == "x") op.type = op_indexable_temp;
    else if (prefix == "cb") op.type = op_constant_buffer;
    else if (prefix == "t") op.type = op_resource;
    else if (prefix == "s") op.type = op_sampler;
    else throw std::invalid_argument("unknown register '" + std::string(reg) + "'");

    op.index[0] = parse_index(rest);
    op.index_dim = 1;
    // Constant buffers and indexable temps need a slot and an element within it, so they carry two
    // indices; the other registers reaching this point carry one.
    const bool two_dim = op.type == op_constant_buffer || op.type == op_indexable_temp;
    if (two_dim) {
        if (bracket.empty()) throw std::invalid_argument("'" + std::string(reg) + "' needs an index in [ ]");
        op.index[1] = parse_index(bracket);
        op.index_dim = 2;
    } else if (!bracket.empty()) {
        throw std::invalid_argument("'" + std::string(reg) + "' takes no [ ] index");
    }
    if ((op.type == op_sampler) && !op.suffix.empty())
        throw std::invalid_argument("a sampler takes no components");
    return op;
}

// Builds the operand token from the component count in bits 0-1, the selection mode in bits 2-3,
// the selection from bit 4, the type from bit 12 and the index count from bit 20. As a source,
// r0.x becomes 0x0010000A; as a destination, r0.xz becomes 0x00100052.
void encode_operand(const Operand& op, OperandRole role, std::vector<std::uint32_t>& out) {
    std::uint32_t token = (op.type << 12) | (op.index_dim << 20);
    if (op.type == op_immediate32) {
        if (role == OperandRole::destination) throw std::invalid_argument("a literal cannot be written");
        token |= op.immediates.size() == 1 ? 1u : 2u;  // one or four components, mask mode 0
    } else if (op.type == op_output_depth) {
        token |= 1u;
    } else if (op.type == op_sampler || op.type == op_null ||
               (op.type == op_resource && role == OperandRole::declaration)) {
        // no components
    } else if (four_component(op.type)) {
        token |= 2u;
        if (role == OperandRole::source) {
            if (op.suffix.size() == 1) {
                token |= (2u << 2) | (std::uint32_t(component_of(op.suffix[0])) << 4);  // select-1
            } else {
                std::uint32_t swz = 0;
                for (std::size_t i = 0; i < 4; ++i) {
                    // A short suffix repeats its last letter: .xy reads as xyyy, which packs two
                    // bits per component into 0x54.
                    const char c = op.suffix.empty() ? "xyzw"[i] : op.suffix[std::min(i, op.suffix.size() - 1)];
                    swz |= std::uint32_t(component_of(c)) << (2 * i);
                }
                token |= (1u << 2) | (swz << 4);
            }
        } else if (op.type == op_constant_buffer && role == OperandRole::declaration) {
            token |= (1u << 2) | (0xE4u << 4);  // declared with the identity swizzle
        } else {
            std::uint32_t m = op.mask();
            if (!op.suffix.empty()) {  // a mask lists components in order, each once
                int last = -1;
                for (char c : op.suffix) {
                    // Demanding strictly rising components rejects both .yx and .xx, which the
                    // mask bits alone could not tell apart from .xy and .x.
                    if (component_of(c) <= last) throw std::invalid_argument("bad write mask '." + op.suffix + "'");
                    last = component_of(c);
                }
            }
            token |= m << 4;
        }
    }
    if (op.modifier != 0) {
        if (role != OperandRole::source) throw std::invalid_argument("modifiers apply to sources only");
        // The top bit announces that an extended token follows, so it must be set exactly when the
        // modifier token is appended below.
        token |= 0x80000000u;
    }
    // All checks come before this first append, so a refused operand leaves out unchanged. The
    // order is fixed: operand token, modifier token, indices, literal values. For -r0.x the
    // modifier token is 1 | (1 << 6) = 0x41.
    out.push_back(token);
    if (op.modifier != 0) out.push_back(1u | (op.modifier << 6));
    for (std::uint32_t i = 0; i < op.index_dim; ++i) out.push_back(op.index[i]);
    out.insert(out.end(), op.immediates.begin(), op.immediates.end());
}

}  // namespace velmar::dxbc
