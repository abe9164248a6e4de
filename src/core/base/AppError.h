#pragma once

#include <QString>
#include <stdexcept>

// An unexpected error with a message in the product's language. Expected failures are
// results, not exceptions; these reach the general error box (or a caller that words its own).
class AppError : public std::runtime_error {
public:
    explicit AppError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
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
