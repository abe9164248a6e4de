#pragma once

#include <QString>
#include <exception>
#include <stdexcept>

// An unexpected error with a message in the product's language. Expected failures are
// results, not exceptions; these reach the general error box (or a caller that words its own).
// The message is kept as given: a C string would cut it at a NUL character and lose a lone
// surrogate, so what() is only the UTF-8 rendering for code that knows no better.
class AppError : public std::runtime_error {
public:
    explicit AppError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

// The text of any exception: an AppError's message whole, another's what() as UTF-8.
inline QString ErrorText(const std::exception& error) {
    if (const auto* appError = dynamic_cast<const AppError*>(&error))
        return appError->message();
    return QString::fromUtf8(error.what());
}

// File input or output failed.
class EInOutError : public AppError {
public:
    using AppError::AppError;
};

// A text could not be converted to a number.
class EConvertError : public AppError {
public:
    using AppError::AppError;
};
