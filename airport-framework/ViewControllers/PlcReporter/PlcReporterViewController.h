#pragma once
// The element-comment tool: a panel over the map that shows an element point's header and takes a
// comment for it; "Guardar Info" appends the entry to the comment file. A downward swipe first
// hides the keyboard, then closes the panel without saving and unselects the map's marker.
#include <memory>
#include <string>

#include "Model/_Plc.h"
#include "ViewControllers/PlcReporter/PlcCommentFile.h"
#include "ViewControllers/PlcReporter/SelectedMarkerMap.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/ViewController.h"

namespace palvexa {

class PlcReporterViewController : public platform::ui::ViewController {
public:
    // The tool for the element `plc`; `map` is told when it closes.
    PlcReporterViewController(std::shared_ptr<_Plc> plc, std::shared_ptr<SelectedMarkerMap> map);

    void loadView() override;
    void viewDidLoad() override;

    void saveChanges();
    void swipe();

    // The whole comment file as the tool holds it.
    const std::string& text() const { return file_.text(); }
    // The comment box, which shows no text of its own to be found by.
    platform::ui::TextView& textView() { return *textView_; }

private:
    std::shared_ptr<platform::ui::Label> mainLabel_ = std::make_shared<platform::ui::Label>();
    std::shared_ptr<platform::ui::Label> detailLabel_ = std::make_shared<platform::ui::Label>();
    std::shared_ptr<platform::ui::TextView> textView_ = std::make_shared<platform::ui::TextView>();
    std::shared_ptr<platform::ui::Button> saveButton_ = std::make_shared<platform::ui::Button>();
    PlcCommentFile file_;
    const std::shared_ptr<_Plc> plc_;
    const std::shared_ptr<SelectedMarkerMap> map_;
};

}  // namespace palvexa
