/*
 * Gives the time of day from two sources. The system clock takes a fresh local time from the
 * operating system on each call and formats it, while the fake clock keeps a number of seconds
 * that moves only by explicit steps or sleeps. Both share the hh:mm:ss form.
 */
#include "platform/clock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <thread>

namespace platform {

namespace {

constexpr double SecondsPerDay = 86400.0;

std::string hhmmss(double seconds) {
    long whole = static_cast<long>(std::floor(seconds));
    // FakeClock::set() can store a value outside the day, so the text is wrapped here too: -1
    // becomes 86399, shown as 23:59:59.
    whole = ((whole % 86400) + 86400) % 86400;
    char text[32];
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
    return text;
}

// Local time now, with the fraction of the current second.
std::tm localNow(double& fraction) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    std::tm local{};
    localtime_r(&now.tv_sec, &local);
    fraction = now.tv_nsec / 1e9;
    return local;
}

}  // namespace

double SystemClock::secondsSinceMidnight() {
    double fraction = 0;
    std::tm local = localNow(fraction);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + fraction;
}

std::string SystemClock::timeOfDay() {
    double fraction = 0;
    std::tm local = localNow(fraction);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    return text;
}

std::string SystemClock::dateText() {
    double fraction = 0;
    std::tm local = localNow(fraction);
    char text[32];
    std::snprintf(text, sizeof text, "%02d-%02d-%04d", local.tm_mon + 1, local.tm_mday, local.tm_year + 1900);
    return text;
}

void SystemClock::sleep(double seconds) {
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

std::string FakeClock::timeOfDay() { return hhmmss(now_); }

void FakeClock::advance(double seconds) {
    // fmod keeps the sign of its first argument, so a step back past midnight needs a day added:
    // 10 - 20 gives -10, then 86390.
    now_ = std::fmod(now_ + seconds, SecondsPerDay);
    if (now_ < 0) now_ += SecondsPerDay;
}

}  // namespace platform
