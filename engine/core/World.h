// The world: every scene object, the frame loop, time, randomness, and the
// engine modules and platform services a game reaches through it.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/ObjectRef.h"
#include "engine/core/Random.h"
#include "engine/core/Screen.h"
#include "engine/core/ServiceRegistry.h"

namespace engine {

class Advertising;
class AppServices;
class AudioOutput;
class Behaviour;
class Component;
class Input;
class JavaBridge;
class Log;
class PhysicsWorld;
class RoutineScheduler;
class SceneObject;
class SettingsStore;
class TweenManager;
class TypeRegistry;
class UiSystem;

// Services a world uses. Each one left null is replaced by the world's own
// headless implementation (capturing log, scripted input, settings in
// memory, recording audio, headless app services, scripted ads, no Java
// bridge). The caller keeps
// ownership of what it passes and must let it outlive the world.
struct WorldOptions {
    std::uint64_t seed = 1;
    const TypeRegistry* registry = nullptr;  // engine types only when null
    Log* log = nullptr;
    Input* input = nullptr;
    SettingsStore* settings = nullptr;
    AudioOutput* audio = nullptr;
    AppServices* app = nullptr;
    Advertising* ads = nullptr;
    JavaBridge* java = nullptr;
    Screen screen{};
};

class World {
public:
    // Physics runs in fixed steps of this much game time.
    static constexpr double kFixedStep = 0.02;

    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ----- Objects ---------------------------------------------------------
    // A new, active object: a root when parent is null, else the parent's
    // last child at local position 0.
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    // The root of a new stored object tree (a template). Children created
    // under it belong to the template too. Templates are never shown, never
    // hooked, never hit and never collide.
    SceneObject& createTemplate(std::string name);
    // A copy of a template (or of any object tree) as a new root object at a
    // world position with no rotation; the copy keeps the original's local
    // scale. Registered fields are copied, with references into the copied
    // tree pointed at the copy's own objects. The copy's creation hooks run
    // before this returns.
    SceneObject& instantiate(const SceneObject& original, const Vec3& worldPosition);
    // Destroys the object and its subtree at the end of the frame. Until then
    // it stays in its parent's child list and is found by name and index.
    // Destroying twice, or through a reference that is none, does nothing.
    void destroy(const ObjectRef& object);
    // Takes the object out of its parent's child list (or out of roots() or
    // templates()) at once, so it is no longer found by name or index, then
    // destroys it at the end of the frame.
    void destroyDetached(const ObjectRef& object);

    std::vector<SceneObject*> roots() const;
    std::vector<SceneObject*> templates() const;
    // A root by name, followed by an optional path below it ("Canvas/Panel").
    SceneObject* find(std::string_view path) const;
    std::size_t objectCount() const { return objectCount_; }

    // ----- Frame loop --------------------------------------------------------
    // Runs one frame of `realSeconds` real time. The phases, in order:
    //   1. Input: pointer presses and releases become button clicks; the back
    //      key's went-down flag is latched.
    //   2. onStart of behaviours created since the last frame whose object is
    //      shown (others wait until they are).
    //   3. Physics: scaled time accumulates; one fixed step per kFixedStep of
    //      it. Each step syncs colliders to the transforms, detects, then
    //      delivers contact and trigger events, ordered by collider id.
    //   4. onUpdate of every started behaviour whose object is shown, in
    //      creation order. Behaviours created during the phase wait for the
    //      next frame.
    //   5. Timed routines whose wait has run out resume.
    //   6. Tweens advance by the scaled frame time: per-step callbacks, then
    //      completions in the order the tweens were started.
    //   7. The render callback, if one is set (none headless).
    //   8. End of frame: destroyed objects run their disabled hooks, leave
    //      their parents and are freed; references to them read as none.
    // The real frame time is clamped to maxFrameTime() first, so a stall
    // cannot teleport objects through each other; the frame duration is that
    // times the time scale.
    void step(double realSeconds);

    double deltaTime() const { return deltaTime_; }
    double unscaledDeltaTime() const { return unscaledDeltaTime_; }
    // Sum of all frame durations: the clock timed routines wait on.
    double gameTime() const { return gameTime_; }
    double realTime() const { return realTime_; }
    // Frames completed so far; during a frame, that frame's number (from 1).
    std::uint64_t frameCount() const { return frameCount_; }
    // 0 freezes physics, tweens and routine waits; frame hooks and buttons go
    // on with a frame duration of 0.
    double timeScale() const { return timeScale_; }
    void setTimeScale(double scale) { timeScale_ = scale < 0.0 ? 0.0 : scale; }
    double maxFrameTime() const { return maxFrameTime_; }
    void setMaxFrameTime(double seconds) { maxFrameTime_ = seconds; }
    void setRenderCallback(std::function<void(World&)> render) { render_ = std::move(render); }

    Random& random() { return random_; }

    // ----- Modules and services ----------------------------------------------
    TweenManager& tweens() { return *tweens_; }
    RoutineScheduler& routines() { return *routines_; }
    PhysicsWorld& physics() { return *physics_; }
    UiSystem& ui() { return *ui_; }
    const UiSystem& ui() const { return *ui_; }
    Log& log() { return *log_; }
    Input& input() { return *input_; }
    SettingsStore& settings() { return *settings_; }
    AudioOutput& audio() { return *audio_; }
    AppServices& app() { return *app_; }
    Advertising& ads() { return *ads_; }
    JavaBridge& java() { return *java_; }
    Screen& screen() { return screen_; }
    const TypeRegistry& registry() const { return *registry_; }

    // ----- Game services -------------------------------------------------------
    // The world's own typed services (see ServiceRegistry): they take the
    // place of class-wide statics, so two worlds never see each other's.
    ServiceRegistry& services() { return services_; }
    // The behaviour that provides T in this world, or null.
    template <class T>
    T* service() const {
        return services_.find<T>();
    }

    // ----- For engine modules ------------------------------------------------
    // Behaviours in creation order (internal pointers, valid this frame).
    const std::vector<Behaviour*>& behaviours() const { return behaviours_; }
    // Runs fn, catching and logging anything it throws: the boundary around
    // every hook, handler, routine step and tween callback.
    template <class Fn>
    void guard(std::string_view where, const Component* component, Fn&& fn) {
        try {
            fn();
        } catch (...) {
            reportHookError(where, component, std::current_exception());
        }
    }
    void reportHookError(std::string_view where, const Component* component, const std::exception_ptr& error);

private:
    friend class SceneObject;
    class Cloner;

    void onComponentAdded(SceneObject& object, Component& component);
    void runCreateHooks();
    void runStartHooks();
    void runUpdateHooks();
    void runPhysics();
    void flushDestroyed();
    void freeObject(std::unique_ptr<SceneObject> object, std::unordered_set<const Behaviour*>& gone);
    std::unique_ptr<SceneObject> takeFromParent(SceneObject& object);
    std::uint64_t nextId() { return nextId_++; }

    WorldOptions options_;
    std::unique_ptr<TypeRegistry> ownRegistry_;
    const TypeRegistry* registry_ = nullptr;
    std::unique_ptr<Log> ownLog_;
    std::unique_ptr<Input> ownInput_;
    std::unique_ptr<SettingsStore> ownSettings_;
    std::unique_ptr<AudioOutput> ownAudio_;
    std::unique_ptr<AppServices> ownApp_;
    std::unique_ptr<Advertising> ownAds_;
    std::unique_ptr<JavaBridge> ownJava_;
    Log* log_ = nullptr;
    Input* input_ = nullptr;
    SettingsStore* settings_ = nullptr;
    AudioOutput* audio_ = nullptr;
    AppServices* app_ = nullptr;
    Advertising* ads_ = nullptr;
    JavaBridge* java_ = nullptr;
    Screen screen_;
    // Before the objects: the destructor frees the objects first, and owned
    // services outlive them.
    ServiceRegistry services_;

    std::vector<std::unique_ptr<SceneObject>> roots_;
    std::vector<std::unique_ptr<SceneObject>> templates_;
    std::uint64_t nextId_ = 1;
    std::size_t objectCount_ = 0;

    std::vector<Behaviour*> behaviours_;
    std::vector<Behaviour*> pendingStart_;
    // Creation hooks wait while a scene or a copy is being put together, so
    // they see every object and field of it.
    int batchDepth_ = 0;
    struct PendingCreate {
        ObjectRef object;
        Behaviour* behaviour;  // valid while object is
    };
    std::vector<PendingCreate> pendingCreate_;
    std::vector<ObjectRef> destroyQueue_;
    // Objects taken out of their parents by destroyDetached, until freed.
    std::vector<std::unique_ptr<SceneObject>> detached_;

    double timeScale_ = 1.0;
    double deltaTime_ = 0.0;
    double unscaledDeltaTime_ = 0.0;
    double gameTime_ = 0.0;
    double realTime_ = 0.0;
    double physicsAccumulator_ = 0.0;
    double maxFrameTime_ = 0.1;
    std::uint64_t frameCount_ = 0;
    Random random_;
    std::function<void(World&)> render_;

    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<TweenManager> tweens_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<UiSystem> ui_;

public:
    // Scene loaders and cloners put many objects together before any of
    // them is hooked: creation hooks run when the outermost batch ends.
    class CreationBatch {
    public:
        explicit CreationBatch(World& world) : world_(world) { ++world_.batchDepth_; }
        ~CreationBatch();
        CreationBatch(const CreationBatch&) = delete;
        CreationBatch& operator=(const CreationBatch&) = delete;

    private:
        World& world_;
    };
};

}  // namespace engine
