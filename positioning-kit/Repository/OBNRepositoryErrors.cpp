/*
 * Builds code-6 errors and logs failed reads for the repository, leaving the number test to the
 * platform helper.
 */
#include "Repository/OBNRepositoryErrors.h"

#include "Communication/OBNCommunicationErrors.h"
#include "DebugTool/OBNConsole.h"
#include "platform/foundation/Numbers.h"

bool OBNRepositoryErrors::isNumber(const std::string& text) { return platform::numbers::isNumber(text); }

platform::Error OBNRepositoryErrors::repositoryError(const std::string& text) {
    return platform::Error(kOBNCommunicationErrorDomain, 6, {{"info", text}});
}

void OBNRepositoryErrors::logFailedRead(const std::optional<platform::Error>& error) {
    // A read may fail without an error object, which is logged as (null).
    OBNConsole::write("Orbena >> Failed parsing operation with error: " +
                      (error ? error->localizedDescription() : std::string("(null)")));
}
