/*
 * Stores a session as length-prefixed envelopes back to back with no header or count, so reading
 * runs on until the bytes are used up.
 */
#include "SessionFile.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "DelimitedRecords.h"

// Truncates first, so an existing session is replaced, not appended to.
void writeSessionFile(const std::string& path, const Session& session) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const auto& envelope : session) out << rtls::delimitedData(envelope);
    if (!out) throw std::runtime_error("cannot write the session file " + path);
}

Session readSessionFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read the session file " + path);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Session session;
    std::size_t offset = 0;
    try {
        // offset carries the position from one envelope to the next.
        for (rtls::inputMessages::OrbenaMessage envelope; rtls::readDelimited(bytes, offset, envelope);)
            session.push_back(std::move(envelope));
    } catch (const std::runtime_error& error) {
        // Counts from one: a failure after two good envelopes names envelope 3.
        throw std::runtime_error(path + ": envelope " + std::to_string(session.size() + 1) + ": " + error.what());
    }
    return session;
}
