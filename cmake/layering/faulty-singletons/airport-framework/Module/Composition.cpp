// The composition may reach what it composes.
auto& module = IndoorModule::shared();
