/*
 * Keeps each exception's message and a UTF-8 std::string copy of it updated together.
 */
#include "platform/os/Exceptions.h"

Exception::Exception(QString message)
    : m_message(std::move(message)), m_utf8(m_message.toStdString())
{
}

void Exception::setMessage(const QString &message)
{
    m_message = message;
    m_utf8 = message.toStdString();
}
