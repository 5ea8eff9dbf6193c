/*
 * Checks who receives a posted notification, in what order, and how removal works, even from
 * inside a running callback. Observers filter by name and sender, where an empty name or a null
 * sender matches anything. One kind is removed by the address it was registered under, the other
 * by its token.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/NotificationCenter.h"

namespace platform {
namespace {

TEST(FoundationNotificationCenter, DeliversByNameAndObjectWithUserInfoInRegistrationOrder) {
    NotificationCenter center;
    int sender = 0, otherSender = 0;
    std::vector<std::string> seen;
    // The address of seen only identifies this observer, for removal by address and name below.
    center.addObserver(
        &seen, [&](const Notification& n) { seen.push_back("selector:" + n.name); }, "moved");
    const auto token = center.addObserver("moved", &sender, [&](const Notification& n) {
        seen.push_back("block:" + *n.userInfo.at("floor").asString());
    });
    center.addObserver("", nullptr, [&](const Notification& n) { seen.push_back("any:" + n.name); });

    center.post("moved", &sender, {{"floor", Value("2")}});
    // The block observer is bound to &sender, so this post passes it by.
    center.post("moved", &otherSender, {{"floor", Value("3")}});
    center.post("other");
    EXPECT_EQ(seen, (std::vector<std::string>{"selector:moved", "block:2", "any:moved", "selector:moved", "any:moved",
                                              "any:other"}));

    seen.clear();
    center.removeObserver(token);
    center.removeObserver(&seen, "moved");
    center.post("moved", &sender);
    EXPECT_EQ(seen, (std::vector<std::string>{"any:moved"}));
}

TEST(FoundationNotificationCenter, ObserversMayRemoveThemselvesAndOthersDuringDelivery) {
    NotificationCenter center;
    int first = 0, second = 0;
    ObserverToken secondToken;
    const auto firstToken = center.addObserver("tick", nullptr, [&](const Notification&) {
        ++first;
        // Removal counts at once: second is next in line for this very post, yet is not called.
        // The next tick removes the same token again, which has no effect.
        center.removeObserver(secondToken);
    });
    secondToken = center.addObserver("tick", nullptr, [&](const Notification&) { ++second; });
    center.post("tick");
    center.post("tick");
    EXPECT_EQ(first, 2);
    EXPECT_EQ(second, 0);
    center.removeObserver(firstToken);
    center.post("tick");
    EXPECT_EQ(first, 2);
}

}  // namespace
}  // namespace platform
