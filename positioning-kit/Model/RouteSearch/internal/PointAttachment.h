#pragma once
// Where an indoor point meets the path graph: the nearest link on the point's floor, the foot of
// the point on that link, and the point's distance to it.
#include <cstdint>
#include <memory>

#include "Model/OBNLink.h"
#include "Model/OBNNode.h"

// The virtual node standing for an attached point, and the two links that join it to the ends of
// its link under that link's direction rule.
struct AttachedNode {
    std::shared_ptr<OBNNode> node;
    std::shared_ptr<OBNLink> linkIn;   // the link's source to the virtual node
    std::shared_ptr<OBNLink> linkOut;  // the virtual node to the link's destination
};

struct PointAttachment {
    std::shared_ptr<OBNLink> link;
    float footX = 0.0f;
    float footY = 0.0f;
    int32_t floor = 0;
    float distance = 0.0f;

    // The virtual node at the foot under the identifier given (its key is the identifier's text).
    AttachedNode attachedNode(int64_t identifier) const;
};
