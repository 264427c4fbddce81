#include "engine/core/Fields.h"

#include <cstddef>

#include "engine/core/SceneObject.h"

namespace engine::detail {

void readFloats(const nlohmann::json& j, float* out, std::size_t minCount, std::size_t maxCount, FieldReader& r,
                const std::string& path, const char* kind) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) r.fail(path, kind);
    for (std::size_t i = 0; i < j.size(); ++i) {
        readNumber(j[i], out[i], r, path + "/" + std::to_string(i), "a number");
    }
}

Component* counterpartComponent(const Component& original, const CloneMap& map) {
    SceneObject& from = original.object();
    SceneObject* to = map.map(&from);
    if (to == &from) return const_cast<Component*>(&original);
    const auto source = from.components();
    const auto target = to->components();
    for (std::size_t i = 0; i < source.size() && i < target.size(); ++i) {
        if (source[i].get() == &original) return target[i].get();
    }
    return nullptr;
}

const char* componentRefKind() {
    return "an object id or null";
}

}  // namespace engine::detail
