// How a registered field is read from a scene file and copied with a
// template. Every field type a behaviour may register has a FieldTraits.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Math.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TemplateRef.h"

namespace engine {

class Component;

enum class ReferenceKind { Object, Template };
enum class AssetKind { Picture, Sound };

// What the scene loader offers while it reads fields.
class FieldReader {
public:
    virtual ~FieldReader() = default;
    // Throws a SceneError that names the file, the JSON path and what was
    // expected there.
    [[noreturn]] virtual void fail(const std::string& jsonPath, std::string_view expected) const = 0;
    // References are resolved once every object of the file exists. assign
    // gets the object the id names; the loader has already checked its kind.
    virtual void resolveLater(const std::string& id, const std::string& jsonPath, ReferenceKind kind,
                              std::function<void(SceneObject&)> assign) = 0;
    // Each asset name a field names, so a loader can list what a scene needs.
    virtual void noteAsset(AssetKind /*kind*/, const std::string& /*name*/) {}
    // The name of the object whose fields are being read, for the messages
    // a path alone says too little in; empty when there is none.
    virtual std::string objectName() const { return {}; }
};

// Maps objects of a template tree to their counterparts in a copy. Objects
// outside the tree map to themselves.
class CloneMap {
public:
    virtual ~CloneMap() = default;
    virtual SceneObject* map(SceneObject* original) const = 0;
};

template <class T, class Enable = void>
struct FieldTraits;  // read(json, T&, FieldReader&, path); copy(from, to, CloneMap&); kind()

namespace detail {
template <class T>
struct PlainCopy {
    static void copy(const T& from, T& to, const CloneMap&) { to = from; }
};

// A number that does not fit its field would wrap silently (integers) or be
// undefined behaviour (floats): a scene file gets an error instead.
template <class T>
bool integerFits(const nlohmann::json& j) {
    using Limits = std::numeric_limits<T>;
    if (j.is_number_unsigned()) return j.get<std::uint64_t>() <= static_cast<std::uint64_t>(Limits::max());
    const auto value = j.get<std::int64_t>();
    if (value < 0) return std::is_signed_v<T> && value >= static_cast<std::int64_t>(Limits::min());
    return static_cast<std::uint64_t>(value) <= static_cast<std::uint64_t>(Limits::max());
}

template <class T>
void readInteger(const nlohmann::json& j, T& out, FieldReader& r, const std::string& path, const char* kind) {
    if (!j.is_number_integer()) r.fail(path, kind);
    if (!integerFits<T>(j)) {
        r.fail(path, "an integer from " + std::to_string(+std::numeric_limits<T>::min()) + " to " +
                         std::to_string(+std::numeric_limits<T>::max()));
    }
    out = j.get<T>();
}

template <class T>
void readNumber(const nlohmann::json& j, T& out, FieldReader& r, const std::string& path, const char* kind) {
    if (!j.is_number()) r.fail(path, kind);
    const auto value = j.get<double>();
    if constexpr (std::numeric_limits<T>::max() < std::numeric_limits<double>::max()) {
        if (std::fabs(value) > static_cast<double>(std::numeric_limits<T>::max())) {
            r.fail(path, "a number from -3.4e38 to 3.4e38");
        }
    }
    out = static_cast<T>(value);
}
}  // namespace detail

template <>
struct FieldTraits<bool> : detail::PlainCopy<bool> {
    static const char* kind() { return "true or false"; }
    static void read(const nlohmann::json& j, bool& out, FieldReader& r, const std::string& path) {
        if (!j.is_boolean()) r.fail(path, kind());
        out = j.get<bool>();
    }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> : detail::PlainCopy<T> {
    static const char* kind() { return "an integer"; }
    static void read(const nlohmann::json& j, T& out, FieldReader& r, const std::string& path) {
        detail::readInteger(j, out, r, path, kind());
    }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>> : detail::PlainCopy<T> {
    static const char* kind() { return "an integer (enumeration value)"; }
    static void read(const nlohmann::json& j, T& out, FieldReader& r, const std::string& path) {
        std::underlying_type_t<T> value{};
        detail::readInteger(j, value, r, path, kind());
        out = static_cast<T>(value);
    }
};

template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> : detail::PlainCopy<T> {
    static const char* kind() { return "a number"; }
    static void read(const nlohmann::json& j, T& out, FieldReader& r, const std::string& path) {
        detail::readNumber(j, out, r, path, kind());
    }
};

template <>
struct FieldTraits<std::string> : detail::PlainCopy<std::string> {
    static const char* kind() { return "a string"; }
    static void read(const nlohmann::json& j, std::string& out, FieldReader& r, const std::string& path) {
        if (!j.is_string()) r.fail(path, kind());
        out = j.get<std::string>();
    }
};

namespace detail {
// Positions, sizes, scales and the other arrays of numbers stay within this:
// far past any layout, and far enough inside a float's range that what is
// worked out from them (a size in pixels, a point under three scales) stays
// finite and fits an int where it is drawn.
inline constexpr float kMaxCoordinate = 1e6f;

void readFloats(const nlohmann::json& j, float* out, std::size_t minCount, std::size_t maxCount, FieldReader& r,
                const std::string& path, const char* kind);
}  // namespace detail

template <>
struct FieldTraits<Vec2> : detail::PlainCopy<Vec2> {
    static const char* kind() { return "an array of 2 numbers"; }
    static void read(const nlohmann::json& j, Vec2& out, FieldReader& r, const std::string& path) {
        detail::readFloats(j, &out.x, 2, 2, r, path, kind());
    }
};

template <>
struct FieldTraits<Vec3> : detail::PlainCopy<Vec3> {
    static const char* kind() { return "an array of 2 or 3 numbers"; }
    static void read(const nlohmann::json& j, Vec3& out, FieldReader& r, const std::string& path) {
        out.z = 0.0f;
        detail::readFloats(j, &out.x, 2, 3, r, path, kind());
    }
};

template <>
struct FieldTraits<Color> : detail::PlainCopy<Color> {
    static const char* kind() { return "an array of 3 or 4 numbers (RGBA)"; }
    static void read(const nlohmann::json& j, Color& out, FieldReader& r, const std::string& path) {
        out.a = 1.0f;
        detail::readFloats(j, &out.r, 3, 4, r, path, kind());
    }
};

template <>
struct FieldTraits<Sprite> : detail::PlainCopy<Sprite> {
    static const char* kind() { return "a picture name or null"; }
    static void read(const nlohmann::json& j, Sprite& out, FieldReader& r, const std::string& path) {
        if (j.is_null()) {
            out = {};
            return;
        }
        if (!j.is_string()) r.fail(path, kind());
        out.name = j.get<std::string>();
        r.noteAsset(AssetKind::Picture, out.name);
    }
};

template <>
struct FieldTraits<AudioClip> : detail::PlainCopy<AudioClip> {
    static const char* kind() { return "a sound name or null"; }
    static void read(const nlohmann::json& j, AudioClip& out, FieldReader& r, const std::string& path) {
        if (j.is_null()) {
            out = {};
            return;
        }
        if (!j.is_string()) r.fail(path, kind());
        out.name = j.get<std::string>();
        r.noteAsset(AssetKind::Sound, out.name);
    }
};

template <>
struct FieldTraits<ObjectRef> {
    static const char* kind() { return "an object id or null"; }
    static void read(const nlohmann::json& j, ObjectRef& out, FieldReader& r, const std::string& path) {
        out.reset();
        if (j.is_null()) return;
        if (!j.is_string()) r.fail(path, kind());
        r.resolveLater(j.get<std::string>(), path, ReferenceKind::Object,
                       [&out](SceneObject& object) { out = ObjectRef(&object); });
    }
    static void copy(const ObjectRef& from, ObjectRef& to, const CloneMap& map) { to = ObjectRef(map.map(from.get())); }
};

template <>
struct FieldTraits<TemplateRef> {
    static const char* kind() { return "a template id or null"; }
    static void read(const nlohmann::json& j, TemplateRef& out, FieldReader& r, const std::string& path) {
        out.root.reset();
        if (j.is_null()) return;
        if (!j.is_string()) r.fail(path, kind());
        r.resolveLater(j.get<std::string>(), path, ReferenceKind::Template,
                       [&out](SceneObject& object) { out.root = ObjectRef(&object); });
    }
    static void copy(const TemplateRef& from, TemplateRef& to, const CloneMap& map) {
        to.root = ObjectRef(map.map(from.root.get()));
    }
};

namespace detail {
// The component of a copy that stands where `original` stood in its object.
Component* counterpartComponent(const Component& original, const CloneMap& map);
const char* componentRefKind();
}  // namespace detail

template <class T>
struct FieldTraits<ComponentRef<T>> {
    static const char* kind() { return detail::componentRefKind(); }
    static void read(const nlohmann::json& j, ComponentRef<T>& out, FieldReader& r, const std::string& path) {
        out.reset();
        if (j.is_null()) return;
        if (!j.is_string()) r.fail(path, kind());
        r.resolveLater(j.get<std::string>(), path, ReferenceKind::Object, [&out, &r, path](SceneObject& object) {
            T* component = object.getComponent<T>();
            if (component == nullptr) r.fail(path, "the id of an object that carries this field's component type");
            out = ComponentRef<T>(component);
        });
    }
    static void copy(const ComponentRef<T>& from, ComponentRef<T>& to, const CloneMap& map) {
        T* original = from.get();
        to = original != nullptr ? ComponentRef<T>(dynamic_cast<T*>(detail::counterpartComponent(*original, map)))
                                 : ComponentRef<T>();
    }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static std::string kindText() { return std::string("an array of ") + FieldTraits<T>::kind(); }
    static const char* kind() {
        static const std::string text = kindText();
        return text.c_str();
    }
    static void read(const nlohmann::json& j, std::vector<T>& out, FieldReader& r, const std::string& path) {
        if (!j.is_array()) r.fail(path, kind());
        // Sized once before reading: deferred references point into it.
        out.clear();
        out.resize(j.size());
        for (std::size_t i = 0; i < j.size(); ++i) {
            FieldTraits<T>::read(j[i], out[i], r, path + "/" + std::to_string(i));
        }
    }
    static void copy(const std::vector<T>& from, std::vector<T>& to, const CloneMap& map) {
        to.clear();
        to.resize(from.size());
        for (std::size_t i = 0; i < from.size(); ++i) FieldTraits<T>::copy(from[i], to[i], map);
    }
};

}  // namespace engine
