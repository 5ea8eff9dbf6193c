/*
 * Runs a block and turns whatever it throws into a false result, with a text in the kit's error
 * domain.
 */
#include "platform/map/NTExceptionWrapper.h"

namespace platform {

bool NTExceptionWrapper::catchException(const std::function<void()>& block, Error* error) {
    auto fail = [&](const std::string& reason) {
        if (error) *error = Error(kNTExceptionDomain, 1, {{kLocalizedDescriptionKey, reason}});
        return false;
    };
    try {
        block();
        // On success `error` keeps its old content, so test the result instead.
        return true;
    } catch (const std::exception& failure) {
        return fail(failure.what());
    } catch (...) {
        return fail("unknown map kit failure");
    }
}

}  // namespace platform
