#pragma once
// libsvm's model reader, reading a model text from memory instead of a file.

#include <string_view>

#include <svm.h>

// Parses a libsvm model text; nullptr (with a message on standard error) when it is not one.
// The model owns its support vectors; release it with svm_free_and_destroy_model.
svm_model* svmModelFromText(std::string_view text);

// The built-in motion model of an index 0 to 9; nullptr for any other index.
svm_model* svm_load_model(int index);
