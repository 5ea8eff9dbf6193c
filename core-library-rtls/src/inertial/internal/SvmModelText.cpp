/*
 * Builds an svm_model from text in two passes over the same line list. The header pass fills the
 * parameters and per-class arrays and finds where the vectors begin; the vector pass then relies
 * on its nr_class and l to size and fill the coefficients and nodes. Both passes report trouble as
 * an error text, and svmModelFromText turns that into one message and one release of the
 * half-built model. Everything the model owns comes from calloc, because libsvm releases it with
 * free.
 */
#include "SvmModelText.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BuiltinMotionModels.h"

namespace {

// The position in each list is stored as libsvm's enum value, so the order must match the enums in
// svm.h.
const char* const kSvmTypes[] = {"c_svc", "nu_svc", "one_class", "epsilon_svr", "nu_svr"};
const char* const kKernelTypes[] = {"linear", "polynomial", "rbf", "sigmoid", "precomputed"};

// Splits text into lines without copying.
std::vector<std::string_view> splitLines(std::string_view text) {
    // The views point into the caller's text, which must stay alive while they are used. "a\r\nb"
    // gives "a" and "b", and a final newline adds no empty line.
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

// Cuts one line into tokens at spaces and tabs. An empty token means the line is used up.
class Tokens {
public:
    explicit Tokens(std::string_view line) : rest(line) {}

    std::string_view next() {
        while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
        size_t n = 0;
        while (n < rest.size() && rest[n] != ' ' && rest[n] != '\t') ++n;
        std::string_view token = rest.substr(0, n);
        rest.remove_prefix(n);
        return token;
    }

    // The whole token must be a number: "3x" is refused because parsing stops before its end. A
    // refused token may already have changed `out`, so callers give up on failure.
    template <typename Number>
    bool number(Number& out) {
        const std::string_view t = next();
        if (t.empty()) return false;
        const auto result = std::from_chars(t.data(), t.data() + t.size(), out);
        return result.ec == std::errc() && result.ptr == t.data() + t.size();
    }

private:
    std::string_view rest;
};

// A count of 0 still allocates one element, so a non-null pointer can mean "this array was read".
// The zero fill leaves unread pointers null, which the header checks and the release depend on.
template <typename T>
T* allocate(size_t count) {
    return static_cast<T*>(std::calloc(count == 0 ? 1 : count, sizeof(T)));
}

// Works at any stage of reading, since pointers not yet filled are still null from calloc.
// Returning nullptr lets the caller fail in one statement.
svm_model* fail(svm_model* model, const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    svm_free_and_destroy_model(&model);
    return nullptr;
}

int indexOf(const char* const* names, int count, std::string_view name) {
    for (int i = 0; i < count; ++i)
        if (name == names[i]) return i;
    return -1;
}

// Freeing the old array first lets a repeated keyword replace its values without a leak. Fewer
// than `count` numbers on the line is a failure; extra ones are ignored.
template <typename T>
bool readArray(Tokens& tokens, T*& target, int count) {
    std::free(target);
    target = allocate<T>(count);
    for (int i = 0; i < count; ++i)
        if (!tokens.number(target[i])) return false;
    return true;
}

// The header pass: reads the lines up to the "SV" marker into `model` and sets `next` to the line
// after it. Returns the error text, empty when the header is complete and consistent.
std::string readHeader(const std::vector<std::string_view>& lines, svm_model& model, size_t& next) {
    size_t lineIndex = 0;
    bool sawSvMarker = false;
    // The increment still runs after the marker line and before the loop test, so the loop ends
    // with lineIndex on the first vector line.
    for (; lineIndex < lines.size() && !sawSvMarker; ++lineIndex) {
        Tokens tokens(lines[lineIndex]);
        const std::string_view keyword = tokens.next();
        // One value per pair of classes: 4 classes give 6. It is worked out afresh for each line
        // because nr_class may only just have been read. Before that it is 0, so an early "rho"
        // reads nothing but still allocates, and the later nr_class line is then refused.
        const int pairs = model.nr_class * (model.nr_class - 1) / 2;
        bool ok = true;
        if (keyword.empty()) {
            continue;
        } else if (keyword == "svm_type") {
            model.param.svm_type = indexOf(kSvmTypes, 5, tokens.next());
            if (model.param.svm_type < 0) return "unknown svm type.";
        } else if (keyword == "kernel_type") {
            model.param.kernel_type = indexOf(kKernelTypes, 5, tokens.next());
            if (model.param.kernel_type < 0) return "unknown kernel function.";
        } else if (keyword == "degree") {
            ok = tokens.number(model.param.degree);
        } else if (keyword == "gamma") {
            ok = tokens.number(model.param.gamma);
        } else if (keyword == "coef0") {
            ok = tokens.number(model.param.coef0);
        } else if (keyword == "nr_class") {
            // The per-class arrays are sized by nr_class, so it must come before them.
            const bool arraysRead = model.rho || model.label || model.probA || model.probB || model.nSV;
            ok = !arraysRead && tokens.number(model.nr_class) && model.nr_class >= 2 && model.nr_class <= 1000;
        } else if (keyword == "total_sv") {
            ok = tokens.number(model.l) && model.l >= 0;
        } else if (keyword == "rho") {
            ok = readArray(tokens, model.rho, pairs);
        } else if (keyword == "label") {
            ok = readArray(tokens, model.label, model.nr_class);
        } else if (keyword == "probA") {
            ok = readArray(tokens, model.probA, pairs);
        } else if (keyword == "probB") {
            ok = readArray(tokens, model.probB, pairs);
        } else if (keyword == "nr_sv") {
            ok = readArray(tokens, model.nSV, model.nr_class);
        } else if (keyword == "SV") {
            sawSvMarker = true;
        } else {
            return "unknown text in model file: [" + std::string(keyword) + "]";
        }
        if (!ok) return "unreadable values in model file: [" + std::string(keyword) + "]";
    }
    const bool classification = model.param.svm_type == C_SVC || model.param.svm_type == NU_SVC;
    // Labels and per-class vector counts are demanded for the two classification types only; a
    // regression or one-class model may leave them out.
    if (!sawSvMarker || model.nr_class < 2 || model.rho == nullptr ||
        (classification && (model.label == nullptr || model.nSV == nullptr)))
        return "incomplete model header.";
    // libsvm's prediction walks the vectors class by class using these counts, so they have to add
    // up to the number of vectors.
    if (model.nSV != nullptr) {
        long sum = 0;
        for (int i = 0; i < model.nr_class; ++i) sum += model.nSV[i];
        if (sum != model.l) return "nr_sv does not add up to total_sv.";
    }
    next = lineIndex;
    return {};
}

// The support-vector pass: reads the lines from `first` on as the model's coefficients and
// vectors, all nodes in one array. Returns the error text, empty when every vector reads.
std::string readSupportVectors(const std::vector<std::string_view>& lines, size_t first, svm_model& model) {
    // Count the nodes of every vector to size one array for all of them.
    std::vector<std::string_view> vectorLines;
    size_t elements = 0;
    for (size_t lineIndex = first; lineIndex < lines.size(); ++lineIndex) {
        if (lines[lineIndex].empty()) continue;
        vectorLines.push_back(lines[lineIndex]);
        // Each index:value pair holds a colon, so "0.5 1:2 3:4" counts two nodes plus one
        // terminator, 3 in all. The count must never fall below what the loop below writes into
        // `space`.
        for (char c : lines[lineIndex]) elements += c == ':';
        ++elements;  // terminator
    }
    if (static_cast<long>(vectorLines.size()) != model.l) return "support vector count differs from total_sv.";

    const int m = model.nr_class - 1;
    // A vector has one coefficient for each of the other classes, stored by coefficient first and
    // vector second: sv_coef[k][i].
    model.sv_coef = allocate<double*>(m);
    for (int k = 0; k < m; ++k) model.sv_coef[k] = allocate<double>(model.l);
    model.SV = allocate<svm_node*>(model.l);
    // Without vectors there is no SV[0] to release the array through, so none is allocated.
    svm_node* space = model.l > 0 ? allocate<svm_node>(elements) : nullptr;

    size_t j = 0;
    for (int i = 0; i < model.l; ++i) {
        // SV[0] is thereby the start of the shared array, the pointer libsvm frees when free_sv is
        // set.
        model.SV[i] = &space[j];
        Tokens tokens(vectorLines[i]);
        for (int k = 0; k < m; ++k)
            if (!tokens.number(model.sv_coef[k][i])) return "unreadable coefficient.";
        // Starting from 0 makes the first index at least 1, and each later one must be larger. The
        // kernels compare two vectors by stepping through both in index order, so unsorted or
        // repeated indices would give wrong results.
        int lastIndex = 0;
        for (std::string_view pair = tokens.next(); !pair.empty(); pair = tokens.next()) {
            const size_t colon = pair.find(':');
            if (colon == std::string_view::npos) return "unreadable support vector.";
            svm_node& node = space[j++];
            const auto a = std::from_chars(pair.data(), pair.data() + colon, node.index);
            const auto b = std::from_chars(pair.data() + colon + 1, pair.data() + pair.size(), node.value);
            if (a.ec != std::errc() || b.ec != std::errc() || node.index <= lastIndex)
                return "unreadable support vector.";
            lastIndex = node.index;
        }
        // Index -1 is how libsvm recognises the end of a vector.
        space[j++].index = -1;
    }
    return {};
}

}  // namespace

svm_model* svmModelFromText(std::string_view text) {
    auto* model = allocate<svm_model>(1);
    // Set before anything is read, so that a failed read releases the nodes too.
    model->free_sv = 1;
    const std::vector<std::string_view> lines = splitLines(text);
    size_t vectorsStart = 0;
    std::string error = readHeader(lines, *model, vectorsStart);
    if (error.empty()) error = readSupportVectors(lines, vectorsStart, *model);
    if (!error.empty()) return fail(model, error);
    return model;
}

// An index without a text gives nullptr quietly, while a text that does not parse also prints a
// message.
svm_model* svm_load_model(int index) {
    const std::string_view text = builtinMotionModelText(index);
    if (text.empty()) return nullptr;
    return svmModelFromText(text);
}
