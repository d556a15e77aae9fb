/*
 * Puts a field into password echo and gives it a proxy style that answers the password-character
 * hint with '*'. Every other hint goes to a style created by the name of the application's current
 * style.
 */
#include "widgets/PasswordStars.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QProxyStyle>

namespace {
class StarStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_LineEdit_PasswordCharacter) return '*';
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// One style for every such field, living as long as the application.
QStyle* starStyle() {
    // Created once and owned by the application; if the style is deleted, the QPointer turns null
    // and the next call makes a new one.
    static QPointer<QStyle> style;
    if (!style) {
        style = new StarStyle(QApplication::style()->name());
        style->setParent(qApp);
    }
    return style;
}
} // namespace

void showStarsForPassword(QLineEdit* field) {
    field->setEchoMode(QLineEdit::Password);
    field->setStyle(starStyle());
}
