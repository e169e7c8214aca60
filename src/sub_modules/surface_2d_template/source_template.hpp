#pragma once
// A 2D source template: a named picture source that a template surface shows, with the chain of
// video filters its pictures pass through. Media and text come with the template manager.
#include "media/media_player.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace velmar::vosk {

class I2DSourceTemplate {
public:
    // The editing view of the template's filter chain. Main thread only, like the chain's runs.
    class IFilterService {
    public:
        using IFilter = media::IVideoSource::IFilter;
        // The inserted element, and whether the filter was taken.
        using InsertResult = std::pair<IFilter*, bool>;

        virtual ~IFilterService() = default;
        // Appends and takes ownership.
        virtual void add_filter(std::unique_ptr<IFilter> filter) = 0;
        // A snapshot in chain order; a pointer is valid until its element is removed.
        virtual std::vector<IFilter*> filters() = 0;
        virtual std::vector<IFilter*> filters() const = 0;
        // In front of `before`; refused (the caller keeps `filter`) when `before` is not in the chain.
        virtual InsertResult insert_filter(const IFilter* before, std::unique_ptr<IFilter>&& filter) = 0;
        // In front of the element at `index`; refused (the caller keeps `filter`) at or past the end.
        virtual InsertResult insert_filter_at(std::uint64_t index, std::unique_ptr<IFilter>&& filter) = 0;
        // Unknown addresses and indices change nothing.
        virtual void remove_filter(const IFilter* filter) = 0;
        virtual void remove_filter_at(std::uint64_t index) = 0;
    };

    virtual ~I2DSourceTemplate() = default;
    virtual const std::string& name() const = 0;
    virtual IFilterService& filter_service() = 0;
};

}  // namespace velmar::vosk
