// The engine's own component types, registered over the modules that define
// them, so that the registry of core stays blind to the modules above it.
#pragma once

namespace engine {

class TypeRegistry;

// Registers images, labels, buttons, rect transforms, colliders and bodies.
// Every registry a world uses needs them.
void registerEngineTypes(TypeRegistry& registry);

}  // namespace engine
