#pragma once
// A small form filled in over the map: a few text entries and, optionally, a place in the airport.
// The issue report and the parking spot are the two forms; the form screen shows either.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Model/Other Models/FormRecords.h"
#include "ViewControllers/Shared/SettingsMap.h"

namespace palvexa {

class _Airport;

struct TextEntryLocationForm {
    enum class TextSpace { long_, short_ };  // a multi-line entry (241 pt at least) or one line (44 pt)

    std::string title;
    std::string placeholder;
    bool isOptional = false;
    TextSpace textSpace = TextSpace::short_;
    std::optional<std::string> textRegex;  // a non-empty value must match it whole

    // Empty values are valid only when optional; others must match the pattern when there is one.
    bool accepts(const std::string& value) const;
};

struct FeedbackScreen {
    std::string iconName;
    std::string text;
    std::string detailText;
};

class LocationForm {
public:
    using Values = std::vector<std::optional<std::string>>;
    using Completion = std::function<void(bool success)>;

    virtual ~LocationForm() = default;

    virtual std::string titleForm() const = 0;
    // In display order; the values handed to send have the same count and order.
    virtual std::vector<TextEntryLocationForm> textEntries() const = 0;
    virtual std::string buttonTitle() const = 0;
    virtual bool positionRequired() const = 0;
    virtual std::string savedLocationFormKey() const = 0;
    virtual bool sendHasDelay() const = 0;
    // Calls the completion once.
    virtual void send(const Values& values, const std::optional<Form::Position>& position, Completion completion) = 0;
    virtual bool validPosition(const Form::Position& position) const = 0;
    virtual FeedbackScreen configureFeedbackScreen(bool success) const = 0;

    // Stores the values and the place, with the open airport's code and name, as this form's copy;
    // false when the copy could not be written (nothing is stored then).
    bool saveValues(const Values& values, const std::optional<Form::Position>& position) const;
    // The stored copy, when there is a readable one.
    std::optional<Form::SavedLocationForm> savedCopy() const;
    void deleteSavedCopy() const;

protected:
    // The open airport's code and name, as a stored copy names them.
    struct AirportNames {
        std::optional<std::string> icao;
        std::optional<std::string> name;
    };

    explicit LocationForm(std::shared_ptr<const FormAirport> airport) : airport_(std::move(airport)) {}
    std::shared_ptr<_Airport> openAirport() const;
    // Read on the main thread, where the stored airport lives.
    AirportNames openAirportNames() const;
    bool storeCopy(const Values& values, const std::optional<Form::Position>& position,
                   const AirportNames& airport) const;

private:
    std::shared_ptr<const FormAirport> airport_;  // none: no airport is ever open
};

}  // namespace palvexa
