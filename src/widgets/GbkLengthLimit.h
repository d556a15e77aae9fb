#pragma once
#include <QString>
#include <QValidator>

class QLineEdit;

// Holds a field to at most maxBytes bytes of GBK text (a Chinese character takes two), the
// way a length-limited edit of the old code page behaves: a character typed past the limit is
// not taken, and of a pasted text only the leading part that fits is. Installed as the field's
// validator; line breaks become blanks as in every other one-line field.
class GbkLengthLimit : public QValidator {
    Q_OBJECT
public:
    GbkLengthLimit(QLineEdit* field, int maxBytes);

    State validate(QString& input, int& pos) const override;

    // What an edit from before to after keeps: the inserted part is cut to what fits. cursor, when
    // given, is where the edit left the cursor (the end of the inserted part) and becomes where
    // the kept text puts it.
    static QString limited(const QString& before, const QString& after, int maxBytes, int* cursor = nullptr);

private:
    int m_maxBytes;
    // The field's text as last taken, to tell what an edit inserted.
    mutable QString m_accepted;
};
