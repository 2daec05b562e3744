#pragma once
// The view ray: once per frame, from the player's camera straight ahead, it keeps the object the
// player looks at. Every interactive part of a level reads it instead of casting its own ray.
#include "runtime/core/Layers.h"
#include "runtime/render/Camera.h"
#include "runtime/scene/Describe.h"

namespace lt::game {

class RaycastObject : public Component {
public:
    Ref<Camera> PlayerCamera;   ///< the view camera: the ray starts at it and runs along its forward
    float rayRange = 0;         ///< the ray's length, metres
    LayerMask rayCastLayer;     ///< the layers the ray can hit

    void update() override;

    /// The object hit in the latest update step (the one carrying the hit collider's rigid body, else
    /// the collider's own object); nullptr when nothing was hit or it has been destroyed since.
    GameObject* current() const { return m_current.get(); }

    static void describe(Describe<RaycastObject>& d);

private:
    Ref<GameObject> m_current;
};

}  // namespace lt::game
