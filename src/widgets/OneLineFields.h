#pragma once
#include <QObject>

class QValidator;

// A one-line field never holds a line break, whichever way the text comes in (a paste, a drop,
// an input method or code): every line edit of the program that has no validator of its own
// gets one that turns line breaks into blanks before the text is taken, so no change reaction
// ever sees them. Qt itself keeps them in a line edit and only shows them as blanks.
class OneLineFields : public QObject {
    Q_OBJECT
public:
    // Watches the application: each line edit gets the rule when it is first polished, which
    // happens before it is shown.
    static void install(QObject* application);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit OneLineFields(QObject* parent);
    QValidator* m_validator;
};
