// The demo host: shows, on the built-in sample data, what the system can do so far.
#include <cstdio>
#include <string>

#include "Messages.pb.h"
#include "Responses.pb.h"

namespace {

// One positioning tick travels as bytes into the engine and an answer comes back as bytes.
void showMessageRoundTrip() {
  rtls::inputMessages::OrbenaMessage envelope;
  envelope.set_mac(42);
  envelope.set_timestamp(1'700'000'000'000ULL);
  auto* set = envelope.mutable_set();
  auto* ble = set->mutable_ble();
  ble->set_timestamp(1'699'999'999'000ULL);
  auto* reading = ble->add_readings();
  reading->set_mac(1 * 10000 + 7);
  reading->set_rssi(-67);

  const std::string bytes = envelope.SerializeAsString();
  rtls::inputMessages::OrbenaMessage parsed;
  const bool ok = parsed.ParseFromString(bytes);
  std::printf("message schema: a sensor set with one beacon reading is %zu bytes; parsed back %s (beacon %llu at %d dBm)\n",
              bytes.size(), ok ? "intact" : "FAILED",
              static_cast<unsigned long long>(parsed.set().ble().readings(0).mac()),
              parsed.set().ble().readings(0).rssi());
}

}  // namespace

int main() {
  std::printf("Palvexa demo host\n");
  showMessageRoundTrip();
  return 0;
}
