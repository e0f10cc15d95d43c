#pragma once

#include <stdexcept>

#include <QString>

// Raised by a discipline's layout hook when the content is readable but cannot be shown;
// its text goes to the user as it is (other failures show the discipline's layout message).
class ContentError : public std::runtime_error
{
public:
    explicit ContentError(const QString& userText) : std::runtime_error(userText.toStdString()), m_userText(userText) {}
    QString userText() const { return m_userText; }

private:
    QString m_userText;
};
