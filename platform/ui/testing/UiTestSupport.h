#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/foundation/ManualExecutor.h"
#include "platform/testing/HardwareSandbox.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextPainter.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

namespace platform::ui {

// Fails the running test when a text drawn while this lives had a character no font has (drawn as a
// box; the standard error names the character once).
class MissingGlyphCheck {
public:
    MissingGlyphCheck() : before_(TextPainter::missingGlyphCount()) {}
    ~MissingGlyphCheck() {
        EXPECT_EQ(TextPainter::missingGlyphCount() - before_, 0U) << "characters no font has were drawn";
    }
    MissingGlyphCheck(const MissingGlyphCheck&) = delete;
    MissingGlyphCheck& operator=(const MissingGlyphCheck&) = delete;

private:
    std::size_t before_;
};

// Virtual time, a phone screen with a visible window, the reader off and the keyboard down; every
// character drawn is in the fonts.
class UiTest : public ::testing::Test {
protected:
    UiTest() { window = std::make_shared<Window>(); }

    void show(std::shared_ptr<ViewController> root) {
        window->setRootViewController(std::move(root));
        window->makeKeyAndVisible();
    }

    MissingGlyphCheck glyphs;
    ManualExecutor executor;
    testing::HardwareSandbox sandbox;
    std::shared_ptr<Window> window;
};

// The screen at another display scale while this lives; the phone in portrait again after.
class ScreenScale {
public:
    explicit ScreenScale(double scale) {
        TraitCollection traits;
        traits.displayScale = scale;
        Screen::main().reset();
        Screen::main().setTraitCollection(traits);
    }
    ~ScreenScale() { Screen::main().reset(); }
    ScreenScale(const ScreenScale&) = delete;
    ScreenScale& operator=(const ScreenScale&) = delete;
};

// A controller that writes each lifecycle call as "<name>.<call>" into a shared log.
class LoggingController : public ViewController {
public:
    LoggingController(std::string name, std::shared_ptr<std::vector<std::string>> log)
        : name_(std::move(name)), log_(std::move(log)) {}
    void viewDidLoad() override { note("viewDidLoad"); }
    void viewWillAppear(bool) override { note("viewWillAppear"); }
    void viewDidAppear(bool) override { note("viewDidAppear"); }
    void viewWillDisappear(bool) override { note("viewWillDisappear"); }
    void viewDidDisappear(bool) override { note("viewDidDisappear"); }
    void willMove(ViewController* parent) override { note(parent ? "willMove(parent)" : "willMove(nil)"); }
    void didMove(ViewController* parent) override { note(parent ? "didMove(parent)" : "didMove(nil)"); }

protected:
    void note(const std::string& call) { log_->push_back(name_ + "." + call); }

private:
    std::string name_;
    std::shared_ptr<std::vector<std::string>> log_;
};

}  // namespace platform::ui
