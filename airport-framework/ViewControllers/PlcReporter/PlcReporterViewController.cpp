/*
 * Shows a panel over the map in which a comment on one element is typed and saved. `loadView`
 * builds the views, and `viewDidLoad` then fills the header, connects the button and the swipe,
 * and loads the file. Each save joins the header on screen with the typed text and hands the entry
 * to `file_`. Swiping down closes the keyboard or the panel, and the map is told once the panel is
 * gone.
 */
#include "ViewControllers/PlcReporter/PlcReporterViewController.h"

#include "ViewControllers/PlcReporter/PlcEntry.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/LayoutConstraint.h"

namespace palvexa {

using namespace platform::ui;

PlcReporterViewController::PlcReporterViewController(std::shared_ptr<_Plc> plc, std::shared_ptr<SelectedMarkerMap> map)
    : plc_(std::move(plc)), map_(std::move(map)) {}

void PlcReporterViewController::loadView() {
    auto root = std::make_shared<View>();
    // The root has no background and the panel ends 300 points above the bottom, so the map shows
    // through there. Only the panel's lower corners are rounded.
    root->setBackgroundColor(std::nullopt);
    auto contentView = std::make_shared<View>();
    contentView->setBackgroundColor(Color::white());
    contentView->layer().setCornerRadius(10);
    contentView->layer().setMaskedCorners(kMinXMaxYCorner | kMaxXMaxYCorner);
    root->addSubview(contentView);

    mainLabel_->setNumberOfLines(0);
    detailLabel_->setText("Comentarios:");
    detailLabel_->setTextAlignment(TextAlignment::center);
    saveButton_->setTitle("Guardar Info");
    saveButton_->setTitleColor(Color::rgb255(85, 85, 85));
    saveButton_->setTitleColor(Color::rgb255(170, 170, 170), kStateHighlighted);
    const std::map<std::string, std::shared_ptr<View>> views{{"contentView", contentView},
                                                             {"mainLabel", mainLabel_},
                                                             {"detailLabel", detailLabel_},
                                                             {"textView", textView_},
                                                             {"saveButton", saveButton_}};
    for (const auto& [name, view] : views) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        // The panel is in the map for the formats' sake but is already in the root, so it must not
        // be added to itself. All views need their parent before the constraints below are
        // activated.
        if (view != contentView) contentView->addSubview(view);
    }
    LayoutConstraint::activateFormats({"|-0-[contentView]-0-|", "V:|-0-[contentView]-300-|", "|-16-[mainLabel]-16-|",
                                       "|-16-[detailLabel]-16-|", "|-16-[textView]-16-|", "|-16-[saveButton]-16-|",
                                       "V:|-40-[mainLabel]-16-[detailLabel(21)]-4-[textView]-10-[saveButton(40)]-16-|"},
                                      views);
    setView(root);
}

void PlcReporterViewController::viewDidLoad() {
    auto swipeDown = std::make_shared<SwipeGestureRecognizer>(this, &PlcReporterViewController::swipe);
    swipeDown->setDirection(kSwipeDown);
    view()->addGestureRecognizer(swipeDown);
    // Without an element the header stays empty, and entries are then saved with an empty header.
    if (plc_) mainLabel_->setText(plcEntryHeader(plc_->idPlc(), plc_->level(), plc_->lon(), plc_->lat()));
    saveButton_->addTarget(this, &PlcReporterViewController::saveChanges, kTouchUpInside);
    file_.load();
}

void PlcReporterViewController::saveChanges() {
    // A refused entry keeps its comment on screen, so nothing typed is lost.
    if (!file_.save(plcEntry(mainLabel_->text(), textView_->text())) && !file_.isRead()) return;
    // Also reached when the write failed: the entry then waits in `file_`, and a comment left on
    // screen would be added twice by another press.
    textView_->setText("");
}

// With the keyboard open, the first swipe only closes it and a second one dismisses the panel.
void PlcReporterViewController::swipe() {
    if (textView_->isFirstResponder()) {
        textView_->resignFirstResponder();
        return;
    }
    // The closure holds the map itself and not this controller, so it does not depend on the
    // controller outliving the dismissal.
    dismiss(true, [map = map_] {
        if (map) map->unselectingPoi();
    });
}

}  // namespace palvexa
