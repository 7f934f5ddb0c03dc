// The engine's own component types can be authored in node templates.
#include <gtest/gtest.h>

#include "engine/component_registry.h"
#include "engine/engine.h"
#include "engine/node_template.h"
#include "engine/physics.h"

namespace hr {
namespace {

// Builds a node tree from JSON and reads the values back through the component getters, then
// checks that an unknown enum name is refused.
TEST(EngineComponentsTest, PhysicsComponentsFromATemplate) {
  Engine engine;
  // Templates name components by type string, so the engine's types are registered before anything
  // is instantiated.
  RegisterEngineComponents();
  Json doc = Json::parse(R"({
    "name": "Ball", "position": [0, 5, 0],
    "components": [
      {"type": "Rigidbody2D", "bodyType": "Dynamic", "mass": 2, "gravityScale": 0.5},
      {"type": "CircleCollider2D", "radius": 0.25, "offset": [0, 0.1]}
    ],
    "children": [
      {"name": "Fence", "components": [
        {"type": "EdgeCollider2D", "points": [[-5, 0], [5, 0]], "edgeRadius": 0.2, "isTrigger": true}]}
    ]})");
  std::vector<JsonError> errors;
  Node* ball = NodeTemplate::InstantiateJson(doc, nullptr, "ball.json", &errors);
  ASSERT_NE(ball, nullptr) << (errors.empty() ? "" : errors[0].Message());
  auto* rb = ball->GetComponent<Rigidbody2D>();
  ASSERT_NE(rb, nullptr);
  EXPECT_FLOAT_EQ(rb->mass(), 2);
  EXPECT_FLOAT_EQ(rb->gravityScale(), 0.5f);
  auto* circle = ball->GetComponent<CircleCollider2D>();
  ASSERT_NE(circle, nullptr);
  EXPECT_FLOAT_EQ(circle->radius(), 0.25f);
  EXPECT_EQ(circle->offset(), (Vec2{0, 0.1f}));
  auto* edge = ball->Find("Fence")->GetComponent<EdgeCollider2D>();
  ASSERT_NE(edge, nullptr);
  EXPECT_EQ(edge->points().size(), 2u);

  // Half gravity still pulls down, so after one second the ball only has to be below its starting
  // height of 5.
  engine.RunFor(1.0);
  EXPECT_LT(ball->position().y, 5.0f) << "the authored body falls";

  Json bad = Json::parse(R"({"name": "X", "components": [{"type": "Rigidbody2D", "bodyType": "Floaty"}]})");
  errors.clear();
  // One bad field fails the whole template: the result is null, not a node lacking that component.
  EXPECT_EQ(NodeTemplate::InstantiateJson(bad, nullptr, "bad.json", &errors), nullptr);
  ASSERT_FALSE(errors.empty());
  // The message must lead to the exact spot: file, component index and field. Searching for a
  // substring leaves the rest of the wording free.
  EXPECT_NE(errors[0].Message().find("bad.json: $.components[0].bodyType"), std::string::npos)
      << errors[0].Message();
}

}  // namespace
}  // namespace hr
