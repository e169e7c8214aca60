#include "app/backend/creator_query.hpp"

namespace velmar::vosk {

std::string CreatorQuery::creator_name(const MSourceType& source) {
    const IMediaObjCreatorWrap* wrap = creator_wrap_();
    // Without a media engine no creator made anything.
    if (!wrap) IMediaObjCreatorWrap::no_creator_for_source();
    return wrap->creator_of(source.source).name();
}

}  // namespace velmar::vosk
