// Node templates: a node tree written as JSON (under assets/prefabs/ or assets/panels/) that
// can be built into the scene any number of times.
//
//   {
//     "name": "Truck", "active": true, "tag": "Car",
//     "position": [0, -3, 0], "rotation": 0, "scale": [1, 1, 1],
//     "components": [{"type": "TimerObj", "duration": 2, "target": "Body"}],
//     "children": [
//       {"name": "Body"},
//       {"template": "prefabs/wheel.json", "name": "FrontWheel", "position": [1, -0.5]}
//     ]
//   }
//
// Every member is optional. "name" defaults to the file name without its extension for the
// top node and to "Node" below it; "position" [x, y] keeps z at 0 and "scale" [x, y] keeps z
// at 1; "rotation" is in degrees, counter-clockwise. Component types and their fields come from
// the ComponentRegistry; Ref fields are paths relative to the top node of the file they are
// written in.
//
// A node with "template" is an instance of another template file (path relative to the assets
// folder); next to it only "name", "active", "tag", "position", "rotation" and "scale" may be
// given, and they override the other file's top node.
//
// The tree is built with the scene's lifecycle suspended, so every field is set before any
// Awake; then Awake and OnEnable run in tree order for the components on active nodes (nodes
// written inactive wake when they are activated). Any error (a bad file, an unknown component
// type or field, a wrong value, a Ref path that names no node, templates that include one
// another in a circle) is reported with the file, the JSON path and the reason, and nothing of
// the tree is left in the scene.
#pragma once

#include <string_view>
#include <vector>

#include "engine/json_reader.h"
#include "engine/node.h"

namespace hr {

class NodeTemplate {
 public:
  NodeTemplate() = delete;

  // Builds the template file `relPath` (relative to the assets folder) under `parent`, or as a
  // new scene root when parent is null. Returns the top node, or null with every error logged
  // (and copied to `errors` when given).
  static Node* Instantiate(std::string_view relPath, Node* parent = nullptr,
                           std::vector<JsonError>* errors = nullptr);
  // Same, from a document in memory; `fileName` names it in the messages.
  static Node* InstantiateJson(const Json& json, Node* parent, std::string_view fileName,
                               std::vector<JsonError>* errors = nullptr);

  // Every error the template has, without leaving anything in the scene or running any
  // component code but constructors and field setters. Empty when it builds cleanly.
  static std::vector<JsonError> Validate(std::string_view relPath);
  static std::vector<JsonError> ValidateJson(const Json& json, std::string_view fileName);
};

}  // namespace hr
