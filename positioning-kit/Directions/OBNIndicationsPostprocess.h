#pragma once
// Merging runs of indications: go-aheads into the turn or go-ahead before them (and into a
// floor change when both add up to at most 5 m), and consecutive floor changes of one direction.
#include <memory>
#include <vector>

#include "Model/Directions/OBNIndication.h"

using OBNIndicationList = std::vector<OBNIndication>;

class OBNIndicationsPostprocess {
public:
    virtual ~OBNIndicationsPostprocess() = default;
    virtual OBNIndicationList applyTo(const OBNIndicationList& indications) const = 0;
};

// Walks the list, merging each indication into the last kept one while the test holds.
class OBNIndicationsMergeProcess : public OBNIndicationsPostprocess {
public:
    OBNIndicationList applyTo(const OBNIndicationList& indications) const override;

protected:
    virtual bool shouldMerge(const OBNIndication& first, const OBNIndication& second) const = 0;
};

class OBNIndicationsMinimization final : public OBNIndicationsMergeProcess {
public:
    static bool shouldBeMinimizedIndication(const OBNIndication& first, const OBNIndication& second);

private:
    bool shouldMerge(const OBNIndication& first, const OBNIndication& second) const override {
        return shouldBeMinimizedIndication(first, second);
    }
};

class OBNIndicationsFloorChangeMerge final : public OBNIndicationsMergeProcess {
public:
    static bool shouldBeMergedIndication(const OBNIndication& first, const OBNIndication& second);

private:
    bool shouldMerge(const OBNIndication& first, const OBNIndication& second) const override {
        return shouldBeMergedIndication(first, second);
    }
};

class OBNPostProcessingPipeline final : public OBNIndicationsPostprocess {
public:
    // Minimization, then floor-change merge.
    static OBNPostProcessingPipeline create();
    explicit OBNPostProcessingPipeline(std::vector<std::shared_ptr<const OBNIndicationsPostprocess>> processes)
        : processes(std::move(processes)) {}
    OBNIndicationList applyTo(const OBNIndicationList& indications) const override;

    std::vector<std::shared_ptr<const OBNIndicationsPostprocess>> processes;
};
