/*
 * An application-wide event filter gives every line edit that has no validator of its own one
 * shared validator. The validator removes line breaks from the text and never refuses it. install
 * makes the filter a child of the application, and the filter owns the validator, so both last as
 * long as the application.
 */
#include "widgets/OneLineFields.h"
#include "core/text/LineBreaks.h"

#include <QEvent>
#include <QLineEdit>
#include <QValidator>

namespace {
class OneLineValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& position) const override {
        // The cursor position is passed by pointer so it can move along with the text; Acceptable
        // is returned either way, so input is only cleaned, never refused.
        if (hasLineBreak(input)) input = withoutLineBreaks(input, &position);
        return Acceptable;
    }
};
} // namespace

OneLineFields::OneLineFields(QObject* parent) : QObject(parent), m_validator(new OneLineValidator(this)) {}

void OneLineFields::install(QObject* application) {
    application->installEventFilter(new OneLineFields(application));
}

bool OneLineFields::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Polish) {
        // A field with a validator of its own (a spin box's, say) keeps its own rule.
        if (auto* field = qobject_cast<QLineEdit*>(watched); field && !field->validator())
            field->setValidator(m_validator);
    }
    // Returning false lets the polish event go on to the field itself.
    return false;
}
