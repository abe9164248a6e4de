#pragma once

#include <QString>
#include <stdexcept>

// The message of any error as the user reads it; every error text is decoded this one way.
inline QString ErrorText(const std::exception& error) {
    return QString::fromUtf8(error.what());
}

// An unexpected error with a message in the product's language. Expected failures are
// results, not exceptions; these reach the general error box (or a caller that words its own).
class AppError : public std::runtime_error {
public:
    explicit AppError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return ErrorText(*this); }
};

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
