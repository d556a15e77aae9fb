#pragma once
#include <QTest>
#include <QWidget>

// Types text into a widget key by key. QTest::keyClicks knows ASCII only; other characters
// (Chinese names) arrive as the text of a key of their own.
inline void typeText(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(w, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}
