#pragma once
// The systems' read view of the scene's objects.
#include <memory>
#include <vector>

namespace velmar::engine {

class IGameObject;

namespace scene_ {

class IObjQuery {
public:
    virtual ~IObjQuery() = default;
    // The same list as IScene::objects of the scene it views.
    virtual std::vector<std::shared_ptr<IGameObject>> objects() = 0;
};

}  // namespace scene_
}  // namespace velmar::engine
