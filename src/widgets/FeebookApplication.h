#pragma once
#include <QApplication>

// The one top-level catch: errors of any handler reach the user in the error box,
// refusals (already shown) just end the action.
class FeebookApplication : public QApplication {
    Q_OBJECT
public:
    FeebookApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // Runs an action the way an event handler runs: errors shown, refusals swallowed.
    // Returns false when the action did not end normally.
    static bool guarded(const std::function<void()>& action);
};
