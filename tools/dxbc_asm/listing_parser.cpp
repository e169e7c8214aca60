// Listing text -> Program: directives, declarations and instructions, line by line.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

#include "dxbc_asm/assembler.hpp"
#include "instruction_table.hpp"
#include "operand.hpp"
#include "program_model.hpp"
#include "text_util.hpp"

namespace velmar::dxbc {
namespace {

// Declaration opcodes.
constexpr std::uint32_t kDclResource = 88, kDclConstantBuffer = 89, kDclSampler = 90, kDclInput = 95,
                        kDclInputSgv = 96, kDclInputSiv = 97, kDclInputPs = 98, kDclInputPsSgv = 99,
                        kDclInputPsSiv = 100, kDclOutput = 101, kDclOutputSgv = 102, kDclOutputSiv = 103,
                        kDclTemps = 104, kDclIndexableTemp = 105, kDclGlobalFlags = 106,
                        kDclGsOutputTopology = 92, kDclGsInputPrimitive = 93, kDclMaxOutputVertexCount = 94;

// The value goes into the control field of the declaration and, unchanged, into the statistics.
// For example "lineadj" gives 6, which makes the instruction word 93 | (6 << 11) | (1 << 24) =
// 0x0100305D.
const std::map<std::string_view, std::uint32_t> kInputPrimitives = {
    {"point", 1}, {"line", 2}, {"triangle", 3}, {"lineadj", 6}, {"triangleadj", 7}};
const std::map<std::string_view, std::uint32_t> kOutputTopologies = {
    {"pointlist", 1}, {"linestrip", 3}, {"trianglestrip", 5}};

// Names accepted after the register in the _sgv and _siv declarations, spelled exactly as here,
// including the capital in sampleIndex. The signature lines use the other spelling in the next
// map, so the position is "position" in a declaration but "POS" in .input and .output.
const std::map<std::string_view, std::uint32_t> kSystemValueTokens = {
    {"position", 1},      {"clip_distance", 2}, {"cull_distance", 3},
    {"rendertarget_array_index", 4}, {"viewport_array_index", 5}, {"vertex_id", 6},
    {"primitive_id", 7},  {"instance_id", 8},   {"is_front_face", 9}, {"sampleIndex", 10}};

// Signature system-value column, as disassembly listings print it.
const std::map<std::string_view, std::uint32_t> kSignatureSystemValues = {
    {"NONE", 0},   {"TARGET", 0},  {"DEPTH", 0},   {"POS", 1},     {"CLIPDST", 2},
    {"CULLDST", 3}, {"RTINDEX", 4}, {"VPINDEX", 5}, {"VERTID", 6},  {"PRIMID", 7},
    {"INSTID", 8},  {"FFACE", 9},   {"SAMPLE", 10}};

// Codes for the format column of the signature lines. Variable types in parse_type use a different
// numbering: uint is 1 here but 19 there, so the two must not be merged.
const std::map<std::string_view, std::uint32_t> kComponentTypes = {{"uint", 1}, {"int", 2}, {"float", 3}};

// The numbering used by dcl_resource, which differs from the RDEF one below: texture2d is 3 here
// and 4 there. Both maps need the same set of names, because binding() tests a name against this
// map and then reads the other with at().
const std::map<std::string_view, std::uint32_t> kResourceDimensions = {
    {"buffer", 1},       {"texture1d", 2},      {"texture2d", 3},        {"texture2dms", 4},
    {"texture3d", 5},    {"texturecube", 6},    {"texture1darray", 7},   {"texture2darray", 8}};
// D3D_SRV_DIMENSION for the same names, as RDEF records them.
const std::map<std::string_view, std::uint32_t> kSrvDimensions = {
    {"buffer", 1},    {"texture1d", 2},   {"texture1darray", 3}, {"texture2d", 4},
    {"texture2darray", 5}, {"texture2dms", 6}, {"texture3d", 8},     {"texturecube", 9}};
// Return types of dcl_resource and of the RDEF binding.
const std::map<std::string_view, std::uint32_t> kReturnTypes = {
    {"unorm", 1}, {"snorm", 2}, {"sint", 3}, {"uint", 4}, {"float", 5}};

// Turns component letters into bits, x lowest: "xz" gives 1 | 4 = 5. Order and repeats don't
// matter, an empty text gives 0, and capitals are refused.
std::uint8_t parse_mask(std::string_view s) {
    std::uint8_t m = 0;
    for (char c : s) {
        switch (c) {
            case 'x': m |= 1; break;
            case 'y': m |= 2; break;
            case 'z': m |= 4; break;
            case 'w': m |= 8; break;
            default: throw std::invalid_argument("bad mask '" + std::string(s) + "'");
        }
    }
    return m;
}

// Base 0 lets the text choose its base: "16" and "0x10" are both 16, while "010" is octal and
// gives 8. Negative values down to INT32_MIN are accepted and wrap to their two's complement bits,
// so "-1" becomes 0xFFFFFFFF.
std::uint32_t parse_number(std::string_view s) {
    std::string text(s);
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 0);
    // The empty test is needed because strtoll on "" stops at the start, which is also the end,
    // and would pass as 0. Comparing the end pointer refuses trailing text such as "12ab". Values
    // too large for long long are clamped by strtoll to its limits, which the range test then
    // refuses.
    if (text.empty() || end != text.c_str() + text.size() || v < INT32_MIN || v > UINT32_MAX)
        throw std::invalid_argument("bad number '" + text + "'");
    return std::uint32_t(v);
}

// Removes the outer quotes and leaves the inside untouched; there are no escape sequences. The
// length test stops a lone quote from serving as both the opening and the closing one.
std::string unquote(std::string_view s) {
    if (s.size() < 2 || s.front() != '"' || s.back() != '"') throw std::invalid_argument("expected a quoted string");
    return std::string(s.substr(1, s.size() - 2));
}

// Checks the prefix letter and returns the number behind it, so "t3" with prefix 't' gives 3.
std::uint32_t register_number(std::string_view s, char prefix) {
    if (s.size() < 2 || s[0] != prefix) throw std::invalid_argument("expected register " + std::string(1, prefix) + "N");
    return parse_number(s.substr(1));
}

// Builds one Program from one listing. The methods share p_, the program so far, and a few flags
// for what has been seen. Directives fill the type, buffer, binding and signature tables;
// declarations and instructions append words to p_.code and raise the counters in p_.stats. Bad
// text is reported as std::invalid_argument without a line number, which run() adds. Use an object
// for a single run(), since that moves the program out and doesn't reset the flags.
class Parser {
public:
    // Stores its own copy of the function object, which may be empty; include() tests for that
    // when an .include line turns up.
    explicit Parser(const std::function<std::string(const std::string&)>& include) : include_(include) {}

    Program run(std::string_view listing) {
        std::size_t line_no = 0;
        std::size_t pos = 0;
        // The test is <= so that the text after the last newline is also handled, even when it is
        // empty. For "a\n" the passes start at 0 and 2, the second one an empty line. An empty
        // listing makes one pass and then fails on the missing profile.
        while (pos <= listing.size()) {
            auto end = listing.find('\n', pos);
            if (end == std::string_view::npos) end = listing.size();
            ++line_no;
            // Kept in a member too, so that declarations, signature elements and .struct can note
            // where they came from for errors found later.
            line_ = line_no;
            try {
                handle_line(strip_comment(listing.substr(pos, end - pos)));
            } catch (const std::invalid_argument& e) {
                // The helpers don't know their line, so the number is attached here. AssemblyError
                // is a runtime_error and not an invalid_argument, so this handler doesn't wrap one
                // a second time.
                throw AssemblyError(line_no, e.what());
            }
            pos = end + 1;
        }
        // These checks wait for the end of the text because a later line could still have supplied
        // what is missing. No single line is to blame for a missing profile, so that error carries
        // none.
        if (!have_profile_) throw AssemblyError("no profile line (vs_4_0, ps_4_0, vs_5_0, ps_5_0)");
        if (in_struct_) throw AssemblyError(struct_line_, ".struct without .endstruct");
        // Must run after the last line: signature lines and register declarations may come in
        // either order, and the masks are worked out from both.
        finish_signatures();
        // p_ is a member, so without std::move the return would copy the whole program.
        return std::move(p_);
    }

private:
    // Cuts the line at the first ';' or "//" outside quotes and trims it: "mov r0, v1 ; copy"
    // becomes "mov r0, v1". A comment sign inside a quoted name, such as the ';' in "a;b", is
    // kept. If a quote is never closed, the rest of the line counts as quoted.
    static std::string_view strip_comment(std::string_view line) {
        bool quoted = false;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '"') quoted = !quoted;
            if (quoted) continue;
            if (line[i] == ';' || (line[i] == '/' && i + 1 < line.size() && line[i + 1] == '/'))
                return trim(line.substr(0, i));
        }
        return trim(line);
    }

    // Handles one line already stripped and trimmed, for both run() and include(). The order of
    // the tests matters: directives are allowed before the profile, but the first line that is
    // neither empty nor a directive must be the profile. Included text goes the same way, so it
    // may supply the profile itself.
    void handle_line(std::string_view line) {
        if (line.empty()) return;
        if (line.front() == '.') return directive(line);
        if (!have_profile_) return profile(line);
        const auto space = line.find_first_of(" \t");
        const auto mnemonic = line.substr(0, space);
        // A mnemonic on its own, such as "ret", has no space after it, and the operand text is
        // then empty.
        const auto rest = space == std::string_view::npos ? std::string_view{} : trim(line.substr(space));
        if (mnemonic.starts_with("dcl_")) return declaration(mnemonic, rest);
        instruction(mnemonic, rest);
    }

    void profile(std::string_view line) {
        // The length test comes first, so the fixed positions read here and below exist.
        if (line.size() != 6 || line[2] != '_' || line[4] != '_')
            throw std::invalid_argument("expected a profile line such as ps_4_0, got '" + std::string(line) + "'");
        const auto kind = line.substr(0, 2);
        if (kind == "vs") p_.profile.stage = Stage::vertex;
        else if (kind == "ps") p_.profile.stage = Stage::pixel;
        else if (kind == "gs") p_.profile.stage = Stage::geometry;
        else throw std::invalid_argument("unknown profile '" + std::string(line) + "'");
        // A character below '0' wraps to a huge unsigned value, so non-digits fall to the version
        // test below without a separate check. That test lets through 4_0, 4_1 and 5_0.
        p_.profile.major = std::uint32_t(line[3] - '0');
        p_.profile.minor = std::uint32_t(line[5] - '0');
        if ((p_.profile.major != 4 && p_.profile.major != 5) || p_.profile.minor > 1 ||
            (p_.profile.major == 5 && p_.profile.minor != 0))
            throw std::invalid_argument("unsupported profile '" + std::string(line) + "'");
        p_.profile.name = std::string(line);
        have_profile_ = true;
    }

    // ---- directives -------------------------------------------------------------------------

    void directive(std::string_view line) {
        const auto w = split_words(line);
        const auto name = w[0];
        // Counts words including the directive itself, so need(2) means one argument. It has to
        // run before any w[i] beyond the first is read.
        auto need = [&](std::size_t n) {
            if (w.size() < n) throw std::invalid_argument(std::string(name) + ": missing arguments");
        };
        if (name == ".include") {
            need(2);
            // Taken from the raw line and not from the split words, so a quoted name may contain
            // spaces. The same holds for .creator below.
            include(unquote(trim(line.substr(name.size()))));
        } else if (name == ".creator") {
            need(2);
            p_.creator = unquote(trim(line.substr(name.size())));
        } else if (name == ".flags") {
            need(2);
            p_.compile_flags = parse_number(w[1]);
        } else if (name == ".entry") {
            need(2);
            p_.entry = std::string(w[1]);
        } else if (name == ".struct") {
            need(2);
            if (in_struct_) throw std::invalid_argument("nested .struct");
            in_struct_ = true;
            // Remembered because a missing .endstruct shows up only at the end of the listing,
            // where the current line would be of no help.
            struct_line_ = line_;
            current_struct_ = TypeDesc{5, 0, 1, 0, 0, std::string(w[1]), {}};
        } else if (name == ".member") {
            need(4);
            if (!in_struct_) throw std::invalid_argument(".member outside .struct");
            // The member's type is interned before the struct itself, so a struct's members refer
            // to indexes lower than its own.
            const auto type = parse_type({w.begin() + 3, w.end()});
            current_struct_.members.push_back({std::string(w[1]), parse_number(w[2]), type});
            const auto& t = p_.types[type];
            current_struct_.columns = std::uint16_t(current_struct_.columns + t.rows * t.columns);
        } else if (name == ".endstruct") {
            if (!in_struct_) throw std::invalid_argument(".endstruct without .struct");
            in_struct_ = false;
            // The name becomes usable only now, so a struct can't contain itself. A second .struct
            // of the same name takes over the name for later lines, while variables already parsed
            // keep the index of the first.
            structs_[current_struct_.name] = intern_type(current_struct_);
        } else if (name == ".cbuffer") {
            need(3);
            ConstantBuffer cb;
            cb.name = std::string(w[1]);
            cb.size = parse_number(w[2]);
            for (std::size_t i = 3; i < w.size(); ++i) cb.flags = parse_option(w[i], "flags");
            p_.cbuffers.push_back(std::move(cb));
        } else if (name == ".var") {
            need(5);
            // Variables carry no buffer name: each belongs to the latest .cbuffer line, so the
            // order of these lines decides the owner.
            if (p_.cbuffers.empty()) throw std::invalid_argument(".var before any .cbuffer");
            Variable v;
            v.name = std::string(w[1]);
            v.offset = parse_number(w[2]);
            v.size = parse_number(w[3]);
            std::vector<std::string_view> type_words(w.begin() + 4, w.end());
            // "used" must be taken off before parse_type, which accepts a single type word. For
            // ".var tint 16 16 float4 used" the flag becomes 2 and the words left are just
            // "float4".
            if (!type_words.empty() && type_words.back() == "used") {
                v.flags |= 2;  // D3D_SVF_USED
                type_words.pop_back();
            }
            v.type = parse_type(type_words);
            auto& cb = p_.cbuffers.back();
            if (v.offset + v.size > cb.size) throw std::invalid_argument("variable " + v.name + " lies outside its buffer");
            cb.variables.push_back(std::move(v));
        } else if (name == ".binding") {
            need(4);
            binding(w);
        } else if (name == ".input" || name == ".output") {
            need(7);
            signature_element(w, name == ".input" ? p_.inputs : p_.outputs);
        } else {
            throw std::invalid_argument("unknown directive '" + std::string(name) + "'");
        }
    }

    // Reads one "key=value" word and insists on the given key, so "flags=6" gives 6 and a misspelt
    // key is an error.
    static std::uint32_t parse_option(std::string_view word, std::string_view key) {
        const auto eq = word.find('=');
        if (eq == std::string_view::npos || word.substr(0, eq) != key)
            throw std::invalid_argument("unexpected '" + std::string(word) + "'");
        return parse_number(word.substr(eq + 1));
    }

    // Returns the index of an equal type or appends a new one, so equal types share one entry.
    // Entries are only ever appended, which keeps indexes already stored in variables and members
    // valid. Member types are compared by index; that is enough because those types were interned
    // themselves.
    std::size_t intern_type(const TypeDesc& t) {
        for (std::size_t i = 0; i < p_.types.size(); ++i) {
            const auto& o = p_.types[i];
            // The member counts are compared before std::equal, which reads as many elements from
            // the second list as the first one has.
            if (o.cls == t.cls && o.type == t.type && o.rows == t.rows && o.columns == t.columns &&
                o.elements == t.elements && o.name == t.name && o.members.size() == t.members.size() &&
                std::equal(o.members.begin(), o.members.end(), t.members.begin(), [](const auto& a, const auto& b) {
                    return a.name == b.name && a.offset == b.offset && a.type == b.type;
                }))
                return i;
        }
        p_.types.push_back(t);
        return p_.types.size() - 1;
    }

    // [row_major|column_major] float|int|uint|bool[N[xM]] [ [count] ]  or a .struct name.
    std::size_t parse_type(std::vector<std::string_view> words) {
        if (words.empty()) throw std::invalid_argument("missing type");
        // Has an effect on matrices only; without a keyword a matrix is column-major. The word
        // list is a copy, so erasing the keyword doesn't touch the caller's words.
        bool row_major = false;
        if (words[0] == "row_major" || words[0] == "column_major") {
            row_major = words[0] == "row_major";
            words.erase(words.begin());
        }
        if (words.size() != 1) throw std::invalid_argument("bad type");
        std::string_view type_text = words[0];
        std::uint16_t elements = 0;
        if (const auto lb = type_text.find('['); lb != std::string_view::npos) {
            if (type_text.back() != ']') throw std::invalid_argument("bad array type");
            // Takes the text between the brackets: in "float4[8]" the bracket is at 6 and the
            // length is 9, so 9 - 6 - 2 = 1 character, "8".
            elements = std::uint16_t(parse_number(type_text.substr(lb + 1, type_text.size() - lb - 2)));
            type_text = type_text.substr(0, lb);
        }
        // Struct names are looked up before the built-in ones, so a .struct with a built-in name
        // hides it from then on.
        if (auto it = structs_.find(std::string(type_text)); it != structs_.end()) {
            if (elements == 0) return it->second;
            // A copy, since the plain struct entry must stay as it is and intern_type may grow the
            // vector, which would invalidate a reference into it. The array becomes a separate
            // type with the same name and members.
            TypeDesc t = p_.types[it->second];
            t.elements = elements;
            return intern_type(t);
        }
        TypeDesc t;
        std::string_view base;
        // Matches by prefix and stops at the first hit. No name here is a prefix of another, so
        // their order is free.
        for (auto [n, code] : {std::pair<std::string_view, std::uint16_t>{"float", 3}, {"uint", 19}, {"int", 2}, {"bool", 1}}) {
            if (type_text.starts_with(n)) {
                base = n;
                t.type = code;
                break;
            }
        }
        if (base.empty()) throw std::invalid_argument("unknown type '" + std::string(type_text) + "'");
        const auto dims = type_text.substr(base.size());
        // The array count is already cut off: "float4[8]" is stored with the name "float4" and 8
        // elements.
        t.name = std::string(type_text);
        t.elements = elements;
        if (dims.empty()) {
            t.cls = 0;  // scalar
            t.rows = t.columns = 1;
        } else if (dims.size() == 1 && dims[0] >= '1' && dims[0] <= '4') {
            t.cls = 1;  // vector
            t.rows = 1;
            t.columns = std::uint16_t(dims[0] - '0');
        } else if (dims.size() == 3 && dims[1] == 'x' && dims[0] >= '1' && dims[0] <= '4' && dims[2] >= '1' &&
                   dims[2] <= '4') {
            // The storage order changes only the class. "float3x4" has 3 rows and 4 columns either
            // way, and since intern_type compares the class, the two orders get separate entries.
            t.cls = row_major ? 2 : 3;  // matrix rows / matrix columns
            t.rows = std::uint16_t(dims[0] - '0');
            t.columns = std::uint16_t(dims[2] - '0');
        } else {
            throw std::invalid_argument("unknown type '" + std::string(type_text) + "'");
        }
        return intern_type(t);
    }

    // .binding NAME cbuffer bN | sampler sN [comparison] | <dimension> tN <float|float4|...> [flags=N]
    void binding(const std::vector<std::string_view>& w) {
        Binding b;
        b.name = std::string(w[1]);
        const auto kind = w[2];
        // Index of the first word not yet used. A branch that takes more words moves it on, and
        // whatever is left at the end must be a flags option.
        std::size_t next = 4;
        if (kind == "cbuffer") {
            b.input_type = 0;
            b.bind_point = register_number(w[3], 'b');
            b.flags = 1;  // the register is given explicitly
            bool found = false;
            // Searches the buffers seen so far, so the .cbuffer line has to come before its
            // .binding.
            for (const auto& cb : p_.cbuffers) found = found || cb.name == b.name;
            if (!found) throw std::invalid_argument("no .cbuffer named " + b.name);
        } else if (kind == "sampler") {
            b.input_type = 3;
            b.bind_point = register_number(w[3], 's');
            b.flags = 1;
            if (w.size() > 4 && w[4] == "comparison") {
                b.flags |= 2;
                ++next;
            }
        } else if (kResourceDimensions.count(kind)) {
            b.input_type = 2;
            b.dimension = kSrvDimensions.at(kind);
            b.bind_point = register_number(w[3], 't');
            // The caller made sure of four words only, and this kind needs a fifth.
            if (w.size() < 5) throw std::invalid_argument("texture binding needs its return type, e.g. float4");
            auto ret = w[4];
            std::uint32_t components = 1;
            // Splits the component count from the type: "float4" gives 4 and "float", and a bare
            // "float" counts as 1.
            if (!ret.empty() && ret.back() >= '1' && ret.back() <= '4') {
                components = std::uint32_t(ret.back() - '0');
                ret.remove_suffix(1);
            }
            if (!kReturnTypes.count(ret)) throw std::invalid_argument("unknown return type '" + std::string(ret) + "'");
            b.return_type = kReturnTypes.at(ret);
            b.samples = kind == "texture2dms" ? 0 : 0xFFFFFFFFu;
            // Bit 0 marks the explicit register and the next two bits hold the component count
            // less one: float4 gives 1 | (3 << 2) = 13, float gives 1.
            b.flags = 1 | ((components - 1) << 2);
            next = 5;
        } else {
            throw std::invalid_argument("unknown binding kind '" + std::string(kind) + "'");
        }
        // Replaces the flags worked out above instead of adding to them, so a listing that gives
        // flags=N must include all the bits it wants.
        for (std::size_t i = next; i < w.size(); ++i) b.flags = parse_option(w[i], "flags");
        p_.bindings.push_back(std::move(b));
    }

    // .input NAME INDEX MASK REGISTER SYSVALUE FORMAT [RW]
    void signature_element(const std::vector<std::string_view>& w, std::vector<SignatureElement>& into) {
        SignatureElement e;
        e.name = std::string(w[1]);
        e.index = parse_number(w[2]);
        e.mask = parse_mask(w[3]);
        // Depth has no numbered register. The same marker is used for a declared oDepth, which
        // lets the two match in check_covered.
        e.reg = (w[4] == "oDepth" || w[4] == "N") ? kDepthRegister : parse_number(w[4]);
        auto sv = kSignatureSystemValues.find(w[5]);
        if (sv == kSignatureSystemValues.end()) throw std::invalid_argument("unknown system value '" + std::string(w[5]) + "'");
        e.system_value = sv->second;
        auto ct = kComponentTypes.find(w[6]);
        if (ct == kComponentTypes.end()) throw std::invalid_argument("unknown format '" + std::string(w[6]) + "'");
        e.component_type = ct->second;
        if (w.size() > 7) e.rw = w[7] == "0" ? std::uint8_t(0) : parse_mask(w[7]);
        if (w.size() > 8) throw std::invalid_argument("too many columns");
        e.line = line_;
        into.push_back(std::move(e));
    }

    // ---- declarations -----------------------------------------------------------------------

    void emit(std::uint32_t opcode, std::uint32_t controls, const std::vector<std::uint32_t>& body) {
        // Packs the first word: opcode in the low bits, controls from bit 11, and the length in
        // words from bit 24, counting this word too. "dcl_temps 2" has a body of one word, so it
        // gives 104 | (2 << 24) = 0x02000068, followed by 2.
        p_.code.push_back(opcode | (controls << 11) | (std::uint32_t(body.size() + 1) << 24));
        p_.code.insert(p_.code.end(), body.begin(), body.end());
    }

    // Each kind with its own syntax is dealt with in turn and returns; what remains is treated as
    // an input or output register. The operand text is parsed and checked before emit(), so the
    // length in the first word is known when it is written.
    void declaration(std::string_view mnemonic, std::string_view rest) {
        std::vector<std::uint32_t> body;
        const auto args = split_top_level(rest, ',');
        auto operand = [&](std::string_view text) { return parse_operand(text); };

        if (mnemonic == "dcl_globalFlags") {
            // The flags have no operand and travel in the control field: refactoringAllowed alone
            // puts 1 at bit 11.
            std::uint32_t flags = 0;
            for (auto f : split_top_level(rest, '|')) {
                if (f == "refactoringAllowed") flags |= 1;
                else if (f == "enableDoublePrecisionFloatOps") flags |= 2;
                else if (f == "forceEarlyDepthStencil") flags |= 4;
                else if (f == "enableRawAndStructuredBuffers") flags |= 8;
                else throw std::invalid_argument("unknown global flag '" + std::string(f) + "'");
            }
            return emit(kDclGlobalFlags, flags, body);
        }
        if (mnemonic == "dcl_constantbuffer") {
            const auto op = operand(args.at(0));
            if (op.type != op_constant_buffer) throw std::invalid_argument("expected cbN[size]");
            // The access word may be left out, which means immediateIndexed.
            std::uint32_t access = 0;
            if (args.size() > 1) {
                if (args[1] == "dynamicIndexed") access = 1;
                else if (args[1] != "immediateIndexed") throw std::invalid_argument("unknown access '" + std::string(args[1]) + "'");
            }
            encode_operand(op, OperandRole::declaration, body);
            return emit(kDclConstantBuffer, access, body);
        }
        if (mnemonic == "dcl_sampler") {
            const auto op = operand(args.at(0));
            if (op.type != op_sampler) throw std::invalid_argument("expected sN");
            std::uint32_t mode = 0;
            if (args.size() > 1) {
                if (args[1] == "mode_comparison") mode = 1;
                else if (args[1] == "mode_mono") mode = 2;
                else if (args[1] != "mode_default") throw std::invalid_argument("unknown sampler mode '" + std::string(args[1]) + "'");
            }
            encode_operand(op, OperandRole::declaration, body);
            return emit(kDclSampler, mode, body);
        }
        if (mnemonic.starts_with("dcl_resource_")) {
            // 13 is the length of "dcl_resource_", so what is left is the dimension name.
            const auto dim = mnemonic.substr(13);
            auto it = kResourceDimensions.find(dim);
            if (it == kResourceDimensions.end()) throw std::invalid_argument("unknown resource kind '" + std::string(dim) + "'");
            // "(float,float,float,float) t0"
            if (rest.empty() || rest.front() != '(') throw std::invalid_argument("expected (type,type,type,type) tN");
            const auto close = rest.find(')');
            if (close == std::string_view::npos) throw std::invalid_argument("unclosed return type list");
            const auto types = split_top_level(rest.substr(1, close - 1), ',');
            if (types.size() != 4) throw std::invalid_argument("four return types expected");
            std::uint32_t ret = 0;
            for (std::size_t i = 0; i < 4; ++i) {
                auto r = kReturnTypes.find(types[i]);
                if (r == kReturnTypes.end()) throw std::invalid_argument("unknown return type '" + std::string(types[i]) + "'");
                // Four bits for each component, x lowest. Four times float (5) gives 0x5555.
                ret |= r->second << (4 * i);
            }
            const auto op = operand(rest.substr(close + 1));
            if (op.type != op_resource) throw std::invalid_argument("expected tN");
            encode_operand(op, OperandRole::declaration, body);
            // The return types must follow the encoded operand, so this push can't move above
            // encode_operand.
            body.push_back(ret);
            return emit(kDclResource, it->second, body);
        }
        if (mnemonic == "dcl_inputprimitive" || mnemonic == "dcl_outputtopology" || mnemonic == "dcl_maxout") {
            if (p_.profile.stage != Stage::geometry) throw std::invalid_argument(std::string(mnemonic) + " only in geometry programs");
            if (mnemonic == "dcl_maxout") {
                const auto n = parse_number(rest);
                // The value is needed twice, in the statistics and in the code. The primitive and
                // topology below are also recorded in both places.
                p_.stats[stat_gs_max_output] = n;
                body.push_back(n);
                return emit(kDclMaxOutputVertexCount, 0, body);
            }
            const bool input = mnemonic == "dcl_inputprimitive";
            const auto& names = input ? kInputPrimitives : kOutputTopologies;
            auto it = names.find(rest);
            if (it == names.end()) throw std::invalid_argument("unknown primitive '" + std::string(rest) + "'");
            p_.stats[input ? stat_gs_input_primitive : stat_gs_output_topology] = it->second;
            return emit(input ? kDclGsInputPrimitive : kDclGsOutputTopology, it->second, body);
        }
        if (mnemonic == "dcl_temps") {
            const auto n = parse_number(rest);
            p_.stats[stat_temps] = n;
            body.push_back(n);
            return emit(kDclTemps, 0, body);
        }
        if (mnemonic == "dcl_indexableTemp") {
            const auto op = operand(args.at(0));
            if (op.type != op_indexable_temp || args.size() != 2) throw std::invalid_argument("expected xN[size], components");
            // These three words are written as plain numbers, with no operand token: register,
            // array size and component count.
            body = {op.index[0], op.index[1], parse_number(args[1])};
            // Summed over all arrays, unlike the plain assignment for dcl_temps: x0[4] and x1[8]
            // together give 12.
            p_.stats[stat_temp_arrays] += op.index[1];
            return emit(kDclIndexableTemp, 0, body);
        }

        // A coarse test by prefix; the chain below still requires one of the exact names.
        const bool is_input = mnemonic.starts_with("dcl_input");
        const bool is_output = mnemonic.starts_with("dcl_output");
        if (!is_input && !is_output) throw std::invalid_argument("unknown declaration '" + std::string(mnemonic) + "'");
        std::uint32_t opcode = 0;
        bool ps = false, with_sv = false;
        if (mnemonic == "dcl_input") opcode = kDclInput;
        else if (mnemonic == "dcl_input_sgv") opcode = kDclInputSgv, with_sv = true;
        else if (mnemonic == "dcl_input_siv") opcode = kDclInputSiv, with_sv = true;
        else if (mnemonic == "dcl_input_ps") opcode = kDclInputPs, ps = true;
        else if (mnemonic == "dcl_input_ps_sgv") opcode = kDclInputPsSgv, ps = true, with_sv = true;
        else if (mnemonic == "dcl_input_ps_siv") opcode = kDclInputPsSiv, ps = true, with_sv = true;
        else if (mnemonic == "dcl_output") opcode = kDclOutput;
        else if (mnemonic == "dcl_output_sgv") opcode = kDclOutputSgv, with_sv = true;
        else if (mnemonic == "dcl_output_siv") opcode = kDclOutputSiv, with_sv = true;
        else throw std::invalid_argument("unknown declaration '" + std::string(mnemonic) + "'");
        if (ps && p_.profile.stage != Stage::pixel) throw std::invalid_argument(std::string(mnemonic) + " only in pixel programs");

        std::uint32_t interpolation = 0;
        std::string_view reg_text = args.at(0);
        if (ps) {
            auto words = split_words(reg_text);
            if (words.empty()) throw std::invalid_argument("missing register");
            bool constant = false, linear = false, centroid = false, noperspective = false, sample = false;
            // Stops before the last word, which is the register and not an interpolation word.
            for (std::size_t i = 0; i + 1 < words.size(); ++i) {
                if (words[i] == "constant") constant = true;
                else if (words[i] == "linear") linear = true;
                else if (words[i] == "centroid") centroid = true;
                else if (words[i] == "noperspective") noperspective = true;
                else if (words[i] == "sample") sample = true;
                else throw std::invalid_argument("unknown interpolation '" + std::string(words[i]) + "'");
            }
            // "constant" wins over any other word given. Otherwise noperspective picks among 4, 5
            // and 7 and its absence among 2, 3 and 6, with sample outranking centroid: "linear
            // noperspective centroid" gives 5 and "linear sample" gives 6.
            if (constant) interpolation = 1;
            else if (linear || noperspective || centroid || sample) {
                interpolation = noperspective ? (sample ? 7 : centroid ? 5 : 4) : (sample ? 6 : centroid ? 3 : 2);
            }
            if (interpolation == 0) throw std::invalid_argument("dcl_input_ps needs an interpolation mode");
            // From here on the text is the bare register, as for the other stages.
            reg_text = words.back();
        }
        const auto op = operand(reg_text);
        if (is_input && op.type != op_input) throw std::invalid_argument("expected vN");
        if (is_output && op.type != op_output && op.type != op_output_depth) throw std::invalid_argument("expected oN or oDepth");
        encode_operand(op, OperandRole::declaration, body);
        if (with_sv) {
            if (args.size() != 2) throw std::invalid_argument("expected a system value after the register");
            auto sv = kSystemValueTokens.find(args[1]);
            if (sv == kSystemValueTokens.end()) throw std::invalid_argument("unknown system value '" + std::string(args[1]) + "'");
            // Follows the operand as one more word: "dcl_output_siv o0.xyzw, position" appends 1.
            body.push_back(sv->second);
        } else if (args.size() != 1) {
            throw std::invalid_argument("unexpected text after the register");
        }
        // The number that is compared with the signature's register column. With two indexes the
        // first is the vertex, so v[3][1] is register 1.
        const std::uint32_t reg = op.type == op_output_depth ? kDepthRegister
                                  : op.index_dim == 2          ? op.index[1]  // v[vertex][register]
                                                               : op.index[0];
        // Kept for finish_signatures(), with the line and text so that an error found after the
        // last line can still point at this declaration.
        DeclaredRegister d{reg, op.mask(), line_,
                           std::string(mnemonic) + " " + std::string(reg_text)};
        (is_input ? p_.declared_inputs : p_.declared_outputs).push_back(std::move(d));
        // The other kinds of declaration have returned by now, so this counter covers input and
        // output registers alone.
        ++p_.stats[stat_dcls];
        emit(opcode, interpolation, body);
    }

    // ---- instructions -----------------------------------------------------------------------

    void instruction(std::string_view mnemonic, std::string_view rest) {
        std::string_view name = mnemonic;
        bool saturate = false, test_nz = false;
        // The _sat suffix comes off first, so the lookups below see the name as the table has it.
        if (name.ends_with("_sat")) {
            saturate = true;
            name.remove_suffix(4);
        }
        // The full name is tried before any test suffix is cut, because round_z is an instruction
        // of its own and must not be read as "round" with _z. "if_nz" isn't in the table, so it is
        // looked up again as "if".
        auto info = find_instruction(name);
        if (!info) {
            if (name.ends_with("_nz")) {
                info = find_instruction(name.substr(0, name.size() - 3));
                test_nz = true;
            } else if (name.ends_with("_z")) {
                info = find_instruction(name.substr(0, name.size() - 2));
            }
            // Also refuses a suffix on an instruction that takes no test: "add_nz" finds "add",
            // but its takes_test is false.
            if (!info || !info->takes_test) throw std::invalid_argument("unknown instruction '" + std::string(mnemonic) + "'");
        } else if (info->takes_test) {
            throw std::invalid_argument("'" + std::string(name) + "' needs _nz or _z");
        }
        const auto args = rest.empty() ? std::vector<std::string_view>{} : split_top_level(rest, ',');
        const auto expected = std::size_t(info->destinations + info->sources);
        if (args.size() != expected)
            throw std::invalid_argument(std::string(name) + " takes " + std::to_string(expected) + " operands, got " +
                                        std::to_string(args.size()));
        std::vector<std::uint32_t> body;
        for (std::size_t i = 0; i < args.size(); ++i) {
            const auto op = parse_operand(args[i]);
            // Destinations come first in the listing, so the position alone decides the role. For
            // "imul" with two destinations, operands 0 and 1 are destinations and 2 and 3 are
            // sources.
            encode_operand(op, int(i) < info->destinations ? OperandRole::destination : OperandRole::source, body);
        }
        // The values are given before the shift by 11 in emit(). The _z form leaves its bit clear,
        // so "if_nz" has 31 | (0x80 << 11) = 0x4001F in its first word below the length, and
        // "if_z" has just 31.
        std::uint32_t controls = (saturate ? 0x4u : 0u) | (test_nz ? 0x80u : 0u);  // bits 13 and 18
        emit(info->opcode, controls, body);
        count(info->stat);
    }

    // Raises the total and at most one class counter. A new StatClass value needs its own case
    // here, or it would count in the total alone.
    void count(StatClass c) {
        auto& s = p_.stats;
        ++s[stat_instructions];
        switch (c) {
            case StatClass::other: break;
            case StatClass::float_op: ++s[stat_float]; break;
            case StatClass::int_op: ++s[stat_int]; break;
            case StatClass::uint_op: ++s[stat_uint]; break;
            case StatClass::conversion: ++s[stat_conversion]; break;
            case StatClass::mov: ++s[stat_mov]; break;
            case StatClass::movc: ++s[stat_movc]; break;
            case StatClass::static_flow: ++s[stat_static_flow]; break;
            case StatClass::dynamic_flow: ++s[stat_dynamic_flow]; break;
            case StatClass::tex_normal: ++s[stat_tex_normal]; break;
            case StatClass::tex_load: ++s[stat_tex_load]; break;
            case StatClass::tex_comp: ++s[stat_tex_comp]; break;
            case StatClass::tex_bias: ++s[stat_tex_bias]; break;
            case StatClass::tex_gradient: ++s[stat_tex_gradient]; break;
            case StatClass::emit: ++s[stat_emit]; break;
            case StatClass::cut: ++s[stat_cut]; break;
        }
    }

    // ---- signatures against declarations ------------------------------------------------------

    void finish_signatures() {
        // Runs before the masks are filled in, so a declaration that doesn't fit the signature
        // ends the run first.
        check_covered(p_.declared_inputs, p_.inputs, "input");
        check_covered(p_.declared_outputs, p_.outputs, "output");
        // Read mask of an input: the declared components; never-written mask of an output: the rest.
        for (auto& e : p_.inputs) {
            // A nonzero mask written in the listing is kept as it is.
            if (e.rw) continue;
            std::uint8_t declared = 0;
            for (const auto& d : p_.declared_inputs)
                if (d.reg == e.reg) declared |= d.mask;
            // Several elements may be packed into one register, so the declared bits are cut down
            // to this element's own. With v1.xyzw declared in two parts, an element with mask xy
            // gets 15 & 3 = 3.
            e.rw = std::uint8_t(declared & e.mask);
        }
        for (auto& e : p_.outputs) {
            if (e.rw) continue;
            std::uint8_t declared = 0;
            for (const auto& d : p_.declared_outputs)
                if (d.reg == e.reg) declared |= d.mask;
            // The inversion is done on an int, so & 0xF is needed to drop the bits above w. An
            // output with mask xyz and all three declared gives ~7 & 0xF = 8.
            e.rw = std::uint8_t(~(declared & e.mask) & 0xF);
        }
    }

    static void check_covered(const std::vector<DeclaredRegister>& declared, const std::vector<SignatureElement>& sig,
                              const char* what) {
        // One element must cover the whole declaration: a declaration spanning two packed elements
        // is dropped silently by the translator.
        for (const auto& d : declared) {
            const bool covered = std::any_of(sig.begin(), sig.end(), [&](const SignatureElement& e) {
                // True when the declared bits are a subset of the element's. For elements xy and
                // zw in one register, a declaration of xyzw fails on both (15 & 3 = 3, not 15),
                // while separate declarations of xy and zw pass. Signature elements that no
                // declaration uses are not an error.
                return e.reg == d.reg && (e.mask & d.mask) == d.mask;
            });
            if (!covered) throw AssemblyError(d.line, d.text + " is not covered by the " + what + " signature");
        }
    }

    // The named listing's lines, in place of the `.include` line; its errors name it and its line
    // (declarations from it count as that `.include` line's).
    void include(const std::string& name) {
        if (!include_) throw std::invalid_argument(".include " + name + ": no listing can be included here");
        // Stops a listing that includes itself, directly or through others, which would otherwise
        // recurse without end.
        if (include_depth_ >= 8) throw std::invalid_argument(".include " + name + ": nested too deeply");
        // The text lives until the last of its lines is handled. Lines are views into it, so
        // anything kept in the program has to be copied into a std::string. The call comes before
        // the depth is raised, so a failure here leaves the count right.
        const std::string text = include_(name);
        ++include_depth_;
        std::size_t line_no = 0;
        std::size_t pos = 0;
        try {
            while (pos <= text.size()) {
                auto end = text.find('\n', pos);
                if (end == std::string::npos) end = text.size();
                ++line_no;
                handle_line(strip_comment(std::string_view(text).substr(pos, end - pos)));
                pos = end + 1;
            }
        } catch (const std::invalid_argument& e) {
            --include_depth_;
            // Thrown again as invalid_argument so that each enclosing level can add its own name
            // and line, and run() finally the line of the outermost listing. The depth is put back
            // first.
            throw std::invalid_argument(name + " line " + std::to_string(line_no) + ": " + e.what());
        }
        --include_depth_;
    }

    std::function<std::string(const std::string&)> include_;
    int include_depth_ = 0;
    Program p_;
    bool have_profile_ = false;
    bool in_struct_ = false;
    // Line of the .struct still open; it has a meaning only while in_struct_ is set.
    std::size_t struct_line_ = 0;
    std::size_t line_ = 0;
    TypeDesc current_struct_;
    // Maps a struct's name to its index in p_.types. It serves the parser alone and isn't part of
    // the result.
    std::map<std::string, std::size_t> structs_;
};

}  // namespace

// Makes a new Parser for each call, so no types, structs or flags carry over from one listing to
// the next.
Program parse_listing(std::string_view listing, const std::function<std::string(const std::string&)>& include) {
    return Parser(include).run(listing);
}

}  // namespace velmar::dxbc
