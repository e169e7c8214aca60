/*
 * Writes textures as records that mix text lines with a binary header and raw pixel views, and
 * reads them back. A record is a begin line, a name line, the header, a view count, the views and
 * an end line. On reading, the block loop consumes the begin and end lines, and
 * read_texture_record handles what lies between. That function checks the header and count against
 * the rules, reads the views, and only then makes the texture and uploads to it.
 */
#include "workspace/assets/texture_records.hpp"
#include "workspace/assets/record_writers.hpp"

#include "engine/core/render_backend_holder.hpp"
#include "utils/logging/app_logger.hpp"
#include "utils/images/image.hpp"
#include "workspace/json/image_meta_record.hpp"
#include "workspace/json/record_fields.hpp"

#include <fmt/format.h>

#include <cstring>
#include <stdexcept>

namespace velmar::workspace {

namespace {

// The fields sit at fixed offsets: the first word at 0, the target at 4, the image description at
// 16 and the view size at 264, so 264 + 8 = 272. Bytes that belong to no field are written as
// zeros and ignored on reading.
constexpr std::size_t header_size = 272;
constexpr std::uint32_t cube_target = 1;

// The binary header of a texture record. The image description stays encoded: the reader checks
// the target before it decodes the description.
struct TextureBlockHeader {
    std::uint32_t first_word = 0;
    std::uint32_t target = 0;
    ImageMetaRecord meta{};
    std::uint64_t view_size = 0;
};

// Copies the value in the machine's own byte order. The caller must keep offset + sizeof(T) within
// the header.
template <class T>
void put(std::array<std::uint8_t, header_size>& out, std::size_t offset, T value) {
    std::memcpy(out.data() + offset, &value, sizeof(T));
}

// Does no bounds check: the caller must have read at least offset + sizeof(T) bytes, as read_exact
// ensures for the header and the count.
template <class T>
T take(const std::vector<std::uint8_t>& in, std::size_t offset) {
    T value;
    std::memcpy(&value, in.data() + offset, sizeof(T));
    return value;
}

std::array<std::uint8_t, header_size> encode_header(const TextureBlockHeader& header) {
    std::array<std::uint8_t, header_size> bytes{};
    put<std::uint32_t>(bytes, 0, header.first_word);
    put<std::uint32_t>(bytes, 4, header.target);
    std::memcpy(bytes.data() + 16, header.meta.data(), header.meta.size());
    put<std::uint64_t>(bytes, 264, header.view_size);
    return bytes;
}

// Mirrors encode_header, so an offset must be changed in both. The vector must hold all
// header_size bytes.
TextureBlockHeader decode_header(const std::vector<std::uint8_t>& bytes) {
    TextureBlockHeader header;
    header.first_word = take<std::uint32_t>(bytes, 0);
    header.target = take<std::uint32_t>(bytes, 4);
    std::memcpy(header.meta.data(), bytes.data() + 16, header.meta.size());
    header.view_size = take<std::uint64_t>(bytes, 264);
    return header;
}

// Moves the pixels out of the views for a cube map, which needs at least six of them;
// read_texture_record has checked the count by then. The casts guard against a factory that gave a
// texture of the other kind.
void upload(const TextureHandle& texture, std::vector<utils::Image>& views, bool cube) {
    auto& log = *utils::app_logger();
    if (cube) {
        log.info("Update Texture CubeMap");
        auto target = std::dynamic_pointer_cast<backend::ITextureCubeMapWrap>(texture);
        if (!target) throw std::runtime_error("Texture Is Not a Cube Map");
        std::array<utils::Image, 6> faces;
        for (std::size_t i = 0; i < faces.size(); ++i) faces[i] = std::move(views[i]);
        target->update(faces);
        return;
    }
    log.info("Update Texture 2D");
    auto target = std::dynamic_pointer_cast<backend::ITexture2DWrap>(texture);
    if (!target) throw std::runtime_error("Texture Is Not 2D");
    target->update(views.at(0));
}

}  // namespace

TextureFactory backend_texture_factory() {
    return [](const std::string& name, const backend::TextureCreateDesc& desc) {
        return engine::require_render_backend().create_texture(desc, name);
    };
}

void write_texture_record(const TextureHandle& texture, std::uint32_t index, utils::writer::IOutputStream& out,
                          const TextureRecordRules& rules) {
    // The reader tests only the "Begin_Texture" prefix, so the index is not read back and the
    // order of the records decides a texture's place.
    check_written(out.write(fmt::format("Begin_Texture {}\n", index)));
    check_written(out.write(fmt::format("Name={}\n", line_safe_name(texture->name()))));
    const auto views = texture->read();
    if (views.empty()) throw std::out_of_range("invalid vector subscript");

    // The header has room for one view size, taken here from the first view. The reader uses it
    // for each view, so all views must have that many bytes.
    const TextureBlockHeader header{rules.first_word, texture->is_cube_map() ? 1U : 0U,
                                    encode_image_meta(texture->metadata()), views[0]->data.size()};
    const auto bytes = encode_header(header);
    check_written(out.write(gsl::as_bytes(gsl::span<const std::uint8_t>(bytes))));

    const auto count = static_cast<std::uint32_t>(views.size());
    check_written(out.write(gsl::as_bytes(gsl::span<const std::uint32_t>(&count, 1))));
    for (const auto& view : views) {
        check_written(out.write(gsl::as_bytes(gsl::span<const std::uint8_t>(view->data))));
    }
    // The leading line feed closes the raw pixels, so that the end marker stands on a line of its
    // own where the reader can find it.
    check_written(out.write(std::string_view("\nEnd_Texture\n")));
}

void write_texture_records(IDevObjStore<TextureHandle>& textures, utils::writer::IOutputStream& out) {
    for (std::uint32_t i = 0; i < textures.size(); ++i) write_texture_record(textures.get(i), i, out);
}

TextureHandle read_texture_record(utils::reader::IInputStream& in, const TextureFactory& make_texture,
                                  const TextureRecordRules& rules) {
    auto& log = *utils::app_logger();
    const auto name = find_value(parse_key_values(in.read_line()), "Name");
    log.info("Reading Texture {}", name);

    const auto header = decode_header(read_exact(in, header_size));
    const auto count = take<std::uint32_t>(read_exact(in, 4), 0);
    log.info("Img View Count {}", count);

    backend::TextureCreateDesc desc;
    // A first word of 0 or 1 means no mip maps; 2 or more turns them on.
    desc.mip_maps = header.first_word > 1;
    const auto target = header.target;
    // With exact views a target of 2 is refused; without them, anything other than 1 is read as a
    // 2D texture.
    if (rules.exact_views && target > cube_target) {
        throw std::invalid_argument(fmt::format("Texture Target {}", target));
    }
    const bool cube = target == cube_target;
    desc.target = cube ? backend::texture::target_type::cube_map : backend::texture::target_type::texture_2d;
    desc.meta = decode_image_meta(header.meta.data());
    const std::uint32_t wanted = cube ? 6U : 1U;
    // A cube map with 5 views is refused under either rule. With 7 it is refused only under exact
    // views; otherwise the first six are used. A 2D texture without views gives out_of_range when
    // the rule is not exact.
    if (rules.exact_views ? count != wanted : count < wanted) {
        if (!rules.exact_views && !cube) throw std::out_of_range("invalid vector subscript");
        throw std::invalid_argument(fmt::format("Texture View Count {}", count));
    }

    const auto view_size = header.view_size;
    // A view may hold more bytes than the description needs but not fewer. The test comes before
    // any pixels are read.
    if (view_size < desc.meta.buffer_size()) throw std::invalid_argument("Texture View Too Small");
    std::vector<utils::Image> views;
    // Reserves for the views that will be kept, not for the count in the stream, which may be far
    // larger.
    views.reserve(wanted);
    for (std::uint32_t i = 0; i < count; ++i) {
        // Empty views past those taken would only spin through a forged count.
        if (i >= wanted && view_size == 0) break;
        // Surplus views are read as well, because the stream must move past them to reach the end
        // line.
        auto bytes = read_exact(in, view_size);
        // Views the texture does not take are read past, never kept.
        if (i < wanted) views.emplace_back(desc.meta, std::move(bytes));
        log.info("Read Image Cpu");
    }

    // Made only after the views were read in full, so a record that is cut short creates no
    // texture.
    auto texture = make_texture(name, desc);
    if (!texture) throw std::runtime_error("Texture Creation Failed");
    upload(texture, views, cube);
    return texture;
}

// Reads records until a line does not start with "Begin_Texture" and returns that line. It has
// already been consumed, so the caller must go on from the returned text rather than read it
// again.
std::string read_texture_blocks(utils::reader::IInputStream& in, const TextureFactory& make_texture,
                                const TextureRecordRules& rules,
                                const std::function<void(const TextureHandle&)>& take) {
    for (;;) {
        auto next = in.read_line();
        if (next.rfind("Begin_Texture", 0) != 0) return next;
        take(read_texture_record(in, make_texture, rules));
        // Skips to the end line; after a written record the first line read here is the empty rest
        // of the pixel data. The eof test ends the loop with an error when the end line is
        // missing.
        for (;;) {
            if (in.eof()) throw std::runtime_error("Unexpected End of Data");
            if (in.read_line() == "End_Texture") break;
        }
    }
}

std::string read_texture_records(IDevObjStore<TextureHandle>& textures, utils::reader::IInputStream& in,
                                 const TextureFactory& make_texture) {
    // Textures join the store as soon as they are read, so those before a failing record stay in
    // it.
    return read_texture_blocks(in, make_texture, workspace_texture_rules, [&textures](const TextureHandle& texture) {
        utils::app_logger()->info("Texture Name {}", texture->name());
        textures.add(texture);
    });
}

}  // namespace velmar::workspace
