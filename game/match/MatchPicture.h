// The match as data: its mode, both sides' queues, scores and lanes, the
// groups and every sheep on the field, as one JSON object. The runner's
// state line shows it, and the online match hashes it to tell whether two
// devices still play the same match, so it holds only what the match's
// rules decide: nothing a screen or a device adds (the tutorial hand, an
// open card, the world's frame count) belongs here.
#pragma once

#include <string>

namespace engine {
class World;
}

// The picture as JSON text, in one canonical form: the same text on two
// devices exactly when their matches stand the same.
std::string pictureOfMatch(engine::World& world);
