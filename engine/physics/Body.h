// A physics body: decides whether the colliders of its object raise events.
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace engine {

// Nothing is simulated, so the types differ only in which pairs report:
// a pair of colliders raises events when at least one of them belongs to a
// Dynamic body. Static and Kinematic behave alike here; both are kept so
// that scenes can say what an object is for.
enum class BodyType { Static, Kinematic, Dynamic };

// One per object (a second one is ignored). The type may change at any
// time; the next physics step uses the new one.
class Body final : public Component {
public:
    BodyType type = BodyType::Dynamic;

    bool isDynamic() const { return type == BodyType::Dynamic; }

protected:
    void onAttached() override;
};

// Scene files name the type: "Static", "Kinematic" or "Dynamic".
template <>
struct FieldTraits<BodyType> : detail::PlainCopy<BodyType> {
    static const char* kind() { return "\"Static\", \"Kinematic\" or \"Dynamic\""; }
    static void read(const nlohmann::json& j, BodyType& out, FieldReader& r, const std::string& path);
};

}  // namespace engine
