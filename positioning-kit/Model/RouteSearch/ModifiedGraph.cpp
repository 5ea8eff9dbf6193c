/*
 * Reads both lists straight from the prepared graph, so the references last as long as it does.
 */
#include "Model/RouteSearch/ModifiedGraph.h"

#include "Model/OBNGraph.h"

const OBNNodeList& ModifiedGraph::nodesIncludingProyectionsFromSourceAndDestination() const { return prepared_->nodes; }

const OBNLinkList& ModifiedGraph::linksIncludingProyectionsFromSourceAndDestination() const { return prepared_->links; }
