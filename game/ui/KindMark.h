// How a queue head tells its sheep's kind at a glance: a bigger head for a
// stronger kind and a mark of pips under it, one more for each kind.
//
// It sits on the queue head template, so every head the match makes carries
// one. The match picks a head's picture and then calls show with the kind
// that picture stands for; the mark is the head's first child and turns with
// the head (side 2's heads are turned half a turn in a local match). Only
// the head's size, the mark's picture, size and place change, so the head's
// kind is still read from its picture.
#pragma once

#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Behaviour.h"

namespace engine {
class TypeRegistry;
}

class KindMark : public engine::Behaviour {
public:
    // From the scene, one entry a kind, the weakest first.
    std::vector<engine::Sprite> marks;
    // The head's size at a head size of 100, the mark's place and size
    // scaling with it.
    std::vector<float> headSizes;

    // Shows the kind on a head whose holder gives it `base` layout units; a
    // kind the lists do not cover leaves the head at `base` with no mark.
    void show(int kind, float base);

    static void registerType(engine::TypeRegistry& registry);
};
