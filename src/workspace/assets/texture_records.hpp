#pragma once
// The texture table body of the table stream: one record per texture with its CPU views.
#include "backend/core/texture_handles.hpp"
#include "backend/core/texture_types.hpp"
#include "utils/files/input_stream.hpp"
#include "utils/files/output_stream.hpp"
#include "workspace/assets/dev_obj_store.hpp"

#include <functional>
#include <memory>
#include <string>

namespace velmar::workspace {

using TextureHandle = std::shared_ptr<backend::ITextureWrapper>;
using TextureFactory = std::function<TextureHandle(const std::string&, const backend::TextureCreateDesc&)>;

// Through the installed render back end; throws std::runtime_error "No Render Backend" without one.
TextureFactory backend_texture_factory();

// Where the streams that carry texture records part ways. The workspace writes 1 as the header's
// first word and holds exactly the views of the texture's kind; the sub-group stream writes 0 there,
// reads any target but 1 as a 2D texture, and skips the views beyond those the texture takes.
struct TextureRecordRules {
    std::uint32_t first_word = 1;
    bool exact_views = true;
};
inline constexpr TextureRecordRules workspace_texture_rules{};

// Throws std::out_of_range "invalid vector subscript" for a texture with no CPU view.
void write_texture_records(IDevObjStore<TextureHandle>& textures, utils::writer::IOutputStream& out);
void write_texture_record(const TextureHandle& texture, std::uint32_t index, utils::writer::IOutputStream& out,
                          const TextureRecordRules& rules = workspace_texture_rules);

// Reads the record after its "Begin_Texture" line, up to its header and views. The image description
// is checked, a 2D texture needs one view and a cube map six ("Texture View Count {}"; without exact
// views a 2D texture with none fails "invalid vector subscript"), and each view must hold the bytes
// its description gives ("Texture View Too Small").
TextureHandle read_texture_record(utils::reader::IInputStream& in, const TextureFactory& make_texture,
                                  const TextureRecordRules& rules = workspace_texture_rules);

// Records while the next line begins "Begin_Texture"; consumes the first line that does not and
// returns it.
std::string read_texture_records(IDevObjStore<TextureHandle>& textures, utils::reader::IInputStream& in,
                          const TextureFactory& make_texture);
// The same loop, handing each texture to `take`; the stream may not end inside a record
// ("Unexpected End of Data").
std::string read_texture_blocks(utils::reader::IInputStream& in, const TextureFactory& make_texture,
                                const TextureRecordRules& rules, const std::function<void(const TextureHandle&)>& take);

}  // namespace velmar::workspace
