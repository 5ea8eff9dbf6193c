/*
 * Checks the classifier from its scaling table and ten built-in models to the vote of the
 * committee, along with the parser for models given as text. Features pass through scale, then
 * array2node, then the support vector machines, and the mean of their labels is the answer. The
 * tests load the members separately and repeat the vote to confirm the committee's result. Models
 * come from libsvm as raw pointers, so ModelPtr owns them here.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <random>

#include "inertial/internal/BuiltinMotionModels.h"
#include "inertial/internal/Classifier.h"
#include "inertial/internal/SvmModelText.h"

namespace {

struct ModelDeleter {
    // The libsvm function takes the address of a pointer and clears it; m is a local copy, which
    // is enough because unique_ptr is finished with its own.
    void operator()(svm_model* m) const { svm_free_and_destroy_model(&m); }
};
using ModelPtr = std::unique_ptr<svm_model, ModelDeleter>;

// Smallest useful model: one support vector at (1, 1) for label 0 and one at (-1, -1) for label 1,
// with opposite weights and no offset. The nearer one decides.
const char* kTinyModel =
    "svm_type c_svc\nkernel_type rbf\ngamma 0.5\nnr_class 2\ntotal_sv 2\nrho 0\nlabel 0 1\n"
    "probA -5\nprobB 0\nnr_sv 1 1\nSV\n1 1:1 2:1 \n-1 1:-1 2:-1 \n";

}  // namespace

TEST(InertialMotionClassifier, ScalingTableHasFiftySixRowsWithTheFixedRanges) {
    Classifier c;
    ASSERT_EQ(c.lowValues().size(), 56u);
    struct Row {
        int index;
        double low, high;
    };
    const Row rows[] = {{1, 0.0246059763197, 7.13900754516},
                        {5, -0.945822144317, 0.919117128468},
                        {9, -1.33760254, 1.345688676},
                        {19, 0, 120.091804533},
                        {21, 0.000131852871326, 106.020731799},
                        {51, 0.554828964372, 3.58204316139},
                        {56, 0, 10.8012538289}};
    for (const auto& r : rows) {
        // The expected bound is narrowed to float first because the table holds values of float
        // precision; the full double would differ.
        EXPECT_DOUBLE_EQ(c.lowValues()[r.index - 1], static_cast<float>(r.low)) << r.index;
        EXPECT_DOUBLE_EQ(c.highValues()[r.index - 1], static_cast<float>(r.high)) << r.index;
    }
    for (size_t i = 0; i < 56; ++i) EXPECT_LE(c.lowValues()[i], c.highValues()[i]) << i;
    // The second line of the table is the target range, -1 to 1, followed by the numbered rows.
    EXPECT_EQ(builtinScalingTable().substr(0, 8), "x\n-1 1\n1");
}

TEST(InertialMotionClassifier, ScaleMapsTheRangeOntoMinusOneToOne) {
    Classifier c;
    std::vector<float> f(56);
    for (size_t i = 0; i < 56; ++i) f[i] = static_cast<float>(c.highValues()[i]);
    f[0] = static_cast<float>(c.lowValues()[0]);
    f[8] = static_cast<float>((c.lowValues()[8] + c.highValues()[8]) / 2);
    // Far above the upper bound of about 120, to show that out-of-range features are clamped to 1
    // rather than extrapolated.
    f[18] = 1e9f;
    c.scale(f);
    EXPECT_FLOAT_EQ(f[0], -1.0f);
    EXPECT_NEAR(f[8], 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(f[18], 1.0f);
    EXPECT_FLOAT_EQ(f[55], 1.0f);
}

TEST(InertialMotionClassifier, AllTenBuiltInModelsLoadWithTheirHeader) {
    Classifier c;
    EXPECT_EQ(c.loadedModelCount(), 10u);
    for (int i = 0; i < 10; ++i) {
        ModelPtr m(svm_load_model(i));
        ASSERT_TRUE(m) << i;
        EXPECT_EQ(m->param.kernel_type, RBF);
        EXPECT_DOUBLE_EQ(m->param.gamma, 0.5);
        EXPECT_EQ(m->nr_class, 2);
        // Support vectors are counted per class, and the two counts must add up to the model's
        // total.
        EXPECT_EQ(m->nSV[0] + m->nSV[1], m->l);
        EXPECT_NE(m->probA, nullptr);
    }
    // Valid indexes are 0 to 9; others give null instead of a model.
    EXPECT_EQ(svm_load_model(10), nullptr);
    EXPECT_EQ(svm_load_model(-1), nullptr);
}

TEST(InertialMotionClassifier, CommitteeAnswersTheMeanLabelOfItsMembers) {
    Classifier c;
    std::vector<ModelPtr> members;
    for (int i = 0; i < 10; ++i) members.emplace_back(svm_load_model(i));
    // The fixed seed repeats the same feature vectors on each run with the same library.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> u(-1, 1);
    for (int trial = 0; trial < 50; ++trial) {
        std::vector<float> f(56);
        for (float& v : f) v = u(rng);
        const auto nodes = c.array2node(f);
        int ones = 0;
        // Each comparison adds 0 or 1, so seven members voting 1 give an expected mean of 0.7.
        for (const auto& m : members) ones += svm_predict(m.get(), nodes.data()) == 1;
        const auto result = c.predict(f);
        ASSERT_EQ(result.size(), 3u);
        EXPECT_NEAR(result[1], ones / 10.0f, 1e-6f);
        EXPECT_EQ(result[0], 0.0f);
        EXPECT_EQ(result[2], 0.0f);
    }
}

TEST(InertialMotionClassifier, NoModelsAnswerStillInsteadOfNotANumber) {
    Classifier c;
    // With no members the mean would be 0 / 0, so predict has to answer 0 by itself.
    c.freeModels();
    EXPECT_EQ(c.loadedModelCount(), 0u);
    EXPECT_EQ(c.predict(std::vector<float>(56, 0.5f))[1], 0.0f);
}

TEST(InertialMotionClassifier, NodesCarryOneBasedIndexesAndATerminator) {
    Classifier c;
    const auto nodes = c.array2node({0.25f, -0.5f});
    ASSERT_EQ(nodes.size(), 3u);
    EXPECT_EQ(nodes[0].index, 1);
    EXPECT_DOUBLE_EQ(nodes[1].value, -0.5);
    // libsvm reads nodes until it meets index -1; without this entry it would run past the array.
    EXPECT_EQ(nodes[2].index, -1);
}

TEST(InertialSvmModelText, ReadsAModelAndPredictsWithIt) {
    ModelPtr m(svmModelFromText(kTinyModel));
    ASSERT_TRUE(m);
    // The squared distance to (1, 1) is 0.05 and to (-1, -1) it is 6.85. With gamma 0.5 the
    // kernels are about 0.98 and 0.03, so label 0 wins.
    const svm_node nearFirst[] = {{1, 0.9}, {2, 0.8}, {-1, 0}};
    const svm_node nearSecond[] = {{1, -0.9}, {2, -1}, {-1, 0}};
    EXPECT_EQ(svm_predict(m.get(), nearFirst), 0);
    EXPECT_EQ(svm_predict(m.get(), nearSecond), 1);
}

TEST(InertialSvmModelText, RejectsBrokenTexts) {
    const std::string good = kTinyModel;
    // Swaps the first occurrence only, so each broken text has a single defect. The searched text
    // must exist, or replace throws.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    // The cases cover unknown names, totals that disagree with the vectors, indexes out of
    // ascending order, a value that is not a number and an empty text.
    const std::string broken[] = {
        replaced("c_svc", "d_svc"),         replaced("rbf", "wavelet"),
        replaced("gamma", "gammma"),        replaced("total_sv 2", "total_sv 3"),
        replaced("nr_sv 1 1", "nr_sv 1 2"), replaced("1:1 2:1", "2:1 1:1"),
        replaced("1:1 2:1", "1:x"),         "",
    };
    // Rejections are reported on stderr, so it is captured to check the messages. It must be
    // released before they can be read.
    testing::internal::CaptureStderr();
    for (const auto& text : broken) EXPECT_EQ(svmModelFromText(text), nullptr) << text;
    const std::string messages = testing::internal::GetCapturedStderr();
    EXPECT_NE(messages.find("unknown svm type."), std::string::npos);
    EXPECT_NE(messages.find("unknown kernel function."), std::string::npos);
    EXPECT_NE(messages.find("unknown text in model file: [gammma]"), std::string::npos);
}

TEST(InertialMotionClassifier, WriteToFileAppendsALine) {
    // Named by the process: the test's own process and its program's shuffled run write at once.
    const std::string path = testing::TempDir() + "/classifier-log-" + std::to_string(::getpid()) + ".txt";
    // Writing appends, so a file left by an earlier process with the same id would spoil the
    // comparison.
    std::remove(path.c_str());
    EXPECT_TRUE(write_to_file(path, "one"));
    EXPECT_TRUE(write_to_file(path, "two"));
    std::ifstream in(path);
    std::string all((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(all, "one\ntwo\n");
    // A file that cannot be opened is reported as false, not as an exception.
    EXPECT_FALSE(write_to_file("/nonexistent-folder/x.txt", "x"));
}
