// Small behaviours shared by the engine tests: they record what the frame
// loop did to them.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"

namespace testing_support {

// Appends "<name>.<hook>" to a shared journal for every hook it receives.
class Recorder : public engine::Behaviour {
public:
    std::vector<std::string>* journal = nullptr;
    std::string label;
    std::function<void()> onUpdateDo;

    void onCreate() override { note("create"); }
    void onStart() override { note("start"); }
    void onUpdate() override {
        note("update");
        if (onUpdateDo) onUpdateDo();
    }
    void onDisable() override { note("disable"); }

private:
    void note(const char* hook) {
        if (journal != nullptr) journal->push_back((label.empty() ? object().name() : label) + "." + hook);
    }
};

}  // namespace testing_support
