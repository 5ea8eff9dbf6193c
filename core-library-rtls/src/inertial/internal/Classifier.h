#pragma once
// Committee of ten two-class support-vector machines deciding walking (1) or still (0)
// from the 56 motion features; reports the mean label of its members.

#include <string>
#include <vector>

#include <svm.h>

#include "BuiltinMotionModels.h"

class Classifier {
public:
    Classifier();
    ~Classifier();
    Classifier(const Classifier&) = delete;
    Classifier& operator=(const Classifier&) = delete;

    void loadScalerParams();
    void loadModels();

    // Maps each feature in place onto -1 to 1 with the scaling table, clipping outside values.
    void scale(std::vector<float>& features) const;
    std::vector<svm_node> array2node(const std::vector<float>& features) const;
    // {0, mean label, 0}; the mean is 0 when no model is loaded.
    std::vector<float> predict(const std::vector<float>& features) const;
    std::vector<float> comiteeClassify(const svm_node* nodes) const;
    void freeModels();

    size_t loadedModelCount() const;
    const std::vector<double>& lowValues() const { return featureMin; }
    const std::vector<double>& highValues() const { return featureMax; }

private:
    std::vector<double> featureMax;
    std::vector<double> featureMin;
    std::vector<svm_model*> models;
    int modelCount = kBuiltinMotionModelCount;
};

// x mapped onto -1 to 1 over [low, high]: the classifier's feature scaling, clipped outside.
double scaledFeature(double x, double low, double high);

// Appends text and a line end to the file at path; false when it cannot be opened.
bool write_to_file(const std::string& path, const std::string& text);
