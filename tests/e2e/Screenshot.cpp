#include "Screenshot.h"

#include "E2EPaths.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace e2e {

std::ostream& operator<<(std::ostream& out, const Rgb& colour)
{
    return out << "rgb(" << colour.r << ", " << colour.g << ", " << colour.b << ")";
}

Rgb PixelAt(const QImage& image, QPoint at)
{
    if (!image.valid(at))
        throw std::out_of_range("pixel (" + std::to_string(at.x()) + ", " + std::to_string(at.y()) +
                                ") outside the screenshot");
    const QRgb value = image.pixel(at);
    return {qRed(value), qGreen(value), qBlue(value)};
}

std::filesystem::path ArtifactDir()
{
    std::string name = "outside-a-test";
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
        name = std::string(info->test_suite_name()) + "." + info->name();
    for (char& c : name)
        if (c == '/')
            c = '_';
    auto dir = std::filesystem::path(kArtifactRoot) / name;
    std::filesystem::create_directories(dir);
    return dir;
}

std::filesystem::path SaveArtifact(const QImage& image, const std::string& name)
{
    auto path = ArtifactDir() / (name + ".png");
    if (!image.save(QString::fromStdString(path.string()), "PNG"))
        throw std::runtime_error("could not save " + path.string());
    return path;
}

}  // namespace e2e
