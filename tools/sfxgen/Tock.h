// The answer to a tap the match cannot take: a soft, low knock on hollow
// wood, short and dull beside the launch's bright pop so the two are never
// mistaken, and quiet enough to bear being heard many times in a row.
#pragma once

#include "tools/sfxgen/Noise.h"
#include "tools/sfxgen/Signal.h"

// A muted wooden knock of `length` seconds, its peak at 1.
Signal tock(double length, Noise& noise);
