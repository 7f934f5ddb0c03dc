/*
 * Passes messages to the engine log while logging is enabled, prefixed with the path of the object
 * they concern.
 */
#include "core/debuger.h"

#include "engine/component.h"
#include "engine/node.h"

namespace hayride {

void Debuger::Write(hr::LogLevel level, std::string_view message, const hr::Object* context) {
  if (!EnableLogger) return;
  if (!context) {
    hr::Log::Write(level, message);
    return;
  }
  std::string where;
  // A component without a node shows just its type name; other kinds of object leave the brackets
  // empty.
  if (auto* node = dynamic_cast<const hr::Node*>(context))
    where = node->Path();
  else if (auto* comp = dynamic_cast<const hr::Component*>(context))
    where = (comp->node() ? comp->node()->Path() + ":" : std::string()) + comp->TypeName();
  hr::Log::Write(level, "[" + where + "] " + std::string(message));
}

}  // namespace hayride
