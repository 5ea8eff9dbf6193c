#pragma once

#include <array>
#include <cstddef>
#include <memory>

#include <google/protobuf/arena.h>

#include "Messages.pb.h"
#include "Responses.pb.h"

// Builds each answer in a block that is reused from answer to answer, so answering a
// set does not touch the heap.
class ResponseArena {
public:
    ResponseArena();
    ResponseArena(const ResponseArena&) = delete;
    ResponseArena& operator=(const ResponseArena&) = delete;

    // A fresh, empty Response; the previous one is gone.
    rtls::responseMessages::Response& fresh();

    // A fresh Response to a set, carrying back the envelope's echo fields.
    rtls::responseMessages::Response& freshAnswerToSet(const rtls::inputMessages::OrbenaMessage& envelope);

private:
    static constexpr std::size_t kBlockSize = 4096;
    std::unique_ptr<std::array<char, kBlockSize>> block_;
    google::protobuf::Arena arena_;
};
