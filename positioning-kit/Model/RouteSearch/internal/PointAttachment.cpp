/*
 * Splits the attached link at the foot of the point, producing a virtual node and two joining
 * links. Both halves take over the link's origin, so a one-way link stays one-way through the
 * virtual node. The link is dereferenced without a check and must be set beforehand.
 */
#include "Model/RouteSearch/internal/PointAttachment.h"

#include <string>

AttachedNode PointAttachment::attachedNode(int64_t identifier) const {
    AttachedNode attached;
    attached.node =
        std::make_shared<OBNNode>(OBNNumber(floor), OBNNumber(footX), OBNNumber(footY), std::to_string(identifier));
    // Must precede the joins below, which copy this number into both links as an end identifier.
    attached.node->identifier = OBNNumber(static_cast<long long>(identifier));
    auto join = [&](const OBNNumber& fromIdentifier, const std::string& fromKey, const OBNNumber& toIdentifier,
                    const std::string& toKey) {
        auto joining = std::make_shared<OBNLink>(fromKey, toKey, link->origin);
        joining->sourceNodeIdentifier = fromIdentifier;
        joining->destinationNodeIdentifier = toIdentifier;
        return joining;
    };
    const OBNNode& virtualNode = *attached.node;
    attached.linkIn =
        join(link->sourceNodeIdentifier, link->sourceNodeStringID, virtualNode.identifier, virtualNode.stringID);
    attached.linkOut = join(virtualNode.identifier, virtualNode.stringID, link->destinationNodeIdentifier,
                            link->destinationNodeStringID);
    return attached;
}
