// The one error a scene file gives. Its message names the file, the JSON
// pointer of the problem and what was expected there, such as
//   scene.json: /objects/3/children/0/components/1/speed: expected a number
// or, for a file that is not JSON, the line and column of the problem.
#pragma once

#include <stdexcept>

namespace engine {

class SceneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace engine
