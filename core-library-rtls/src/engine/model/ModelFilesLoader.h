#pragma once

#include <string>

struct BuildingModel;
struct FloorClassifier;

// Fills a building model from its folder: per floor the radio maps and the grid,
// then the MAC mapping, path graph, fences and (two or more floors) the floor
// classifiers. Truncated or inconsistent binary files, ids out of range and
// malformed paths.json throw; malformed macMapper.json and fences.json are skipped.
void loadModelFiles(BuildingModel& model);

// Steps of loadModelFiles, exposed for tests.
void loadMacMapper(BuildingModel& model);
void loadPathsFile(BuildingModel& model);
void loadFencesFile(BuildingModel& model);
void loadFloorClassifiers(BuildingModel& model);
void loadForestFile(FloorClassifier& classifier, const std::string& path);
void loadFeatureIndex(FloorClassifier& classifier, const std::string& path);

// The similarity spread for a radio map's stored spread: 5 dB below 2.5 (and for a
// spread that is not a number), else twice the spread.
float similaritySpreadFor(float spread);
