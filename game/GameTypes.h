// Registers every behaviour of the game, and the engine's own types.
#pragma once

namespace engine {
class TypeRegistry;
}

void registerGameTypes(engine::TypeRegistry& registry);
