// SPDX-License-Identifier: MIT
#pragma once

#include "ButtonState.h"
#include "tests/fuzz/TextToIntReference.h"

#include <QString>

#include <cstdint>
#include <optional>

// What the program should do, held apart from its handlers: the enabling
// state, the four counters, the texts of the fields that automatic mode reads
// and writes, and the timer. Every event gives the text of the error box it
// should raise, or nothing.
class ProgramModel {
public:
    // Never Other.
    using State = ButtonState;

    static constexpr std::uint32_t kIntervalAtStart = 1;

    struct Counters {
        std::int32_t move_count = 0;
        std::int32_t iter_count = 0;
        std::int32_t auto_step = 0;
        std::int32_t point_count = 0;
        bool operator==(const Counters&) const = default;
    };

    State state() const { return state_; }
    const Counters& counters() const { return counters_; }
    const QString& iterText() const { return iterText_; }
    const QString& pointCountText() const { return pointCountText_; }
    const QString& intervalText() const { return intervalText_; }
    std::uint32_t interval() const { return interval_; }
    bool timerEnabled() const { return state_ == State::Auto; }
    // Enabled and holding a window-system timer with a nonzero interval.
    bool timerTicking() const { return ticking_; }
    bool showStartPoints() const { return showStartPoints_; }

    bool startEnabled() const { return state_ == State::Idle; }
    bool transformEnabled() const { return state_ == State::Manual; }
    bool autoEnabled() const { return state_ == State::Idle || state_ == State::AutoFailed; }

    std::optional<QString> ClickStart()
    {
        if (!startEnabled())
            return {};
        counters_.move_count = 0;
        counters_.iter_count = 0;
        state_ = State::Manual;
        return {};
    }

    std::optional<QString> ClickTransform()
    {
        if (!transformEnabled())
            return {};
        counters_.move_count = Wrap(counters_.move_count, 1);
        counters_.iter_count = Wrap(counters_.iter_count, 1);
        iterText_ = QString::number(counters_.iter_count);
        return {};
    }

    std::optional<QString> ClickEnough()
    {
        state_ = State::Idle;
        ticking_ = false;
        return {};
    }

    std::optional<QString> ClickAuto()
    {
        if (!autoEnabled())
            return {};
        counters_.auto_step = 1;
        const std::optional<std::int32_t> length = reference::ParseInt(iterText_);
        if (!length)
            return BoxText(reference::NotAnIntegerMessage(iterText_));
        counters_.iter_count = *length;
        counters_.point_count = 0;
        state_ = State::AutoFailed;  // Start is off, Auto still on
        const std::optional<std::int32_t> interval = reference::ParseInt(intervalText_);
        if (!interval)
            return BoxText(reference::NotAnIntegerMessage(intervalText_));
        interval_ = static_cast<std::uint32_t>(*interval);
        state_ = State::Auto;
        ticking_ = false;
        if (interval_ != 0 && refuseTimers_)
            return BoxText(QStringLiteral("Not enough timers available"));
        ticking_ = interval_ != 0;
        return {};
    }

    std::optional<QString> ClickClear() { return {}; }

    void Tick()
    {
        if (!ticking_)
            return;
        Counters& c = counters_;
        if (c.auto_step == 1) {
            c.auto_step = 2;
            c.move_count = 0;
        } else if (c.auto_step == c.iter_count) {
            c.move_count = Wrap(c.move_count, 1);
            c.auto_step = 1;
            c.point_count = Wrap(c.point_count, 1);
            pointCountText_ = QString::number(c.point_count);
        } else {
            c.auto_step = Wrap(c.auto_step, 1);
            c.move_count = Wrap(c.move_count, 1);
        }
    }

    void TypeIterText(const QString& text) { iterText_ = text; }
    void TypeIntervalText(const QString& text) { intervalText_ = text; }
    void ToggleShowStartPoints() { showStartPoints_ = !showStartPoints_; }
    void RefuseTimers(bool refuse) { refuseTimers_ = refuse; }
    // The counters put somewhere by the test itself, as the program's are.
    void SetCounters(const Counters& counters) { counters_ = counters; }

    // Adds to a counter as the program's 32-bit two's-complement counters do.
    static std::int32_t Wrap(std::int32_t value, std::int64_t add)
    {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::int64_t>(value) + add));
    }

private:
    // The box adds a full stop to a message that ends in a letter or digit.
    static QString BoxText(const QString& message) { return message + QLatin1Char('.'); }

    State state_ = State::Idle;
    Counters counters_;
    QString iterText_ = QStringLiteral("15");
    QString pointCountText_;
    QString intervalText_ = QStringLiteral("10");
    std::uint32_t interval_ = kIntervalAtStart;
    bool ticking_ = false;
    bool showStartPoints_ = false;
    bool refuseTimers_ = false;
};
