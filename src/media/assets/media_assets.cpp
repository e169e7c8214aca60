#include "media/assets/media_assets.hpp"

#include "utils/logging/app_logger.hpp"

#include <spdlog/spdlog.h>

#include <stdexcept>

namespace velmar::vosk {

std::vector<std::weak_ptr<PlayerObj>> MediaAssets::list_players() const {
    std::vector<std::weak_ptr<PlayerObj>> list;
    for (const auto& record : players.records()) list.push_back(record.handle);
    return list;
}

IMediaObjCreatorWrap::IMediaObjCreatorWrap(const SourceCreators& creators, SourceTable& table)
    : creators_(creators), table_(table), gate_(std::make_shared<TableGate>()) {
    gate_->table = &table_;
}

IMediaObjCreatorWrap::~IMediaObjCreatorWrap() {
    std::lock_guard lock(gate_->mutex);  // waits for a filing under way
    gate_->table = nullptr;
}

void IMediaObjCreatorWrap::create_source_async(SourceCreator* creator,
                                               const std::shared_ptr<source_creator::IQuery>& query,
                                               const CreatorCallback<SourceCreator>& callback) {
    vosk::create_source_async(creators_, creator, query, [gate = gate_, callback](SourceResult&& result) {
        if (result.value) {
            auto& [record, made_by] = *result.value;
            std::lock_guard lock(gate->mutex);
            if (gate->table) gate->table->add(made_by->name(), record);
        }
        if (callback) callback(std::move(result));
    });
}

SourceCreator& IMediaObjCreatorWrap::creator_of(const std::shared_ptr<media::IMediaSource>& source) const {
    if (source)
        for (const auto& creator : creators_)
            if (creator && table_.holds(creator->name(), source)) return *creator;
    no_creator_for_source();
}

void IMediaObjCreatorWrap::no_creator_for_source() {
    constexpr const char* message = "Cannot Find Src Creator for Obj";
    utils::app_logger()->critical(message);
    throw std::runtime_error(message);
}

}  // namespace velmar::vosk
