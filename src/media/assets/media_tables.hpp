#pragma once
// The media sources and sinks of the open workspace, grouped by the display name of the creator
// that made them. Identity is the object's, never the name's.
#include "media/core/creator.hpp"

#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velmar::vosk {

// Creation threads add to a table while the editor lists it, so every operation takes the lock.
template <class Entry, class Object, std::shared_ptr<Object> Entry::*member>
class MediaTable {
public:
    std::vector<Entry> entries(std::string_view group) const {
        std::lock_guard lock(mutex_);
        const auto it = groups_.find(std::string(group));
        return it == groups_.end() ? std::vector<Entry>{} : it->second;
    }

    void add(std::string_view group, const Entry& entry) {
        std::lock_guard lock(mutex_);
        groups_[std::string(group)].push_back(entry);
    }

    std::vector<std::string> group_names() const {
        std::lock_guard lock(mutex_);
        std::vector<std::string> names;
        for (const auto& [name, list] : groups_) names.push_back(name);
        return names;
    }

    void clear() {
        std::lock_guard lock(mutex_);
        groups_.clear();
    }

    // Every entry of the object, from every group; the groups stay, possibly empty.
    void remove(const std::shared_ptr<Object>& object) {
        std::lock_guard lock(mutex_);
        for (auto& [name, list] : groups_) std::erase_if(list, [&](const Entry& e) { return e.*member == object; });
    }

    // Throws std::runtime_error "No Object Found".
    Entry find_by_object(const std::shared_ptr<Object>& object) const {
        std::lock_guard lock(mutex_);
        for (const auto& [name, list] : groups_)
            for (const auto& e : list)
                if (e.*member == object) return e;
        throw std::runtime_error("No Object Found");
    }

    void update(const std::shared_ptr<Object>& object, const Entry& replacement) {
        std::lock_guard lock(mutex_);
        for (auto& [name, list] : groups_)
            for (auto& e : list)
                if (e.*member == object) e = replacement;
    }

    bool holds(std::string_view group, const std::shared_ptr<Object>& object) const {
        std::lock_guard lock(mutex_);
        const auto it = groups_.find(group);
        if (it == groups_.end()) return false;
        for (const auto& e : it->second)
            if (e.*member == object) return true;
        return false;
    }

    bool holds(const std::shared_ptr<Object>& object) const {
        std::lock_guard lock(mutex_);
        for (const auto& [name, list] : groups_)
            for (const auto& e : list)
                if (e.*member == object) return true;
        return false;
    }

private:
    mutable std::mutex mutex_;
    std::map<std::string, std::vector<Entry>, std::less<>> groups_;
};

using SourceTable = MediaTable<MSourceType, media::IMediaSource, &MSourceType::source>;
using SinkTable = MediaTable<MSinkType, media::IMediaSink, &MSinkType::sink>;

}  // namespace velmar::vosk
