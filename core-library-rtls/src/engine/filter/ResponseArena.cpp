/*
 * Hands out protobuf responses built in one reusable arena, with a variant that first copies the
 * envelope's echo fields.
 */
#include "engine/filter/ResponseArena.h"

namespace {

google::protobuf::ArenaOptions optionsFor(std::array<char, 4096>& block) {
    google::protobuf::ArenaOptions options;
    options.initial_block = block.data();
    options.initial_block_size = block.size();
    return options;
}

}  // namespace

ResponseArena::ResponseArena()
    : block_(std::make_unique<std::array<char, kBlockSize>>()), arena_(optionsFor(*block_)) {}

rtls::responseMessages::Response& ResponseArena::fresh() {
    // Destroys the previous response, so a reference from an earlier call must no longer be used.
    arena_.Reset();
    return *google::protobuf::Arena::CreateMessage<rtls::responseMessages::Response>(&arena_);
}

rtls::responseMessages::Response& ResponseArena::freshAnswerToSet(const rtls::inputMessages::OrbenaMessage& envelope) {
    auto& response = fresh();
    response.set_mac(envelope.mac());
    response.set_timestamp(envelope.timestamp());
    response.set_debugbuilding(envelope.buildingid());
    response.set_responseip(envelope.client_ip());
    response.set_responseport(envelope.client_port());
    response.set_responsewitholdprotocol(envelope.responsewitholdprotocol());
    return response;
}
