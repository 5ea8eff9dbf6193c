#pragma once
// A graph's selected nodes and links with the virtual source and destination and their links
// added, the prepared graph of those lists and its search graph.
#include <memory>
#include <utility>

#include "Model/OBNLink.h"
#include "Model/OBNNode.h"
#include "Model/RouteSearch/SearchGraph.h"

class OBNGraph;

class ModifiedGraph {
public:
    ModifiedGraph(std::shared_ptr<const OBNGraph> prepared, std::shared_ptr<const SearchGraph> searchGraph)
        : prepared_(std::move(prepared)), searchGraph_(std::move(searchGraph)) {}

    const OBNNodeList& nodesIncludingProyectionsFromSourceAndDestination() const;
    const OBNLinkList& linksIncludingProyectionsFromSourceAndDestination() const;
    const SearchGraph& graph() const { return *searchGraph_; }
    const OBNGraph& preparedGraph() const { return *prepared_; }

private:
    std::shared_ptr<const OBNGraph> prepared_;
    std::shared_ptr<const SearchGraph> searchGraph_;
};
