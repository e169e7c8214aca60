/*
 * Serialises a parsed Program into the payloads of the container's chunks. Every writer fills its
 * own ByteWriter, so the offsets it stores count from the start of that payload. Tables come
 * before the strings and records they refer to: a slot is written as zero, its position is kept,
 * and it is patched once the target's offset is known. Strings go through the writer's pool, so
 * equal names share one copy.
 */
#include "chunk_writers.hpp"

#include <cstdio>
#include <map>
#include <utility>

#include "byte_writer.hpp"

namespace velmar::dxbc {
namespace {

std::uint32_t rdef_program_type(Stage s) {
    switch (s) {
        case Stage::pixel: return 0xFFFF;
        case Stage::vertex: return 0xFFFE;
        case Stage::geometry: return 0x4753;
    }
    // Reached just for a value outside the three enumerators.
    return 0;
}

// Writes type records into the writer that write_rdef uses, so the offsets fit the same payload.
// It holds references and must not outlive the writer or the program.
class RdefTypeWriter {
public:
    RdefTypeWriter(ByteWriter& w, const Program& p) : w_(w), p_(p) {}

    // Returns the offset of a type record, writing it on first use together with the types its
    // members reach. Later calls for the same index return the stored offset.
    std::uint32_t write(std::size_t index) {
        if (auto it = written_.find(index); it != written_.end()) return it->second;
        const auto& t = p_.types[index];
        const auto at = std::uint32_t(w_.size());
        // Stored before the members are visited, so a type that leads back to itself gets this
        // offset instead of recursing without end.
        written_[index] = at;
        w_.u16(t.cls);
        w_.u16(t.type);
        w_.u16(t.rows);
        w_.u16(t.columns);
        w_.u16(t.elements);
        w_.u16(std::uint16_t(t.members.size()));
        const auto member_at = w_.u32(0);
        std::size_t name_at = 0;
        if (p_.profile.sm5()) {
            for (int i = 0; i < 4; ++i) w_.u32(0);
            name_at = w_.u32(0);
            w_.patch(name_at, w_.string(t.name));
            // A string can end at any byte, so padding brings the member table back to a multiple
            // of four.
            w_.align4();
        }
        if (!t.members.empty()) {
            const auto members = std::uint32_t(w_.size());
            w_.patch(member_at, members);
            std::vector<std::size_t> type_slots;
            for (const auto& m : t.members) {
                w_.u32(0);  // name, patched below
                type_slots.push_back(w_.u32(0));
                w_.u32(m.offset);
            }
            // A member record is three words, or 12 bytes, with the name first: the name slot of
            // member 2 is at members + 24.
            for (std::size_t i = 0; i < t.members.size(); ++i)
                w_.patch(members + 12 * i, w_.string(t.members[i].name));
            w_.align4();
            // Nested types are written after the whole table, which keeps the member records
            // contiguous. The slots are offsets, so they stay valid when the buffer grows.
            for (std::size_t i = 0; i < t.members.size(); ++i) w_.patch(type_slots[i], write(t.members[i].type));
        }
        return at;
    }

private:
    ByteWriter& w_;
    const Program& p_;
    std::map<std::size_t, std::uint32_t> written_;
};

}  // namespace

std::vector<std::uint8_t> write_rdef(const Program& p) {
    ByteWriter w;
    const bool sm5 = p.profile.sm5();
    w.u32(std::uint32_t(p.cbuffers.size()));
    const auto cb_offset_at = w.u32(0);
    w.u32(std::uint32_t(p.bindings.size()));
    const auto bind_offset_at = w.u32(0);
    // Stage in the upper half, then major and minor in a byte each: vertex 5.0 gives 0xFFFE0500.
    w.u32((rdef_program_type(p.profile.stage) << 16) | (p.profile.major << 8) | p.profile.minor);
    w.u32(p.compile_flags);
    const auto creator_at = w.u32(0);
    if (sm5) {
        w.u32(0x31314452);  // "RD11"
        // The first six values match the byte sizes written here for model 5: header 60, buffer
        // 24, binding 32, variable 40, type 36, member 12. Adding a field to one of these records
        // means changing its number too.
        for (std::uint32_t v : {60u, 24u, 32u, 40u, 36u, 12u, 0u}) w.u32(v);
    }

    // Bindings, then their names.
    if (!p.bindings.empty()) w.patch(bind_offset_at, std::uint32_t(w.size()));
    std::vector<std::size_t> binding_names;
    for (const auto& b : p.bindings) {
        binding_names.push_back(w.u32(0));
        for (std::uint32_t v : {b.input_type, b.return_type, b.dimension, b.samples, b.bind_point, b.bind_count, b.flags})
            w.u32(v);
    }
    // Names follow the complete table, because a string between two records would break their
    // fixed spacing.
    for (std::size_t i = 0; i < p.bindings.size(); ++i) w.patch(binding_names[i], w.string(p.bindings[i].name));
    w.align4();

    // Constant buffers, then per buffer its variables, their names and their types.
    if (!p.cbuffers.empty()) w.patch(cb_offset_at, std::uint32_t(w.size()));
    std::vector<std::pair<std::size_t, std::size_t>> cb_slots;  // name, variable offset
    for (const auto& cb : p.cbuffers) {
        const auto name = w.u32(0);
        w.u32(std::uint32_t(cb.variables.size()));
        const auto vars = w.u32(0);
        w.u32(cb.size);
        w.u32(cb.flags);
        w.u32(cb.kind);
        cb_slots.emplace_back(name, vars);
    }
    // One type writer serves all buffers, so a type used in several of them is written once.
    RdefTypeWriter types(w, p);
    for (std::size_t c = 0; c < p.cbuffers.size(); ++c) {
        const auto& cb = p.cbuffers[c];
        w.patch(cb_slots[c].first, w.string(cb.name));
        w.patch(cb_slots[c].second, std::uint32_t(w.size()));
        std::vector<std::pair<std::size_t, std::size_t>> var_slots;  // name, type
        for (const auto& v : cb.variables) {
            const auto name = w.u32(0);
            w.u32(v.offset);
            w.u32(v.size);
            w.u32(v.flags);
            const auto type = w.u32(0);
            w.u32(0);  // no default value
            if (sm5) {
                for (std::uint32_t x : {0xFFFFFFFFu, 0u, 0xFFFFFFFFu, 0u}) w.u32(x);  // no texture / sampler slots
            }
            var_slots.emplace_back(name, type);
        }
        for (std::size_t i = 0; i < cb.variables.size(); ++i) w.patch(var_slots[i].first, w.string(cb.variables[i].name));
        w.align4();
        // Types come last, as each call may append a whole tree of records.
        for (std::size_t i = 0; i < cb.variables.size(); ++i)
            w.patch(var_slots[i].second, types.write(cb.variables[i].type));
    }

    w.patch(creator_at, w.string(p.creator));
    w.align4();
    // bytes() returns a reference, so without the move the buffer would be copied. The writer is
    // not used afterwards.
    return std::move(w.bytes());
}

std::vector<std::uint8_t> write_signature(const std::vector<SignatureElement>& elements) {
    ByteWriter w;
    w.u32(std::uint32_t(elements.size()));
    // The elements start right after these two words, at offset 8.
    w.u32(8);
    std::vector<std::size_t> names;
    for (const auto& e : elements) {
        names.push_back(w.u32(0));
        w.u32(e.index);
        w.u32(e.system_value);
        w.u32(e.component_type);
        w.u32(e.reg);
        w.u8(e.mask);
        // An element without a read/write mask gets 0.
        w.u8(e.rw.value_or(0));
        w.u8(0);
        w.u8(0);
    }
    // An element takes 24 bytes, so with two elements the first name lands at 8 + 48 = 56.
    // Elements that share a semantic name share the string.
    for (std::size_t i = 0; i < elements.size(); ++i) w.patch(names[i], w.string(elements[i].name));
    w.align4();
    return std::move(w.bytes());
}

std::vector<std::uint8_t> write_shader_code(const Program& p) {
    ByteWriter w;
    // Major and minor share one byte here, so 5.0 gives 0x50, unlike the RDEF word with a byte for
    // each.
    w.u32((std::uint32_t(p.profile.stage) << 16) | (p.profile.major << 4) | p.profile.minor);
    // The length counts 32-bit words and includes these two: 10 code words give 12.
    w.u32(std::uint32_t(p.code.size() + 2));
    for (auto t : p.code) w.u32(t);
    return std::move(w.bytes());
}

std::vector<std::uint8_t> write_stat(const Program& p) {
    ByteWriter w;
    // The count depends on the shader model, and p.stats must hold at least that many entries.
    const auto n = p.profile.sm5() ? kStatCountSm5 : kStatCountSm4;
    for (std::size_t i = 0; i < n; ++i) w.u32(p.stats[i]);
    return std::move(w.bytes());
}

std::vector<std::uint8_t> write_debug(const Program& p, const std::string& debug_name, const std::string& source) {
    char flags[16];
    // Clears one bit, so 0x1100 is written as "0x1000". A 32-bit value needs at most 11 characters
    // with the terminator, which fits the array.
    std::snprintf(flags, sizeof flags, "0x%x", p.compile_flags & ~0x100u);  // the compiler adds no-preshader itself
    const std::pair<std::string, std::string> entries[] = {
        {"name", debug_name},      {"language", "HLSL"},        {"machine", "Direct3D 11"},
        {"compiler", p.creator},   {"hlslFlags", flags},        {"hlslTarget", p.profile.name},
        {"hlslEntry", p.entry},    {"source", source},
    };
    ByteWriter w;
    for (char c : std::string("VDBG")) w.u8(std::uint8_t(c));
    w.u32(1);  // layout version
    w.u32(std::uint32_t(std::size(entries)));
    // Keys and values carry a length in place of a terminator and follow each other unpadded, so a
    // reader has to go through them in sequence. Padding comes once, at the end.
    for (const auto& [key, value] : entries) {
        w.u32(std::uint32_t(key.size()));
        for (char c : key) w.u8(std::uint8_t(c));
        w.u32(std::uint32_t(value.size()));
        for (char c : value) w.u8(std::uint8_t(c));
    }
    w.align4();
    return std::move(w.bytes());
}

}  // namespace velmar::dxbc
