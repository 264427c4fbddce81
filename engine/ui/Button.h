// A button: taps on its object (or on anything below it that receives taps)
// call its click handlers.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ObjectRef.h"

namespace engine {

// One click handler: a method registered under `handler` on a behaviour of
// `target`, with `argument` for methods that take an object.
struct ClickBinding {
    ObjectRef target;
    std::string handler;
    ObjectRef argument;
};

class Button final : public Component {
public:
    bool interactable = true;
    std::vector<ClickBinding> onClick;
    // Called instead of onClick for a tap while the button is not
    // interactable, so a refused tap can still be answered on screen.
    std::vector<ClickBinding> onRefused;

    // Calls every binding in order, as a tap would (also when not
    // interactable: the caller decides). A missing target or handler is
    // logged once per call and skipped.
    void click();
    // The same for onRefused.
    void refuse();
    bool hasHandler(std::string_view handler) const;

private:
    void call(const std::vector<ClickBinding>& bindings);
};

}  // namespace engine
