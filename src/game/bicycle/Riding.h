#pragma once
// Getting on and off the bicycle with the key E held. GetBicycle, the zone around the bicycle, gives
// permission; InputManager owns the riding state, swaps the walking player for the bicycle's drive and
// swaps two lists of objects (riding camera and controls against walking ones).
#include <vector>

#include "runtime/core/Routine.h"
#include "runtime/scene/Describe.h"

namespace lt::game {

/// The runtime's blend of two rotations: linear, along the shorter way, normalised.
Quat blendRotation(Quat from, Quat to, float t);

class InputManager : public Component {
public:
    bool isPlayerEntered = false;        ///< the player has walked up to the bicycle and may get on
    bool playerOnBike = false;           ///< riding; changes half a second after getting on or off
    // Level data.
    Ref<GameObject> cycle;               ///< the bicycle, carrying the Bicycle drive
    std::vector<Ref<GameObject>> disableObj;  ///< shown while riding, hidden while walking
    std::vector<Ref<GameObject>> enableObj;   ///< shown while walking, hidden while riding
    Ref<GameObject> cycleNearOut;        ///< the getting-off point (position and local rotation)
    Ref<GameObject> player;              ///< the walking player
    float speed = 0.1f;                  ///< blend factor of the single rotation step at getting on and off
    Quat targetRot{1, 0, 0, 0};          ///< the bicycle's local rotation aimed at after getting on

    void update() override;

    static void describe(Describe<InputManager>& d);

private:
    void getOn();
    void getOff();
    Vec3 offSpot() const;
    Routine WaitForSecondPlayerOnBike();
    Routine WaitForSecondPlayerOffBike();
};

class GetBicycle : public Component {
public:
    Ref<InputManager> inputManager;  ///< the scene's single InputManager, looked up at start

    void start() override;
    void onTriggerEnter(Collider& other) override;
    /// The player walking out of the zone takes the permission along: kept, it let a Ride tap from
    /// anywhere in the level put the player on the bicycle wherever it stood.
    void onTriggerExit(Collider& other) override;

    static void describe(Describe<GetBicycle>& d);
};

/// Shows the touch screen's Ride button only where a tap on it acts: while the player may get on
/// (in the bicycle's zone) and while riding. Sits on an object that stays active (the button's canvas).
class RideButton : public Component {
public:
    Ref<GameObject> button;          ///< level data: the Ride button
    Ref<InputManager> inputManager;  ///< the scene's single InputManager, looked up at start

    void start() override;
    void update() override;

    static void describe(Describe<RideButton>& d);
};

}  // namespace lt::game
