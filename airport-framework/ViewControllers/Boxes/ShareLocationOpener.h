#pragma once
// The one who opened the position-sharing card, told when the card has closed so it can take the
// card away.
namespace palvexa {

class ShareLocationVController;

class ShareLocationOpener {
public:
    virtual ~ShareLocationOpener() = default;
    virtual void shareLocationClosed(ShareLocationVController& card) = 0;
};

}  // namespace palvexa
