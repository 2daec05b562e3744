/*
 * Enters the Animator component in the global type registry as "Animator".
 */
#include "runtime/anim/register.h"

#include "runtime/anim/Animator.h"
#include "runtime/scene/TypeRegistry.h"

namespace lt {

void registerAnimTypes() { TypeRegistry::global().add<Animator>("Animator"); }

}  // namespace lt
