#pragma once
// Pixels between CPU images and GPU textures: read-back, sub-images, uploads with CPU-made mip
// levels, storage reallocation and texture copies.
#include "backend/core/texture_types.hpp"
#include "platform/gpu/d3d11.hpp"
#include "utils/images/image.hpp"

#include <cstdint>
#include <functional>
#include <vector>

namespace velmar::backend {

class TextureManager;

// The read or write stage description of a texture: its size, format, mip chain, target, samples.
TextureDesc stage_desc(gpu::ID3D11Texture2D* texture);

// The w × h rectangle at (x, y); std::out_of_range "Sub Image Outside Source" when it does not
// lie inside the image.
utils::Image copy_sub_image(const utils::Image& image, std::uint32_t x, std::uint32_t y, std::uint32_t width,
                            std::uint32_t height);

// Point-sampled level `level` of `source` into `target` (which must have the level's size);
// false, and a logged error, otherwise.
bool fill_img_mip_map(const utils::Image& source, utils::Image& target, std::uint32_t level);
utils::Image make_mip_image(const utils::Image& image, std::uint32_t level);
// floor(log2(max(w, h))) + 1; std::invalid_argument "Mip Level Count of Empty Size" for a zero side.
std::uint32_t mip_level_count(const utils::ImgSize& size);

void copy_image_to_mapped(const gpu::D3D11_MAPPED_SUBRESOURCE& mapped, const utils::Image& image);
void copy_mapped_to_image(const gpu::D3D11_MAPPED_SUBRESOURCE& mapped, utils::Image& image);

// Maps a read stage on the device's immediate context: the caller holds the device mutex.
class StageReader {
public:
    // excpt::InvalidConfigError "Texture Cannot be Read" without CPU read access.
    StageReader(gpu::ComPtr<gpu::ID3D11Texture2D> stage, gpu::ID3D11Device* device);
    // One image per array slice.
    std::vector<utils::Image> read_level(std::uint32_t level);
    // excpt::InvalidConfigError "Mip Map Level not below mip levels" past the last level.
    utils::Image read_level_slice(std::uint32_t level, std::uint32_t slice);

private:
    void check_readable() const;
    utils::Image read_subresource(gpu::ID3D11DeviceContext* context, std::uint32_t level, std::uint32_t slice);

    gpu::ComPtr<gpu::ID3D11Texture2D> stage_;
    gpu::ID3D11Device* device_;
    gpu::D3D11_TEXTURE2D_DESC desc_{};
};

// Builds a write stage holding every level of every face. Maps on the device's immediate
// context: the caller holds the device mutex.
struct StageWriter {
    gpu::ID3D11Device* device = nullptr;
    const utils::Image* images = nullptr;  // `faces` images
    std::uint32_t faces = 1;
    texture::target_type target = texture::target_type::texture_2d;
    texture::sample_bits samples = texture::sample_bits::x1;

    gpu::ComPtr<gpu::ID3D11Texture2D> create(bool mip_maps) const;
    // excpt::MemoryAccessError "Cannot Map Stage Texture" when mapping fails.
    void write_level(gpu::ID3D11Texture2D* stage, std::uint32_t level) const;
};

namespace tex_utils {

// Level `level` of every array slice, through a staging copy on `context` (the immediate one).
std::vector<utils::Image> read_texture(gpu::ID3D11Texture2D* texture, gpu::ID3D11Device* device,
                                       gpu::ID3D11DeviceContext* context, std::uint32_t level);

// Whole-resource copy; std::runtime_error "Copy Resource Params Doesn't match" (logged) unless
// size, mip count and array size agree.
void copy_texture(gpu::ID3D11DeviceContext* context, gpu::ID3D11Texture2D* destination,
                  gpu::ID3D11Texture2D* source);

// Subresource copy; std::runtime_error "Src and Dst Formats Doesn't Match" (logged) for
// different formats.
void copy_texture_region(gpu::ID3D11DeviceContext* context, gpu::ID3D11Texture2D* destination,
                         std::uint32_t destination_subresource, std::uint32_t x, std::uint32_t y, std::uint32_t z,
                         gpu::ID3D11Texture2D* source, std::uint32_t source_subresource, const gpu::D3D11_BOX* box);

// Uploads every level through a write stage; the caller holds the device mutex.
void copy_image_to_texture(const utils::Image& image, gpu::ID3D11Device* device, gpu::ID3D11DeviceContext* context,
                           gpu::ID3D11Texture2D* texture);
void copy_faces_to_texture(const utils::Image* faces, gpu::ID3D11Device* device, gpu::ID3D11DeviceContext* context,
                           gpu::ID3D11Texture2D* texture);

// The images of one texture, before anything is made: `faces` non-empty images of one size and
// one pixel format, square for a cube map (6 faces). excpt::InvalidConfigError with the reason
// otherwise, logged.
void check_face_images(const utils::Image* images, std::uint32_t faces);
// The same before an upload, and the images in the pixel format of `texture` (none is converted).
void check_upload_images(gpu::ID3D11Texture2D* texture, const utils::Image* images, std::uint32_t faces);

// A task that re-creates texture `id` at the size of `meta` and puts it behind the id,
// re-describing the record: a texture with mip levels gets the full chain of the new size, a
// one-level texture stays one level; other settings are kept. Uses only the device, not its
// contexts.
std::function<void()> reallocation_task(TextureManager& textures, std::uint32_t id, const utils::ImageMetaData& meta);

}  // namespace tex_utils

}  // namespace velmar::backend
