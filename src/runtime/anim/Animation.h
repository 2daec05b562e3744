#pragma once
#include <vector>

#include "runtime/core/Service.h"

namespace lt {

class Animator;

/// Runs the tweens of every active, enabled Animator in the frame's animation step, then calls the
/// bindings of the poses reached (after all tweens have moved, so a call may change any animator).
class Animation final : public Service {
public:
    void advance(float dt) override;
    void add(Animator& a);
    void remove(Animator& a);

private:
    std::vector<Animator*> m_animators;  // in the order they were switched on
};

}  // namespace lt
