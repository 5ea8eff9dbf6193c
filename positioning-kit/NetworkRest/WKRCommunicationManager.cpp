/*
 * Sends the cloud calls one at a time. Tasks wait in a queue that mutex_ guards together with the
 * machine state, 0 for idle and nonzero for busy. checkState takes the head when idle and, unless
 * it is itself a token call, first renews a token that is missing or about to expire. send then
 * runs on the processing queue, and the answer reaches the delegate on the result queue. After
 * that the state returns to 0 and checkState runs again, so a path that skips these last two steps
 * would stall the queue.
 */
#include "NetworkRest/WKRCommunicationManager.h"

#include <cerrno>

#include "DebugTool/OBNConsole.h"
#include "DebugTool/OBNDebugTool.h"
#include "NetworkRest/OBNServices.h"
#include "NetworkRest/WKRPath.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DeviceState.h"
#include "platform/network/MultipartFormData.h"
#include "platform/network/URLSession.h"

namespace {

constexpr const char* kTokenPathUserPassword = "/auth/access_tokens";
constexpr const char* kTokenPathAPIKey = "/auth/access_tokens_apikey";

// These operations carry a body, so the list must match the cases of httpBodyForTask; one missing
// here would be sent without its body.
bool isUpload(std::int64_t operation) {
    return operation == kWKROperationSimFiles || operation == kWKROperationRealtimePositions ||
           operation == kWKROperationMetadata;
}

// Modes 1 and 2 need the Basic header, mode 3 the bearer header; mode 0 needs none.
bool hasHeaderForCurrentMode() {
    std::optional<std::string> header;
    switch (OBNServices::auth()) {
        case OBNServices::kAuthNone:
            return true;
        case OBNServices::kAuthToken:
            header = OBNServices::tokenHeader();
            break;
        // Besides modes 1 and 2 this takes in any other number set through provideAuth.
        default:
            header = OBNServices::authHeader();
            break;
    }
    return header && !header->empty();
}

// Gives null when the option is absent, so callers test the pointer before using it.
const WKRData* dataOption(const WKRTask& task, const char* key) {
    const platform::Value* value = WKRValueForKey(task.options, key);
    return value ? value->asData() : nullptr;
}

}  // namespace

// The deadline isn't part of the settings and keeps the default of the limits record.
WKRRequestLimits WKRRequestLimits::fromSettings(const OBNKitSettings& settings) {
    WKRRequestLimits limits;
    limits.maximumAnswerBytes = settings.maximumAnswerBytes;
    limits.maximumModelBytes = settings.maximumModelBytes;
    limits.maximumImageBytes = settings.maximumImageBytes;
    return limits;
}

std::int64_t WKRRequestLimits::maximumBodyBytesFor(std::int64_t operation) const {
    switch (operation) {
        case kWKROperationModel:
            return maximumModelBytes;
        case kWKROperationIcon:
            return maximumImageBytes;
        default:
            return maximumAnswerBytes;
    }
}

// Models and icons may be large, so their time limit is worked out from their byte cap; other
// operations use the fixed deadline.
double WKRRequestLimits::deadlineSecondsFor(std::int64_t operation) const {
    if (operation != kWKROperationModel && operation != kWKROperationIcon) return deadlineSeconds;
    return platform::URLRequest::wholeTransferLimitFor(maximumBodyBytesFor(operation), deadlineSeconds);
}

std::shared_ptr<WKRCommunicationManager> WKRCommunicationManager::sharedInstance() {
    // Built once: the cloud address and limits are fixed at the first call, so the dashboard
    // address has to be set before then to take effect here.
    static const std::shared_ptr<WKRCommunicationManager> shared =
        make(OBNServices::dashboardURL(), platform::URLSession::shared(),
             WKRRequestLimits::fromSettings(OBNKitSettings::load()));
    return shared;
}

std::shared_ptr<WKRCommunicationManager> WKRCommunicationManager::make(std::string environment,
                                                                       std::shared_ptr<platform::URLSession> session,
                                                                       WKRRequestLimits limits) {
    // The object must be owned by a shared_ptr, because its methods call shared_from_this to stay
    // alive inside queued work; without such an owner that call throws.
    return std::make_shared<WKRCommunicationManager>(std::move(environment), std::move(session), limits);
}

WKRCommunicationManager::WKRCommunicationManager(std::string environment, std::shared_ptr<platform::URLSession> session,
                                                 WKRRequestLimits limits)
    : environment_(std::move(environment)),
      limits_(limits),
      userAgent_(userAgent()),
      session_(std::move(session)),
      checkingQueue_(platform::DispatchQueue::serial("Communication Checking Queue")),
      processingQueue_(platform::DispatchQueue::serial("Communication Processing Queue")),
      resultQueue_(platform::DispatchQueue::serial("Communication Result Queue")) {}

// The constructor stores the result, so the text is put together once for each manager.
std::string WKRCommunicationManager::userAgent() {
    const platform::Device& device = platform::Device::current();
    // A host process has no bundle: its program name stands for the app, with version 1.0.
    return "Orbena SDK/" + OBNServices::SDKVersion() + " (iOS " + device.model() + ", " + device.systemName() + ", " +
           device.systemVersion() + ") (APP " + program_invocation_short_name + ", 1.0)";
}

platform::Error WKRCommunicationManager::unauthorizedError() {
    return platform::Error("CommunicationError", 401,
                           {{"info",
                             "Client not authorized. Provide valid credentials on OBNServices "
                             "provideAPIKey:forEmail: or provideUser:password"}});
}

platform::Error WKRCommunicationManager::unusableTokenError() {
    return platform::Error("CommunicationError", 2,
                           {{"info", "The access token received has no usable expiry; it was not stored."}});
}

void WKRCommunicationManager::setDelegate(std::weak_ptr<WKRCommunicationManagerDelegate> delegate) {
    std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
}

// Includes the task in flight, which leaves the queue when its response arrives.
std::size_t WKRCommunicationManager::queuedTaskCount() const {
    std::lock_guard lock(mutex_);
    return taskQueue_.size();
}

std::int64_t WKRCommunicationManager::machineState() const {
    std::lock_guard lock(mutex_);
    return machineState_;
}

std::int64_t WKRCommunicationManager::taskSequence() const {
    std::lock_guard lock(mutex_);
    return taskSequence_;
}

void WKRCommunicationManager::setMachineState(std::int64_t state) {
    std::lock_guard lock(mutex_);
    machineState_ = state;
}

void WKRCommunicationManager::notifyDelegate(const std::shared_ptr<WKRTask>& task,
                                             const std::shared_ptr<WKRTaskResponse>& response) {
    std::shared_ptr<WKRCommunicationManagerDelegate> delegate;
    {
        std::lock_guard lock(mutex_);
        // The weak reference is made strong under the lock, which keeps the delegate alive during
        // the call. The call itself is made unlocked, so the delegate may add tasks from inside
        // it.
        delegate = delegate_.lock();
    }
    if (delegate) delegate->communicationManagerDidProcessTask(*this, task, response);
}

// The 401 is made up locally and nothing is sent. It goes through the result queue like a real
// answer, so the delegate isn't called from within addTask.
void WKRCommunicationManager::refuse(const std::shared_ptr<WKRTask>& task) {
    auto self = shared_from_this();
    auto response = std::make_shared<WKRTaskResponse>(task, 401, std::nullopt, WKRMapping{}, unauthorizedError());
    resultQueue_.async([self, task, response] { self->notifyDelegate(task, response); });
}

void WKRCommunicationManager::addTask(const WKRTask& task) {
    OBNDebugTool::logWKRTaskInfo(task);
    // Without usable credentials the task gets no sequence number and doesn't enter the queue.
    if (!OBNServices::isConfigured()) {
        refuse(std::make_shared<WKRTask>(task));
        return;
    }
    {
        std::lock_guard lock(mutex_);
        ++taskSequence_;
        // The queue holds its own copy, so the caller's task isn't changed by the identifier
        // written next, which replaces any the caller had set.
        auto queued = std::make_shared<WKRTask>(task);
        queued->options[kWKRTaskID] = taskSequence_;
        taskQueue_.push_back(std::move(queued));
    }
    checkState();
}

// Any kind other than user and password, including none, leads to the API key address.
std::string WKRCommunicationManager::tokenPath() {
    // The kind of credential, not the current mode: after the first token the mode is 3 for both.
    return OBNServices::credentialKind() == OBNServices::kAuthUserPassword ? kTokenPathUserPassword : kTokenPathAPIKey;
}

std::shared_ptr<WKRTask> WKRCommunicationManager::makeTokenTask(WKRSuccessHandler success,
                                                                WKRFailureHandler failure) const {
    // The value 1 for kWKRRestOperation is what makes urlRequestForTask choose POST.
    platform::Value::Dictionary options{
        {kWKROperation, std::int64_t{kWKROperationToken}}, {kWKRMethod, "POST"}, {kWKRRestOperation, 1}};
    return std::make_shared<WKRTask>(tokenPath(), std::move(options), std::move(success), std::move(failure));
}

// Queues the token call behind the waiting tasks, unlike a renewal, which goes ahead of them. If
// either handler is missing, nothing happens and nobody is told.
void WKRCommunicationManager::addTokenTask(WKRSuccessHandler success, WKRFailureHandler failure) {
    if (!success || !failure) return;
    addTask(*makeTokenTask(std::move(success), std::move(failure)));
}

void WKRCommunicationManager::renewTokenWithSuccessHandler(WKRSuccessHandler success, WKRFailureHandler failure) {
    if (!success || !failure) return;
    // The renewal task isn't put on the queue; the flag tells the later steps to leave the waiting
    // head where it is.
    processNextTask(makeTokenTask(std::move(success), std::move(failure)), true);
}

bool WKRCommunicationManager::shouldRenewTokenWithCurrentTime(double secondsSince1970,
                                                              const std::shared_ptr<const OBNToken>& token) {
    // Renews 10 seconds early so the token doesn't run out on the way. With an expiration of 1000,
    // the time 990 still passes and 990.5 asks for a renewal.
    return !token || token->expiration - 10 < secondsSince1970;
}

void WKRCommunicationManager::checkState() {
    auto self = shared_from_this();
    // The checking queue is serial, and processNextTask sets the state to 1 before its block
    // returns, so two checks can't both find the manager idle and send the same head.
    checkingQueue_.async([self] {
        std::shared_ptr<WKRTask> head;
        {
            std::lock_guard lock(self->mutex_);
            if (self->taskQueue_.empty() || self->machineState_ != 0) return;
            head = self->taskQueue_.front();
        }
        // A token call needs no valid token, so it must not set off a renewal of its own.
        if (head->operation() == kWKROperationToken) {
            self->processNextTask();
        } else if (shouldRenewTokenWithCurrentTime(platform::clock().secondsSince1970(), OBNServices::token())) {
            self->renewToken();
        } else {
            self->processNextTask();
        }
    });
}

// Used when a renewal fails: the task that was waiting for the token fails in its place, and the
// next one gets its turn. Were the head left there, the same renewal would be tried again at once.
void WKRCommunicationManager::failHeadTask(const platform::Error& error) {
    std::shared_ptr<WKRTask> head;
    {
        std::lock_guard lock(mutex_);
        // Going idle and removing the head share one lock, so a check running in parallel can't
        // pick up the task being failed.
        machineState_ = 0;
        if (!taskQueue_.empty()) {
            head = taskQueue_.front();
            taskQueue_.pop_front();
        }
    }
    // Called unlocked, because the handler may add another task.
    if (head && head->failureHandler) head->failureHandler(error);
    checkState();
}

void WKRCommunicationManager::renewToken() {
    auto self = shared_from_this();
    renewTokenWithSuccessHandler(
        [self](const WKRData&, const WKRMapping& mapping) {
            std::shared_ptr<const OBNToken> token;
            if (auto results = mapping.find("results"); results != mapping.end()) {
                // The pointer form of any_cast gives null for another type instead of throwing, so
                // an unexpected result ends in the unusable token error below.
                if (auto parsed = std::any_cast<std::shared_ptr<OBNToken>>(&results->second)) token = *parsed;
            }
            // A token without readable claims would be renewed forever, or never: not stored.
            if (!token || !token->hasExpiryClaims ||
                shouldRenewTokenWithCurrentTime(platform::clock().secondsSince1970(), token)) {
                self->failHeadTask(unusableTokenError());
                return;
            }
            // The token must be stored before the state returns to 0; otherwise the next check
            // would still see the old one and renew again.
            OBNServices::provideToken(token);
            self->setMachineState(0);
            self->checkState();
        },
        [self](const platform::Error& error) { self->failHeadTask(error); });
}

// Reads the head without removing it; it stays queued until it is answered or refused. An empty
// queue passes null on, which the other overload ignores.
void WKRCommunicationManager::processNextTask() {
    std::shared_ptr<WKRTask> head;
    {
        std::lock_guard lock(mutex_);
        if (!taskQueue_.empty()) head = taskQueue_.front();
    }
    processNextTask(head, false);
}

void WKRCommunicationManager::processNextTask(const std::shared_ptr<WKRTask>& task, bool renewing) {
    if (!task) return;
    // Checked before the state becomes 1, so a call lacking its header is refused here instead of
    // being sent.
    if (!hasHeaderForCurrentMode()) {
        {
            std::lock_guard lock(mutex_);
            if (taskQueue_.empty()) {
                OBNConsole::write("Orbena >> Warning: trying to remove task that is not on the queue");
            } else if (!renewing) {
                taskQueue_.pop_front();
            }
        }
        refuse(task);
        // A refused renewal frees the queue through its failure handler.
        if (renewing) return;
        setMachineState(0);
        checkState();
        return;
    }
    // Set before the work is queued, not inside it; otherwise another check could run in between
    // and send the same task twice.
    setMachineState(1);
    auto self = shared_from_this();
    processingQueue_.async([self, task, renewing] { self->send(task, renewing); });
}

void WKRCommunicationManager::send(const std::shared_ptr<WKRTask>& task, bool renewing) {
    // One boundary serves both the Content-Type header and the body; the server can't split the
    // parts if they differ.
    const std::string boundary = generateBoundaryString();
    std::optional<platform::URLRequest> request = urlRequestForTask(*task, boundary);
    if (!request) {
        auto error = platform::Error(platform::kURLErrorDomain, -1000,
                                     {{platform::kLocalizedDescriptionKey, "The cloud address is not valid."}});
        // An address that can't be parsed takes the same way out as a real answer, with status 0,
        // so the delegate hears of it and the queue moves on.
        continueProcessingWithResponse(std::make_shared<WKRTaskResponse>(task, 0, std::nullopt, WKRMapping{}, error),
                                       renewing);
        return;
    }
    // Both texts redact the Authorization header and any credentials written into the address.
    OBNConsole::write("request is: " + request->description() + ", url: " + request->url.redactedString());

    // Token calls always carry the Basic credentials, also when a bearer token is stored.
    std::optional<std::string> tokenHeader = OBNServices::tokenHeader();
    // Basic is used in three cases: no bearer text exists yet, this is a renewal, or the task is a
    // queued token call. If the chosen header is missing, the request goes out without an
    // Authorization line.
    bool basic = !tokenHeader || renewing || task->operation() == kWKROperationToken;
    std::optional<std::string> authorization = basic ? OBNServices::authHeader() : tokenHeader;
    if (authorization) request->setValue(*authorization, "Authorization");

    auto self = shared_from_this();
    // Capturing self keeps the manager alive until the transfer ends. Without an HTTP answer the
    // status is 0, and the error tells why.
    auto completion = [self, task, renewing](std::optional<WKRData> body, std::optional<platform::HTTPURLResponse> http,
                                             std::optional<platform::Error> error) {
        if (error) OBNConsole::write("error = " + error->domain + " " + std::to_string(error->code));
        auto response = std::make_shared<WKRTaskResponse>(task, http ? http->statusCode : 0, std::move(body),
                                                          WKRMapping{}, std::move(error));
        self->continueProcessingWithResponse(response, renewing);
    };
    if (task->operation() == kWKROperationModel) {
        // A model archive goes to a file as it arrives, so memory stays flat whatever its cap.
        session_
            ->downloadTask(*request,
                           [self, task, renewing](std::shared_ptr<const platform::DownloadedFile> file,
                                                  std::optional<platform::HTTPURLResponse> http,
                                                  std::optional<platform::Error> error) {
                               if (error)
                                   OBNConsole::write("error = " + error->domain + " " + std::to_string(error->code));
                               // The response has no body here; its content travels in the file
                               // field set below.
                               auto response = std::make_shared<WKRTaskResponse>(
                                   task, http ? http->statusCode : 0, std::nullopt, WKRMapping{}, std::move(error));
                               response->file = std::move(file);
                               self->continueProcessingWithResponse(response, renewing);
                           })
            ->resume();
    } else if (isUpload(task->operation())) {
        WKRData body = httpBodyForTask(*task, boundary);
        // The length has to be read before the next line moves the body away.
        request->setValue(std::to_string(body.size()), "Content-Length");
        session_->uploadTask(*request, std::move(body), completion)->resume();
    } else {
        session_->dataTask(*request, completion)->resume();
    }
}

void WKRCommunicationManager::continueProcessingWithResponse(const std::shared_ptr<WKRTaskResponse>& response,
                                                             bool renewing) {
    if (!renewing) {
        std::lock_guard lock(mutex_);
        // The front is still the task being answered: while the state is 1 no other task is
        // started, and addTask appends at the back.
        if (!taskQueue_.empty()) taskQueue_.pop_front();
    }
    auto self = shared_from_this();
    resultQueue_.async([self, response, renewing] {
        // The delegate is told before the state returns to 0, so it has finished with this answer
        // before the next call starts.
        self->notifyDelegate(response->task, response);
        // A renewal's own handlers free the queue, once the token is stored; freeing it here
        // would let a second renewal start before that.
        if (renewing) return;
        self->setMachineState(0);
        self->checkState();
    });
}

// The form is a throwaway, made for the boundary it generates; send passes that text on to the
// header and the body.
std::string WKRCommunicationManager::generateBoundaryString() { return platform::MultipartFormData().boundary(); }

std::string WKRCommunicationManager::absoluteURLWithRelativeURLString(const std::string& relative,
                                                                      bool callToFile) const {
    // File calls sit directly under the cloud address; other calls go below /api/v1.
    if (callToFile) return WKRJoinPath({environment_, relative});
    return WKRJoinPath({environment_, "/api/v1", relative});
}

std::optional<platform::URLRequest> WKRCommunicationManager::urlRequestForTask(const WKRTask& task,
                                                                               const std::string& boundary) const {
    std::string address = absoluteURLWithRelativeURLString(task.url, WKRBoolForKey(task.options, FILECALL));
    std::int64_t operation = task.operation();
    if (operation == kWKROperationOrganization) {
        // The organization comes from the token's claims: one encoded path segment.
        auto token = OBNServices::token();
        // The claim is encoded so that a slash in it can't add a path segment. Without a token the
        // segment is empty.
        address += "/" + WKRPercentEncode(token ? token->organization_uuid : "");
    }
    auto url = platform::URL::fromString(address);
    if (!url) return std::nullopt;
    platform::URLRequest request(*url, platform::URLRequestCachePolicy::reloadIgnoringLocalCacheData, requestTimeout());
    // Both limits are set before the early return below, so the organization call is bounded too.
    request.maximumBodyBytes = limits_.maximumBodyBytesFor(operation);
    request.totalTimeoutInterval = limits_.deadlineSecondsFor(operation);
    if (operation == kWKROperationOrganization) {
        // A fresh request: none of the usual headers, method GET.
        request.setValue("application/json; charset=UTF-8", "Content-Type");
        return request;
    }
    request.setValue(userAgent_, "User-Agent");
    // Any value other than 1, or none, makes the request a GET.
    request.httpMethod = WKRIntegerForKey(task.options, kWKRRestOperation) == 1 ? "POST" : "GET";
    if (operation == kWKROperationSimFiles) {
        request.setValue(platform::MultipartFormData(boundary).contentType(), "Content-Type");
    } else {
        request.setValue("application/json", "Accept");
        request.setValue("application/json; charset=UTF-8", "Content-Type");
    }
    return request;
}

// A missing option isn't an error: the upload still goes out, with an empty body or, for sim
// files, with an empty file part.
WKRData WKRCommunicationManager::httpBodyForTask(const WKRTask& task, const std::string& boundary) {
    WKRData body;
    switch (task.operation()) {
        case kWKROperationSimFiles: {
            // Built with the boundary from send, the same one urlRequestForTask wrote into the
            // Content-Type.
            platform::MultipartFormData form(boundary);
            const WKRData* zip = dataOption(task, kWKRZipFile);
            form.addFile("sim_file[attachment]", "sims.zip", "application/octet-stream", zip ? *zip : WKRData{});
            body = form.body();
            break;
        }
        case kWKROperationRealtimePositions:
            if (const WKRData* positions = dataOption(task, kWKRPositions)) body = *positions;
            break;
        case kWKROperationMetadata:
            if (const WKRData* metadata = dataOption(task, kWKRMetadata)) body = *metadata;
            break;
        default:
            break;
    }
    return body;
}
