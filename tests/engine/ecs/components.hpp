#pragma once
// Small components shared by the ECS tests.
#include <string>

namespace ecs_test {

struct Pos {
    float x = 0, y = 0;
    friend bool operator==(const Pos&, const Pos&) = default;
};
struct Vel {
    float x = 0, y = 0;
    friend bool operator==(const Vel&, const Vel&) = default;
};
struct Tag {};
struct Frozen {};
struct Label {
    std::string text;
    friend bool operator==(const Label&, const Label&) = default;
};

} // namespace ecs_test
