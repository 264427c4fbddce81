// How a queue head tells its sheep's kind at a glance: a bigger head for a
// stronger kind and a mark of pips under it, one more for each kind.
//
// It sits on the queue head template, so every head the match makes carries
// one. The match picks a head's picture and then calls show with the kind
// that picture stands for; the mark is the head's first child and turns with
// the head. It hangs under the chin of the picture as drawn: side 2's
// pictures face down the field, drawn half a turn round, so their mark hangs
// above them and is turned too (reading right to side 2's player in a local
// match). Only the head's size and the mark's picture, size, place and turn
// change, so the head's kind is still read from its picture.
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
    // The head pictures drawn half a turn round.
    std::vector<engine::Sprite> turnedPictures;

    // Shows the kind on a head whose holder gives it `base` layout units; a
    // kind the lists do not cover leaves the head at `base` with no mark.
    void show(int kind, float base);

    static void registerType(engine::TypeRegistry& registry);
};
