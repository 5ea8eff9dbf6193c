#pragma once
// The sample airport's first terminal's beacons as a GeoJSON feature collection, the form the
// beacon debug layers take: one feature per beacon of the sample building, "floor_id" its airport
// level, major and minor as texts, the building's proximity UUID, and a last-heard time on every
// beacon but each fifth.
#include <string>

#include "SampleAirport.h"

std::string sampleBeaconFeatures(const SampleAirport& airport);
