// Faults for the screen singleton check's own test. IndoorModule::shared() in a comment is no call.
auto& map = MainMapVController::sharedInstance();
auto& module = IndoorModule::shared();
auto& again = palvexa::IndoorModule::shared();
auto options = PMROption::current();
auto& app = platform::Application::shared();
