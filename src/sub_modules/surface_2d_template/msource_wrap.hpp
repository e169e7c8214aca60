#pragma once
// A template's media source together with what rebuilds it: the creator's name and the saved
// settings, written as a short JSON text.
#include "media/core/media_source.hpp"

#include <memory>
#include <string>
#include <string_view>

namespace velmar::interf_2D {

class IMSourceWrap {
public:
    virtual ~IMSourceWrap() = default;
    virtual std::string save() = 0;
    // Polls a background rebuild from `text`: false while it runs, then its result once.
    virtual bool load(std::string_view text) = 0;
    // Null without a chosen source.
    virtual std::shared_ptr<media::IMediaSource> source() = 0;
};

class IMSourceCreator {
public:
    virtual ~IMSourceCreator() = default;
    // A new wrapper without a source.
    virtual std::unique_ptr<IMSourceWrap> create() = 0;
};

}  // namespace velmar::interf_2D
