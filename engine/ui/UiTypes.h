// Registration of the UI component types, and how a button's click bindings
// are read from scene files.
#pragma once

#include "engine/core/Fields.h"
#include "engine/ui/Button.h"

namespace engine {

class TypeRegistry;

// Registers RectTransform, Image, Text and Button.
void registerUiTypes(TypeRegistry& registry);

// In a scene file: {"target": "<object id>", "handler": "MethodName",
// "argument": "<object id>"}, the argument optional. A copy of a template
// points target and argument at the copy's own objects where they lie inside
// the copied tree.
template <>
struct FieldTraits<ClickBinding> {
    static const char* kind();
    static void read(const nlohmann::json& j, ClickBinding& out, FieldReader& r, const std::string& path);
    static void copy(const ClickBinding& from, ClickBinding& to, const CloneMap& map);
};

}  // namespace engine
