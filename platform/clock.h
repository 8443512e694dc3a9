#pragma once
// The time of day, injected so that work-file suffixes, lock waits and dates can be tested.
#include <string>
#include <utility>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since midnight, with fractions.
    virtual double secondsSinceMidnight() = 0;
    // Time of day as "hh:mm:ss".
    virtual std::string timeOfDay() = 0;
    // Today's date as "mm-dd-yyyy".
    virtual std::string dateText() = 0;
    // Pauses; a test clock only moves its time on.
    virtual void sleep(double seconds) = 0;
};

class SystemClock : public Clock {
public:
    double secondsSinceMidnight() override;
    std::string timeOfDay() override;
    std::string dateText() override;
    void sleep(double seconds) override;
};

// A clock that stands still until told to move; sleeping advances it (wrapping at midnight).
class FakeClock : public Clock {
public:
    explicit FakeClock(double seconds = 12 * 3600.0, std::string date = "01-15-2026")
        : now_(seconds), date_(std::move(date)) {}
    double secondsSinceMidnight() override { return now_; }
    std::string timeOfDay() override;
    std::string dateText() override { return date_; }
    void sleep(double seconds) override { slept_ += seconds; advance(seconds); }

    void set(double seconds) { now_ = seconds; }
    // Moves the time on (or back, for a negative step), wrapping into 0 <= t < 86400.
    void advance(double seconds);
    // Total of all sleeps so far; advance() alone does not count.
    double sleptTotal() const { return slept_; }

private:
    double now_;
    std::string date_;
    double slept_ = 0;
};

}  // namespace platform
