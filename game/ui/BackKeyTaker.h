// A screen that may answer the back key before the screens controller does
// (a card of its own that the key closes). It provides itself to its world
// as world.service<BackKeyTaker>(); the screens controller asks it first.
#pragma once

class BackKeyTaker {
public:
    virtual ~BackKeyTaker() = default;
    // True when the key was taken (and nothing else is to answer it).
    virtual bool CloseOnBack() = 0;
};
