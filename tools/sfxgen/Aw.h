// The "aw" of a match lost against the computer: a voice sighing two notes
// down, the second sagging as it dies away. No noise goes into it, so it
// carries no hiss.
#pragma once

#include "tools/sfxgen/Signal.h"

// Peak 1, like the other voices.
Signal aw();
