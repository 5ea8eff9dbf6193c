// Cost of the 200 Hz sensor path per sample and of one motion classification.

#include <benchmark/benchmark.h>

#include "inertial/internal/Classifier.h"
#include "inertial/internal/Controller.h"
#include "inertial/internal/FeatureExtractor.h"
#include "inertial/InertialEntry.h"
#include "Presets.h"
#include "inertial/internal/Preprocess.h"

namespace {

const std::vector<motionsynth::Sample>& walk200Hz() {
    static const auto stream = motionsynth::synthesize(motionsynth::presetScenario("tour", 200, 3));
    return stream;
}

void noPose(float, float, float) {}

// One sample of every sensor through the entry functions, with dead reckoning on; the
// on-device classifier runs inside once per second of samples.
void BM_SensorPathPerSample(benchmark::State& state) {
    const auto& stream = walk200Hz();
    ios_Pedometer(true);
    ios_Altimeter();
    ios_setMotionMode(false);
    ios_initDeadReckoning();
    ios_setDeadReckoningCallback(noPose);
    size_t i = 0;
    for (auto _ : state) {
        const auto& s = stream[i];
        ios_sendGyro({s.gyro[0], s.gyro[1], s.gyro[2]}, s.dt);
        ios_sendMagneticField({s.mag[0], s.mag[1], s.mag[2]}, 3, s.dt);
        ios_sendAcc({s.acc[0], s.acc[1], s.acc[2]}, s.dt);
        ios_sendPressure(static_cast<std::uint64_t>(s.time), s.pressure, s.dt);
        i = (i + 1) % stream.size();
    }
    ios_stopDeadReckoning();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SensorPathPerSample)->Unit(benchmark::kMicrosecond);

// Features of a 40-row walking window, scaling and the ten-model committee vote.
void BM_OneClassification(benchmark::State& state) {
    Preprocess preprocess;
    std::array<float, 9> flat{1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (size_t i = 0; i < 960; i += 12) {  // about 16 Hz from the 200 Hz stream, while walking
        const auto& s = walk200Hz()[4000 + i];
        std::array<float, 7> sample{s.acc[0], s.acc[1], s.acc[2], s.gyro[0], s.gyro[1], s.gyro[2], 0.0625f};
        preprocess.receiveData(sample, flat);
    }
    const Eigen::MatrixXf window = preprocess.getLastWindow();
    FeatureExtractor extractor;
    Classifier classifier;
    for (auto _ : state) {
        extractor.setDataMatrix(window);
        std::vector<float> features = extractor.extractFeatures();
        classifier.scale(features);
        benchmark::DoNotOptimize(classifier.predict(features));
    }
}
BENCHMARK(BM_OneClassification)->Unit(benchmark::kMicrosecond);

// Loading the scaling table and the ten built-in models (once per on-foot estimator).
void BM_ClassifierConstruction(benchmark::State& state) {
    for (auto _ : state) {
        Classifier classifier;
        benchmark::DoNotOptimize(classifier.loadedModelCount());
    }
}
BENCHMARK(BM_ClassifierConstruction)->Unit(benchmark::kMillisecond);

}  // namespace
