// Timed routines: C++20 coroutines that wait in game time.
//
//   engine::Routine Lane::lock() {
//       setTappable(false);
//       co_await engine::wait(1.0);
//       setTappable(true);
//   }
//   ...
//   startRoutine(lock());
#pragma once

#include <exception>

#include "engine/core/Coroutine.h"

namespace engine {

// The result type of a routine. Move-only; it owns the coroutine until a
// behaviour's startRoutine hands it to the scheduler. A Routine that is never
// started is simply destroyed without running.
class Routine {
public:
    struct promise_type {
        double waitSeconds = 0.0;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        coro::suspend_always initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = nullptr; }
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle_); }
    // Gives up ownership (to the scheduler).
    Handle release() {
        Handle h = handle_;
        handle_ = nullptr;
        return h;
    }

private:
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle handle_ = nullptr;
};

// Awaitable: suspends the routine for the given seconds of game time. While
// the time scale is 0 the wait does not advance. A wait never ends in the
// frame it began, so wait(0) resumes in the next frame.
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle) const noexcept { handle.promise().waitSeconds = seconds; }
    void await_resume() const noexcept {}
};

inline WaitSeconds wait(double seconds) {
    return WaitSeconds{seconds};
}

}  // namespace engine
