#pragma once
// Exception classes of our platform layer. The program's handlers tell
// errors apart by these classes and by their (English) message texts.

#include <QString>
#include <QList>
#include <exception>
#include <string>

// Base of every exception the program raises; carries a display message.
class Exception : public std::exception
{
public:
    explicit Exception(QString message = QString());
    ~Exception() override = default;

    const QString &Message() const { return m_message; }
    void setMessage(const QString &message);
    const char *what() const noexcept override { return m_utf8.c_str(); }

    // Class name as the program's error handling tests it.
    virtual QString ClassName() const { return QStringLiteral("Exception"); }

private:
    QString m_message;
    std::string m_utf8;
};

// Silent abort: travels up to the caller, shown by nobody.
class EAbort : public Exception
{
public:
    explicit EAbort(QString message = QStringLiteral("Operation aborted")) : Exception(std::move(message)) {}
    QString ClassName() const override { return QStringLiteral("EAbort"); }
};

// A text that does not convert to the asked type ("'abc' is not a valid integer value").
class EConvertError : public Exception
{
public:
    using Exception::Exception;
    QString ClassName() const override { return QStringLiteral("EConvertError"); }
};

// Errors of the data-access layer (data sets, fields, providers), with the
// platform's English texts ("Field 'X' not found", "Key violation", ...).
class EDatabaseError : public Exception
{
public:
    using Exception::Exception;
    QString ClassName() const override { return QStringLiteral("EDatabaseError"); }
};

// A file that cannot be opened for reading ("Cannot open file \"X\". ...").
class EFOpenError : public Exception
{
public:
    using Exception::Exception;
    QString ClassName() const override { return QStringLiteral("EFOpenError"); }
};

// A file that cannot be created or written ("Cannot create file \"X\". ...").
class EFCreateError : public Exception
{
public:
    using Exception::Exception;
    QString ClassName() const override { return QStringLiteral("EFCreateError"); }
};

// An error of the Firebird engine or of its client library. Like the
// platform's driver errors it is a plain exception (not EDatabaseError):
// handlers read its text, the engine's status lines joined by "\n"
// ("Dynamic SQL Error\nSQL error code = -204\nTable unknown\nFOO\n..."),
// and its codes.
class EFirebirdError : public Exception
{
public:
    explicit EFirebirdError(QString message, QList<int> errorCodes = {}, int sqlCode = 0)
        : Exception(std::move(message)), m_errorCodes(std::move(errorCodes)), m_sqlCode(sqlCode)
    {
    }
    QString ClassName() const override { return QStringLiteral("EFirebirdError"); }

    // Every engine (GDS) code of the status vector, the main one first.
    const QList<int> &ErrorCodes() const { return m_errorCodes; }
    int ErrorCode() const { return m_errorCodes.isEmpty() ? 0 : m_errorCodes.first(); }
    int SQLCode() const { return m_sqlCode; }

private:
    QList<int> m_errorCodes;
    int m_sqlCode = 0;
};
