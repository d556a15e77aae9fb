#pragma once
#include <QObject>
#include <functional>

class QLineEdit;

// Drops the characters a field does not take as they are typed, also when an input method
// commits them. Keys that type nothing (arrows, Tab, Delete, backspace, Enter, Ctrl shortcuts)
// pass, so a paste is not filtered.
class TypedCharacterFilter : public QObject {
    Q_OBJECT
public:
    TypedCharacterFilter(QLineEdit* field, std::function<bool(QChar)> allowed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<bool(QChar)> m_allowed;
};
