// A reference to an object template (a stored object tree to copy from), in
// a header of its own so that a behaviour's fields need not see how fields
// are read from scene files.
#pragma once

#include "engine/core/ObjectRef.h"

namespace engine {

struct TemplateRef {
    ObjectRef root;
    SceneObject* get() const { return root.get(); }
    explicit operator bool() const { return static_cast<bool>(root); }
    friend bool operator==(const TemplateRef& a, const TemplateRef& b) { return a.root == b.root; }
};

}  // namespace engine
