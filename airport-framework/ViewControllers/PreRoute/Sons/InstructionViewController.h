#pragma once
// The planned route as one list before guidance starts: where it begins, the drive to the airport,
// each stretch's shown steps and the place it leads to. The header states the route's totals; the
// footer's button closes the list and then starts guidance through the opener's action. The list
// never changes the route it is given.
#include <memory>
#include <optional>

#include "Model/Route/Route.h"
#include "ViewControllers/PreRoute/Sons/Views/InstructionCell.h"
#include "ViewControllers/Shared/ModuleStateSources.h"
#include "ViewControllers/Views/RouteButton.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutConstraint.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

namespace palvexa {

// Who opened the list, told when the user chose to start guidance from it.
class InstructionListOpener {
public:
    virtual ~InstructionListOpener() = default;
    // After the list has closed.
    virtual void startFromInstructions() = 0;
};

struct InstructionListNeighbours {
    // Names the buildings and floors of the rows and gives the header the airport's control waits.
    std::shared_ptr<const OpenAirportSource> airport;
    std::weak_ptr<InstructionListOpener> opener;
};

class InstructionViewController : public platform::ui::ViewController,
                                  public platform::ui::TableViewDataSource,
                                  public platform::ui::TableViewDelegate {
public:
    static constexpr const char* cellReuseIdentifier = "instCellReuseIden";

    explicit InstructionViewController(InstructionListNeighbours neighbours);

    // Set by the opener before presenting; the rows follow a new route at the table's next reload.
    const std::optional<Route>& route() const { return route_; }
    void setRoute(std::optional<Route> route);
    bool hasOutDoor() const { return hasOutDoor_; }
    // The current step's row in each stretch, dimming the rows before it, and the metres left on it.
    void setProgress(int currentStep, std::optional<double> pendingMetres);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool accessibilityPerformEscape() override;

    void routeButtonPressed();
    void closeButton();

    int numberOfSections(platform::ui::TableView& table) override;
    int numberOfRows(platform::ui::TableView& table, int section) override;
    std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                            platform::ui::IndexPath indexPath) override;
    bool canEditRow(platform::ui::TableView&, platform::ui::IndexPath) override { return false; }
    // Rows as tall as their content; the kit's table does not size rows by itself.
    std::optional<double> heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

    platform::ui::TableView& instrucTableView() { return *instrucTableView_; }
    RouteButton& routeButton() { return *routeButton_; }
    platform::ui::Button& backButton() { return *backButton_; }
    const platform::ui::Label& minLabel() const { return *minLabel_; }
    const platform::ui::Label& distLabel() const { return *distLabel_; }
    const platform::ui::View& footerView() const { return *footerView_; }

private:
    enum class RowKind { origin, outdoorLeg, step, destination };
    struct Row {
        RowKind kind;
        const Stretch* stretch = nullptr;
        int stretchIndex = 0;
    };
    // What a section shows; none past the sections of `_route`.
    std::optional<Row> sectionContent(int section) const;
    int waitMinutesAfter(const Stretch& stretch, const Step& step) const;
    void configure(InstructionCell& cell, platform::ui::IndexPath indexPath) const;

    void buildHeader();
    void buildFooter();
    std::shared_ptr<_Airport> openAirport() const;

    const InstructionListNeighbours neighbours_;
    std::optional<double> pendingDistance_;
    std::optional<int> currentInexStep_;
    std::shared_ptr<platform::ui::View> headerView_ = std::make_shared<platform::ui::View>();
    std::shared_ptr<platform::ui::Label> minLabel_ = std::make_shared<platform::ui::Label>();
    std::shared_ptr<platform::ui::Label> distLabel_ = std::make_shared<platform::ui::Label>();
    std::shared_ptr<platform::ui::Button> backButton_ = std::make_shared<platform::ui::Button>();
    std::shared_ptr<platform::ui::View> footerView_ = std::make_shared<platform::ui::View>();
    std::shared_ptr<RouteButton> routeButton_;
    std::shared_ptr<platform::ui::TableView> instrucTableView_ =
        std::make_shared<platform::ui::TableView>(platform::ui::TableViewStyle::plain);
    std::optional<Route> route_;
    std::optional<Route> shownRoute_;  // the copy the rows are built from, taken at each reload
    bool hasOutDoor_ = false;
    std::shared_ptr<platform::ui::LayoutConstraint> footerLayout_;
    std::shared_ptr<InstructionCell> sizingCell_;
};

}  // namespace palvexa
