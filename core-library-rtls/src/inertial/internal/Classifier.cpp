/*
 * Loads a scaling table and a committee of support-vector machines at construction, then labels
 * feature vectors by averaging the members' votes. Callers run scale on the features before
 * predict, which does not scale them itself. The models are owned here and freed by the
 * destructor.
 */
#include "Classifier.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string_view>

#include "BuiltinMotionModels.h"
#include "SvmModelText.h"

Classifier::Classifier() {
    loadScalerParams();
    loadModels();
}

Classifier::~Classifier() { freeModels(); }

void Classifier::loadScalerParams() {
    const std::string_view text = builtinScalingTable();
    const auto lineCount = std::count(text.begin(), text.end(), '\n');
    // Two header lines are taken off the count of line ends, so 58 of them mean 56 features; the
    // last row needs its line end to be counted.
    const size_t features = lineCount > 2 ? static_cast<size_t>(lineCount - 2) : 0;
    featureMax.assign(features, 0.0);
    featureMin.assign(features, 0.0);

    std::istringstream in{std::string(text)};
    std::string skipped;
    std::getline(in, skipped);  // "x"
    std::getline(in, skipped);  // target interval: always -1 to 1
    int index = 0;
    float low = 0, high = 0;
    while (in >> index >> low >> high) {
        if (index < 1 || static_cast<size_t>(index) > features) break;  // an index the table cannot hold
        featureMin[index - 1] = low;
        featureMax[index - 1] = high;
    }
}

void Classifier::loadModels() {
    // A model that fails to load is left out, and the mean is then taken over the rest.
    for (int i = 0; i < modelCount; ++i)
        if (svm_model* m = svm_load_model(i)) models.push_back(m);
}

void Classifier::scale(std::vector<float>& features) const {
    // Features beyond the table keep their raw value.
    const size_t n = std::min(features.size(), featureMax.size());
    for (size_t i = 0; i < n; ++i)
        features[i] = static_cast<float>(scaledFeature(features[i], featureMin[i], featureMax[i]));
}

double scaledFeature(double x, double low, double high) {
    // Testing both ends first also keeps the division from meeting low equal to high. Over 2 to 6,
    // x = 3 gives 2 * 1 / 4 - 1 = -0.5.
    if (high <= x) return 1;
    if (low >= x) return -1;
    return 2 * (x - low) / (high - low) - 1;
}

std::vector<svm_node> Classifier::array2node(const std::vector<float>& features) const {
    std::vector<svm_node> nodes(features.size() + 1);
    for (size_t i = 0; i < features.size(); ++i) nodes[i] = {static_cast<int>(i + 1), features[i]};
    // libsvm numbers features from 1 and reads nodes until index -1, so this end mark must stay
    // last.
    nodes.back() = {-1, -1};
    return nodes;
}

std::vector<float> Classifier::predict(const std::vector<float>& features) const {
    const std::vector<svm_node> nodes = array2node(features);
    return comiteeClassify(nodes.data());
}

std::vector<float> Classifier::comiteeClassify(const svm_node* nodes) const {
    float sum = 0;
    size_t members = 0;
    for (const svm_model* m : models) {
        if (m == nullptr) continue;
        // Labels are 0 or 1, so seven of ten members voting 1 give a mean of 0.7.
        sum = static_cast<float>(sum + svm_predict(m, nodes));
        ++members;
    }
    // No member, no vote: answer still rather than 0 / 0.
    const float mean = members == 0 ? 0.0f : sum / static_cast<float>(members);
    return {0.0f, mean, 0.0f};
}

void Classifier::freeModels() {
    // libsvm sets the pointer to null on freeing, so a second call does nothing and the other
    // methods skip the entry.
    for (svm_model*& m : models)
        if (m != nullptr) svm_free_and_destroy_model(&m);
}

size_t Classifier::loadedModelCount() const {
    return static_cast<size_t>(std::count_if(models.begin(), models.end(), [](auto* m) { return m != nullptr; }));
}

bool write_to_file(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::app);
    if (!out) return false;
    out << text << '\n';
    return static_cast<bool>(out);
}
