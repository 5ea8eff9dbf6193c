/*
 * Shows a five-star rating screen or, when startInIssue is set, the outcome of an issue report.
 * loadView builds the views for both, then viewDidLoad picks the mode and gives the bottom button
 * its action. Touches on a strip over the stars become an index that selection keeps in rating_
 * and that enables the button. sendSurvey restarts the launch record, reports the rating and fades
 * to a thank-you state, where the same button closes the screen. Rating mode leaves by dismissal
 * and tells the opener; issue mode pops the navigation stack.
 */
#include "ViewControllers/Survey/SurveyViewController.h"

#include "Analytics/_IndoorAnalytics.h"
#include "Common/Constants.h"
#include "Model/Fonts.h"
#include "Model/_Airport.h"
#include "ViewControllers/Survey/SurveyLaunchAnalysis.h"
#include "ViewControllers/Shared/PopToDestiny.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/NavigationController.h"

namespace palvexa {

using namespace platform::ui;
using platform::localized;

namespace {

// Width and height of a star in points. addStars, starTapped and starDragged share it, so that the
// touch ranges match the drawn stars.
constexpr double kStar = 50;

// Events report an unknown language as "?", while the screen view leaves it empty.
std::string languageOrUnknown() { return platform::preferredLanguageCode().value_or("?"); }

ImageRef frameworkImage(const char* name) { return Image::named(name, Constants::SDK_BUNDLE()); }

}  // namespace

// xSpace is what five 50-point stars leave of the screen width, cut into eight gaps: two at each
// side and four between the stars. On a screen 390 points wide a gap is 17.5. The width is read
// once, here, and both the star frames and the hit tests depend on it.
SurveyViewController::SurveyViewController(bool hasIssue, bool success, std::shared_ptr<const SettingsMap> map,
                                           std::weak_ptr<SurveyOpener> opener, std::weak_ptr<ViewController> returnTo)
    : startInIssue(hasIssue),
      successInIssue(success),
      xSpace((Screen::main().bounds().size.width - 250) / 8),
      map_(std::move(map)),
      opener_(std::move(opener)),
      returnTo_(std::move(returnTo)),
      textStars_{localized("Very bad"), localized("Wrong"), localized("Normal"), localized("Well"),
                 localized("Very good")} {
    lineImage->setImage(frameworkImage("group_survey"));
}

void SurveyViewController::loadView() {
    auto root = std::make_shared<View>(Screen::main().bounds());
    root->setBackgroundColor(Constants::Color::blueCoorporative);
    addStars(*root);
    auto header = std::make_shared<View>();
    styleHeader();
    styleBody();
    layOut(*root, header);
    setView(root);
}

void SurveyViewController::addStars(View& root) {
    const Rect screen = Screen::main().bounds();
    const double row = screen.size.height / 2;
    for (int i = 0; i < 5; ++i) {
        // With a gap of 17.5 the stars start at 35, 102.5, 170, 237.5 and 305.
        auto star = std::make_shared<Button>(Rect(2 * xSpace + i * (xSpace + kStar), row, kStar, kStar));
        star->setImage(frameworkImage("estrellaEspecialVq"));
        star->setImage(frameworkImage("estrellaEspecialFull"), kStateSelected);
        star->setTag(i);
        // textStars_ runs from worst to best, in the same order as the stars, so one index serves
        // the button, its spoken label and the text under the row.
        star->setAccessibilityLabel(textStars_[static_cast<std::size_t>(i)]);
        root.addSubview(star);
        starButtons.push_back(star);
    }
    // Touches on the row reach the strip above the stars, never the buttons.
    gestureStrip->setFrame({0, row, screen.size.width, kStar});
    gestureStrip->addGestureRecognizer(std::make_shared<PanGestureRecognizer>(this, &SurveyViewController::panGesture));
    gestureStrip->addGestureRecognizer(std::make_shared<TapGestureRecognizer>(this, &SurveyViewController::tapGesture));
    root.addSubview(gestureStrip);
}

void SurveyViewController::styleHeader() {
    icon->setImage(frameworkImage("guiadoPasajero"));
    icon->setContentMode(ContentMode::scaleAspectFit);
    headerLabel->setText(localized("If you have enjoyed the service, rate us!"));
    headerLabel->setTextColor(Color::white());
    headerLabel->setFont(FontMetrics(TextStyle::title1).scaledFont(Fonts::sourceSansSemiBold26()));
    headerLabel->setNumberOfLines(2);
    headerLabel->setLineBreakMode(LineBreakMode::byWordWrapping);
    sentThankLabel->setText(localized("Thanks for sharing your opinion"));
    sentThankLabel->setTextColor(Constants::Color::bgStandard);
    sentThankLabel->setFont(FontMetrics::defaultMetrics().scaledFont(Fonts::sourceSansSemiBold16()));
    centerLabel->setTextColor(Constants::Color::greenCoor);
    centerLabel->setFont(FontMetrics::defaultMetrics().scaledFont(Fonts::sourceSansRegular16()));
    for (Label* label : std::initializer_list<Label*>{headerLabel.get(), sentThankLabel.get(), centerLabel.get()}) {
        label->setTextAlignment(TextAlignment::center);
        // Lets the scaled fonts follow a change of the user's text size while the screen is
        // showing.
        label->setAdjustsFontForContentSizeCategory(true);
    }
}

void SurveyViewController::styleBody() {
    skipButton->setTitle(localized("Skip"));
    skipButton->setTitleColor(Constants::Color::greenTextAaa);
    skipButton->titleLabel().setFont(FontMetrics(TextStyle::title3).scaledFont(Fonts::sourceSansSemiBold18()));
    skipButton->titleLabel().setAdjustsFontForContentSizeCategory(true);
    skipButton->addAction([this](platform::ui::Control&) { skip(); }, kTouchUpInside);

    const std::string intro = localized(
        "In Morusa we want to improve your experience with our app as much as possible. For that we would need you "
        "to rate some of our services. Please remember that your answers are completely anonymous.");
    const Font regular = FontMetrics::defaultMetrics().scaledFont(Fonts::sourceSansRegular16());
    const Font bold = FontMetrics::defaultMetrics().scaledFont(Fonts::sourceSansBold16());
    AttributedString paragraph;
    const auto name = intro.find("Morusa");
    // If the translated text lacks the name, find returns npos and this call takes the whole text
    // in the regular font.
    paragraph.append(intro.substr(0, name), plainTextAttributes(regular, Constants::Color::grayA8Abad));
    // Without this test, npos + 6 would wrap around to 5 and most of the text would be appended a
    // second time. The 6 is the length of the name; only its first occurrence turns bold.
    if (name != std::string::npos) {
        paragraph.append("Morusa", plainTextAttributes(bold, Constants::Color::grayA8Abad));
        paragraph.append(intro.substr(name + 6), plainTextAttributes(regular, Constants::Color::grayA8Abad));
    }
    textView->setAttributedText(paragraph);
    textView->setTextAlignment(TextAlignment::center);
    textView->setBackgroundColor(Constants::Color::blueCoorporative);
    textView->setEditable(false);
    textView->setSelectable(false);
    textView->setScrollEnabled(false);

    sendButton->setTitle(localized("Send rating"));
    sendButton->setTitleColor(Constants::Color::blueCoorporative);
    sendButton->titleLabel().setFont(FontMetrics(TextStyle::title3).scaledFont(Fonts::sourceSansSemiBold18()));
    sendButton->setBackgroundColor(Constants::Color::greenCoor);
    sendButton->layer().setCornerRadius(10);
    // The button stays disabled and faded until selection has a rating to send, or until
    // modeSentIssue gives it another purpose.
    sendButton->setEnabled(false);
    sendButton->setAlpha(0.2);
}

void SurveyViewController::layOut(View& root, const std::shared_ptr<View>& header) {
    for (const auto& view : std::initializer_list<std::shared_ptr<View>>{
             header, icon, lineImage, headerLabel, sentThankLabel, skipButton, centerLabel, textView, sendButton}) {
        // Autoresizing constraints would conflict with the ones below. The stars and the strip are
        // left out of this list because they are placed by frame.
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
    }
    root.addSubview(header);
    header->addSubview(lineImage);
    header->addSubview(icon);
    header->addSubview(headerLabel);
    header->addSubview(sentThankLabel);
    root.addSubview(skipButton);
    root.addSubview(centerLabel);
    root.addSubview(textView);
    root.addSubview(sendButton);

    Constraints c;
    c.push_back(header->leadingAnchor().constraintEqualTo(root.leadingAnchor()));
    c.push_back(header->trailingAnchor().constraintEqualTo(root.trailingAnchor()));
    // The header ends at the vertical centre, where the row of stars begins, and grows upwards
    // with its text. Its height is at least 100 + 20 + 68 + 40 = 228 points.
    c.push_back(header->bottomAnchor().constraintEqualTo(root.centerYAnchor()));
    c.push_back(header->topAnchor().constraintGreaterThanOrEqualTo(root.topAnchor()));
    c.push_back(icon->topAnchor().constraintEqualTo(header->topAnchor()));
    c.push_back(icon->heightAnchor().constraintEqualToConstant(100));
    c.push_back(headerLabel->topAnchor().constraintEqualTo(icon->bottomAnchor(), 20));
    c.push_back(headerLabel->heightAnchor().constraintGreaterThanOrEqualToConstant(68));
    c.push_back(header->bottomAnchor().constraintEqualTo(headerLabel->bottomAnchor(), 40));
    c.push_back(lineImage->topAnchor().constraintEqualTo(header->topAnchor(), 42));
    c.push_back(lineImage->heightAnchor().constraintEqualToConstant(16));
    // The thanks label sits in the 40 points kept free under the header label, so showing it moves
    // nothing else.
    c.push_back(sentThankLabel->topAnchor().constraintEqualTo(headerLabel->bottomAnchor(), 16));
    for (const auto& view :
         std::initializer_list<std::shared_ptr<View>>{icon, lineImage, headerLabel, sentThankLabel}) {
        c.push_back(view->centerXAnchor().constraintEqualTo(header->centerXAnchor()));
    }
    for (const auto& label : {headerLabel, sentThankLabel}) {
        c.push_back(label->widthAnchor().constraintLessThanOrEqualTo(header->widthAnchor(), -32));
    }
    c.push_back(skipButton->topAnchor().constraintEqualTo(root.topAnchor(), 50));
    c.push_back(skipButton->heightAnchor().constraintEqualToConstant(42));
    c.push_back(skipButton->trailingAnchor().constraintEqualTo(root.trailingAnchor(), -16));
    c.push_back(centerLabel->centerXAnchor().constraintEqualTo(root.centerXAnchor()));
    // The stars take the first 50 points below the centre, which leaves 8 between them and this
    // label.
    c.push_back(centerLabel->topAnchor().constraintEqualTo(root.centerYAnchor(), 58));
    c.push_back(textView->leadingAnchor().constraintEqualTo(root.leadingAnchor(), 16));
    c.push_back(textView->trailingAnchor().constraintEqualTo(root.trailingAnchor(), -16));
    // The lower part is stacked from the bottom edge upwards: the button, a gap of 24, then the
    // text. Spare height collects between the rating word and the text, hence the minimum distance
    // instead of a fixed one.
    c.push_back(textView->topAnchor().constraintGreaterThanOrEqualTo(centerLabel->bottomAnchor(), 20));
    c.push_back(sendButton->topAnchor().constraintEqualTo(textView->bottomAnchor(), 24));
    c.push_back(sendButton->leadingAnchor().constraintEqualTo(root.leadingAnchor(), 16));
    c.push_back(sendButton->trailingAnchor().constraintEqualTo(root.trailingAnchor(), -16));
    c.push_back(sendButton->heightAnchor().constraintEqualToConstant(40));
    c.push_back(sendButton->bottomAnchor().constraintEqualTo(root.safeAreaLayoutGuide().bottomAnchor(), -8));
    LayoutConstraint::activate(c);
}

void SurveyViewController::viewDidLoad() {
    // Each mode adds its own action to the same button. Returning here keeps the rating action off
    // it, so a tap in issue mode does not also send a survey.
    if (startInIssue) {
        modeSentIssue();
        return;
    }
    // The thanks label needs both steps undone later: modeSent unhides it and the second animation
    // in sendSurvey raises its alpha.
    sentThankLabel->setAlpha(0);
    sentThankLabel->setHidden(true);
    sendButton->addAction([this](platform::ui::Control&) { sent_ ? close() : sendSurvey(); }, kTouchUpInside);
}

void SurveyViewController::viewWillAppear(bool) {
    // Issue mode sends no screen view. In rating mode one goes out at each appearance.
    if (!startInIssue) sendScreenView(kScreenName, map_.get());
}

// n must lie between 0 and 4, since it indexes textStars_. The stars up to and including n light
// up: n = 2 selects the first three.
void SurveyViewController::selection(int n) {
    for (int i = 0; i < 5; ++i) starButtons[static_cast<std::size_t>(i)]->setSelected(i <= n);
    centerLabel->setText(textStars_[static_cast<std::size_t>(n)]);
    rating_ = n;
    // Only the first selection has to enable the button; later ones just change the rating.
    if (!sendButton->isEnabled()) {
        sendButton->setAlpha(1);
        sendButton->setEnabled(true);
    }
}

// Returns the star under x, or -1 in the gaps, at the sides and exactly on a star's edge. With a
// gap of 17.5, star 1 covers 102.5 to 152.5, so 120 gives 1, while 90 falls between stars and
// gives -1.
int SurveyViewController::starTapped(double x) const {
    for (int n = 0; n < 5; ++n) {
        const double start = (n + 2) * xSpace + n * kStar;
        if (x > start && x < start + kStar) return n;
    }
    return -1;
}

// Unlike a tap, a drag always yields a star. The limit for n is the middle of star n + 1: with a
// gap of 17.5, star 0 holds up to 127.5, so 120 gives 0 here although a tap there gives 1.
// Positions left of the row give 0 and those right of it give 4.
int SurveyViewController::starDragged(double x) const {
    for (int n = 0; n < 4; ++n) {
        if (x < (n + 3) * xSpace + n * kStar + 75) return n;
    }
    return 4;
}

void SurveyViewController::tapGesture(GestureRecognizer& recognizer) {
    // A tap that misses the stars keeps the earlier rating.
    if (const int n = starTapped(recognizer.location(gestureStrip.get()).x); n >= 0) selection(n);
}

void SurveyViewController::panGesture(GestureRecognizer& recognizer) {
    selection(starDragged(recognizer.location(gestureStrip.get()).x));
}

platform::Value::Dictionary SurveyViewController::eventParameters(const std::string& action,
                                                                  const std::string& label) const {
    // Without a map or an open airport the event still goes out, with an empty "icao".
    const auto airport = map_ ? map_->openAirport() : nullptr;
    return {{"eventCategory", "encuesta"},
            {"eventAction", action},
            {"eventLabel", label},
            {"language", languageOrUnknown()},
            {"icao", airport ? airport->icao().value_or("") : ""}};
}

void SurveyViewController::sendSurvey() {
    // A negative rating_ means that no star has been chosen, so there is nothing to send.
    if (rating_ < 0) return;
    // The launch record restarts as soon as the rating is sent, independently of the animation
    // that follows.
    SurveyLaunchAnalysis::surveyComplete();
    // rating_ counts from 0 and the event from 1, so the third star is index 2 and is sent as 3,
    // both as the label text and as an integer.
    const int stars = rating_ + 1;
    auto parameters = eventParameters("enviada", std::to_string(stars));
    parameters["stars"] = platform::Value(std::int64_t{stars});
    _IndoorAnalytics::sendAnalytics(kSendEvent, parameters);
    // Set before the fade begins, because the button's action tests it: a second tap during the
    // animation closes the screen and does not send the rating again.
    sent_ = true;
    std::vector<View*> fading{icon.get(),        skipButton.get(), lineImage.get(), headerLabel.get(),
                              centerLabel.get(), textView.get(),   sendButton.get()};
    for (const auto& star : starButtons) fading.push_back(star.get());
    // Everything fades out first, so that modeSent can swap the texts and the icon unseen. Only
    // the icon, the header label, the button and the thanks label come back; the stars and the
    // other views stay at alpha 0.
    View::animate(
        0.5,
        [fading] {
            for (View* view : fading) view->setAlpha(0);
        },
        [this, alive = lifetime()](bool) {
            // The completion runs later and the screen may be gone by then; the lifetime token is
            // tested before this is used.
            if (alive.expired()) return;
            modeSent();
            View::animate(0.5, [this] {
                for (View* view : std::initializer_list<View*>{icon.get(), headerLabel.get(), sendButton.get(),
                                                               sentThankLabel.get()}) {
                    view->setAlpha(1);
                }
            });
        });
}

// Called between the two fades, while the views it changes are at alpha 0. The button keeps its
// action, which closes the screen now that sent_ is true.
void SurveyViewController::modeSent() {
    icon->setImage(frameworkImage("tickOk2Vq"));
    sendButton->setTitle(localized("Continue using the app"));
    headerLabel->setText(localized("Your rating has been sent successfully"));
    sentThankLabel->setHidden(false);
}

// Restyles the views that loadView built for rating, so it has to run after loading.
// successInIssue picks between the confirmation and the failure wording; the layout is the same
// for both.
void SurveyViewController::modeSentIssue() {
    view()->setBackgroundColor(Color::white());
    icon->setImage(frameworkImage(successInIssue ? "tickOk2Vq" : "iconosWarningT"));
    headerLabel->setText(successInIssue ? localized("Your issue has been sent successfully")
                                        : localized("Sorry, your issue hasn't been sent successfully"));
    headerLabel->setTextColor(Constants::Color::blueCoorporative);
    sentThankLabel->setHidden(false);
    sentThankLabel->setText(successInIssue ? localized("Thank you for helping us to keep improving")
                                           : localized("Please, try again later. We appreciate your help"));
    sentThankLabel->setTextColor(Constants::Color::blueCoorporative);
    sendButton->setTitle(localized("Continue using the app"));
    sendButton->setTitleColor(Constants::Color::blueCoorporative);
    sendButton->setBackgroundColor(Color::white());
    sendButton->layer().setBorderWidth(1.5);
    sendButton->layer().setBorderColor(Constants::Color::blueCoorporative);
    // styleBody left the button disabled and nearly transparent; here it is enabled at once, as no
    // rating is awaited, and its alpha is restored at the end.
    sendButton->setEnabled(true);
    sendButton->addAction([this](platform::ui::Control&) { closeIssue(); }, kTouchUpInside);
    std::vector<View*> hidden{skipButton.get(), lineImage.get(), centerLabel.get(), textView.get()};
    for (const auto& star : starButtons) hidden.push_back(star.get());
    // These views are made transparent, not removed, because the button's position depends on the
    // text view's constraints.
    for (View* view : hidden) view->setAlpha(0);
    // Nothing to rate here: the row of stars takes no touches.
    gestureStrip->setUserInteractionEnabled(false);
    for (View* view :
         std::initializer_list<View*>{icon.get(), headerLabel.get(), sentThankLabel.get(), sendButton.get()})
        view->setAlpha(1);
}

// Goes to the stack's root when the screen to return to no longer exists. The survey's opener is
// not told on this path.
void SurveyViewController::closeIssue() { palvexa::popToDestiny(navigationController(), returnTo_); }

void SurveyViewController::close() {
    // The completion holds its own copy of the weak opener and not this, so it does not need the
    // screen to outlive the dismissal. An opener that is gone is simply not told.
    dismiss(true, [opener = opener_] {
        if (const auto open = opener.lock()) open->surveyClosed();
    });
}

// Skipping is reported but leaves the launch record alone, so the survey can be offered again at
// the next route end that qualifies.
void SurveyViewController::skip() {
    _IndoorAnalytics::sendAnalytics(kSkipEvent, eventParameters("no enviada", "encuesta descartada"));
    close();
}

}  // namespace palvexa
