#pragma once

#include <QString>
#include <exception>

// A failure that stops the running command and reaches the default error report: a number
// text that is no integer, a settings file that cannot be opened. Thrown inside a handler and
// caught at that handler's boundary, never across the event loop.
class EditorError : public std::exception {
public:
    explicit EditorError(QString message) : message_(std::move(message)) {}
    const QString& message() const { return message_; }
    const char* what() const noexcept override { return "EditorError"; }

private:
    QString message_;
};
