/*
 * Hands out the built-in model texts by index, and the scaling table, as views onto the stored
 * characters, with lengths taken from the stored constants; nothing is copied.
 */
#include "BuiltinMotionModels.h"

std::string_view builtinMotionModelText(int index) {
    switch (index) {
        case 0:
            return {m0_model, m0_model_len};
        case 1:
            return {m1_model, m1_model_len};
        case 2:
            return {m2_model, m2_model_len};
        case 3:
            return {m3_model, m3_model_len};
        case 4:
            return {m4_model, m4_model_len};
        case 5:
            return {m5_model, m5_model_len};
        case 6:
            return {m6_model, m6_model_len};
        case 7:
            return {m7_model, m7_model_len};
        case 8:
            return {m8_model, m8_model_len};
        case 9:
            return {m9_model, m9_model_len};
        default:
            // An index outside 0 to 9 gets an empty view.
            return {};
    }
}

std::string_view builtinScalingTable() { return {scalingParam, scalingParam_len}; }
