// Physics bridge over Box2D (being written).
#pragma once

namespace hr {

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  // One fixed step of `dt` seconds of game time, then the trigger reports.
  void Step(float dt);
};

}  // namespace hr
