/*
 * Sets the application-wide font, the one-line field handling and a keyboard event filter. Every
 * event dispatch runs through guarded, so an exception from a handler ends in an error box and
 * does not leave the event loop.
 */
#include "widgets/FeebookApplication.h"
#include "core/Errors.h"
#include "core/Ui.h"
#include "widgets/KeyboardHabits.h"
#include "widgets/OneLineFields.h"

#include <QFont>

FeebookApplication::FeebookApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName("Feebook");
    // Without a CJK family named here, Chinese would render as empty boxes on a bare system.
    QFont f(QStringLiteral("WenQuanYi Zen Hei"));
    f.setPointSize(10);
    setFont(f);
    OneLineFields::install(this);
    installEventFilter(new KeyboardHabits(this));
}

bool FeebookApplication::guarded(const std::function<void()>& action) {
    // SilentAbort ends the action silently and AppError shows its message. Other std exceptions
    // show what(), decoded from the local 8-bit encoding; other exception types propagate.
    try {
        action();
        return true;
    } catch (const SilentAbort&) {
    } catch (const AppError& e) {
        Ui::error(e.message());
    } catch (const std::exception& e) {
        Ui::error(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

bool FeebookApplication::notify(QObject* receiver, QEvent* event) {
    bool result = false;
    // When a handler throws, result stays false and the event counts as unhandled.
    guarded([&] { result = QApplication::notify(receiver, event); });
    return result;
}
