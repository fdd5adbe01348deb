#pragma once
// The failures that callers are expected to catch. Every one derives from
// EZarnError, so a command handler can catch exactly the case it handles or
// all of ours at once.
#include <QString>
#include <stdexcept>

class EZarnError : public std::runtime_error
{
public:
    explicit EZarnError(const QString &message) : std::runtime_error(message.toStdString()), FMessage(message) {}
    const QString &Message() const { return FMessage; }

private:
    QString FMessage;
};

// A position that holds no value, or an index outside a list.
class EListIndexError : public EZarnError
{
public:
    using EZarnError::EZarnError;
};

// A text that is no number.
class EConvertError : public EZarnError
{
public:
    using EZarnError::EZarnError;
};

// A settings value that is missing or empty.
class ESettingsError : public EZarnError
{
public:
    using EZarnError::EZarnError;
};
