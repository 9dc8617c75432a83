// SPDX-License-Identifier: MIT
#include "modes/StepAnnouncements.h"

#include "app/Form1.h"
#include "fern/FernMap.h"
#include "fern/FernState.h"
#include "platform/access/Announcer.h"
#include "platform/core/Conversions.h"

#include <array>

namespace {

// Where each map sends the fern, numbered as the maps: onto its stem, up
// towards its tip, onto its lowest left leaf, onto its lowest right leaf.
constexpr std::array<const char16_t*, kMapCount> kMapResults{
    u"на стебель",
    u"к вершине",
    u"на левый нижний лист",
    u"на правый нижний лист",
};

QString Point()
{
    return QStringLiteral("X %1; Y %2")
        .arg(platform::RealToText(FernState.pt_x), platform::RealToText(FernState.pt_y));
}

}  // namespace

void AnnounceStart()
{
    platform::Announce(Form1, QStringLiteral("Начальная точка: %1").arg(Point()));
}

void AnnounceTransform(double r, int map)
{
    platform::Announce(Form1, QStringLiteral("Случайное число %1, преобразование %2, %3. Полученная точка: %4")
                                  .arg(platform::RealToText(r), QString::number(map),
                                       QString::fromUtf16(kMapResults[static_cast<std::size_t>(map - 1)]), Point()));
}

void AnnounceEnough()
{
    platform::Announce(Form1, QStringLiteral("Хватит. Зелёная точка: %1").arg(Point()));
}

void AnnounceMarkCount()
{
    platform::AnnounceProgress(Form1,
                               QStringLiteral("Отметок: %1").arg(platform::IntToText(FernState.point_count)));
}
