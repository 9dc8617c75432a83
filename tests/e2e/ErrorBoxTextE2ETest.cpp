// SPDX-License-Identifier: MIT
// Texts that try to reorder or break the error box's sentence, typed into
// the iteration count before Auto: each box must paint as the box of a tame
// text that means the same, and a screen reader must read the message as
// it is.

#include "AccessibleApp.h"
#include "AccessibleNames.h"
#include "App.h"
#include "Layout.h"
#include "ScreenReader.h"
#include "Screenshot.h"
#include "Wait.h"
#include "XSession.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <thread>

namespace e2e {
namespace {

using namespace std::chrono_literals;

const std::string kBoxTitle = "zorvi1";
constexpr const char* kLabel = "label";
const std::string kSentence = "' is not a valid integer value.";
constexpr auto kBoxTimeout = 15s;
constexpr auto kStillGap = 150ms;
// The error icon is a red disc; nothing else in the box is red.
constexpr int kLeastIconPixels = 50;

std::string Utf8(const char16_t* text)
{
    return QString::fromUtf16(text).toStdString();
}

int RedPixels(const QImage& shot)
{
    int red = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const Rgb pixel = PixelAt(shot, {x, y});
            red += pixel.r >= 160 && pixel.g <= 90 && pixel.b <= 90;
        }
    }
    return red;
}

struct TextCase {
    const char* name;
    const char16_t* hostile;
    // Paints the same, and never could reorder anything.
    const char16_t* tame;
};

void PrintTo(const TextCase& row, std::ostream* out)
{
    *out << row.name;
}

const TextCase kCases[] = {
    {"AStrayPopOfAnIsolate", u"\u2069\u202Ecba", u"\u202Ecba"},
    {"AStrayPopOfAnIsolateAtTheEnd", u"abc\u2069\u202E", u"abc\u202E"},
    {"AParagraphSeparator", u"\u2029\u202Ecba", u"\u2028\u202Ecba"},
    {"AStrayPopOfAnEmbedding", u"\u202C\u202Ecba", u"\u202Ecba"},
    {"ACarriageReturn", u"12\r34", u"12\n34"},
};

class ErrorBoxTextE2ETest : public ::testing::TestWithParam<TextCase> {
protected:
    void SetUp() override
    {
        app_ = std::make_unique<AccessibleApp>(kUserLocale);
        app_->app().activate();
    }

    void TearDown() override
    {
        if (app_)
            app_->finish();
        app_.reset();
    }

    // Auto with `typed` as the iteration count: the box, once painted and
    // still, and what a screen reader reads of its message.
    QImage boxFor(const std::string& typed, std::string* readName)
    {
        const XSession& session = app_->session();
        app_->reader().setText(kText, kIterations, typed);
        app_->reader().waitForTree("the typed count in its field", [&](const AccessibleTree& tree) {
            return tree.textOf(kText, kIterations) == typed;
        });
        app_->app().click(kAutoButton.center());
        const XWindow box = session.waitForWindow(kBoxTitle, kBoxTimeout);
        QImage last;
        QImage shot;
        WaitFor("the box painted with its icon and still",
                [&] {
                    last = shot;
                    std::this_thread::sleep_for(kStillGap);
                    shot = session.grab(session.clientRect(box));
                    return RedPixels(shot) >= kLeastIconPixels && shot == last;
                },
                kBoxTimeout);
        const AccessibleTree tree = app_->reader().tree();
        for (const Accessible& object : tree.objects) {
            if (object.role == kLabel && object.name.find(kSentence) != std::string::npos)
                *readName = object.name;
        }
        session.activate(box);
        session.pressKeys({"Return"});
        WaitFor("the box gone after Return", [&] { return !session.findWindow(kBoxTitle); }, kBoxTimeout);
        return shot;
    }

    std::unique_ptr<AccessibleApp> app_;
};

TEST_P(ErrorBoxTextE2ETest, TheBoxPaintsAsForATameTextAndReadsAsTheMessage)
{
    const TextCase& row = GetParam();
    std::string hostileName;
    const QImage hostile = boxFor(Utf8(row.hostile), &hostileName);
    SaveArtifact(hostile, std::string("box-") + row.name);
    std::string tameName;
    const QImage tame = boxFor(Utf8(row.tame), &tameName);
    SaveArtifact(tame, std::string("box-tame-") + row.name);

    EXPECT_TRUE(hostile == tame) << "the box for the hostile text paints otherwise than for the tame one";
    EXPECT_EQ(hostileName, "'" + Utf8(row.hostile) + kSentence);
}

INSTANTIATE_TEST_SUITE_P(Texts, ErrorBoxTextE2ETest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace e2e
