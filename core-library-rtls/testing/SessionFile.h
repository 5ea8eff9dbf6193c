#pragma once

#include <string>
#include <vector>

#include "Messages.pb.h"

// A recorded positioning session: every envelope in order, each preceded by its length
// as a varint.
using Session = std::vector<rtls::inputMessages::OrbenaMessage>;

// Throws std::runtime_error when the file cannot be written.
void writeSessionFile(const std::string& path, const Session& session);

// Throws std::runtime_error when the file cannot be read, or when a length runs past its
// end or an envelope does not parse.
Session readSessionFile(const std::string& path);
