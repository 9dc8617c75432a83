// SPDX-License-Identifier: MIT
#include "platform/startup/ScaleFactorCheck.h"

#include "platform/startup/StartupLine.h"

#include <QByteArray>

#include <cmath>
#include <cstdlib>
#include <string>

namespace platform {

namespace {

constexpr const char* kScaleFactorVariable = "QT_SCALE_FACTOR";

}  // namespace

bool IsUsableScaleFactor(double factor)
{
    // Also false for NaN.
    return factor >= kSmallestScaleFactor && factor <= kLargestScaleFactor;
}

void RefuseUnusableScaleFactor(std::string_view programName)
{
    const char* value = std::getenv(kScaleFactorVariable);
    if (value == nullptr)
        return;
    // Read as Qt reads it.
    bool isNumber = false;
    const double factor = QByteArray(value).toDouble(&isNumber);
    if (!isNumber || IsUsableScaleFactor(factor))
        return;
    WriteStartupLine(programName, std::string(kScaleFactorVariable) + "=" + value + " is no scale factor from "
                                      + QByteArray::number(kSmallestScaleFactor).toStdString() + " to "
                                      + QByteArray::number(kLargestScaleFactor).toStdString()
                                      + "; going on at 1");
    ::unsetenv(kScaleFactorVariable);
}

}  // namespace platform
