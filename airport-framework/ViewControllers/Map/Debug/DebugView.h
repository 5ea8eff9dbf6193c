#pragma once
// A log panel for watching the system on a device: a "D" tab at the left edge that opens the panel
// over the screen, a leftward swipe that closes it and a rightward swipe that pauses writing. Its
// frame comes from the screen's width when it is made, whatever frame it is given.
#include <cstddef>
#include <deque>
#include <memory>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/View.h"

namespace palvexa {

class DebugView : public platform::ui::View {
public:
    static constexpr std::size_t kKeptLines = 200;

    explicit DebugView(platform::ui::Rect ignored = {});

    void open();
    void close();
    void writeOption();
    // Appends the text as a line, keeping the last `kKeptLines`; while writing is paused the panel
    // keeps still and shows the lines that came meanwhile once writing resumes.
    void writeInConsole(const std::string& text);

    const std::shared_ptr<platform::ui::TextView> textView;
    const std::shared_ptr<platform::ui::Button> button;
    const platform::ui::Size sizeFrame;
    const platform::ui::Point openOrigin;
    const platform::ui::Point closeOrigin;
    bool stopWrite = false;

private:
    void showLines();

    std::deque<std::string> lines_;
};

}  // namespace palvexa
