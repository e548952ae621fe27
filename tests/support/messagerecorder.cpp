/*
 * Stands in for the user at message boxes: the installed answerer stores each request, then picks
 * a reply that the caller gets back as an int.
 */
#include "tests/support/messagerecorder.h"

MessageRecorder::MessageRecorder()
    : m_previous(Utility::messageAnswerer())
{
    Utility::setMessageAnswerer([this](const Utility::MessageRequest &request) {
        m_messages << request;
        // Queued answers go first and are not checked against the buttons offered.
        if (!m_answers.isEmpty())
            return m_answers.takeFirst();
        // Custom buttons are answered by index, standard ones by their QMessageBox value.
        if (!request.customButtons.isEmpty())
            return 0;
        if (request.buttons & QMessageBox::Ok)
            return int(QMessageBox::Ok);
        if (request.buttons & QMessageBox::Yes)
            return int(QMessageBox::Yes);
        return int(QMessageBox::Ok);
    });
}

MessageRecorder::~MessageRecorder()
{
    // Recorders that overlap must go in reverse order of creation, or an older answerer returns
    // too early.
    Utility::setMessageAnswerer(m_previous);
}

QStringList MessageRecorder::texts() const
{
    QStringList out;
    for (const auto &m : m_messages)
        out << m.text;
    return out;
}

QStringList MessageRecorder::titles() const
{
    QStringList out;
    for (const auto &m : m_messages)
        out << m.title;
    return out;
}

// Case-sensitive, and looks at texts, not titles.
bool MessageRecorder::sawText(const QString &fragment) const
{
    for (const auto &m : m_messages)
        if (m.text.contains(fragment))
            return true;
    return false;
}
