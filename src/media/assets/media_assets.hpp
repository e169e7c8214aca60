#pragma once
// The application's registry of media objects: the source and sink tables, the creators, the
// engine, and the players and streamers restored with the workspace. Members are destroyed in
// reverse order, so the lists release their handles while the engine still exists.
#include "media/assets/media_engine.hpp"
#include "media/assets/media_tables.hpp"
#include "media/creators/async_creation.hpp"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace velmar::vosk {

struct PlayerRecord {
    std::shared_ptr<PlayerObj> handle;
    std::string name;
    bool flag = false;
};

struct StreamerRecord {
    std::shared_ptr<StreamerObj> handle;
    std::string name;
};

// Records whose media sits in the table; add refuses others.
template <class Record, class Table>
class EngineObjList {
public:
    explicit EngineObjList(const Table& table) : table_(table) {}

    bool add(const Record& record) {
        if (!record.handle || !table_.holds(record.handle->media())) return false;
        records_.push_back(record);
        return true;
    }
    // Releasing the handles takes the objects out of the engine.
    void clear() { records_.clear(); }
    const std::vector<Record>& records() const { return records_; }

private:
    const Table& table_;
    std::vector<Record> records_;
};

using PlayerList = EngineObjList<PlayerRecord, SourceTable>;
using StreamerList = EngineObjList<StreamerRecord, SinkTable>;

struct MediaAssets {
    SourceTable sources;
    SinkTable sinks;
    SourceCreators source_creators;
    SinkCreators sink_creators;
    MediaEngine engine;
    PlayerList players{sources};
    StreamerList streamers{sinks};

    std::vector<std::weak_ptr<PlayerObj>> list_players() const;
};

// The editor's door to interactive source creation: a created source is filed in the table under
// its creator's name before the callback hears of it. The table must outlive the wrap; a creation
// that finishes after the wrap has gone files nothing.
class IMediaObjCreatorWrap {
public:
    IMediaObjCreatorWrap(const SourceCreators& creators, SourceTable& table);
    ~IMediaObjCreatorWrap();
    IMediaObjCreatorWrap(const IMediaObjCreatorWrap&) = delete;
    IMediaObjCreatorWrap& operator=(const IMediaObjCreatorWrap&) = delete;

    void create_source_async(SourceCreator* creator, const std::shared_ptr<source_creator::IQuery>& query,
                             const CreatorCallback<SourceCreator>& callback);
    std::vector<SourceCreator*> source_creators() const { return list_source_creators(creators_); }
    // The first creator, in registration order, whose group holds the very object; throws
    // std::runtime_error "Cannot Find Src Creator for Obj" (after a critical line) when none does.
    SourceCreator& creator_of(const std::shared_ptr<media::IMediaSource>& source) const;

    // The critical line and the error of a source that no registered creator made.
    [[noreturn]] static void no_creator_for_source();

    // What a creation thread files into: the table while the wrap lives, then nothing.
    struct TableGate {
        std::mutex mutex;
        SourceTable* table;
    };

private:
    const SourceCreators& creators_;
    SourceTable& table_;
    std::shared_ptr<TableGate> gate_;
};

}  // namespace velmar::vosk
