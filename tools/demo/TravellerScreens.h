#pragma once
// What the demo's traveller does on the product's screens over the map screen: the reduced-mobility
// options, the search for a gate, the gate's card, the route preview and the start of guidance. Each
// step prints one numbered line and draws the window.
#include <memory>
#include <ostream>

#include "DemoWindow.h"
#include "Model/InLocation.h"
#include "Model/_Poi.h"
#include "ViewControllers/PreRoute/PreRouteViewController.h"
#include "platform/foundation/ManualExecutor.h"

// The traveller opens the reduced-mobility options over the map and turns the option on, which
// routes through lifts only; the page's back button closes it. False when the option is not stored.
bool chooseLiftsOnly(std::ostream& out, MapScreenHost& host, WindowPictures& pictures,
                     platform::ManualExecutor& executor);

// A stored gate of the building of `from` on another level, so a route to it changes floors; any
// gate when there is none; null without gates.
std::shared_ptr<palvexa::_Poi> gateAwayFrom(const palvexa::InLocation& from);

// The traveller taps the map's search, types the gate's name and picks its row; the search closes
// and hands the gate to the map screen. False when the gate was not handed over.
bool searchGate(std::ostream& out, MapScreenHost& host, WindowPictures& pictures, platform::ManualExecutor& executor,
                const std::shared_ptr<palvexa::_Poi>& gate);

// The map screen opens the gate's card for the search's choice; once the card shows the walk to the
// gate the traveller taps its route button and the map screen pushes the route preview. The preview,
// or null when none was pushed.
std::shared_ptr<palvexa::PreRouteViewController> openRoutePreview(std::ostream& out, MapScreenHost& host,
                                                                  WindowPictures& pictures,
                                                                  platform::ManualExecutor& executor);

// The traveller taps the preview's "Start"; the preview pushes the navigation screen, which starts
// guidance. False when no screen was pushed over the preview.
bool startGuidance(std::ostream& out, MapScreenHost& host, WindowPictures& pictures, platform::ManualExecutor& executor,
                   palvexa::PreRouteViewController& preview);

// Once the traveller has confirmed the arrival: the rating survey, when the navigation screen offers
// it, is skipped, and the navigation screen hands the route back to the preview below it.
void leaveGuidance(std::ostream& out, MapScreenHost& host, WindowPictures& pictures,
                   platform::ManualExecutor& executor);
