#pragma once

#include <QObject>

// The cancel flag of a background fetch. A window owns one per kind of fetch and raises it
// when it is destroyed; a pending TMyFun::getIdhttp wait ends at once when it rises.
// Used on the window thread only.
class CancelFlag : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    bool isRaised() const { return m_raised; }
    void raise()
    {
        m_raised = true;
        emit raised();
    }
    void reset() { m_raised = false; }

signals:
    void raised();

private:
    bool m_raised = false;
};
