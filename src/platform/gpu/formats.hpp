#pragma once
// What each DXGI format is in GL: storage, transfer format and type, vertex-attribute form.
#include "platform/gpu/d3d11_types.hpp"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/glcorearb.h>

namespace velmar::gpu {

struct FormatInfo {
    DXGI_FORMAT format;
    UINT bytes;            // per texel (or per vertex element)
    DXGI_FORMAT family;    // the typeless format of its copy-compatible group
    GLenum internal;       // texture storage; 0 when not a texture format here
    GLenum pixel_format;   // transfer format
    GLenum pixel_type;     // transfer type
    bool depth;
    bool stencil;
    GLint components;      // vertex attribute components; 0 when not a vertex format
    GLenum attrib_type;
    bool normalized;
    bool integer;
};

// Null for formats the layer does not know.
const FormatInfo* format_info(DXGI_FORMAT format);

// The format a texture of `format` is stored in: typeless formats become the depth format of
// their group when bound as depth-stencil (and the 24/8 and 32/8 groups always), else a colour
// format of the group.
const FormatInfo* storage_format(DXGI_FORMAT format, UINT bind_flags);

}  // namespace velmar::gpu
