// Three process-wide accessors fetched in different spellings: process(), shared() and
// namespace-qualified shared().
auto neighbours = BannerNeighbours::process();
auto& data = DataManager::shared();
auto& session = platform::URLSession::shared();
