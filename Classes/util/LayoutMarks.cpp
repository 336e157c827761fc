/*
 * Adds a bare child whose box is the given rectangle, so the must-be-seen flag applies to that
 * area alone.
 */
#include "Classes/util/LayoutMarks.h"

#include "engine/nodes/node.h"

namespace LayoutMarks {

engine::Node* markSeenPart(engine::Node* node, const engine::Rect& part) {
    if (!node) return nullptr;
    engine::Node* mark = engine::Node::create();
    mark->setContentSize(part.size);
    mark->setPosition(part.origin);
    mark->setMustBeSeen();
    node->addChild(mark);
    return mark;
}

}  // namespace LayoutMarks
