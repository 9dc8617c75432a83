// SPDX-License-Identifier: MIT
#include "platform/startup/ScaleFactorCheck.h"

#include "platform/startup/StartupLine.h"

#include <QByteArray>
#include <QList>

#include <cstdlib>
#include <optional>
#include <string>

namespace platform {

namespace {

// Checks the two scale variables in the order in which they combine: the overall factor first,
// then each screen's factor alone and multiplied by it. A variable that fails is reported and
// removed from the environment by Refuse, so this has to run before Qt reads them.
constexpr const char* kScaleFactorVariable = "QT_SCALE_FACTOR";
constexpr const char* kScreenScaleFactorsVariable = "QT_SCREEN_SCALE_FACTORS";

// A factor read as Qt reads it, if it is a number.
std::optional<double> Number(const QByteArray& text)
{
    bool isNumber = false;
    const double factor = text.toDouble(&isNumber);
    return isNumber ? std::optional(factor) : std::nullopt;
}

std::string Range()
{
    return "from " + QByteArray::number(kSmallestScaleFactor).toStdString() + " to "
           + QByteArray::number(kLargestScaleFactor).toStdString();
}

void Refuse(std::string_view programName, const char* variable, const char* value, const std::string& what)
{
    // The line is written before the variable is removed, because `value` points into the
    // environment entry that unsetenv drops.
    WriteStartupLine(programName,
                     std::string(variable) + "=" + value + " is no " + what + " " + Range() + "; going on at 1");
    ::unsetenv(variable);
}

// Whether every screen's factor, times `factor`, is usable; Qt takes the
// name before the last '='.
bool AreUsableScreenFactors(const QByteArray& value, double factor)
{
    for (const QByteArray& entry : value.split(';')) {
        if (entry.trimmed().isEmpty())
            continue;
        // Without a '=' lastIndexOf gives -1, so mid(0) takes the whole entry: "name=1.5" yields
        // "1.5", and "2" yields "2".
        const auto screenFactor = Number(entry.mid(entry.lastIndexOf('=') + 1));
        // Two usable factors can have an unusable product: 8 on a screen times 4 overall is 32,
        // above 16. One such entry refuses the whole list.
        if (!screenFactor || !IsUsableScaleFactor(*screenFactor) || !IsUsableScaleFactor(*screenFactor * factor))
            return false;
    }
    return true;
}

}  // namespace

bool IsUsableScaleFactor(double factor)
{
    // Also false for NaN.
    return factor >= kSmallestScaleFactor && factor <= kLargestScaleFactor;
}

void RefuseUnusableScaleFactors(std::string_view programName)
{
    // Stays 1 when the variable is unset or refused, which is what the screens' factors are then
    // multiplied by.
    double factor = 1;
    const char* value = std::getenv(kScaleFactorVariable);
    if (value != nullptr && *value != '\0') {
        const auto number = Number(value);
        if (number && IsUsableScaleFactor(*number))
            factor = *number;
        else
            Refuse(programName, kScaleFactorVariable, value, "scale factor");
    }
    const char* screens = std::getenv(kScreenScaleFactorsVariable);
    if (screens != nullptr && *screens != '\0' && !AreUsableScreenFactors(screens, factor))
        Refuse(programName, kScreenScaleFactorsVariable, screens, "list of screens' scale factors");
}

}  // namespace platform
