#pragma once
// The sub-group stream: a header line and the Mesh, Texture, Sampler, Material, Components and
// Objs tables, text lines and binary blocks mixed, little-endian, line feeds only.
#include "engine/scene/scene.hpp"
#include "model_io/sub_groups/sub_group_serializers.hpp"
#include "model_io/sub_groups/sub_group_stores.hpp"
#include "utils/files/input_stream.hpp"
#include "utils/files/output_stream.hpp"

#include <string_view>

namespace velmar::engine::sub_group {

// Over a standard stream (a file or memory) that outlives the adapter; not final, unlike the utils
// streams, so a caller can wrap a read. A read that cannot be served in full returns false, and the
// record readers refuse the data. `eof` holds at the end and also once the stream can deliver
// nothing more (a read error), since the reader's loop ends only through it.
class StdInputStream : public utils::reader::IInputStream {
public:
    explicit StdInputStream(std::istream& in) : reader_(in) {}
    bool eof() override { return reader_.eof(); }
    bool peek(gsl::span<std::byte> out) override { return reader_.peek(out); }
    std::vector<std::byte> peek_line_bytes() override { return reader_.peek_line_bytes(); }
    std::string peek_line() override { return reader_.peek_line(); }
    bool read(gsl::span<std::byte> out) override { return reader_.read(out); }
    std::vector<std::byte> read_line_bytes() override { return reader_.read_line_bytes(); }
    std::string read_line() override { return reader_.read_line(); }

private:
    utils::reader::InputStream reader_;
};

class StdOutputStream : public utils::writer::IOutputStream {
public:
    explicit StdOutputStream(std::ostream& out) : writer_(out) {}
    // False once a write has failed.
    bool write(std::string_view text) override { return writer_.write(text); }
    bool write(gsl::span<const std::byte> bytes) override { return writer_.write(bytes); }

private:
    utils::writer::OutputStream writer_;
};

inline constexpr std::string_view sub_group_magic = "Velmar_SubGroup";

// Adds the samplers of the materials' textures to the sampler store, then writes every table.
// Lookups of ids the stores do not hold throw std::out_of_range "invalid map<K, T> key"; bytes
// written before a failure stay in `out`.
void write_sub_group(utils::writer::IOutputStream& out, SubGroupStores& stores, ICompSerializerQuery& serializers);

// Creates the meshes, textures and samplers through the installed render back end, the materials
// in its material manager and the objects in `scene`, and returns stores holding all of them.
// Lines before the header and after the tables are skipped; a table whose header line differs is
// not read. Data cut short or inconsistent throws, and what the read had created leaves the scene
// and the material manager again: a group is added whole or not at all.
SubGroupStores read_sub_group(utils::reader::IInputStream& in, ICompSerializerQuery& serializers, IScene& scene);

}  // namespace velmar::engine::sub_group
