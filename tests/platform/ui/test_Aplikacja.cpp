#include "platform/ui/Aplikacja.h"
#include "platform/ui/Messages.h"

#include <QEvent>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace orven::ui;

namespace {

// Throws from its event handler what the test asks for.
class Rzucajacy : public QObject {
public:
    int rodzaj = 0;

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        if (rodzaj == 0)
            throw std::runtime_error("Błąd w obsłudze zdarzenia");
        throw 42;
    }
};

int argc = 1;
char arg0[] = "common_test_Aplikacja";
char* argv[] = {arg0, nullptr};

} // namespace

// An exception escaping a handler is shown (an object that is not an exception with an
// empty text) and ends the message loop with a failure code.
TEST(Aplikacja, EscapingExceptionIsShownAndEndsTheLoop)
{
    orven::ui::Aplikacja app(argc, argv);
    for (int rodzaj : {0, 1}) {
        SCOPED_TRACE(rodzaj);
        orven::ui::ScriptedMessages msg;
        Rzucajacy obiekt;
        obiekt.rodzaj = rodzaj;
        QCoreApplication::postEvent(&obiekt, new QEvent(QEvent::User));
        // A guard against a loop that never ends, not a measurement.
        QTimer straznik;
        straznik.setSingleShot(true);
        QObject::connect(&straznik, &QTimer::timeout, &app, [&] { app.exit(0); });
        straznik.start(5000);
        EXPECT_EQ(app.exec(), 1);
        ASSERT_EQ(msg.entries.size(), 1);
        EXPECT_EQ(msg.last(), rodzaj == 0 ? QStringLiteral("Błąd w obsłudze zdarzenia") : QString());
    }
}
