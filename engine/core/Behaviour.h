// Behaviours: components with game logic that the frame loop calls.
#pragma once

#include <string_view>

#include "engine/core/Component.h"

namespace engine {

class Routine;
struct Contact;
struct TriggerContact;

// Hook order and timing are those of the frame loop (engine/world/World.h):
//   onCreate          when the behaviour is added to a live object, or, for a
//                     loaded scene or a template copy, once every object and
//                     field of it is in place;
//   onStart           once, before the first frame in which the object is shown;
//   onUpdate          every frame while the object is shown, in creation order;
//   onContactBegin,   after each physics step, for the events of that step;
//   onTrigger*
//   onDisable         when a shown object stops being shown, or is destroyed
//                     while shown (at the end of the frame).
// An exception escaping a hook is logged with where it came from and the
// frame goes on.
class Behaviour : public Component {
public:
    Behaviour* asBehaviour() final { return this; }
    virtual void onCreate() {}
    virtual void onStart() {}
    virtual void onUpdate() {}
    virtual void onContactBegin(const Contact& /*contact*/) {}
    virtual void onTriggerBegin(const TriggerContact& /*trigger*/) {}
    virtual void onTriggerContinue(const TriggerContact& /*trigger*/) {}
    virtual void onTriggerEnd(const TriggerContact& /*trigger*/) {}
    virtual void onDisable() {}

    // Timed routines owned by this behaviour. The first segment runs at once,
    // up to its first wait. They end when they return, when stopAllRoutines
    // is called, or when this behaviour's object is destroyed.
    void startRoutine(Routine routine);
    // Starts a routine registered under this name for this behaviour's type.
    void startRoutine(std::string_view name);
    void stopAllRoutines();

    bool started() const { return started_; }

private:
    friend class SceneGraph;
    bool started_ = false;
};

}  // namespace engine
