/*
 * Holds the parts of field reading and copying that need no template: number arrays with their
 * bounds, and finding a component's twin in a copied object.
 */
#include "engine/core/Fields.h"

#include <cmath>
#include <cstddef>

#include "engine/core/SceneObject.h"

namespace engine::detail {

void readFloats(const nlohmann::json& j, float* out, std::size_t minCount, std::size_t maxCount, FieldReader& r,
                const std::string& path, const char* kind) {
    // fail() does not return, so the size check keeps the loop within the floats that out has room
    // for.
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) r.fail(path, kind);
    for (std::size_t i = 0; i < j.size(); ++i) {
        const std::string at = path + "/" + std::to_string(i);
        readNumber(j[i], out[i], r, at, "a number");
        if (std::fabs(out[i]) > kMaxCoordinate) {
            const std::string bound = std::to_string(static_cast<long>(kMaxCoordinate));
            const std::string name = r.objectName();
            r.fail(at, "a number from -" + bound + " to " + bound +
                           (name.empty() ? "" : " in the object \"" + name + "\""));
        }
    }
}

Component* counterpartComponent(const Component& original, const CloneMap& map) {
    SceneObject& from = original.object();
    SceneObject* to = map.map(&from);
    // An object outside the copied tree maps to itself, so the reference keeps its component.
    if (to == &from) return const_cast<Component*>(&original);
    const auto source = from.components();
    const auto target = to->components();
    // Twins are matched by position: the third component of the original gives the third of the
    // copy.
    for (std::size_t i = 0; i < source.size() && i < target.size(); ++i) {
        if (source[i].get() == &original) return target[i].get();
    }
    return nullptr;
}

const char* componentRefKind() {
    return "an object id or null";
}

}  // namespace engine::detail
