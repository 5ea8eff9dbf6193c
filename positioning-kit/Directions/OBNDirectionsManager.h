#pragma once
// The kit's entry for indoor routes: queues requests, fetches the building's data, floors and
// path graph through the repository, computes the route and reports it (or an error) to the
// delegate on the main queue.
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "Model/Directions/OBNDirectionsRequest.h"
#include "Model/Directions/OBNRoute.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Error.h"

class OBNCommunicationManager;
class OBNDirectionsManager;

inline constexpr const char* kOBNDirectionsErrorDomain = "OBNDirectionsDomain";

class OBNDirectionsDelegate {
public:
    virtual ~OBNDirectionsDelegate() = default;
    virtual void didProcessRequest(OBNDirectionsManager& manager, const std::shared_ptr<OBNDirectionsRequest>& request,
                                   const OBNRoute& route) = 0;
    // The request is null when none was given.
    virtual void didFailProcessingRequest(OBNDirectionsManager& manager,
                                          const std::shared_ptr<OBNDirectionsRequest>& request,
                                          const platform::Error& error) = 0;
};

class OBNDirectionsInterface {
public:
    virtual ~OBNDirectionsInterface() = default;
    virtual void requestDirections(const std::shared_ptr<OBNDirectionsRequest>& request) = 0;
    virtual void reset() = 0;
};

class OBNDirectionsManager final : public OBNDirectionsInterface,
                                   public std::enable_shared_from_this<OBNDirectionsManager> {
public:
    static std::shared_ptr<OBNDirectionsManager> sharedInstance();
    // A manager over its own repository (tests, tools).
    static std::shared_ptr<OBNDirectionsManager> make(std::shared_ptr<OBNCommunicationManager> repository);

    void requestDirections(const std::shared_ptr<OBNDirectionsRequest>& request) override;
    // Removes the pending request with that identifier; a request already in flight still reports.
    bool cancelRequest(const OBNDirectionsRequest& request);
    bool isCalculatingRequest(const OBNDirectionsRequest&) const { return false; }
    void reset() override;

    void setDelegate(std::weak_ptr<OBNDirectionsDelegate> delegate);
    bool processing() const;
    int64_t processedRequest() const;

    explicit OBNDirectionsManager(std::shared_ptr<OBNCommunicationManager> repository);

private:
    void scheduleNextRequest();
    void processRequest(const std::shared_ptr<OBNDirectionsRequest>& request);
    void computeRoute(const std::shared_ptr<OBNDirectionsRequest>& request, const std::any& indoorBuilding,
                      const OBNFloorList& floors, const std::any& graph);
    // Removes the request, clears the busy flag and schedules the next one.
    void finishRequest(const std::shared_ptr<OBNDirectionsRequest>& request);
    void reportFailure(const std::shared_ptr<OBNDirectionsRequest>& request, int64_t code,
                       platform::Value::Dictionary userInfo = {});

    std::shared_ptr<OBNCommunicationManager> repository_;
    platform::DispatchQueue requestProcessQueue_ = platform::DispatchQueue::serial("DirectionsQueueProcess");
    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<OBNDirectionsRequest>> requests_;
    int64_t processedRequest_ = 0;
    bool processing_ = false;
    std::weak_ptr<OBNDirectionsDelegate> delegate_;
};
