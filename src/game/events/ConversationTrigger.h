#pragma once
// The television's zone: its text shows when anything enters and hides when anything leaves
// (the first to leave hides it, even with another still inside; the zone's layers decide what counts).
#include "runtime/scene/Describe.h"

namespace lt::game {

class ConversationTrigger : public Component {
public:
    Ref<GameObject> tvTxt;  ///< level data: the text shown on the television

    void onTriggerEnter(Collider& other) override;
    void onTriggerExit(Collider& other) override;

    static void describe(Describe<ConversationTrigger>& d);
};

}  // namespace lt::game
