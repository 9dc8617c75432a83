// SPDX-License-Identifier: MIT
#include "ErrorBoxProbe.h"
#include "FailingAllocations.h"
#include "FailingButtonFixture.h"

#include "platform/dispatch/Dispatch.h"
#include "platform/controls/Button.h"
#include "platform/core/Conversions.h"
#include "platform/core/Exceptions.h"

#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <utility>

using platform::ErrorText;
using platform::Title;
using platform::TitleFromExecutable;

namespace {

// Checks how a failure inside a handler reaches the user: the wording of message and title, what
// the box shows and paints, and what platform::Dispatch does around the handler. The button tests
// use clickFailing, which installs a handler that counts its start, runs the given callable,
// counts its end, and returns what WatchErrorBox saw of the click. The DispatchTest cases call
// Dispatch directly; those that need memory to run out arm FailingAllocations inside the handler
// and disarm it before checking. The prologue and listener tests compare the order of entries in
// one list of calls.
TEST(ErrorTextTest, AddsAFullStopAfterCharactersSortingAfterIt)
{
    struct Case {
        const char* message;
        const char* shown;
    };
    // The last character alone decides: 'c' (0x63) and '1' (0x31) sort after '.' (0x2E) and gain a
    // full stop, while ')' (0x29) and a space (0x20) sort before it and gain none. A message
    // already ending in '.' is not given a second one, and an empty message stays empty.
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
        EXPECT_EQ(ErrorText(QString::fromUtf8(c.message)), QString::fromUtf8(c.shown));
    }
}

TEST(TitleTest, IsTheFileNameCutAtItsFirstFullStopInLowerCaseAfterTheFirstLetter)
{
    struct Case {
        const char* path;
        const char* title;
    };
    // The directory goes before the cut, so the dots in "/opt/dir.with.dots" do no harm, while
    // ".hidden" is cut at its very first character and leaves nothing. The first letter keeps the
    // case it has: "zorvi1" stays small, and "ZORVI1" becomes "Zorvi1".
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
        EXPECT_EQ(TitleFromExecutable(QString::fromUtf8(c.path)),
                  QString::fromUtf8(c.title));
    }
    EXPECT_EQ(Title(),
              TitleFromExecutable(QCoreApplication::applicationFilePath()));
    // An ordinary box must have a title for the later tests to tell it from the fallback box,
    // whose title is empty.
    EXPECT_FALSE(Title().isEmpty());
}

using ErrorBoxTest = FailingButtonFixture;

TEST_F(ErrorBoxTest, AFailedHandlerShowsItsMessageAndStops)
{
    const SeenBox box = clickFailing([] { throw platform::Exception("Boom"); });
    // The other fields of a SeenBox say something only if a box was seen, so the test stops here
    // without one.
    ASSERT_TRUE(box.shown);
    EXPECT_EQ(box.title, Title());
    EXPECT_EQ(box.text, "Boom.");
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.buttons, 1);
    EXPECT_TRUE(box.hasOk);
    EXPECT_EQ(started_, 1);
    // One start and no finish show that the exception left the handler at the throw and that
    // nothing after it ran.
    EXPECT_EQ(finished_, 0);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ErrorBoxTest, EventLoopGoesOnAfterTheBoxCloses)
{
    clickFailing([] { throw platform::Exception("Boom"); });
    bool ran = false;
    // A queued call runs only when the event loop delivers it, not inside invokeMethod, so `ran`
    // turning true shows that events are still being handled after the box.
    QMetaObject::invokeMethod(
        qApp, [&ran] { ran = true; }, Qt::QueuedConnection);
    EXPECT_TRUE(QTest::qWaitFor([&ran] { return ran; }));
    // The same button can fail again.
    EXPECT_TRUE(clickFailing([] { throw platform::Exception("Boom"); }).shown);
    // The counters belong to the fixture and add up over both clicks.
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
    // The last case throws an int, which carries no message, so a fixed text stands in for it. The
    // full stop is added to that text as to the others.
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
    // Checked once after the loop: no click in it may have got past its throw.
    EXPECT_EQ(finished_, 0);
}

TEST_F(ErrorBoxTest, AHandlerThatSucceedsShowsNoBox)
{
    // The counterpart of the failing cases: with a callable that does nothing, the handler reaches
    // its second counter and the watcher must report no box.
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
    // Each message strains the layout differently: 100000 characters with no space to wrap at,
    // 99999 that wrap at spaces, and 100003 whose line breaks force the height.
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
        // The box must shorten the text itself rather than let the label clip it: what is left is
        // painted whole, yet is shorter than the message.
        EXPECT_TRUE(box.textWhole);
        EXPECT_LT(box.text.size(), message.size());
        EXPECT_TRUE(box.text.startsWith(message.left(3)));
        // The end is kept as well as the beginning, with the full stop ErrorText adds: for the
        // message of many lines the box starts with "lin" and ends with "nd.".
        EXPECT_TRUE(box.text.endsWith(ErrorText(message).right(3)));
    }
}

// `glyphs`, written in the order they stand from left to right, kept in that
// order whatever their direction.
QString LeftToRightAsWritten(const QString& glyphs)
{
    // The override U+202D forces left-to-right order on the glyphs, and the isolate U+2066 around
    // it keeps them from affecting the text beside them. The two are closed in reverse order,
    // U+202C for the override and then U+2069 for the isolate.
    return QString(u'\u2066') + u'\u202D' + glyphs + u'\u202C' + u'\u2069';
}

// Counts the pixels whose colours differ, or gives -1 for pictures of different sizes, so that a
// comparison with 0 fails for those too. Two null images have equal sizes and give 0.
int DifferingPixels(const QImage& a, const QImage& b)
{
    // Both pictures are brought to one opaque format first, so that only colour is compared and
    // not how each picture was stored.
    const QImage left = a.convertToFormat(QImage::Format_RGB32);
    const QImage right = b.convertToFormat(QImage::Format_RGB32);
    if (left.size() != right.size())
        return -1;
    int differing = 0;
    for (int y = 0; y < left.height(); ++y) {
        for (int x = 0; x < left.width(); ++x)
            differing += left.pixel(x, y) != right.pixel(x, y);
    }
    return differing;
}

TEST_F(ErrorBoxTest, TheSentenceReadsLeftToRightWhateverTheQuotedTextHolds)
{
    const QString hebrew = QString::fromUtf8("שלום");
    // The same four letters in reverse order: Hebrew runs from right to left, so this is the word
    // as its glyphs stand when counted from the left.
    const QString hebrewFromTheLeft = QString::fromUtf8("םולש");
    struct Case {
        const char* name;
        QString text;
        // The quoted text as the box must show it, the way it shows on its own.
        QString seenAs;
    };
    // `text` is in memory order and `seenAs` in the order seen. After the override U+202E, "21"
    // shows as "12"; after the isolate U+2067 it stays "21", because digits keep their own
    // left-to-right order. A stray U+2069 or U+202C could close a wrapping put around the quoted
    // text too early and let the override behind it turn the rest of the sentence round.
    const Case cases[] = {
        {"left to right", QStringLiteral("abc"), QStringLiteral("abc")},
        {"right-to-left override", QString(u'\u202E') + "21", QStringLiteral("12")},
        {"right-to-left isolate", QString(u'\u2067') + "21", QStringLiteral("21")},
        {"Hebrew", hebrew, LeftToRightAsWritten(hebrewFromTheLeft)},
        {"Hebrew and digits", hebrew + " 42", LeftToRightAsWritten("42 " + hebrewFromTheLeft)},
        {"a stray pop of an isolate", QString(u'\u2069') + u'\u202E' + "cba", QStringLiteral("abc")},
        {"that pop at the end", QString("abc") + u'\u2069' + u'\u202E', QStringLiteral("abc")},
        {"a stray pop of an embedding", QString(u'\u202C') + u'\u202E' + "cba", QStringLiteral("abc")},
        {"an isolate left open", QString(u'\u2067') + "21", QStringLiteral("21")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = c.text;
        // None of the cases is a number, as even those with digits hold a control character or
        // letters, so the conversion throws and its message quotes the text.
        const SeenBox box = clickFailing([text] { platform::TextToInt(text); });
        ASSERT_TRUE(box.shown);
        // The label's characters, which screen readers read, are the message's.
        EXPECT_EQ(box.text, NotAnInteger(text));
        EXPECT_EQ(box.accessibleName, NotAnInteger(text));
        // Painted as a plain label paints the sentence with the quoted text
        // in the order it must show.
        ASSERT_TRUE(box.plainLabelPicture);
        // No tolerance is allowed: a single differing pixel fails, as does the -1 for unequal
        // sizes.
        EXPECT_EQ(DifferingPixels(box.textPicture, box.plainLabelPicture(NotAnInteger(c.seenAs))), 0);
    }
}

// A font so large that not even the box around a bare ellipsis fits on the
// screen, as a desktop at a very high font resolution gives it: shortening
// the text gains nothing, so the message is kept.
TEST_F(ErrorBoxTest, AFontTooLargeForAnyBoxToFitKeepsTheMessage)
{
    constexpr int kHugePixelSize = 400;
    const QFont usual = QApplication::font();
    QFont huge = usual;
    huge.setPixelSize(kHugePixelSize);
    QApplication::setFont(huge);
    const SeenBox box = clickFailing([] { platform::TextToInt(QStringLiteral("oops")); });
    // The font belongs to the whole application, so it is put back before the first check that can
    // end the test; otherwise later tests would run with the huge one.
    QApplication::setFont(usual);
    ASSERT_TRUE(box.shown);
    EXPECT_EQ(box.text, NotAnInteger(QStringLiteral("oops")));
}

// The accessibility bus carries no NUL: the label's name shows where each
// stood, and its text stays the message.
TEST_F(ErrorBoxTest, ANulInTheMessageDoesNotCutWhatAScreenReaderHears)
{
    // The NUL is added as a QChar because a string literal read as a C string would end at it.
    const QString text = QString("ab") + QChar(u'\0') + "cd";
    const SeenBox box = clickFailing([text] { platform::TextToInt(text); });
    ASSERT_TRUE(box.shown);
    EXPECT_EQ(box.text, NotAnInteger(text));
    // U+2400 is the visible symbol for NUL, so the name keeps its length and the "cd" behind it.
    EXPECT_EQ(box.accessibleName, NotAnInteger(QString("ab") + u'\u2400' + "cd"));
}

TEST_F(ErrorBoxTest, AMessageThatFitsIsShownWhole)
{
    // 187 characters, ending in a letter: long enough to need wrapping, yet shown with nothing
    // changed but the added full stop.
    const QString message = QString("a fairly long message, ").repeated(8) + "end";
    const SeenBox box = clickFailing([message] { throw platform::Exception(message); });
    ASSERT_TRUE(box.shown);
    EXPECT_EQ(box.text, message + ".");
    EXPECT_TRUE(box.textWhole);
}


// The probe's own check of a label, which would otherwise pass vacuously.
TEST(PaintsWholeTextTest, SeesTextClippedAtTheBottom)
{
    QLabel label;
    label.setWordWrap(true);
    label.setText(QString("word ").repeated(60).trimmed());
    // The height is exactly what the wrapped text needs at this width, so the check must pass
    // here.
    label.resize(200, label.heightForWidth(200));
    EXPECT_TRUE(PaintsWholeText(label));
    // The width stays at 200 to keep the same line breaks, and the height loses one line, so the
    // last line is cut off.
    label.resize(200, label.height() - label.fontMetrics().lineSpacing());
    EXPECT_FALSE(PaintsWholeText(label));
}

// Dispatch when memory runs out as the box is being built.
class DispatchTest : public ::testing::Test {
protected:
    // Held by the fixture so that a handler can arm it and leave by an exception while it stays in
    // force. It is reset before the checks, which may need memory themselves.
    std::optional<FailingAllocations> failing_;
};

TEST_F(DispatchTest, WhenTheBoxFailsTheBareMessageIsShownInAnotherBox)
{
    const SeenBox box = WatchErrorBox([this] {
        platform::Dispatch(
            [this](QObject*) {
                // Built before the failure is armed, so that its construction cannot use up the
                // single failure.
                const platform::Exception error("Boom");
                // Only the next operator new on this thread fails. Later ones succeed, which
                // leaves the memory for a second box.
                failing_.emplace(1);
                throw error;
            },
            nullptr);
    });
    failing_.reset();
    EXPECT_TRUE(box.shown);
    // The empty title and the missing full stop mark the fallback: an ordinary box would show
    // Title() and "Boom.".
    EXPECT_EQ(box.title, QString());
    EXPECT_EQ(box.text, QStringLiteral("Boom"));
}

TEST_F(DispatchTest, WhenNoBoxCanBeShownTheMessageGoesToStandardError)
{
    struct Case {
        const char* name;
        std::function<void()> fail;
        const char* line;
    };
    // The lines on standard error carry the bare message, without the full stop a box would add.
    const Case cases[] = {
        {"an exception", [] { throw platform::Exception("Boom"); }, "Error: Boom\n"},
        {"not an exception class", [] { throw 42; }, "Error: Unknown exception\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool boxShown = false;
        QTimer poll;
        // With an interval of 0 the timer fires whenever an event loop runs, including that of a
        // modal box. A box that did open would be noted and closed instead of holding up the test.
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                boxShown = true;
                box->close();
            }
        });
        poll.start();
        ::testing::internal::CaptureStderr();
        platform::Dispatch(
            [&](QObject*) {
                try {
                    c.fail();
                } catch (...) {
                    // Armed only once the exception has been caught, so that throwing it has the
                    // memory it needs and the failures strike the handling that follows the
                    // rethrow.
                    failing_.emplace(FailingAllocations::kEvery);
                    throw;
                }
            },
            nullptr);
        // Allocation must work again before the captured output is fetched, since that comes back
        // as a std::string.
        failing_.reset();
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), c.line);
        EXPECT_FALSE(boxShown);
    }
}

TEST_F(DispatchTest, ThePrologueRunsFirstAndItsFailureStopsTheHandler)
{
    QObject sender;
    QStringList calls;
    {
        const platform::DispatchPrologue prologue([&](QObject* from) {
            // The prologue must receive the sender given to Dispatch; another pointer would leave
            // a different entry and fail the comparison.
            calls << (from == &sender ? "prologue" : "prologue from another sender");
        });
        platform::Dispatch([&](QObject*) { calls << "handler"; }, &sender);
    }
    EXPECT_EQ(calls, (QStringList{"prologue", "handler"}));

    // Emptied so that the later check for no calls speaks of the second dispatch alone.
    calls.clear();
    SeenBox box;
    {
        const platform::DispatchPrologue failing([](QObject*) { throw platform::Exception("Not ready"); });
        // The prologue's exception is shown like a handler's own, with the usual title and full
        // stop, and "handler" is never logged.
        box = WatchErrorBox([&] { platform::Dispatch([&](QObject*) { calls << "handler"; }, &sender); });
    }
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(box.title, platform::Title());
    EXPECT_EQ(box.text, QStringLiteral("Not ready."));
}

// Records when it is told that a handler returned, and may fail then.
class RecordingListener : public platform::HandlerReturnListener {
public:
    RecordingListener(QStringList& calls, QString name, bool fails = false)
        : calls_(calls), name_(std::move(name)), fails_(fails)
    {
    }
    void HandlerReturned(platform::DispatchPace pace) override
    {
        // Logged before the throw, so that a failing listener still leaves its entry.
        calls_ << name_ + (pace.IsPaced() ? " told, paced" : " told");
        if (fails_)
            throw platform::Exception(name_ + " failed");
    }

private:
    // The test's own list, shared with its handlers so that one sequence holds the entries of all
    // of them. It must outlive the listener, so tests declare it first.
    QStringList& calls_;
    QString name_;
    bool fails_;
};

TEST_F(DispatchTest, ListenersAreToldOnceAsTheHandlerReturnsBeforeItsErrorBox)
{
    QStringList calls;
    RecordingListener listener(calls, "listener");
    // A refused request must leave nothing behind either: the list compared at the end has a
    // single entry from this listener.
    EXPECT_FALSE(platform::CallWhenHandlerReturns(listener)) << "asked with no handler running";
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            calls << "box";
            box->close();
        }
    });
    poll.start();
    platform::Dispatch(
        [&](QObject*) {
            EXPECT_TRUE(platform::CallWhenHandlerReturns(listener));
            // Asking twice is accepted both times, yet the listener is told once.
            EXPECT_TRUE(platform::CallWhenHandlerReturns(listener));
            calls << "handler";
            throw platform::Exception("Boom");
        },
        nullptr, platform::DispatchPace::Paced(std::chrono::milliseconds(10)));
    // Leaving by an exception counts as returning: the listener hears of it, with the pace given
    // to Dispatch, before the box opens.
    EXPECT_EQ(calls, (QStringList{"handler", "listener told, paced", "box"}));
}

// A listener asked during a nested handler hears of that one's return; one
// that fails keeps none of the others from being told, and its failure is
// the handler's.
TEST_F(DispatchTest, EveryListenerIsToldWhateverAnotherThrows)
{
    QStringList calls;
    RecordingListener inner(calls, "inner");
    RecordingListener failing(calls, "failing", true);
    RecordingListener last(calls, "last");
    SeenBox box = WatchErrorBox([&] {
        platform::Dispatch(
            [&](QObject*) {
                // The nested Dispatch tells `inner` before it returns, so "inner told" comes ahead
                // of "outer handler".
                platform::Dispatch([&](QObject*) { platform::CallWhenHandlerReturns(inner); }, nullptr);
                calls << "outer handler";
                platform::CallWhenHandlerReturns(failing);
                // Asked for after the failing listener, so its entry shows that the exception did
                // not end the round.
                platform::CallWhenHandlerReturns(last);
            },
            nullptr);
    });
    EXPECT_EQ(calls, (QStringList{"inner told", "outer handler", "failing told", "last told"}));
    // The outer handler throws nothing itself, so this text can only come from the listener's
    // exception.
    EXPECT_EQ(box.text, QStringLiteral("failing failed."));
}

// Prologues that begin and end in any order: each runs while it lives, in
// the order they began, and none runs once its owner has gone.
TEST_F(DispatchTest, EachPrologueRunsOnlyWhileItsOwnerLives)
{
    QStringList calls;
    const auto dispatch = [&calls] {
        calls.clear();
        platform::Dispatch([&calls](QObject*) { calls << "handler"; }, nullptr);
        return calls;
    };
    // Owned through pointers so that the first can end before the second; plain locals would end
    // in reverse order only.
    auto first = std::make_unique<platform::DispatchPrologue>([&](QObject*) { calls << "first"; });
    auto second = std::make_unique<platform::DispatchPrologue>([&](QObject*) { calls << "second"; });
    EXPECT_EQ(dispatch(), (QStringList{"first", "second", "handler"}));
    first.reset();
    EXPECT_EQ(dispatch(), (QStringList{"second", "handler"}));
    second.reset();
    EXPECT_EQ(dispatch(), QStringList{"handler"});
}

// A HandlerStack made later, as a test makes one beside the program's, takes
// the handlers and prologues until it goes; the earlier one then has its
// prologues again, and knows of no handler that ran in the later one.
TEST_F(DispatchTest, AHandlerStackMadeLaterServesUntilItGoes)
{
    QStringList calls;
    const auto dispatch = [&calls] {
        calls.clear();
        // Asked from inside the handler, this shows that the stack now serving knows of the
        // handler it runs.
        platform::Dispatch([&calls](QObject*) { calls << (platform::HandlerRunning() ? "handler" : "not running"); },
                           nullptr);
        return calls;
    };
    const platform::DispatchPrologue outer([&](QObject*) { calls << "outer"; });
    {
        const platform::HandlerStack later;
        // Begun while `later` serves, so it belongs to that stack and `outer` stays silent. Being
        // declared after `later`, it also ends before it.
        const platform::DispatchPrologue inner([&](QObject*) { calls << "inner"; });
        EXPECT_EQ(dispatch(), (QStringList{"inner", "handler"}));
    }
    EXPECT_FALSE(platform::HandlerRunning());
    // `outer` runs again without being registered anew, and `inner` has gone with its block.
    EXPECT_EQ(dispatch(), (QStringList{"outer", "handler"}));
}

}  // namespace
