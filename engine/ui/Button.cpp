/*
 * Resolves a button's bindings by handler name at the moment of the tap and invokes them one after
 * another. click() and refuse() differ only in the list they hand to call(), and each passes a
 * copy, so a handler may edit the button's own lists.
 */
#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/SceneGraph.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

void Button::click() {
    // Bindings may change while handlers run; call the ones set at the tap.
    call(std::vector<ClickBinding>(onClick));
}

void Button::refuse() {
    call(std::vector<ClickBinding>(onRefused));
}

void Button::call(const std::vector<ClickBinding>& bindings) {
    for (const ClickBinding& binding : bindings) {
        SceneObject* target = binding.target.get();
        if (target == nullptr) {
            scene().log().write("click on '" + object().name() + "': handler \"" + binding.handler +
                                "\" has no target object");
            continue;
        }
        const TypeInfo::Method* method = nullptr;
        Component* receiver = nullptr;
        // The first component whose type registers the name receives the call; later ones with the
        // same name are not reached.
        for (const auto& component : target->components()) {
            const TypeInfo* type = component->typeInfo();
            if (type == nullptr) continue;
            if ((method = type->findMethod(binding.handler)) != nullptr) {
                receiver = component.get();
                break;
            }
        }
        if (method == nullptr) {
            scene().log().write("click on '" + object().name() + "': no handler \"" + binding.handler + "\" on '" +
                                target->name() + "'");
            continue;
        }
        // Each handler has its own guard, so one that throws does not keep the bindings after it
        // from running.
        scene().guard("click handler " + binding.handler, receiver,
                      [&] { method->invoke(*receiver, binding.argument); });
    }
}

// Looks at onClick only, and compares names without checking that the target exists.
bool Button::hasHandler(std::string_view handler) const {
    return std::any_of(onClick.begin(), onClick.end(), [&](const ClickBinding& b) { return b.handler == handler; });
}

}  // namespace engine
