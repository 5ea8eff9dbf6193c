/*
 * Runs the form screen from its first filling to the confirmation that follows sending. The first
 * row shows the place and the rows after it the text entries; the place comes from the user's
 * position, a stored copy or the picker, and each edit is recorded in a list of values that runs
 * parallel to the entry cells. After a change the send button is judged again from those values
 * and the place. Sending locks the button until the form reports its outcome, which is brought to
 * the main thread and opens the confirmation screen.
 */
#include "ViewControllers/Settings/LocationFormViewController.h"

#include "Common/Constants.h"
#include "Model/Fonts.h"
#include "Model/_Airport.h"
#include "Model/_Building.h"
#include "Model/_Level.h"
#include "ViewControllers/Settings/FeedbackSendFormViewController.h"
#include "ViewControllers/Views/BackButtonHeader.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/NavigationController.h"

namespace palvexa {

using namespace platform::ui;
using platform::localized;

namespace {

Font titleFont(const Font& font) { return FontMetrics(TextStyle::title3).scaledFont(font); }

}  // namespace

LocationFormViewController::LocationFormViewController(std::shared_ptr<LocationForm> form,
                                                       FormScreenNeighbours neighbours)
    : locationForm(std::move(form)), neighbours_(std::move(neighbours)) {}

// The keyboard observers capture a bare this, so they must be removed before the object goes; a
// later notification would otherwise call into freed memory.
LocationFormViewController::~LocationFormViewController() {
    for (const auto& token : keyboardTokens_) platform::NotificationCenter::defaultCenter().removeObserver(token);
}

void LocationFormViewController::loadView() {
    auto root = std::make_shared<View>(Screen::main().bounds());
    root->setBackgroundColor(Color::white());
    sendButton->setTitle(locationForm->buttonTitle());
    sendButton->setTitleColor(Constants::Color::blueCoorporative);
    sendButton->setBackgroundColor(Constants::Color::greenCoor);
    sendButton->layer().setCornerRadius(10);
    sendButton->titleLabel().setFont(titleFont(Fonts::sourceSansSemiBold18()));
    activityIndicator->setHidden(true);
    // Rows may be drawn outside the table's frame while scrolling. The table is therefore added
    // first below, so that the header and the send button lie over them.
    issueTableView->setClipsToBounds(false);
    for (const auto& view :
         std::initializer_list<std::shared_ptr<View>>{sendButton, issueTableView, activityIndicator}) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
    }
    root->addSubview(issueTableView);
    const auto header = BackButtonHeader::addTo(*root, backButton, locationForm->titleForm(), {},
                                                BackButtonHeader::TitleSize::fixedWhenBuilt);
    root->addSubview(sendButton);
    root->addSubview(activityIndicator);

    Constraints constraints;
    constraints.push_back(sendButton->leadingAnchor().constraintEqualTo(root->leadingAnchor(), 16));
    constraints.push_back(sendButton->trailingAnchor().constraintEqualTo(root->trailingAnchor(), -16));
    constraints.push_back(sendButton->heightAnchor().constraintEqualToConstant(40));
    constraints.push_back(sendButton->bottomAnchor().constraintEqualTo(root->safeAreaLayoutGuide().bottomAnchor(), -8));
    constraints.push_back(issueTableView->leadingAnchor().constraintEqualTo(root->leadingAnchor()));
    constraints.push_back(issueTableView->trailingAnchor().constraintEqualTo(root->trailingAnchor()));
    constraints.push_back(issueTableView->topAnchor().constraintEqualTo(header.view->bottomAnchor(), 22));
    constraints.push_back(issueTableView->bottomAnchor().constraintEqualTo(sendButton->topAnchor(), -5));
    constraints.push_back(activityIndicator->centerXAnchor().constraintEqualTo(root->centerXAnchor()));
    constraints.push_back(activityIndicator->centerYAnchor().constraintEqualTo(root->centerYAnchor()));
    LayoutConstraint::activate(constraints);
    buildEntryCells();
    setView(root);
}

// Fills three lists in step: index i means the same entry in textEntryCells, valuesInForm and
// showsPlaceholder_, and it is also the tag of that entry's view. It appends without clearing, so
// it must run once only, and before viewDidLoad fills the cells.
void LocationFormViewController::buildEntryCells() {
    const auto entries = locationForm->textEntries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const auto& entry = entries[i];
        auto cell = std::make_shared<FieldEntryCell>(entry);
        if (cell->field) {
            cell->field->setPlaceholder(entry.placeholder);
            cell->field->setDelegate(this);
            cell->field->addAction(
                [this](platform::ui::Control& field) { fieldChanged(static_cast<TextField&>(field)); },
                kEditingChanged);
        } else {
            // The placeholder goes into the text view as ordinary text. showsPlaceholder_ is what
            // tells it apart from something the user wrote.
            cell->textView->setText(entry.placeholder);
            cell->textView->setTextColor(Constants::Color::greyDensoAa);
            cell->textView->setTextContainerInset({8, 0, 8, 0});
            cell->textView->setDelegate(this);
        }
        // The delegate calls hand over only the view; entryIndex uses this tag to find the entry
        // again.
        cell->textEntryView().setTag(static_cast<int>(i));
        textEntryCells.push_back(cell);
        valuesInForm.emplace_back();
        showsPlaceholder_.push_back(!cell->field);
    }
}

void LocationFormViewController::viewDidLoad() {
    issueTableView->setDataSource(this);
    issueTableView->setDelegate(this);
    issueTableView->setSeparatorStyle(TableViewSeparatorStyle::none);
    issueTableView->setSeparatorInset({});
    issueTableView->setKeyboardDismissMode(KeyboardDismissMode::onDrag);
    backButton->addAction([this](platform::ui::Control&) { backButtonPressed(); }, kTouchUpInside);
    sendButton->addAction([this](platform::ui::Control&) { sendButtonPressed(); }, kTouchUpInside);
    showSendEnabled(false);
    placeCell->imageView().setImage(Image::named("localization", Constants::SDK_BUNDLE()));
    placeCell->setSelectionStyle(TableViewCellSelectionStyle::none);
    // Puts the row into its "no place" state first, so it has texts even when neither the user's
    // position nor a stored copy supplies a place.
    refreshPosition(std::nullopt);

    if (auto place = currentIndoorPlace()) setPosition(std::move(place));
    // With VoiceOver a tap on this row switches the place on or off instead of opening the picker,
    // so the arrow that announces another screen is set only without it.
    if (Accessibility::isVoiceOverRunning()) {
        placeCell->contentView().setAccessibilityElementsHidden(locationForm->positionRequired() || !position_);
    } else {
        placeCell->setAccessoryType(TableViewCellAccessoryType::disclosureIndicator);
    }
    // Comes after the user's position so that a stored copy wins: its place replaces the current
    // one, and a copy without a place clears it.
    prefillFromStoredCopy();

    auto& centre = platform::NotificationCenter::defaultCenter();
    // The bottom inset lets the last rows scroll clear of the keyboard: a height of 300 gives {0,
    // 0, 300, 0}. A notification without a readable height gives 0.
    keyboardTokens_.push_back(centre.addObserver(kKeyboardWillShowNotification, nullptr, [this](const auto& note) {
        const auto frame = note.userInfo.find(kKeyboardFrameBeginUserInfoKey);
        const auto* size = frame == note.userInfo.end() ? nullptr : frame->second.find("height");
        issueTableView->setContentInset({0, 0, size ? size->numberAsDouble().value_or(0) : 0, 0});
    }));
    keyboardTokens_.push_back(centre.addObserver(kKeyboardWillHideNotification, nullptr,
                                                 [this](const auto&) { issueTableView->setContentInset({}); }));
}

// Judges the prefilled values on first showing, and again on return from the picker, because
// setPosition itself does not touch the button.
void LocationFormViewController::viewWillAppear(bool) { checkButtonEnabled(); }

// Gives nothing when there is no position source, no position, the user is outdoors, or the form
// rejects the place, so callers can use a result without further checks.
std::optional<Form::Position> LocationFormViewController::currentIndoorPlace() const {
    const auto location = neighbours_.location ? neighbours_.location->userPosition() : std::nullopt;
    if (!location || !location->isIndoor) return std::nullopt;
    auto place = Form::Position::startWithUserLocation(*location, platform::clock().secondsSince1970());
    if (!locationForm->validPosition(place)) return std::nullopt;
    return place;
}

// The loop stops at the shorter of the two lists, so a copy whose number of texts differs from the
// cells is still usable: with three texts and two cells the third is ignored. Unset texts leave
// the placeholder in its cell.
void LocationFormViewController::prefillFromStoredCopy() {
    const auto copy = locationForm->savedCopy();
    if (!copy) return;
    for (std::size_t i = 0; i < copy->texts.size() && i < textEntryCells.size(); ++i) {
        const auto& text = copy->texts[i];
        if (!text) continue;
        auto& cell = *textEntryCells[i];
        if (cell.field) {
            cell.field->setText(*text);
        } else {
            cell.textView->setText(*text);
            // Without this, textViewDidBeginEditing would take the restored text for the
            // placeholder and wipe it on the first tap.
            showsPlaceholder_[i] = false;
        }
        static_cast<TextAppearance&>(cell.field ? static_cast<TextAppearance&>(*cell.field)
                                                : static_cast<TextAppearance&>(*cell.textView))
            .setTextColor(Constants::Color::blackCoorBlue);
        valuesInForm[i] = *text;
    }
    setPosition(copy->position);
}

// The member changes at once, so a checkButtonEnabled right after the call sees the new place,
// while the row is redrawn on the main thread. The redraw reads position_ when it runs, not when
// it was requested, so the latest place is shown. The object must already be owned by a
// shared_ptr: otherwise weak_from_this is empty and the redraw is dropped.
void LocationFormViewController::setPosition(std::optional<Form::Position> position) {
    position_ = std::move(position);
    platform::onMain([weak = weak_from_this()] {
        if (const auto self = weak.lock()) self->refreshPosition(self->position_);
    });
}

void LocationFormViewController::refreshPosition(const std::optional<Form::Position>& position) {
    Label& title = placeCell->textLabel();
    if (!position) {
        title.setText(localized("Select a location"));
        title.setFont(titleFont(Fonts::sourceSansRegular18()));
        title.setTextColor(Constants::Color::greyDensoAa);
        if (Label* detail = placeCell->detailTextLabel()) detail->setText("");
        placeCell->setAccessibilityLabel(localized("Don't send location"));
        return;
    }
    title.setText(position->name);
    title.setFont(titleFont(Fonts::sourceSansBold18()));
    title.setTextColor(Constants::Color::blackCoorBlue);
    const auto airport = neighbours_.airport ? neighbours_.airport->openAirport() : nullptr;
    const auto building = airport ? airport->buildingFrom(position->buildingId) : nullptr;
    const auto level = building ? building->levelFrom(position->levelId) : nullptr;
    if (!level) return;
    const std::string buildingName = building->name().value_or("");
    const std::string levelName = level->name().value_or("");
    if (Label* detail = placeCell->detailTextLabel()) {
        const auto metrics = FontMetrics::defaultMetrics();
        AttributedString text;
        text.append(buildingName + localized(". Floor ") + " ",
                    plainTextAttributes(metrics.scaledFont(Fonts::sourceSansSemiBold16()), Constants::Color::greyBlue));
        text.append(levelName,
                    plainTextAttributes(metrics.scaledFont(Fonts::sourceSansRegular16()), Constants::Color::greyBlue));
        detail->setAttributedText(text);
    }
    placeCell->setAccessibilityLabel(localized("Your location") + " " + buildingName + " " + levelName + ".");
}

// Row 0 is the place, so entry i stands in row i + 1: two entries give three rows, and row 2 shows
// entry 1. The row methods below undo this shift with row - 1.
int LocationFormViewController::numberOfRows(TableView&, int) { return static_cast<int>(textEntryCells.size()) + 1; }

std::shared_ptr<TableViewCell> LocationFormViewController::cellForRow(TableView&, IndexPath indexPath) {
    if (indexPath.row() == 0) return placeCell;
    return textEntryCells.at(static_cast<std::size_t>(indexPath.row() - 1));
}

std::optional<double> LocationFormViewController::heightForRow(TableView&, IndexPath indexPath) {
    if (indexPath.row() == 0) return 64;
    return textEntryCells.at(static_cast<std::size_t>(indexPath.row() - 1))->height();
}

// Only the place row reacts. With VoiceOver it removes a chosen place or, when there is none,
// takes the user's own; if that is not available either, nothing changes. The button is judged
// here because this path opens no screen and so brings no later viewWillAppear.
void LocationFormViewController::didSelectRow(TableView&, IndexPath indexPath) {
    if (indexPath.row() != 0) return;
    if (Accessibility::isVoiceOverRunning()) {
        if (position_) {
            setPosition(std::nullopt);
        } else if (auto place = currentIndoorPlace()) {
            setPosition(std::move(place));
        }
        checkButtonEnabled();
        return;
    }
    NavigationController* navigation = navigationController();
    if (!navigation || !neighbours_.picker) return;
    // The picker gets this screen as a weak reference and returns its choice through setPosition,
    // so the screen does not depend on the picker to be freed.
    auto picker = neighbours_.picker->pickerFor(locationForm, position_, weak_from_this());
    if (picker) navigation->pushViewController(std::move(picker), true);
}

// Gives -1 for a tag that matches no entry. Callers must test for it before indexing the lists.
int LocationFormViewController::entryIndex(const View& view) const {
    const int tag = view.tag();
    return tag >= 0 && tag < static_cast<int>(valuesInForm.size()) ? tag : -1;
}

// Empty text is stored as no value, so "cleared" and "never filled" look the same to the form that
// sends the values.
void LocationFormViewController::takeValue(int index, std::optional<std::string> value) {
    if (value && value->empty()) value.reset();
    valuesInForm[static_cast<std::size_t>(index)] = std::move(value);
}

// The value is recorded even when it breaks the rule; the red colour shows the mistake and the
// button stays disabled until it is corrected.
void LocationFormViewController::fieldChanged(TextField& field) {
    const int index = entryIndex(field);
    if (index < 0) return;
    takeValue(index, field.text());
    const bool valid = textEntryCells[static_cast<std::size_t>(index)]->validResult(field.text());
    field.setTextColor(valid ? Constants::Color::blueCoorporative : Constants::Color::redTextSecurity);
    checkButtonEnabled();
}

void LocationFormViewController::textFieldDidEndEditing(TextField& field) { fieldChanged(field); }

// Clears the view only while it shows the placeholder, so returning to text already written leaves
// it alone.
void LocationFormViewController::textViewDidBeginEditing(TextView& view) {
    const int index = entryIndex(view);
    if (index < 0 || !showsPlaceholder_[static_cast<std::size_t>(index)]) return;
    view.setText("");
    view.setTextColor(Constants::Color::blackCoorBlue);
    showsPlaceholder_[static_cast<std::size_t>(index)] = false;
}

void LocationFormViewController::textViewDidChange(TextView& view) {
    const int index = entryIndex(view);
    if (index < 0) return;
    takeValue(index, view.text());
    checkButtonEnabled();
}

// An entry left empty gets its placeholder back. The value is reset after the placeholder is set,
// so the hint can never remain as the user's text and be sent.
void LocationFormViewController::textViewDidEndEditing(TextView& view) {
    const int index = entryIndex(view);
    if (index < 0) return;
    if (view.text().empty()) {
        view.setText(locationForm->textEntries().at(static_cast<std::size_t>(index)).placeholder);
        view.setTextColor(Constants::Color::greyDensoAa);
        showsPlaceholder_[static_cast<std::size_t>(index)] = true;
        takeValue(index, std::nullopt);
    } else {
        takeValue(index, view.text());
    }
    checkButtonEnabled();
}

void LocationFormViewController::showSendEnabled(bool enabled) {
    sendButton->layer().setOpacity(enabled ? 1.0f : 0.6f);
    sendButton->setEnabled(enabled);
}

// Every entry must pass its own rule, and a place is needed only when the form demands one. For
// the issue report, the message "Lift broken" with the contact "me@" keeps the button off, since
// the contact fails its pattern; with the contact left empty it is on. While a report is being
// sent the button stays off whatever the values are.
void LocationFormViewController::checkButtonEnabled() {
    const auto complete = [&] {
        if (locationForm->positionRequired() && !position_) return false;
        for (std::size_t i = 0; i < valuesInForm.size(); ++i) {
            if (!textEntryCells[i]->validResult(valuesInForm[i])) return false;
        }
        return true;
    };
    showSendEnabled(!sending_ && complete());
}

void LocationFormViewController::sendButtonPressed() {
    // Text still being edited is what the user sees: take it before judging and sending.
    if (view()->endEditing(true)) checkButtonEnabled();
    // Tested again because the check just made may have disabled the button for the final text.
    // sending_ also stops a second tap from sending the same report twice.
    if (sending_ || !sendButton->isEnabled()) return;
    // Must be set before send: a form may call its completion inside that call, as the issue
    // report does with the network down, and finishSending then has to find the flag set in order
    // to clear it.
    sending_ = true;
    showSendEnabled(false);
    if (locationForm->sendHasDelay()) {
        activityIndicator->setHidden(false);
        activityIndicator->startAnimation();
    }
    // The completion may come on another thread and after the user has left. The weak reference
    // keeps a pending send from holding the screen alive, and it is locked only on the main
    // thread, where the views may be touched.
    locationForm->send(valuesInForm, position_, [weak = weak_from_this()](bool success) {
        platform::onMain([weak, success] {
            if (const auto self = weak.lock()) self->finishSending(success);
        });
    });
}

// Runs for success and failure alike. The values stay in the form, so the button can be used again
// if the user comes back. When the screen has already left its navigation stack, only the state is
// reset and no confirmation appears.
void LocationFormViewController::finishSending(bool success) {
    sending_ = false;
    activityIndicator->setHidden(true);
    checkButtonEnabled();
    NavigationController* navigation = navigationController();
    if (!navigation) return;
    std::weak_ptr<ViewController> opener;
    const auto& stack = navigation->viewControllers();
    // Looks for the screen directly below this one. In a stack of map, settings and form the match
    // is at i = 2 and the opener is settings. Counting starts at 1 because the root has nothing
    // below it; when the form itself is the root, the opener stays empty.
    for (std::size_t i = 1; i < stack.size(); ++i) {
        if (stack[i].get() == this) opener = stack[i - 1];
    }
    auto confirmation = std::make_shared<FeedbackSendFormViewController>(locationForm, valuesInForm, position_,
                                                                         std::move(opener), neighbours_.mapScreen);
    // Done before the push, so the confirmation already has the texts for this outcome when it
    // appears.
    confirmation->configureWithForm(*locationForm, success);
    navigation->pushViewController(std::move(confirmation), true);
}

// Leaves without storing what has been typed.
void LocationFormViewController::backButtonPressed() {
    if (NavigationController* navigation = navigationController()) navigation->popViewController(true);
}

}  // namespace palvexa
