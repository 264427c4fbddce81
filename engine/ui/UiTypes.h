#pragma once

namespace engine {
class TypeRegistry;
// Registers RectTransform, Image, Text and Button.
void registerUiTypes(TypeRegistry& registry);
}  // namespace engine
