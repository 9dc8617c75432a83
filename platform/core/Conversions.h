// SPDX-License-Identifier: MIT
#pragma once

#include <QChar>
#include <QString>
#include <cstdint>

namespace platform {

// General format with at most 15 significant digits ("%.15G", reshaped):
// fixed notation unless the decimal exponent is below -4 or at least 15, then
// mantissa "E" exponent ("1.5E-7", "1E20"); trailing zeros dropped; "NAN",
// "INF", "-INF" for non-numbers.
QString RealToText(double value, QChar decimalSeparator);
// The same with the decimal separator of the system locale.
QString RealToText(double value);

QString IntToText(std::int32_t value);

// Leading spaces, an optional sign, then decimal digits or a hex prefix
// ("$", "x", "X", "0x", "0X") with up to 32 bits of hex digits. Anything else
// throws EConvertError "'<text>' is not a valid integer value".
std::int32_t TextToInt(const QString& text);

}  // namespace platform
