#include "MotionModelTrainer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <svm.h>
#include <unistd.h>

#include "inertial/internal/BuiltinMotionModels.h"
#include "inertial/internal/Classifier.h"
#include "inertial/internal/FeatureExtractor.h"
#include "FeatureTap.h"
#include "MotionSynth.h"

namespace {

using motionsynth::Activity;
using motionsynth::Carry;
using motionsynth::Segment;

constexpr int kFeatures = FeatureExtractor::kFeatureCount;
constexpr int kStreamsPerModel = 4;

// Rows of the scaling table that are fixed: index (1-based), low, high.
struct FixedRow {
    int index;
    const char* low;
    const char* high;
};
const FixedRow kFixedRows[] = {
    {1, "0.0246059763197", "7.13900754516"},
    {5, "-0.945822144317", "0.919117128468"},
    {9, "-1.33760254", "1.345688676"},
    {19, "0", "120.091804533"},
    {21, "0.000131852871326", "106.020731799"},
    {51, "0.554828964372", "3.58204316139"},
    {56, "0", "10.8012538289"},
};

// A random mix of still postures, walks in hand or pocket, stairs and lift rides.
motionsynth::Scenario randomScenario(std::mt19937_64& rng) {
    std::uniform_real_distribution<double> u(0, 1);
    const double rates[] = {50, 100, 200};
    motionsynth::Scenario s;
    s.rateHz = rates[rng() % 3];
    s.seed = rng();
    s.stepAmplitude = 1.6 + 1.4 * u(rng);
    s.startHeading = 6.28 * u(rng);
    for (int i = 0; i < 8; ++i) {
        Segment seg;
        const double pick = u(rng);
        if (pick < 0.45) {
            seg.activity = Activity::Still;
            seg.carry = static_cast<Carry>(rng() % 4);
            seg.duration = 8 + 10 * u(rng);
        } else if (pick < 0.85) {
            seg.activity = Activity::Walk;
            seg.carry = u(rng) < 0.6 ? Carry::InHand : Carry::InPocket;
            seg.duration = 10 + 12 * u(rng);
            seg.stepFrequency = 1.4 + 0.9 * u(rng);
            seg.turn = (u(rng) - 0.5) * 3.0;
        } else if (pick < 0.93) {
            seg.activity = Activity::Stairs;
            seg.duration = 14 + 6 * u(rng);
            seg.floors = u(rng) < 0.5 ? 1 : -1;
        } else {
            seg.activity = Activity::Lift;
            seg.duration = 14;
            seg.floors = u(rng) < 0.5 ? 2 : -2;
        }
        s.segments.push_back(seg);
    }
    return s;
}

std::vector<LabelledWindow> trainingWindows(int model) {
    std::mt19937_64 rng(0x5eed0000ULL + static_cast<unsigned>(model));
    std::vector<LabelledWindow> out;
    for (int i = 0; i < kStreamsPerModel; ++i) {
        for (auto& w : extractWindows(motionsynth::synthesize(randomScenario(rng))))
            if (w.trustworthy) out.push_back(std::move(w));
    }
    return out;
}

struct Range {
    std::vector<double> low, high;
    std::vector<std::string> lowText, highText;
};

std::string number(double v) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.12g", v);
    return buf;
}

Range scalingRanges(const std::vector<std::vector<LabelledWindow>>& sets) {
    Range r;
    r.low.assign(kFeatures, std::numeric_limits<double>::max());
    r.high.assign(kFeatures, std::numeric_limits<double>::lowest());
    for (const auto& set : sets)
        for (const auto& w : set)
            for (int i = 0; i < kFeatures; ++i) {
                r.low[i] = std::min<double>(r.low[i], w.features[i]);
                r.high[i] = std::max<double>(r.high[i], w.features[i]);
            }
    for (int i = 0; i < kFeatures; ++i) {
        // The table is read back in single precision.
        r.low[i] = static_cast<float>(r.low[i]);
        r.high[i] = static_cast<float>(r.high[i]);
        r.lowText.push_back(number(r.low[i]));
        r.highText.push_back(number(r.high[i]));
    }
    for (const auto& f : kFixedRows) {
        r.lowText[f.index - 1] = f.low;
        r.highText[f.index - 1] = f.high;
        r.low[f.index - 1] = std::strtof(f.low, nullptr);
        r.high[f.index - 1] = std::strtof(f.high, nullptr);
    }
    return r;
}

std::string scalingTable(const Range& r) {
    std::string t = "x\n-1 1\n";
    for (int i = 0; i < kFeatures; ++i) t += std::to_string(i + 1) + " " + r.lowText[i] + " " + r.highText[i] + "\n";
    return t;
}

std::string trainModel(const std::vector<LabelledWindow>& windows, const Range& r, int model) {
    const int n = static_cast<int>(windows.size());
    std::vector<svm_node> space(static_cast<size_t>(n) * (kFeatures + 1));
    std::vector<svm_node*> rows(n);
    std::vector<double> labels(n);
    for (int i = 0; i < n; ++i) {
        rows[i] = &space[static_cast<size_t>(i) * (kFeatures + 1)];
        for (int f = 0; f < kFeatures; ++f)
            rows[i][f] = {f + 1, static_cast<float>(scaledFeature(windows[i].features[f], r.low[f], r.high[f]))};
        rows[i][kFeatures] = {-1, 0};
        labels[i] = windows[i].moving ? 1 : 0;
    }
    svm_problem problem{n, labels.data(), rows.data()};
    svm_parameter param{};
    param.svm_type = C_SVC;
    param.kernel_type = RBF;
    param.gamma = 0.5;
    param.cache_size = 100;
    param.eps = 0.001;
    param.C = 1;
    param.shrinking = 1;
    param.probability = 1;
    if (const char* error = svm_check_parameter(&problem, &param)) throw std::runtime_error(error);
    std::srand(1000 + model);  // libsvm shuffles its probability folds with rand()
    svm_model* trained = svm_train(&problem, &param);
    // libsvm saves only to a file; the process id keeps runs in parallel apart.
    const auto path = std::filesystem::temp_directory_path() /
                      ("motion-model-" + std::to_string(getpid()) + "-" + std::to_string(model) + ".txt");
    if (svm_save_model(path.c_str(), trained) != 0) throw std::runtime_error("cannot write " + path.string());
    svm_free_and_destroy_model(&trained);
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::filesystem::remove(path);
    return text.str();
}

}  // namespace

std::string trainedBuiltinMotionModelsSource(std::ostream* log) {
    svm_set_print_string_function([](const char*) {});
    std::vector<std::vector<LabelledWindow>> sets;
    for (int m = 0; m < kBuiltinMotionModelCount; ++m) sets.push_back(trainingWindows(m));
    const Range ranges = scalingRanges(sets);

    std::ostringstream out;
    out << "// Generated by tools/train-motion-models; do not edit.\n#include \"BuiltinMotionModels.h\"\n\n";
    out << "const char scalingParam[] = R\"TABLE(" << scalingTable(ranges) << ")TABLE\";\n";
    out << "const unsigned int scalingParam_len = sizeof(scalingParam) - 1;\n";
    for (int m = 0; m < kBuiltinMotionModelCount; ++m) {
        const auto& set = sets[m];
        const auto moving = std::count_if(set.begin(), set.end(), [](const auto& w) { return w.moving; });
        if (log != nullptr) *log << "model " << m << ": " << set.size() << " windows, " << moving << " moving\n";
        out << "\nconst char m" << m << "_model[] = R\"MODEL(" << trainModel(set, ranges, m) << ")MODEL\";\n";
        out << "const unsigned int m" << m << "_model_len = sizeof(m" << m << "_model) - 1;\n";
    }
    return out.str();
}
