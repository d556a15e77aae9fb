#pragma once
#include <QString>
#include <exception>

// A refusal has already told the user why; the action just ends.
class SilentAbort : public std::exception {
public:
    const char* what() const noexcept override { return "silent abort"; }
};

// An error the top-level catch shows in the application's error box.
class AppError : public std::exception {
public:
    explicit AppError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}
    const QString& message() const { return m_message; }
    const char* what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// Text that does not convert to a number or a date.
class ConversionError : public AppError {
public:
    using AppError::AppError;
};

// A statement the database refused; carries the driver's message.
class DatabaseError : public AppError {
public:
    using AppError::AppError;
};
