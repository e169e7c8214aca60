#include "workspace/objects/component_serializers.hpp"

#include <stdexcept>

namespace velmar::workspace {

ComponentSerializerContainer::ComponentSerializerContainer(
    const std::function<void(ComponentSerializerContainer&)>& registration) {
    if (registration) registration(*this);
}

void ComponentSerializerContainer::register_serializer(std::unique_ptr<IComponentSerializer>& serializer,
                                                       std::type_index type) {
    if (!serializer || serializers_.count(type) != 0) return;
    serializers_.emplace(type, std::move(serializer));
}

IComponentSerializer* ComponentSerializerContainer::find_serializer(std::type_index type) {
    const auto found = serializers_.find(type);
    return found == serializers_.end() ? nullptr : found->second.get();
}

std::vector<IComponentSerializer*> ComponentSerializerContainer::serializers() {
    std::vector<IComponentSerializer*> all;
    all.reserve(serializers_.size());
    for (const auto& [type, serializer] : serializers_) all.push_back(serializer.get());
    return all;
}

IComponentSerializer& ComponentSerializerContainer::serializer_for(std::type_index type) {
    const auto found = serializers_.find(type);
    if (found == serializers_.end()) throw std::out_of_range("invalid map<K, T> key");
    return *found->second;
}

}  // namespace velmar::workspace
