#pragma once
#include <string>

namespace game {

// The player's state of one offer in one of the offer lists (preparing, active, finished).
class OfferData {
public:
    OfferData() = default;
    OfferData(std::string id, int startTime, int purchasedTimes, int lastSpecialShowTime, int startBattlesCount,
              int startCompletedOrdersCount, bool isFullPrice)
        : _id(std::move(id)),
          _startTime(startTime),
          _purchasedTimes(purchasedTimes),
          _lastSpecialShowTime(lastSpecialShowTime),
          _startBattlesCount(startBattlesCount),
          _startCompletedOrdersCount(startCompletedOrdersCount),
          _isFullPrice(isFullPrice) {}

    // read side
    const std::string& Id() const { return _id; }
    // Game-clock seconds at which the record was made (the offer prepared, started or finished).
    int StartTime() const { return _startTime; }
    int PurchasedTimes() const { return _purchasedTimes; }   // grants of the offer's content
    // Game-clock seconds of the special offer's last popup; -1 = never.
    int LastSpecialShowTime() const { return _lastSpecialShowTime; }
    // The profile's counters when the record was made.
    int StartBattlesCount() const { return _startBattlesCount; }
    int StartCompletedOrdersCount() const { return _startCompletedOrdersCount; }
    // The discount has run out.
    bool IsFullPrice() const { return _isFullPrice; }

    // changes
    void PurchaseInc() { ++_purchasedTimes; }
    // LastSpecialShowTime = now.
    void ShowSpecialOffer();
    void SetFullPriceEnabled(bool isFullPrice) { _isFullPrice = isFullPrice; }
    void SetStartBattlesCount(int value) { _startBattlesCount = value; }
    void SetStartCompletedOrdersCount(int value) { _startCompletedOrdersCount = value; }

    bool operator==(const OfferData&) const = default;

private:
    std::string _id;
    int _startTime = 0;
    int _purchasedTimes = 0;
    int _lastSpecialShowTime = -1;
    int _startBattlesCount = 0;
    int _startCompletedOrdersCount = 0;
    bool _isFullPrice = false;
};

} // namespace game
