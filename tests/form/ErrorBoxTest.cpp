#include "ErrorBoxProbe.h"

#include "platform/Application.h"
#include "platform/Button.h"
#include "platform/Exceptions.h"

#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>

using platform::Application;

namespace {

TEST(ErrorTextTest, AddsAFullStopAfterCharactersSortingAfterIt)
{
    struct Case {
        const char* message;
        const char* shown;
    };
    const Case cases[] = {
        {"abc", "abc."},
        {"abc.", "abc."},
        {"abc!", "abc!"},  // '!' sorts before '.'
        {"1", "1."},
        {"x)", "x)"},
        {"x-", "x-"},      // '-' is just before '.'
        {"x/", "x/."},     // '/' is just after '.'
        {"ends in a space ", "ends in a space "},
        {"'z' is not a valid integer value", "'z' is not a valid integer value."},
        {"конец", "конец."},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(Application::ErrorText(QString::fromUtf8(c.message)), QString::fromUtf8(c.shown));
    }
}

TEST(TitleTest, IsTheFileNameCutAtItsFirstFullStopInLowerCaseAfterTheFirstLetter)
{
    struct Case {
        const char* path;
        const char* title;
    };
    const Case cases[] = {
        {"/usr/bin/zorvi1", "zorvi1"},
        {"/x/ZORVI1.EXE", "Zorvi1"},
        {"a.b.c", "a"},
        {"/p/Form_Tests", "Form_tests"},
        {"/opt/dir.with.dots/Prog", "Prog"},
        {"/p/ПРОГРАММА.bin", "Программа"},
        {"/p/.hidden", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(Application::TitleFromExecutable(QString::fromUtf8(c.path)),
                  QString::fromUtf8(c.title));
    }
    EXPECT_EQ(Application::Title(),
              Application::TitleFromExecutable(QCoreApplication::applicationFilePath()));
    EXPECT_FALSE(Application::Title().isEmpty());
}

// A shown window with a button whose handler fails after a first step.
class ErrorBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window_ = std::make_unique<QWidget>();
        window_->resize(300, 200);
        button_ = new platform::TButton(window_.get());
        button_->setGeometry(10, 10, 100, 30);
        window_->show();
        window_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    }

    // Clicks the button whose handler throws what `fail` throws.
    SeenBox clickFailing(const std::function<void()>& fail)
    {
        button_->OnClick = [this, fail](QObject*) {
            ++started_;
            fail();
            ++finished_;
        };
        return WatchErrorBox([this] { QTest::mouseClick(button_, Qt::LeftButton); });
    }

    std::unique_ptr<QWidget> window_;
    platform::TButton* button_ = nullptr;
    int started_ = 0;
    int finished_ = 0;
};

TEST_F(ErrorBoxTest, AFailedHandlerShowsItsMessageAndStops)
{
    const SeenBox box = clickFailing([] { throw platform::Exception("Boom"); });
    ASSERT_TRUE(box.shown);
    EXPECT_EQ(box.title, Application::Title());
    EXPECT_EQ(box.text, "Boom.");
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.buttons, 1);
    EXPECT_TRUE(box.hasOk);
    EXPECT_EQ(started_, 1);
    EXPECT_EQ(finished_, 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ErrorBoxTest, EventLoopGoesOnAfterTheBoxCloses)
{
    clickFailing([] { throw platform::Exception("Boom"); });
    bool ran = false;
    QMetaObject::invokeMethod(
        qApp, [&ran] { ran = true; }, Qt::QueuedConnection);
    EXPECT_TRUE(QTest::qWaitFor([&ran] { return ran; }));
    // The same button can fail again.
    EXPECT_TRUE(clickFailing([] { throw platform::Exception("Boom"); }).shown);
    EXPECT_EQ(started_, 2);
    EXPECT_EQ(finished_, 0);
}

TEST_F(ErrorBoxTest, EveryKindOfFailureIsShown)
{
    struct Case {
        const char* name;
        std::function<void()> fail;
        QString text;
    };
    const Case cases[] = {
        {"conversion error",
         [] { throw platform::EConvertError("'abc' is not a valid integer value"); },
         "'abc' is not a valid integer value."},
        {"resource error", [] { throw platform::EOutOfResources("Not enough timers available"); },
         "Not enough timers available."},
        {"standard exception", [] { throw std::runtime_error("plain failure"); }, "plain failure."},
        {"not an exception class", [] { throw 42; }, "Unknown exception."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SeenBox box = clickFailing(c.fail);
        ASSERT_TRUE(box.shown);
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.icon, QMessageBox::Critical);
    }
    EXPECT_EQ(finished_, 0);
}

TEST_F(ErrorBoxTest, AHandlerThatSucceedsShowsNoBox)
{
    const SeenBox box = clickFailing([] {});
    EXPECT_FALSE(box.shown);
    EXPECT_EQ(finished_, 1);
}

TEST_F(ErrorBoxTest, AHugeMessageKeepsTheBoxAndItsButtonOnTheScreen)
{
    struct Case {
        const char* name;
        QString message;
    };
    const Case cases[] = {
        {"one long word", QString(100000, u'x')},
        {"many words", QString("word ").repeated(20000).trimmed()},
        {"many lines", QString("line\n").repeated(20000) + "end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString message = c.message;
        const SeenBox box = clickFailing([message] { throw platform::Exception(message); });
        ASSERT_TRUE(box.shown);
        EXPECT_TRUE(box.available.contains(box.frame))
            << box.frame.width() << " x " << box.frame.height();
        EXPECT_TRUE(box.available.contains(box.okGlobal));
        EXPECT_TRUE(box.textWhole);
        EXPECT_LT(box.text.size(), message.size());
        EXPECT_TRUE(box.text.startsWith(message.left(3)));
        EXPECT_TRUE(box.text.endsWith(Application::ErrorText(message).right(3)));
    }
}

TEST_F(ErrorBoxTest, AMessageThatFitsIsShownWhole)
{
    const QString message = QString("a fairly long message, ").repeated(8) + "end";
    const SeenBox box = clickFailing([message] { throw platform::Exception(message); });
    ASSERT_TRUE(box.shown);
    EXPECT_EQ(box.text, message + ".");
    EXPECT_TRUE(box.textWhole);
}

}  // namespace
