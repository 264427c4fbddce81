#include "tools/sfxgen/SoundEffects.h"

#include <cstdint>

#include "tools/sfxgen/Aw.h"
#include "tools/sfxgen/Biquad.h"
#include "tools/sfxgen/Bleat.h"
#include "tools/sfxgen/Noise.h"
#include "tools/sfxgen/Tock.h"
#include "tools/sfxgen/Voices.h"

namespace {

constexpr double kFadeIn = 0.003;
constexpr double kFadeOut = 0.005;
// Below this a phone's or a laptop's speaker plays next to nothing: what an
// effect has there only takes headroom from what is heard.
constexpr double kSpeakerLowHz = 250.0;

void keepToSpeakerBand(Signal& signal) {
    // Two sections: 12 dB an octave would leave too much of a low body.
    Biquad first(Biquad::Shape::Highpass, kSpeakerLowHz, 0.707);
    Biquad second(Biquad::Shape::Highpass, kSpeakerLowHz, 0.707);
    for (double& sample : signal) sample = second.process(first.process(sample));
}

// Fades, then brings the peak to the shared level. `drive` (see saturate)
// evens out the loudness of effects whose first moment is far louder than
// the rest: the pop, the thuds, the lone bleat.
Signal finish(Signal signal, double drive = 0.0) {
    saturate(signal, drive);
    keepToSpeakerBand(signal);
    fadeEnds(signal, kFadeIn, kFadeOut);
    normalisePeak(signal, kEffectPeakDbfs);
    return signal;
}

Signal launch(Noise&) {
    return finish(pop(260.0, 900.0, 0.15), 1.5);
}

Signal meet(Noise& noise) {
    return finish(
        thud({.fromHz = 440.0, .toHz = 260.0, .tau = 0.06, .puff = 0.5, .puffHz = 1400.0, .length = 0.15}, noise), 4.0);
}

Signal meetBig(Noise& noise) {
    Signal out = thud({.fromHz = 330.0, .toHz = 200.0, .tau = 0.1, .puff = 0.7, .puffHz = 900.0, .length = 0.4}, noise);
    mixInto(out, crunch(620.0, 0.03, 0.15, 0.4, noise), 0.6);
    return finish(out, 5.0);
}

// A point won: three bright notes climbing to a ring, and the flock's glad
// rising call under them.
Signal goalScored(Noise& noise) {
    // E5, G5, C6.
    Signal out = bell(659.26, 0.12, 0.14);
    mixInto(out, bell(783.99, 0.12, 0.14), 0.9, 0.07);
    mixInto(out, bell(1046.5, 0.22, 0.5), 1.0, 0.14);
    mixInto(out, bleat({.pitch = 470.0, .length = 0.3, .quaverDepth = 0.25, .tilt = 1.3, .fall = 1.12}, noise), 0.45,
            0.16);
    return finish(out);
}

// A point lost: two soft low notes falling a minor third, and a sagging
// call: plainly the other side's point, and nothing like the win.
Signal goalConceded(Noise& noise) {
    // G4 down to E4.
    Signal out = bell(392.0, 0.12, 0.18);
    mixInto(out, bell(329.63, 0.3, 0.55), 1.0, 0.16);
    mixInto(out, bleat({.pitch = 300.0, .length = 0.4, .quaverDepth = 0.3, .tilt = 1.5, .fall = 0.75}, noise), 0.6,
            0.2);
    return finish(out);
}

Signal matchOver(Noise& noise) {
    // C5, E5, G5: two quick notes up to a held one.
    Signal out = horn(523.25, 0.11, 0.0);
    mixInto(out, horn(659.26, 0.11, 0.0), 1.0, 0.13);
    mixInto(out, horn(783.99, 0.44, 0.006), 1.0, 0.26);
    mixInto(out, cheer(0.5, noise), 0.25, 0.3);
    mixInto(out, bleat({.pitch = 470.0, .length = 0.3, .fall = 1.08}, noise), 0.2, 0.34);
    mixInto(out, bleat({.pitch = 560.0, .length = 0.28, .quaver = 26.0}, noise), 0.15, 0.42);
    return finish(out);
}

Signal join(Noise& noise) {
    return finish(bleat({.pitch = 380.0, .length = 0.45, .quaverDepth = 0.25, .tilt = 1.4}, noise), 0.3);
}

Signal click(Noise& noise) {
    return finish(tick(0.06, noise));
}

Signal refused(Noise& noise) {
    return finish(tock(0.12, noise));
}

// A match lost against the computer ends on this instead of the fanfare.
Signal lossAw(Noise&) {
    return finish(aw());
}

}  // namespace

std::vector<SoundEffect> buildSoundEffects() {
    struct Recipe {
        const char* name;
        Signal (*make)(Noise&);
    };
    constexpr Recipe kRecipes[] = {
        {"launch", launch},
        {"meet", meet},
        {"meet_big", meetBig},
        {"goal_scored", goalScored},
        {"goal_conceded", goalConceded},
        {"match_over", matchOver},
        {"join", join},
        {"click", click},
        {"refused", refused},
        {"aw", lossAw},
    };
    std::vector<SoundEffect> effects;
    std::uint64_t seed = 0x4B656C766F7261ULL;
    for (const Recipe& recipe : kRecipes) {
        // A noise stream per effect, so retuning one leaves the others' files alone.
        Noise noise(seed++);
        effects.push_back({recipe.name, recipe.make(noise)});
    }
    return effects;
}
